// check, expand, run, absolute, merge, long, short, length: a program file
// read, prepared or run, and printed.
#include "commands.h"

#include "jsonout.h"
#include "programinput.h"

#include <cmath>
#include <ostream>

namespace ruma::cli {

using namespace ruma::script;

// Status 0 is the whole answer for a good program; out stays unnamed because nothing is written to
// it. The file is read as lines, the form CheckProgram takes.
int RunCheckCommand(const CommandArgs& args, const ProgramContext& context, std::ostream&, std::ostream& err)
{
    ProgramInput in(context, err);
    if (!in.Read(args.positional[0], false))
        return 2;
    ProgramCheck c = CheckProgram(in.Lines(), Vocabulary(), context.words);
    if (!c.ok) {
        PrintCheckError(err, c);
        return 1;
    }
    return 0;
}

// Expands the loops without running CheckProgram first, so the errors reported here are those of
// the expansion. The result comes back as one text and is split into lines again for printing.
int RunExpandCommand(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err)
{
    ProgramInput in(context, err);
    if (!in.Read(args.positional[0], false))
        return 2;
    Expansion e = ExpandLoops(in.Lines());
    if (e.err != ExpandOk) {
        err << Message(ExpandErrorText(e.err)) << '\n';
        return 1;
    }
    PrintLines(out, SplitProgramText(e.text));
    return 0;
}

// Runs the program and prints one JSON object per reported draw command. The rows go out during
// the run, so a program that fails halfway leaves the rows before the error on out and still
// returns 1.
int RunRunCommand(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err)
{
    const bool asIs = args.Has("--as-is");
    ProgramInput in(context, err);
    if (!in.Read(args.positional[0], !asIs))
        return 2;
    std::vector<std::string> lines;
    if (asIs) {
        lines = std::move(in.Lines());
        // Has to come after the move, as it reads the names from lines. This branch skips Prepare,
        // so the procedure names are handed to the vocabulary here.
        Vocabulary().SetProcedureNames(CollectProcedureNames(lines, Vocabulary()));
    } else if (!in.Prepare(lines)) {
        return 1;
    }
    // With --as-is the program gets no origins, because Prepare, which fills them, was not called.
    TProg prog = in.Load(std::move(lines));
    Interpreter interp;
    int i = 0;
    std::string row;
    RunError e = interp.RunSilently(prog, [&](const TDrawCommand& c) {
        // The command carries its start point, but end and heading come from the turtle, so they
        // have to be read inside the callback, before a later command moves it.
        const TurtleState& t = interp.Turtle();
        row.clear();
        row += "{\"i\":" + std::to_string(i++) + ",\"line\":" + std::to_string(c.LineNo) +
               ",\"cmd\":" + std::to_string(c.Cmd) + ",\"args\":[" + JsonNumber(c.Arg1) + ',' + JsonNumber(c.Arg2) +
               ',' + JsonNumber(c.Arg3) + ',' + JsonNumber(c.Arg4) + "],\"name\":" + JsonString(Utf8(c.Name)) +
               ",\"start\":[" + JsonNumber(c.StartPos.X) + ',' + JsonNumber(c.StartPos.Y) + "],\"end\":[" +
               JsonNumber(t.Position.X) + ',' + JsonNumber(t.Position.Y) + "],\"heading\":" + JsonNumber(t.Heading) +
               "}\n";
        out << row;
    });
    if (e) {
        PrintRunError(err, e, prog);
        return 1;
    }
    return 0;
}

namespace {

// Shared by absolute and merge: the interpreter leaves the rewritten program in prog.Lines, and
// this is printed after the run has succeeded, so an error leaves out empty.
int Rewrite(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err, bool absolute)
{
    ProgramInput in(context, err);
    if (!in.Read(args.positional[0], true))
        return 2;
    std::vector<std::string> lines;
    if (!in.Prepare(lines))
        return 1;
    TProg prog = in.Load(std::move(lines));
    Interpreter interp;
    RunError e = absolute ? interp.ToAbsolute(prog) : interp.MergeRun(prog);
    if (e) {
        PrintRunError(err, e, prog);
        return 1;
    }
    PrintLines(out, prog.Lines);
    return 0;
}

// Shared by long and short. Each line is converted by itself with no check or run, so errors in
// the program do not stop it.
int Convert(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err, bool toShort)
{
    ProgramInput in(context, err);
    if (!in.Read(args.positional[0], false))
        return 2;
    for (const std::string& l : in.Lines())
        out << Utf8(ConvertLine(l, toShort)) << '\n';
    return 0;
}

}  // namespace

int RunAbsoluteCommand(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err)
{
    return Rewrite(args, context, out, err, true);
}

int RunMergeCommand(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err)
{
    return Rewrite(args, context, out, err, false);
}

int RunLongCommand(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err)
{
    return Convert(args, context, out, err, false);
}

int RunShortCommand(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err)
{
    return Convert(args, context, out, err, true);
}

// Measures the path of one silent run and prints its length and largest X and Y as one JSON
// object. A run can succeed and still have no finite length, which counts as an error of the
// program.
int RunLengthCommand(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err)
{
    ProgramInput in(context, err);
    if (!in.Read(args.positional[0], true))
        return 2;
    std::vector<std::string> lines;
    if (!in.Prepare(lines))
        return 1;
    TProg prog = in.Load(std::move(lines));
    Interpreter interp;
    if (RunError e = interp.RunSilently(prog)) {
        PrintRunError(err, e, prog);
        return 1;
    }
    double length = interp.TotalLength();
    if (!std::isfinite(length)) {
        // Finite points so far apart that the path's length overflows.
        int line = 0;
        // Adds the elements up again to find where the sum overflows. With two elements of 1e308
        // the first sum is finite, while the second, 2e308, exceeds the largest double (about
        // 1.8e308), so the second element's line is named.
        double sum = 0;
        for (const TDrawCommand& c : interp.Elements()) {
            sum += ElementLength(c);
            if (!std::isfinite(sum)) {
                // Maps the prepared line back to the file's, counted from 0; the output below adds
                // 1.
                line = prog.OriginOf(c.LineNo);
                break;
            }
        }
        err << line + 1 << ":1:0: " << Message(TextId::NotFinite, {std::to_string(line + 1)}) << '\n';
        return 1;
    }
    Extents ext = interp.ComputeExtents();
    out << "{\"length\":" << JsonNumber(length) << ",\"maxX\":" << JsonNumber(ext.MaxX)
        << ",\"maxY\":" << JsonNumber(ext.MaxY) << "}\n";
    return 0;
}

}  // namespace ruma::cli
