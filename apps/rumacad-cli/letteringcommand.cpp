#include "letteringcommand.h"

#include "common/textcodec.h"
#include "common/translations.h"
#include "drawing/letteringcontour.h"
#include "messages.h"

#include <charconv>
#include <ostream>

namespace ruma::cli {

namespace {

bool ParseMm(std::string s, double& v)
{
    for (char& c : s)
        if (c == ',')
            c = '.';
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

int RunLetteringCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    drawing::LetteringOptions o;
    o.family = QStringLiteral("DejaVu Sans");
    bool haveText = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--font" || a == "--height" || a == "--tolerance") {
            if (i + 1 >= args.size())
                return Usage(err, "option " + a + " needs a value");
            const std::string& v = args[++i];
            if (a == "--font") {
                o.family = QString::fromStdString(v);
            } else if (!ParseMm(v, a == "--height" ? o.capHeight : o.tolerance) ||
                       (a == "--tolerance" && !(o.tolerance >= 0.01 && o.tolerance <= 10))) {
                return Usage(err, "option " + a + " needs a number of mm, not " + v);
            }
        } else if (a == "--bold") {
            o.bold = true;
        } else if (a == "--bar") {
            o.bar = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage(err, "unknown option " + a);
        } else if (!haveText) {
            o.text = QString::fromStdString(a);
            haveText = true;
        } else {
            return Usage(err, "too many arguments");
        }
    }
    if (!haveText)
        return Usage(err, "lettering needs a text");
    const drawing::LetteringContour c = drawing::MakeLetteringContour(o);
    if (!c.ok) {
        const QString text = common::Text(c.message);
        err << "rumacad-cli: "
            << OneLine(c.message == drawing::TextLetteringTooLong ? text.arg(drawing::kMaxLetteringChars) : text)
            << "\n";
        return c.message == drawing::TextLetteringNoOutline ? 1 : 2;
    }
    for (const std::string& line : drawing::ContourProgram(c))
        out << common::Cp1252ToUtf8(line) << "\n";
    return 0;
}

}  // namespace ruma::cli
