/*
 * Reads a program file as the editor holds it, changes its lines in memory by stretching or
 * moving, and prints them as UTF-8. Both commands check their numbers first, then load the file,
 * transform the lines and print them last. Results go to out and messages to err, so a refused run
 * leaves out empty.
 */
#include "commands.h"

#include "messages.h"
#include "common/stringhelpers.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "drawing/programtransform.h"
#include "machine/settings.h"
#include "script/programfile.h"

#include <QString>
#include <cmath>
#include <ostream>

namespace ruma::cli {

namespace {

// The program as the editor holds it after opening the file.
bool OpenForEditor(const std::string& path, const ProgramContext& context, std::vector<std::string>& lines,
                   std::ostream& err)
{
    script::ProgramLoadOptions lo;
    lo.currentLanguage = context.language;
    lo.vocabularyFolder = context.folder;
    script::OpenResult r = script::OpenProgram(path, lo);
    if (!r.ok) {
        QString text = common::Text(r.message != TextId::None ? r.message : TextId::ProgramUnreadable)
                           .arg(QString::fromStdString(path));
        // arg() fills the lowest-numbered marker left, so with the path already in place the
        // second value goes to the next one. The byte limit is shifted right by 20 to give whole
        // MiB.
        if (r.message == TextId::ProgramTooLarge)
            text = text.arg(QString::number(script::kMaxProgramBytes >> 20));
        else if (r.message == TextId::ProgramTooManyLines)
            text = text.arg(QString::number(script::kMaxProgramLines));
        else if (text.contains(QStringLiteral("%2")))
            text = text.arg(QString::fromStdString(r.reason.empty() ? "not found" : r.reason));
        err << "rumacad-cli: " << OneLine(text) << "\n";
        return false;
    }
    lines = std::move(r.program.lines);
    return true;
}

int Print(const std::vector<std::string>& lines, std::ostream& out)
{
    for (const std::string& l : lines)
        out << common::Cp1252ToUtf8(l) << '\n';
    return 0;
}

int Overflow(int badLine, std::ostream& err)
{
    err << "rumacad-cli: " << OneLine(common::Text(TextId::NumbersTooLarge).arg(badLine + 1)) << "\n";
    return 1;
}

// The move dialog's spin edits: whole millimetres within their ranges.
bool ReadOffset(const std::string& text, int low, int high, int& v)
{
    double d = 0;
    // Both limits are allowed: with -300 to 300, "300" passes while "301" and "2.5" are refused.
    // The range is checked before the cast to int, and v keeps its value on refusal.
    if (!script::ParseNumber(common::DecimalPoint(text), d) || d != std::floor(d) || d < low || d > high)
        return false;
    v = static_cast<int>(d);
    return true;
}

}  // namespace

int RunStretchCommand(const CommandArgs& commandArgs, const ProgramContext& context, std::ostream& out,
                      std::ostream& err)
{
    const std::vector<std::string>& args = commandArgs.positional;
    // Needs the file in args[0] and the factor in args[1]. A bad factor is reported before the
    // file is touched.
    std::optional<drawing::StretchFactor> factor = drawing::EvaluateFactorText(args[1]);
    if (!factor) {
        err << "rumacad-cli: " << OneLine(common::Text(TextId::FactorRefused).arg(QString::fromStdString(args[1])))
            << "\n";
        return 2;
    }
    std::vector<std::string> lines;
    if (!OpenForEditor(args[0], context, lines, err))
        return 2;
    drawing::TransformResult r = drawing::StretchProgram(lines, factor->factor);
    if (r.badLine >= 0)
        return Overflow(r.badLine, err);
    return Print(lines, out);
}

int RunMoveCommand(const CommandArgs& commandArgs, const ProgramContext& context, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string>& args = commandArgs.positional;
    int dx = 0, dy = 0;
    // The message below repeats these four limits, so they have to change together.
    if (!ReadOffset(args[1], -300, 300, dx) || !ReadOffset(args[2], -200, 200, dy)) {
        err << "rumacad-cli: " << OneLine(common::Text(TextId::OffsetOutOfRange).arg(-300).arg(300).arg(-200).arg(200))
            << "\n";
        return 2;
    }
    std::vector<std::string> lines;
    if (!OpenForEditor(args[0], context, lines, err))
        return 2;
    const machine::TSettings& s = machine::Settings();
    drawing::MoveResult r = drawing::MoveProgram(lines, dx, dy, s.MachineWidth, s.MachineHeight);
    if (r.badLine >= 0)
        return Overflow(r.badLine, err);
    // Looked at only after badLine, so an overflowing number is reported first when both are set.
    if (r.outsideLine >= 0) {
        err << "rumacad-cli: " << OneLine(common::Text(TextId::MoveOutsideArea).arg(r.outsideLine + 1)) << "\n";
        return 1;
    }
    return Print(lines, out);
}

}  // namespace ruma::cli
