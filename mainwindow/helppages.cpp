/*
 * Searches a folder of HTML help pages and works out where the help window goes. For a search,
 * each page is read afresh, reduced to plain text and counted word by word; the pages that hold
 * all words come back with title and excerpt, best first. There is no index and no stored state
 * apart from fixed patterns and the entity table. The folder choice and the window placement are
 * independent of the search.
 */
#include "mainwindow/helppages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace ruma::mainwindow {

namespace {

// Pages larger than this are no help pages of ours.
constexpr qint64 kMaxPageBytes = 4 << 20;

// Replaces entities in a single pass and does not look at its own output again, so "&amp;lt;"
// becomes "&lt;" and not "<".
QString DecodeEntities(const QString& text)
{
    static const QHash<QString, QString> named = {
        {"amp", "&"},   {"lt", "<"},    {"gt", ">"},    {"quot", "\""},  {"apos", "'"},
        {"nbsp", " "},  {"auml", "ä"},  {"ouml", "ö"},  {"uuml", "ü"},   {"Auml", "Ä"},
        {"Ouml", "Ö"},  {"Uuml", "Ü"},  {"szlig", "ß"}, {"ndash", "–"},  {"mdash", "—"},
        {"bdquo", "„"}, {"ldquo", "“"}, {"rdquo", "”"}, {"hellip", "…"}, {"deg", "°"},
        {"times", "×"}, {"rarr", "→"},  {"larr", "←"},  {"middot", "·"}, {"euro", "€"}};
    // The limits on the digits keep every number within 32 bits: seven decimal or six hexadecimal
    // digits at most.
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z]{2,8});"));
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        const QString name = m.captured(1);
        QString replacement = m.captured(0);  // an unknown entity stays as written
        if (name.startsWith('#')) {
            bool ok = false;
            // "#x41" and "#65" both give 65, the letter A.
            const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                        : name.mid(1).toUInt(&ok);
            // Zero, numbers beyond the Unicode range and the surrogate range are no characters;
            // such an entity stays as written.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const char32_t c = code;
                replacement = QString::fromUcs4(&c, 1);
            }
        } else if (auto found = named.constFind(name); found != named.constEnd()) {
            replacement = *found;
        }
        out += replacement;
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

// Counts matches that do not overlap, in any case and also inside longer words. The word must not
// be empty, or the search would not move on; SearchHelp drops empty parts before it calls.
int CountOf(const QString& text, const QString& word)
{
    int n = 0;
    for (qsizetype i = text.indexOf(word, 0, Qt::CaseInsensitive); i >= 0;
         i = text.indexOf(word, i + word.size(), Qt::CaseInsensitive))
        ++n;
    return n;
}

}  // namespace

// The order matters. Head, scripts, styles and comments go with their content first, since
// removing bare tags would leave their text behind. Tags become blanks so that neighbouring cells
// do not run together. Entities are decoded last: a written "&lt;b&gt;" then ends up as visible
// "<b>" instead of being removed as a tag.
QString HelpPageText(const QString& html)
{
    static const QRegularExpression head(QStringLiteral("<head\\b.*?</head\\s*>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    // The closing tag must carry the same name as the opening one, so a script is not ended by a
    // closing style tag.
    static const QRegularExpression hidden(QStringLiteral("<(script|style|title)\\b.*?</\\1\\s*>|<!--.*?-->"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.remove(head).remove(hidden).replace(tag, QStringLiteral(" "));
    return DecodeEntities(text).simplified();
}

// Needs the raw page, because HelpPageText drops the title. Without a title element the result is
// empty, and SearchHelp shows the file name instead.
QString HelpPageTitle(const QString& html)
{
    static const QRegularExpression title(QStringLiteral("<title[^>]*>(.*?)</title\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = title.match(html);
    return m.hasMatch() ? DecodeEntities(m.captured(1)).simplified() : QString();
}

// The program folder must end with a separator, as "help" is added directly. Any language but
// German gets the English pages if their contexts.txt exists, otherwise the German ones.
QString HelpFolderFor(const QString& programFolder, const QString& language)
{
    const QString german = programFolder + QStringLiteral("help");
    if (language == QLatin1String("de"))
        return german;
    const QString english = german + QStringLiteral("/en");
    return QFileInfo::exists(english + QStringLiteral("/contexts.txt")) ? english : german;
}

// A page is a hit when it contains every word of the query, and its rank is the sum of their
// counts. An empty query finds nothing. Pages that are too large or cannot be opened are passed
// over without a message.
std::vector<HelpHit> SearchHelp(const QString& helpFolder, const QString& query)
{
    const QStringList words = query.simplified().split(' ', Qt::SkipEmptyParts);
    std::vector<HelpHit> hits;
    if (words.isEmpty())
        return hits;
    const QDir dir(helpFolder);
    for (const QString& name :
         dir.entryList({QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.size() > kMaxPageBytes || !f.open(QIODevice::ReadOnly))
            continue;
        const QString html = QString::fromUtf8(f.readAll());
        const QString text = HelpPageText(html);
        HelpHit hit;
        // One missing word sets the count to 0, which drops the page below: counts of 3 and 2 add
        // 5, while 3 and 0 give no hit.
        for (const QString& w : words) {
            const int n = CountOf(text, w);
            if (n == 0) {
                hit.matches = 0;
                break;
            }
            hit.matches += n;
        }
        if (hit.matches == 0)
            continue;
        hit.page = name;
        hit.title = HelpPageTitle(html);
        if (hit.title.isEmpty())
            hit.title = name;
        // The first word is known to occur here. Found at 100, the excerpt runs from 60 to 180
        // with an ellipsis in front; found at 25, it starts at 0 without one.
        const qsizetype at = text.indexOf(words.first(), 0, Qt::CaseInsensitive);
        const qsizetype start = std::max<qsizetype>(0, at - 40);
        hit.excerpt = (start > 0 ? QStringLiteral("…") : QString()) + text.mid(start, 120).trimmed() +
                      (start + 120 < text.size() ? QStringLiteral("…") : QString());
        hits.push_back(std::move(hit));
    }
    // The pages were read in name order, and the stable sort keeps that order among equal counts.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const HelpHit& a, const HelpHit& b) { return a.matches > b.matches; });
    return hits;
}

// Takes the side with more room, the right one on a tie. On a screen 1920 wide with a dialog from
// 100 to 699, the room is 1212 on the right and 92 on the left; a wanted width of 800 fits and x
// becomes 708.
QRect HelpBesideDialog(const QRect& dialog, const QRect& screen, const QSize& wanted, int minWidth)
{
    // The gap also takes the window manager's frame, unknown before the
    // window is first shown.
    constexpr int kGap = 8;
    const int roomRight = screen.right() - dialog.right() - kGap;
    const int roomLeft = dialog.left() - screen.left() - kGap;
    const bool right = roomRight >= roomLeft;
    const int room = std::max(right ? roomRight : roomLeft, 0);
    // The minimum width wins over the room beside the dialog, and the screen width wins over both.
    // This keeps the upper bound of the clamp for x from falling below the lower one.
    const int width = std::min(std::max(std::min(wanted.width(), room), minWidth), screen.width());
    const int height = std::min(wanted.height(), screen.height());
    int x = right ? dialog.right() + 1 + kGap : dialog.left() - kGap - width;
    // Too little room on either side: the window overlaps the dialog as
    // little as the screen allows.
    x = std::clamp(x, screen.left(), screen.right() + 1 - width);
    // The window lines up with the dialog's top edge and moves up when it would reach below the
    // screen.
    const int y = std::clamp(dialog.top(), screen.top(), screen.bottom() + 1 - height);
    return QRect(x, y, width, height);
}

}  // namespace ruma::mainwindow
