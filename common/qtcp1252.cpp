/*
 * Converts through UTF-8 in both directions, leaving the code page tables to the text codec. The
 * strict, empty and lossy variants differ in how they answer a character without a Windows-1252
 * form.
 */
#include "common/qtcp1252.h"

#include "common/textcodec.h"

#include <algorithm>

namespace ruma::common {

QString FromCp1252(std::string_view s) { return QString::fromStdString(Cp1252ToUtf8(s)); }

std::optional<std::string> ToCp1252(const QString& s, QString* firstBad)
{
    std::size_t offset = 0;
    const std::string utf8 = s.toStdString();
    if (auto r = Utf8ToCp1252(utf8, &offset))
        return r;
    if (firstBad) {
        // The offset counts UTF-8 bytes, not QString positions, so the cut is made in utf8; the
        // clamp keeps substr from throwing.
        const QString rest = QString::fromStdString(utf8.substr(std::min(offset, utf8.size())));
        *firstBad = rest.isEmpty() ? QString() : QString(rest.at(0));
        if (rest.size() > 1 && rest.at(0).isHighSurrogate())
            *firstBad = rest.left(2);
    }
    return std::nullopt;
}

std::string ToCp1252OrEmpty(const QString& s) { return ToCp1252(s).value_or(std::string()); }

std::string ToCp1252Lossy(const QString& s)
{
    if (auto r = Utf8ToCp1252(s.toStdString()))
        return *r;
    std::string out;
    // One bad character fails the whole string, so here each is tried alone.
    for (QChar c : s)
        if (auto one = Utf8ToCp1252(QString(c).toStdString()))
            out += *one;
    return out;
}

bool EncodableInCp1252(QChar c) { return c.unicode() < 0x80 || Utf8ToCp1252(QString(c).toStdString()).has_value(); }

}  // namespace ruma::common
