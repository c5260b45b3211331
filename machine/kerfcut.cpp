/*
 * Takes a program through a round trip: the script interpreter runs its lines, the moves become
 * contour elements, the offset is computed on those, and the result is written out as lines again.
 * LinesForCut is the entry that applies the settings and falls back to the caller's own lines when
 * the preparation or the compensation reports an error.
 */
#include "machine/kerfcut.h"

#include "machine/cutprogram.h"
#include "script/interpreter.h"

namespace ruma::machine {

using script::ContourElement;

std::vector<ContourElement> PathOfProgram(const std::vector<std::string>& lines, const script::CommandTable& table,
                                          script::RunError* error)
{
    std::vector<ContourElement> path;
    script::TProg prog(table);
    prog.AddLines(lines);
    script::Interpreter interp(script::DefaultView(), table);
    // The error is written only on failure and otherwise left as it was, so test a fresh one. A
    // failed run yields an empty path, not the part drawn so far.
    if (script::RunError e = interp.RunSilently(prog)) {
        if (error)
            *error = e;
        return path;
    }
    path.reserve(interp.Elements().size());
    for (const script::TDrawCommand& c : interp.Elements()) {
        if (c.Cmd != script::CmdZumPunkt && c.Cmd != script::CmdBogen)
            continue;
        ContourElement e;
        e.arc = c.Cmd == script::CmdBogen;
        // The start comes from the interpreter, not from the end of the previous element, so a
        // skipped command that moved the position shows up as a gap between two elements.
        e.from = c.StartPos;
        e.to = {c.Arg1, c.Arg2};
        e.via = {c.Arg3, c.Arg4};
        path.push_back(e);
    }
    return path;
}

// Writes end and via points only; each start is implied by the end of the line before, so the
// elements have to follow on from each other. The end point goes before the via point, the order
// in which PathOfProgram reads Arg1 to Arg4.
std::vector<std::string> ProgramOfPath(const std::vector<ContourElement>& path, const script::CommandTable& table)
{
    std::vector<std::string> lines;
    lines.reserve(path.size());
    const std::string to = table.LongWord(script::CmdZumPunkt), arc = table.LongWord(script::CmdBogen);
    auto n = [](double v) { return script::FormatNumber(v); };
    for (const ContourElement& e : path) {
        if (e.arc)
            lines.push_back(arc + " " + n(e.to.X) + " " + n(e.to.Y) + " " + n(e.via.X) + " " + n(e.via.Y));
        else
            lines.push_back(to + " " + n(e.to.X) + " " + n(e.to.Y));
    }
    return lines;
}

KerfCutProgram CompensateCutProgram(const std::vector<std::string>& lines, double kerf, script::KeepSide keep,
                                    const script::CommandTable& table)
{
    KerfCutProgram out;
    // Written as a negation so that NaN as well as zero and negative values lands here.
    if (!(kerf > 0)) {
        out.lines = lines;
        return out;
    }
    // On an error the lines stay empty, so a caller checks error before using them.
    const std::vector<ContourElement> path = PathOfProgram(lines, table, &out.error);
    if (out.error)
        return out;
    script::KerfPath wire = script::CompensateKerf(path, kerf, keep);
    out.features = std::move(wire.features);
    out.contours = wire.contours;
    out.lines = MergeCollinearLines(ProgramOfPath(wire.elements, table), table);
    return out;
}

std::vector<std::string> LinesForCut(const std::vector<std::string>& lines, const TSettings& settings,
                                     std::vector<script::KerfFeature>* features, const script::CommandTable& table)
{
    if (!settings.KerfCompensation || !(settings.CutKerf > 0))
        return lines;
    const CutProgram prepared = PrepareCutProgram(lines, table);
    // The fallback is the original text, not the partly prepared one.
    if (prepared.error)
        return lines;
    KerfCutProgram k =
        CompensateCutProgram(prepared.lines, settings.CutKerf,
                             settings.KeepInner ? script::KeepSide::Inner : script::KeepSide::Outer, table);
    if (k.error)
        return lines;
    // Replaces whatever the caller's vector held; the early returns above leave it untouched.
    if (features)
        *features = std::move(k.features);
    return k.lines;
}

std::string DescribeFeature(const script::KerfFeature& f)
{
    using Kind = script::KerfFeature::Kind;
    auto n = [](double v) { return script::FormatNumber(v); };
    const std::string at = " at " + n(f.at.X) + ", " + n(f.at.Y);
    switch (f.kind) {
    case Kind::Slot: return "slot " + n(f.size) + " mm wide" + at + ", narrower than the kerf";
    case Kind::Web: return "web " + n(f.size) + " mm wide" + at + ", narrower than the kerf";
    case Kind::SmallRadius: return "inside radius " + n(f.size) + " mm" + at + ", below half the kerf";
    case Kind::Vanishes: return "contour of " + n(f.size) + " mm" + at + " vanishes under the offset; cut as drawn";
    }
    // Reached only by a value outside the four kinds.
    return {};
}

}  // namespace ruma::machine
