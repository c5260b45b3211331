/*
 * Works out the results of editor commands as free functions that take text or lists and return
 * new values, keeping no state between calls. The main window fetches the text, calls one of them
 * and puts the result back itself. Command words come from the table passed in, by default the
 * current vocabulary, so the results follow its language. SampleNames is the one that reads the
 * disk.
 */
#include "editorcommands.h"

#include "common/textcodec.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace ruma::mainwindow {

// Goes through the text once, copying what lies between the matches. The replacement is not
// searched again, so replacing "a" by "aa" in "aa" gives "aaaa" and ends.
QString ReplaceAll(const QString& text, const QString& search, const QString& replacement, bool matchCase,
                   bool wholeWord, int* count)
{
    if (count)
        *count = 0;
    // An empty search text would match at every position without moving on, and the loop below
    // would not end.
    if (search.isEmpty())
        return text;
    const QString haystack = matchCase ? text : text.toLower();
    const QString needle = matchCase ? search : search.toLower();
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    for (;;) {
        qsizetype at = haystack.indexOf(needle, pos);
        if (at < 0)
            break;
        const qsizetype after = at + needle.size();
        bool counts = true;
        // Only what follows is looked at, not what stands before. Replacing "90" by "45" in "190
        // 900" gives "145 900": the first match is followed by a blank, the second by a 0.
        if (wholeWord && after < text.size()) {
            const QChar next = text[after];
            counts = next == ' ' || next == '\r' || next == '\n';
        }
        if (counts) {
            out += QStringView(text).mid(pos, at - pos);
            out += replacement;
            pos = after;
            if (count)
                ++*count;
        } else {
            out += QStringView(text).mid(pos, after - pos);
            pos = after;
        }
    }
    out += QStringView(text).mid(pos);
    return out;
}

int DirectZoomFromFactor(double zoomFactor)
{
    switch (static_cast<long>(std::lround(zoomFactor * 8))) {
    case 1: return 3;
    case 2: return 2;
    case 8: return 0;
    default: return 1;
    }
}

// Tests the start of the line and not a whole word, so a longer word that begins with one of the
// four counts too. Blanks are skipped before the comparison, tabs are not.
bool HasProcedureLines(const std::vector<std::string>& lines, const script::CommandTable& table)
{
    const std::string* words[] = {&table.LowerLongWord(script::CmdProzedur), &table.LowerShortWord(script::CmdProzedur),
                                  &table.LowerLongWord(script::CmdAusfuehren),
                                  &table.LowerShortWord(script::CmdAusfuehren)};
    for (const std::string& raw : lines) {
        std::string_view line(raw);
        while (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
        // An empty word in the table has to be passed over, since every line starts with an empty
        // text.
        for (const std::string* w : words)
            if (!w->empty() && common::StartsWithIgnoreCase(line, *w))
                return true;
    }
    return false;
}

std::string SampleResetLine(const script::CommandTable& table)
{
    return table.LongWord(script::CmdZumUrsprung) + " " + table.LongWord(script::CmdWinkel) + " 0 " +
           table.ShortWord(script::CmdMassstabX) + " 1 " + table.ShortWord(script::CmdMassstabY) + " 1";
}

// The extension is compared in any case, and only the last one is cut off: "a.b.ksr" gives "a.b".
// A missing folder gives an empty list.
std::vector<QString> SampleNames(const QString& folder)
{
    std::vector<QString> names;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : files)
        if (f.suffix().compare(QStringLiteral("ksr"), Qt::CaseInsensitive) == 0)
            names.push_back(f.completeBaseName());
    return names;
}

// Works in two passes: the letters already marked are collected first, so that an earlier caption
// does not take one a later caption owns. With "Datei" and "&Drucken" the d is taken, and the
// first becomes "D&atei".
QStringList WithMnemonics(const QStringList& captions)
{
    QString taken;
    // Returns the marked letter in lower case, or a null character when the caption has none.
    auto mnemonicOf = [](const QString& c) -> QChar {
        for (int i = 0; i + 1 < c.size(); ++i) {
            if (c[i] != QLatin1Char('&'))
                continue;
            if (c[i + 1] != QLatin1Char('&'))
                return c[i + 1].toLower();
            ++i;  // "&&" is a plain ampersand
        }
        return {};
    };
    for (const QString& c : captions)
        if (const QChar m = mnemonicOf(c); !m.isNull())
            taken += m;
    QStringList out;
    for (const QString& c : captions) {
        if (c.isEmpty() || !mnemonicOf(c).isNull()) {
            out << c;
            continue;
        }
        QString marked = c;
        for (int i = 0; i < c.size(); ++i) {
            const QChar l = c[i].toLower();
            if (c[i].isLetterOrNumber() && !taken.contains(l)) {
                taken += l;
                marked.insert(i, QLatin1Char('&'));
                break;
            }
        }
        out << marked;
    }
    return out;
}

QString CommandListFileFor(const QString& language)
{
    if (language == QLatin1String("de"))
        return QStringLiteral("liste.vrt");
    if (language == QLatin1String("fl"))
        return QStringLiteral("lijst.vrt");
    if (language == QLatin1String("en"))
        return QStringLiteral("list.vrt");
    return QStringLiteral("liste-%1.vrt").arg(language);
}

// Removing the file before putting it in front moves a known file up instead of listing it twice.
// Paths are compared exactly, so another spelling counts as another file.
QStringList RecentFilesAfterUse(QStringList recent, const QString& used)
{
    recent.removeAll(used);
    recent.prepend(used);
    while (recent.size() > kRecentFiles)
        recent.removeLast();
    return recent;
}

std::pair<int, int> CheckErrorSpan(std::string_view line, int errPos, int errLen)
{
    // What follows a comment mark is no part of the check.
    line = line.substr(0, std::min(line.find('*'), line.size()));
    const int size = static_cast<int>(line.size());
    // A length given by the check is kept; only the position is brought into the line. An empty
    // line, or one that starts with the comment mark, gives position 0.
    if (errLen > 0 || size == 0)
        return {std::clamp(errPos, 0, size), std::max(errLen, 0)};
    auto blank = [&](int i) { return line[static_cast<size_t>(i)] == ' '; };
    int start = std::clamp(errPos, 0, size);
    while (start < size && blank(start))
        ++start;
    // For "vor " with errPos 4 the end goes back to 3 and the start to 0, which marks "vor". A
    // line of blanks gives length 0.
    if (start == size) {
        // Nothing follows: the word that lacks its argument.
        int end = std::min(std::max(errPos, 0), size);
        while (end > 0 && blank(end - 1))
            --end;
        start = end;
        while (start > 0 && !blank(start - 1))
            --start;
        return {start, end - start};
    }
    // For "vor x1 y" with errPos 3 the start has moved on to 4 and the end stops at 6, which marks
    // "x1".
    int end = start;
    while (end < size && !blank(end))
        ++end;
    return {start, end - start};
}

}  // namespace ruma::mainwindow
