/*
 * Turns an expanded program into the absolute lines a cut runs, and tells whether a program's path
 * leaves the working area. PrepareCutProgram has the interpreter rewrite the lines, then passes
 * them with their origins to MergeCollinearLines, which needs absolute coordinates to compare
 * directions. WorkAreaQuestion measures the path through BoundsOfProgram, tests the rectangle with
 * InsideWorkArea and builds a text only when that fails. Each run makes its own program and
 * interpreter, so neither path needs the other to be called first.
 */
#include "cutprogram.h"

#include "common/stringhelpers.h"
#include "common/textcodec.h"
#include "machine/machineerror.h"
#include "machine/settings.h"
#include "script/geometry.h"
#include "script/interpreter.h"
#include "script/parser.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <numbers>

namespace ruma::machine {

using script::CommandTable;
using script::PointF;

namespace {

// None is the state before the first line, so the first point has nothing to merge with.
enum class Kind { None, Point, Arc, Other };

struct LineInfo {
    Kind kind = Kind::Other;
    // Where the line leaves the wire: a point's target or an arc's end. It stays 0, 0 for Other.
    PointF point;  // the first two numbers
};

LineInfo Classify(const std::string& line, const std::string& pointLong, const std::string& pointShort,
                  const std::string& arcLong, const std::string& arcShort)
{
    std::string_view rest = line;
    int pos = 0;
    const std::string word = common::LowerAnsi(std::string(script::NextWord(rest, pos)));
    LineInfo info;
    int count = 0;
    // A blank line gives an empty word, which must not match a table word that is empty too.
    if (!word.empty() && (word == pointLong || word == pointShort)) {
        info.kind = Kind::Point;
        count = 2;
    } else if (!word.empty() && (word == arcLong || word == arcShort)) {
        info.kind = Kind::Arc;
        count = 4;
    } else {
        return info;
    }
    double numbers[2] = {0, 0};
    for (int i = 0; i < count; ++i) {
        const std::string n = common::DecimalPoint(script::NextWord(rest, pos));
        double v = 0;
        // A number that does not parse leaves its coordinate at 0.
        if (i < 2 && script::ParseNumber(n, v))
            numbers[i] = v;
    }
    info.point = {numbers[0], numbers[1]};
    return info;
}

}  // namespace

std::vector<std::string> MergeCollinearLines(const std::vector<std::string>& lines, const CommandTable& table,
                                             std::vector<std::int32_t>* origins)
{
    std::vector<std::string> unique;
    std::vector<std::int32_t> uniqueOrigins;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        // Compares with the last line kept, so a run of equal lines shrinks to its first, which
        // also gives the origin.
        if (unique.empty() || common::LowerAnsi(unique.back()) != common::LowerAnsi(l)) {
            unique.push_back(l);
            // Without an origin for this line, its own index stands in.
            uniqueOrigins.push_back(origins && i < origins->size() ? (*origins)[i] : static_cast<std::int32_t>(i));
        }
    }

    const std::string pointLong = common::LowerAnsi(table.LongWord(script::CmdZumPunkt));
    const std::string pointShort = common::LowerAnsi(table.ShortWord(script::CmdZumPunkt));
    const std::string arcLong = common::LowerAnsi(table.LongWord(script::CmdBogen));
    const std::string arcShort = common::LowerAnsi(table.ShortWord(script::CmdBogen));

    std::vector<std::string> out;
    std::vector<std::int32_t> outOrigins;
    PointF previous{0, 0};
    // The start value decides nothing: a direction is compared only after a point, which has set
    // it.
    double direction = -90;
    Kind previousKind = Kind::None;
    for (size_t i = 0; i < unique.size(); ++i) {
        const std::string& l = unique[i];
        const LineInfo info = Classify(l, pointLong, pointShort, arcLong, arcShort);
        if (info.kind == Kind::Point) {
            const double d = script::DirectionOf(previous, info.point);
            // Equality is exact, so even a slight bend keeps its corner. From 0,0 the targets 10,0
            // and 20,0 share a direction and leave only 20,0; a target 20,5 after 10,0 stays a
            // line of its own.
            if (previousKind == Kind::Point && d == direction) {
                out.back() = l;  // the two segments become one
                outOrigins.back() = uniqueOrigins[i];
            } else {
                out.push_back(l);
                outOrigins.push_back(uniqueOrigins[i]);
            }
            direction = d;
        } else {
            out.push_back(l);
            outOrigins.push_back(uniqueOrigins[i]);
        }
        previousKind = info.kind;
        // Other lines keep the position but still break a merge, because previousKind changes.
        if (info.kind != Kind::Other)
            previous = info.point;
    }
    if (origins)
        *origins = std::move(outOrigins);
    return out;
}

CutProgram PrepareCutProgram(const std::vector<std::string>& lines, const CommandTable& table,
                             const std::vector<std::int32_t>& origins, bool keepPauses)
{
    CutProgram result;
    script::TProg prog(table);
    prog.AddLines(lines);
    prog.Origins = origins;
    script::Interpreter interp(script::DefaultView(), table);
    if (script::RunError e = interp.ToAbsolute(prog, keepPauses)) {
        result.error = e;
        return result;
    }
    result.origins = prog.Origins;
    // Gives each line an origin before the merge; missing ones repeat the last known, or 0 when
    // there is none.
    result.origins.resize(prog.Lines.size(), result.origins.empty() ? 0 : result.origins.back());
    result.lines = MergeCollinearLines(prog.Lines, table, &result.origins);
    return result;
}

namespace {

void Include(PathBounds& b, PointF p)
{
    // The first point sets all four sides; growing from the zeros would wrongly take in the corner
    // 0,0.
    if (!b.any) {
        b = {true, p.X, p.Y, p.X, p.Y};
        return;
    }
    b.minX = std::min(b.minX, p.X);
    b.maxX = std::max(b.maxX, p.X);
    b.minY = std::min(b.minY, p.Y);
    b.maxY = std::max(b.maxY, p.Y);
}

// Counter-clockwise turn from a to b, in [0, 2 pi).
double Turn(double a, double b)
{
    // fmod keeps the sign of b - a, so a negative turn needs a full circle added: from 3 pi/2 to
    // pi/2 gives -pi, then pi.
    double d = std::fmod(b - a, 2 * std::numbers::pi);
    return d < 0 ? d + 2 * std::numbers::pi : d;
}

void IncludeArc(PathBounds& b, PointF start, PointF via, PointF end)
{
    Include(b, start);
    Include(b, end);
    // Three points on a line have no circle; the two ends already included then stand for the
    // path.
    if (!script::NotCollinear(start, via, end))
        return;
    const PointF c = script::CircleCentre(start, via, end);
    const double r = std::hypot(start.X - c.X, start.Y - c.Y);
    if (!std::isfinite(r) || !std::isfinite(c.X) || !std::isfinite(c.Y))
        return;
    const double a0 = std::atan2(start.Y - c.Y, start.X - c.X);
    const double a1 = std::atan2(end.Y - c.Y, end.X - c.X);
    const double am = std::atan2(via.Y - c.Y, via.X - c.X);
    // The arc runs counter-clockwise from `from` by `sweep` and passes the via point.
    double from = a0, sweep = Turn(a0, a1);
    // Via lies beyond the end going counter-clockwise, so the arc runs clockwise and is measured
    // from its end instead. Start 1,0, via 0,-1 and end -1,0 give a turn to via of 3 pi/2 against
    // a sweep of pi, so from becomes pi.
    if (Turn(a0, am) > sweep) {
        from = a1;
        sweep = Turn(a1, a0);
    }
    // An arc can bulge past its ends only where it crosses an axis direction of its circle. In the
    // example above the crossing at 3 pi/2 adds 0,-1.
    for (int k = 0; k < 4; ++k) {
        const double axis = k * std::numbers::pi / 2;
        if (Turn(from, axis) <= sweep)
            Include(b, {c.X + r * std::cos(axis), c.Y + r * std::sin(axis)});
    }
}

}  // namespace

PathBounds BoundsOfProgram(const std::vector<std::string>& lines, const CommandTable& table)
{
    PathBounds b;
    script::TProg prog(table);
    prog.AddLines(lines);
    script::Interpreter interp(script::DefaultView(), table);
    // A program that fails to run gives no bounds, which InsideWorkArea accepts, so no question is
    // asked.
    if (interp.ToAbsolute(prog))
        return b;
    for (const script::TDrawCommand& c : interp.Elements()) {
        if (c.Cmd == script::CmdBogen)
            IncludeArc(b, c.StartPos, {c.Arg3, c.Arg4}, {c.Arg1, c.Arg2});
        else {
            Include(b, c.StartPos);
            Include(b, {c.Arg1, c.Arg2});
        }
    }
    return b;
}

bool InsideWorkArea(const PathBounds& b, double width, double height)
{
    // A thousandth of a millimetre is rounding, not a path out of the area.
    constexpr double tolerance = 1e-3;
    return !b.any || (b.minX >= -tolerance && b.minY >= -tolerance && b.maxX <= width + tolerance &&
                      b.maxY <= height + tolerance);
}

std::string WorkAreaQuestion(const std::vector<std::string>& program, double width, double height, char decimal)
{
    const TSettings& s = Settings();
    if (width <= 0)
        width = s.MachineWidth;
    if (height <= 0)
        height = s.MachineHeight;
    if (!decimal)
        decimal = s.Language == "de" ? ',' : '.';
    const PathBounds b = BoundsOfProgram(program);
    if (InsideWorkArea(b, width, height))
        return {};
    auto mm = [decimal](double v) {
        char buf[48];
        // snprintf cuts a huge value off at the buffer's size instead of writing past it.
        std::snprintf(buf, sizeof buf, "%.1f", v);
        std::string t = buf;
        std::replace(t.begin(), t.end(), '.', decimal);
        return t;
    };
    return MachineErrorText(
               {TextId::OutsideWorkArea, {mm(width), mm(height), mm(b.minX), mm(b.maxX), mm(b.minY), mm(b.maxY)}}) +
           "\r\n\r\n" + MachineErrorText({TextId::StartAnyway, {}});
}

}  // namespace ruma::machine
