/*
 * Turns one text into a cuttable contour and prints its program. The command-line values fill a
 * LetteringOptions, with each number parsed before the contour is made; MakeLetteringContour then
 * reports success or a message, and on success ContourProgram's lines go from Windows-1252 to
 * UTF-8 on out. A failure prints one line on err and gives a non-zero exit status.
 */
#include "commands.h"

#include "common/textcodec.h"
#include "common/stringhelpers.h"
#include "common/translations.h"
#include "drawing/letteringcontour.h"
#include "messages.h"

#include <charconv>
#include <ostream>

namespace ruma::cli {

namespace {

// True when the text is a number to its last character: from_chars stops at the first one it
// cannot use, so "12mm" fails on end although 12 was parsed.
bool ParseMm(std::string_view text, double& v)
{
    const std::string s = common::DecimalPoint(text);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

int RunLetteringCommand(const CommandArgs& args, const ProgramContext&, std::ostream& out, std::ostream& err)
{
    drawing::LetteringOptions o;
    o.family = args.Has("--font") ? QString::fromStdString(args.Value("--font")) : QStringLiteral("DejaVu Sans");
    o.text = QString::fromStdString(args.positional[0]);
    o.bold = args.Has("--bold");
    o.bar = args.Has("--bar");
    for (const char* name : {"--height", "--tolerance"}) {
        if (!args.Has(name))
            continue;
        const std::string v = args.Value(name);
        const bool tolerance = name == std::string_view("--tolerance");
        // The negated range test also refuses NaN, which from_chars can parse and which fails both
        // comparisons.
        if (!ParseMm(v, tolerance ? o.tolerance : o.capHeight) ||
            (tolerance && !(o.tolerance >= 0.01 && o.tolerance <= 10)))
            return Usage(err, std::string("option ") + name + " needs a number of mm, not " + v);
    }
    const drawing::LetteringContour c = drawing::MakeLetteringContour(o);
    if (!c.ok) {
        const QString text = common::Text(c.message);
        err << "rumacad-cli: "
            << OneLine(c.message == TextId::LetteringTooLong ? text.arg(drawing::kMaxLetteringChars) : text) << "\n";
        return c.message == TextId::LetteringNoOutline ? 1 : 2;
    }
    for (const std::string& line : drawing::ContourProgram(c))
        out << common::Cp1252ToUtf8(line) << "\n";
    return 0;
}

}  // namespace ruma::cli
