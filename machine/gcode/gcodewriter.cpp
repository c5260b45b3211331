/*
 * Turns prepared program lines into G-code text together with per-line tables of offset, source
 * line and path length. WriteGcode parses each line, follows the exact path and decides between
 * straight moves, arcs and chords. Writer rounds every target to thousandths of a millimetre and
 * remembers what was really written. Since targets are rounded from exact positions, rounding
 * errors do not add up along the path. Header, heat and end lines carry source -1.
 */
#include "gcodewriter.h"

#include "common/stringhelpers.h"
#include "common/textcodec.h"
#include "machine/settings.h"
#include "script/geometry.h"
#include "script/parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace ruma::machine {

using script::PointF;

namespace {

// Thousandths of a millimetre: the grid every written number lies on.
std::int64_t Milli(double v) { return std::llround(v * 1000.0); }

// Works on whole thousandths, so no exponent or "-0" can appear: -1250 gives "-1.25", 3000 gives
// "3" and 0 gives "0".
void AppendMilli(std::string& out, std::int64_t m)
{
    if (m < 0) {
        out += '-';
        m = -m;
    }
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, m / 1000);
    out.append(buf, end);
    int frac = static_cast<int>(m % 1000);
    if (frac == 0)
        return;
    char digits[4] = {static_cast<char>('0' + frac / 100), static_cast<char>('0' + frac / 10 % 10),
                      static_cast<char>('0' + frac % 10), 0};
    // Drops trailing zeros but keeps leading ones: 50 thousandths become "050", then "05", so 1050
    // ends as "1.05". The loop stops because frac is not 0 here.
    int n = 3;
    while (digits[n - 1] == '0')
        --n;
    out += '.';
    out.append(digits, static_cast<size_t>(n));
}

struct Word {
    char letter;
    std::int64_t milli;
};

// Keeps references to options and program, so both must outlive it. The position starts at 0,0,
// and the length counts only moves that were written.
class Writer {
public:
    Writer(const GcodeOptions& o, GcodeProgram& p) : m_o(o), m_p(p) {}

    void Line(std::string_view text, std::int32_t source)
    {
        // The offset is taken before the text grows. Each call adds one entry to starts, source
        // and pathMm, which keeps their indices in step; a line without motion repeats the length
        // reached so far.
        m_p.starts.push_back(static_cast<std::uint32_t>(m_p.text.size()));
        m_p.text += text;
        m_p.text += '\n';
        m_p.source.push_back(source);
        m_p.pathMm.push_back(m_length);
    }

    // A move to p (rounded to the grid); nothing when it goes nowhere.
    void Move(const char* code, PointF p, const PointF* centreOffset, double length, std::int32_t source)
    {
        const std::int64_t x = Milli(p.X), y = Milli(p.Y);
        // Compared with the last written point, so tiny steps are delayed, not lost: x = 0.0004
        // rounds to 0 and is skipped, x = 0.0008 then rounds to 0.001 and is written. An arc may
        // end on its starting grid point, so it is written all the same.
        if (x == m_x && y == m_y && !centreOffset)
            return;
        m_length += length;
        m_scratch = code;
        const char* letters = m_o.axes == GcodeAxes::XYZA ? "XYZA" : "XYUV";
        const int axes = m_o.axes == GcodeAxes::XY ? 2 : 4;
        for (int a = 0; a < axes; ++a) {
            m_scratch += ' ';
            m_scratch += letters[a];
            // Even letters take x and odd ones y, so both towers get the same target: "X1 Y2 U1
            // V2".
            AppendMilli(m_scratch, a % 2 == 0 ? x : y);
        }
        if (centreOffset) {
            m_scratch += " I";
            AppendMilli(m_scratch, Milli(centreOffset->X));
            m_scratch += " J";
            AppendMilli(m_scratch, Milli(centreOffset->Y));
        }
        Line(m_scratch, source);
        m_x = x;
        m_y = y;
    }

    PointF Written() const { return {m_x / 1000.0, m_y / 1000.0}; }

private:
    const GcodeOptions& m_o;
    GcodeProgram& m_p;
    std::string m_scratch;
    std::int64_t m_x = 0, m_y = 0;
    double m_length = 0;
};

// The point on the grid near the exact centre that lies most nearly as far
// from the written start as from the written end, so that the controller's
// radius check never fails on our rounding.
PointF GridCentre(PointF centre, PointF start, PointF end)
{
    const std::int64_t cx = Milli(centre.X), cy = Milli(centre.Y);
    double best = 1e300;
    PointF pick{cx / 1000.0, cy / 1000.0};
    // Tries 25 grid points, up to 0.002 mm from the rounded centre on each axis.
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            const PointF c{(cx + dx) / 1000.0, (cy + dy) / 1000.0};
            const double d = std::fabs(std::hypot(c.X - start.X, c.Y - start.Y) - std::hypot(c.X - end.X, c.Y - end.Y));
            // Ties go to the point nearest the exact centre.
            const double off = std::hypot(c.X - centre.X, c.Y - centre.Y) * 1e-6;
            if (d + off < best) {
                best = d + off;
                pick = c;
            }
        }
    return pick;
}

// Also false for NaN, since every comparison with it fails.
bool Fits(PointF p) { return std::fabs(p.X) <= kMaxGcodeCoordinate && std::fabs(p.Y) <= kMaxGcodeCoordinate; }

}  // namespace

std::string GcodeNumber(double v)
{
    std::string s;
    AppendMilli(s, Milli(v));
    return s;
}

std::string HeatCommand(std::string_view pattern, int heat)
{
    std::string out(pattern);
    const std::string value = std::to_string(heat);
    // The search goes on behind the inserted value. A pattern without "{heat}" comes back
    // unchanged; "M3 S{heat}" with 1000 gives "M3 S1000".
    for (size_t at = out.find("{heat}"); at != std::string::npos; at = out.find("{heat}", at + value.size()))
        out.replace(at, 6, value);
    return out;
}

GcodeProgram HomeRunGcode(GcodeAxes axes, bool homing)
{
    GcodeProgram p;
    GcodeOptions o;
    o.axes = axes;
    Writer w(o, p);
    if (homing) {
        w.Line("$H", -1);
    } else {
        // Without G90 a controller left in relative mode would take zero as "do not move".
        w.Line("G21 G90", -1);
        w.Line(axes == GcodeAxes::XY ? "G0 X0 Y0" : axes == GcodeAxes::XYZA ? "G0 X0 Y0 Z0 A0" : "G0 X0 Y0 U0 V0", -1);
    }
    return p;
}

GcodeOptions GcodeOptionsOf(const TSettings& s)
{
    GcodeOptions o;
    o.axes = s.Gcode.axes;
    o.feed = FeedOfSpeed(s.CutSpeed);
    // A negative MaterialHeat means the material names none; 0 counts as a heat.
    o.heat = s.MaterialHeat >= 0 ? s.MaterialHeat : s.Gcode.heat;
    o.arcs = s.Gcode.arcs;
    o.heatOn = s.Gcode.heatOn;
    o.heatOff = s.Gcode.heatOff;
    o.preheatSeconds = s.Gcode.preheatSeconds;
    return o;
}

// On an unfit number the program returned holds the lines written so far with error set, so
// callers must test it before using the text.
GcodeProgram WriteGcode(const std::vector<std::string>& lines, const GcodeOptions& o, const script::CommandTable& table,
                        const std::vector<std::int32_t>& origins)
{
    GcodeProgram p;
    p.text.reserve(lines.size() * 24 + 128);
    p.starts.reserve(lines.size() + 8);
    p.source.reserve(lines.size() + 8);
    p.pathMm.reserve(lines.size() + 8);
    Writer w(o, p);
    // Millimetres, absolute targets, arcs in the XY plane, feed per minute. The feed word that
    // follows is modal, so the moves need none of their own.
    w.Line("G21 G90 G17 G94", -1);
    std::string feed = "F";
    feed += GcodeNumber(o.feed);
    w.Line(feed, -1);
    const std::string on = HeatCommand(o.heatOn, o.heat);
    if (!on.empty())
        w.Line(on, -1);
    bool preheated = o.preheatSeconds <= 0;
    // Writes the dwell once, just before the first move. A pause ahead of that move therefore
    // comes before the dwell.
    auto preheat = [&] {
        if (!preheated) {
            std::string dwell = "G4 P";
            dwell += GcodeNumber(o.preheatSeconds);
            w.Line(dwell, -1);
        }
        preheated = true;
    };
    // GRBL's helical arcs move the other tower's axes in a straight line,
    // so a machine with two towers gets the arc as chords.
    const bool arcs = o.arcs && o.axes == GcodeAxes::XY;

    const std::string& pointLong = table.LowerLongWord(script::CmdZumPunkt);
    const std::string& pointShort = table.LowerShortWord(script::CmdZumPunkt);
    const std::string& arcLong = table.LowerLongWord(script::CmdBogen);
    const std::string& arcShort = table.LowerShortWord(script::CmdBogen);
    const std::string& pauseLong = table.LowerLongWord(script::CmdAnhalten);
    const std::string& pauseShort = table.LowerShortWord(script::CmdAnhalten);

    PointF at{0, 0};  // exact position of the path
    std::string word, number;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Lines beyond the end of origins fall back to their own index.
        const std::int32_t source = i < origins.size() ? origins[i] : static_cast<std::int32_t>(i);
        std::string_view rest = lines[i];
        int pos = 0;
        word = common::LowerAnsi(std::string(script::NextWord(rest, pos)));
        const bool point = word == pointLong || word == pointShort;
        const bool arc = !point && (word == arcLong || word == arcShort);
        if (!point && !arc) {
            if (word == pauseLong || word == pauseShort) {
                // Taken before Line adds its entry, so it is the index of the M0 line itself.
                p.pauses.push_back(static_cast<std::uint32_t>(p.starts.size()));
                w.Line("M0", source);
            }
            continue;
        }
        // An arc line gives its end point first and the point it passes through second, so v[0]
        // and v[1] are the target for both commands.
        double v[4] = {0, 0, 0, 0};
        const int count = point ? 2 : 4;
        for (int k = 0; k < count; ++k) {
            number = common::DecimalPoint(script::NextWord(rest, pos));
            if (!script::ParseNumber(number, v[k]) || !std::isfinite(v[k]) || std::fabs(v[k]) > kMaxGcodeCoordinate) {
                p.error = TextId::GcodeNumberUnfit;
                p.errorLine = source + 1;
                return p;
            }
        }
        const PointF end{v[0], v[1]};
        preheat();
        if (point || !script::NotCollinear(at, {v[2], v[3]}, end)) {
            w.Move("G1", end, nullptr, script::Distance(at, end), source);
            at = end;
            continue;
        }
        const PointF via{v[2], v[3]};
        const PointF c = script::CircleCentre(at, via, end);
        const double r = std::hypot(at.X - c.X, at.Y - c.Y);
        if (!std::isfinite(r) || !Fits(c) || r > kMaxGcodeCoordinate) {
            // Nearly collinear: the arc is a straight line to the grid.
            w.Move("G1", end, nullptr, script::Distance(at, end), source);
            at = end;
            continue;
        }
        const double a0 = std::atan2(at.Y - c.Y, at.X - c.X);
        // The sign of a cross product gives the direction: from (1,0) via (0,1) to (-1,0) it is
        // (-1)(-1) - (1)(-1) = 2, so counter-clockwise.
        const double a1 = std::atan2(end.Y - c.Y, end.X - c.X);
        // The arc through three points turns as the triangle they make (Y upwards).
        const bool ccw = (via.X - at.X) * (end.Y - via.Y) - (via.Y - at.Y) * (end.X - via.X) > 0;
        double sweep = ccw ? a1 - a0 : a0 - a1;
        // atan2 jumps at 180 degrees: counter-clockwise from 170 to -170 gives -340, and one turn
        // added makes the true 20 degrees.
        while (sweep <= 0)
            sweep += 2 * std::numbers::pi;
        const double length = r * sweep;
        if (arcs) {
            const PointF start = w.Written();
            const PointF endGrid{Milli(end.X) / 1000.0, Milli(end.Y) / 1000.0};
            const PointF gc = GridCentre(c, start, endGrid);
            const PointF offset{gc.X - start.X, gc.Y - start.Y};
            w.Move(ccw ? "G3" : "G2", end, &offset, length, source);
        } else {
            // A chord spanning angle s strays r(1 - cos(s/2)) from the arc; solved for s this
            // gives the step. With r = 10 the step is about 0.0894, so a half circle takes 36
            // chords. A radius within the tolerance gets a single chord.
            const double step = r > kChordTolerance ? 2 * std::acos(1 - kChordTolerance / r) : sweep;
            const int n = std::max(1, static_cast<int>(std::ceil(sweep / step)));
            for (int k = 1; k <= n; ++k) {
                const double a = a0 + (ccw ? 1 : -1) * sweep * k / n;
                // The last chord aims at the given end itself, free of the error of sine and
                // cosine.
                const PointF q = k == n ? end : PointF{c.X + r * std::cos(a), c.Y + r * std::sin(a)};
                w.Move("G1", q, nullptr, length / n, source);
            }
        }
        at = end;
    }
    // Without any move the dwell is still due and is written here, before the heat goes off.
    preheat();
    const std::string off = HeatCommand(o.heatOff, o.heat);
    if (!off.empty())
        w.Line(off, -1);
    w.Line("M2", -1);
    return p;
}

}  // namespace ruma::machine
