// gcode FILE: the program as G-code for a GRBL 1.1 / grblHAL controller.
#include "commands.h"

#include "messages.h"
#include "grblcut.h"
#include "programinput.h"
#include "common/stringhelpers.h"
#include "machine/cutprogram.h"
#include "machine/gcode/gcodewriter.h"
#include "machine/settings.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace ruma::cli {

// Accepts the three axis sets in either letter case, so "xyuv" gives XYUV. Folding is done by hand
// for a to z only, which keeps the locale out of it. On false the caller's axes are unchanged.
bool ParseGcodeAxes(std::string_view text, machine::GcodeAxes& axes)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (upper == "XY")
        axes = machine::GcodeAxes::XY;
    else if (upper == "XYZA")
        axes = machine::GcodeAxes::XYZA;
    else if (upper == "XYUV")
        axes = machine::GcodeAxes::XYUV;
    else
        return false;
    return true;
}

// Starts from the options in the settings and lets the command line override them one at a time.
// Options are checked before the program is read; a program that cannot be cut or written returns
// 1.
int RunGcodeCommand(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err)
{
    machine::GcodeOptions o = machine::GcodeOptionsOf(machine::Settings());
    if (args.Has("--axes") && !ParseGcodeAxes(args.Value("--axes"), o.axes))
        return Usage(err, "option --axes needs XY, XYZA or XYUV, not " + args.Value("--axes"));
    if (args.Has("--feed") && (!ParseOptionNumber(args.Value("--feed"), o.feed) || o.feed <= 0 || o.feed > 100000))
        return Usage(err, "option --feed needs mm/min above 0 and up to 100000, not " + args.Value("--feed"));
    if (args.Has("--heat")) {
        double heat = 0;
        // Parsing as a double lets a fraction be noticed: 12.5 differs from its floor 12 and is
        // refused, as is NaN, which equals nothing. The range test keeps the cast below within
        // int.
        if (!ParseOptionNumber(args.Value("--heat"), heat) || heat < 0 || heat > 100000 || heat != std::floor(heat))
            return Usage(err, "option --heat needs a whole number from 0 to 100000, not " + args.Value("--heat"));
        o.heat = static_cast<int>(heat);
    }
    if (args.Has("--no-arcs"))
        o.arcs = false;

    ProgramInput in(context, err);
    if (!in.Read(args.positional[0], true))
        return 2;
    std::vector<std::string> lines;
    if (!in.PrepareCut(lines, true))
        return 1;
    const machine::GcodeProgram g = machine::WriteGcode(lines, o, script::Vocabulary(), in.Origins());
    if (!g) {
        err << "rumacad-cli: " << Said(g.error, {std::to_string(g.errorLine)}) << "\n";
        return 1;
    }
    // The G-code is complete in memory by now, so a refused program never leaves half its output
    // behind.
    out << g.text;
    return 0;
}

}  // namespace ruma::cli
