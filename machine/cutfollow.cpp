/*
 * Works out where the wire is on a cut path while a machine runs, and which program goes on from a
 * stopped cut. FollowPath runs the script through the interpreter and turns its commands into
 * elements with a shape and a length. CutFollow takes these, moves forward in Update on reports
 * that may carry an element, a position or both, and ends with Finish, after which reports are
 * ignored. Place keeps element, fraction and wire position in step, and the progress figures and
 * Resume are worked out from them. ResumeProgram and ResumeLines both build on Resume and must
 * walk the path alike.
 */
#include "cutfollow.h"

#include "script/drawcommand.h"
#include "script/interpreter.h"
#include "script/prog.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <numbers>

namespace ruma::machine {

using script::PointF;

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// A source that tells only its position is looked for this many elements
// ahead: a controller does not skip more between two reports, and the
// search stays cheap on a path of a million elements.
constexpr int kSearchAhead = 32;

double Squared(PointF a, PointF b) { return (a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y); }

// The sweep is signed: positive runs counter-clockwise, negative clockwise. At and Nearest rely on
// that sign and on the start angle measured from the centre.
FollowElement ArcElement(PointF start, PointF end, PointF centre, double radius, double sweepRad, double length)
{
    FollowElement e;
    e.kind = FollowElement::Arc;
    e.start = start;
    e.end = end;
    e.centre = centre;
    e.radius = radius;
    e.startAngle = std::atan2(start.Y - centre.Y, start.X - centre.X);
    e.sweep = sweepRad;
    e.length = length;
    return e;
}

// The end position and the heading, in degrees, are those after the command has run, so the turtle
// must have executed it first.
FollowElement Element(const script::TDrawCommand& c, PointF end, double headingAfter)
{
    using namespace script;
    FollowElement e;
    e.start = c.PathStart;
    e.end = end;
    e.length = ElementLength(c);
    switch (c.Cmd) {
    case CmdGerade:
    case CmdZumPunkt:
    case CmdVorwaerts:
    case CmdRueckwaerts:
    case CmdZumUrsprung:
    case CmdZumBezugspunkt: e.kind = FollowElement::Line; break;
    case CmdBogen: {
        const PointF via{c.Arg3, c.Arg4};
        // When start and end coincide, three points no longer fix a circle, so the via point is
        // taken as lying opposite the start. From (0, 0) via (10, 0) the centre is (5, 0), the
        // radius 5 and the sweep one full turn.
        if (ClosesOnItself(e.start, end) && !ClosesOnItself(e.start, via)) {
            const PointF centre{(e.start.X + via.X) / 2, (e.start.Y + via.Y) / 2};
            return ArcElement(e.start, end, centre, std::sqrt(Squared(e.start, centre)), kTwoPi, e.length);
        }
        const ArcInfo a = ArcThroughPoints(e.start, via, end);
        // Points in a straight line give no usable radius or centre; the element then runs
        // directly from start to end.
        if (a.radius >= kInfinite || !std::isfinite(a.radius)) {
            e.kind = FollowElement::Line;
            break;
        }
        const double sweep = a.sweep * std::numbers::pi / 180;
        return ArcElement(e.start, end, a.centre, a.radius, a.ccw ? sweep : -sweep, e.length);
    }
    case CmdBogenLinks:
    case CmdBogenRechts: {
        const int dir = c.Cmd == CmdBogenLinks ? 1 : -1;
        const double r = std::fabs(c.Arg2);
        const double sweepDeg = TurtleSweep(c.Arg1);
        if (r <= 0 || sweepDeg == 0) {
            e.kind = FollowElement::Line;
            break;
        }
        // The centre lies to the side the turtle turns, square to its
        // heading before the arc.
        const double before = (headingAfter - dir * sweepDeg) * std::numbers::pi / 180;
        // A left turn of 90 degrees with radius 10 from (0, 0) that ends at heading 90 began at
        // heading 0, so the centre is (0, 10). The same turn to the right puts it at (0, -10).
        const PointF centre{e.start.X - dir * r * std::sin(before), e.start.Y + dir * r * std::cos(before)};
        return ArcElement(e.start, end, centre, r, dir * sweepDeg * std::numbers::pi / 180, e.length);
    }
    case CmdAnhalten: e.kind = FollowElement::Pause; break;
    default: e.kind = FollowElement::Still; break;
    }
    return e;
}

}  // namespace

PointF FollowElement::At(double f) const
{
    f = std::clamp(f, 0.0, 1.0);
    switch (kind) {
    case Line: return {start.X + (end.X - start.X) * f, start.Y + (end.Y - start.Y) * f};
    case Arc: {
        const double a = startAngle + sweep * f;
        return {centre.X + radius * std::cos(a), centre.Y + radius * std::sin(a)};
    }
    // Pauses and still elements have no path between their ends, so the position jumps to the end
    // once the fraction reaches 1.
    default: return f < 1 ? start : end;
    }
}

// Gives the fraction of the element closest to p, the inverse of At. For a line this is the
// projection: from (0, 0) to (10, 0), the point (3, 4) gives 30 / 100 = 0.3.
double FollowElement::Nearest(PointF p) const
{
    switch (kind) {
    case Line: {
        const double dx = end.X - start.X, dy = end.Y - start.Y;
        const double l2 = dx * dx + dy * dy;
        // An element without extent counts as fully passed, which also avoids a division by zero.
        if (l2 <= 0)
            return 1;
        return std::clamp(((p.X - start.X) * dx + (p.Y - start.Y) * dy) / l2, 0.0, 1.0);
    }
    case Arc: {
        if (sweep == 0)
            return 1;
        // The angle travelled from the start, in the arc's own direction.
        double a = std::atan2(p.Y - centre.Y, p.X - centre.X) - startAngle;
        if (sweep < 0)
            a = -a;
        // fmod keeps the sign of its first operand, so a negative remainder is lifted by one turn
        // to bring the angle into one positive turn.
        a = std::fmod(a, kTwoPi);
        if (a < 0)
            a += kTwoPi;
        // On a quarter arc starting at angle 0, a point at 45 degrees gives 0.5. One at 200
        // degrees is 110 past the end and 160 short of the start, so it gives 1; one at 300
        // degrees gives 0.
        const double span = std::fabs(sweep);
        if (a <= span)
            return a / span;
        // Beyond the arc's end: the nearer of its two ends.
        return a - span < kTwoPi - a ? 1.0 : 0.0;
    }
    default: return 1;
    }
}

// Returns an empty path for empty input, and also when a command fails to parse or leads to a
// position or heading that is not finite; elements gathered before that are dropped too.
std::vector<FollowElement> FollowPath(const std::vector<std::string>& lines, bool movesOnly, PointF start,
                                      const script::CommandTable& table)
{
    std::vector<FollowElement> path;
    if (lines.empty())
        return path;
    script::TProg prog;
    // The run always begins at the origin: a first move takes the turtle
    // to the start, and is no element of the path.
    const bool moved = start.X != 0 || start.Y != 0;
    if (moved) {
        script::TDrawCommand to;
        to.Cmd = script::CmdZumPunkt;
        to.Arg1 = start.X;
        to.Arg2 = start.Y;
        prog.AddLines({script::FormatCommand(to, table)});
    }
    prog.AddLines(lines);
    // Command by command, as the cut runs it: the interpreter keeps no
    // element list of its own beside the path.
    script::Interpreter run(script::DefaultView(), table);
    run.ResetTurtle();
    prog.Reset();
    bool first = moved;
    while (!prog.AtEnd()) {
        script::TDrawCommand c = prog.NextCommand();
        if (prog.Error)
            return {};
        if (c.Cmd == 0)
            continue;
        // The outline needs the position before the command, so it is built ahead of Execute,
        // which moves the turtle on.
        c.BuildOutline(run.Turtle().Position, run.View());
        run.Execute(c, false);
        const script::TurtleState& t = run.Turtle();
        if (!std::isfinite(t.Position.X) || !std::isfinite(t.Position.Y) || !std::isfinite(t.Heading))
            return {};
        if (first) {
            first = false;
            continue;
        }
        // Skipped commands have still been executed above, so they move the turtle and the
        // following elements start in the right place.
        if (movesOnly && c.Cmd != script::CmdZumPunkt && c.Cmd != script::CmdBogen)
            continue;
        FollowElement e = Element(c, t.Position, t.Heading);
        // The move put in front of the script takes up one line, which is subtracted again so that
        // the number refers to the caller's lines.
        e.line = prog.OriginOf(c.LineNo) - (moved ? 1 : 0);
        path.push_back(e);
    }
    return path;
}

std::string ClockText(double seconds)
{
    // Written as a negation so that NaN is caught as well; the -1 that RemainingSeconds gives for
    // an unknown time also ends here.
    if (!(seconds >= 0) || seconds > 1e7)
        return "--:--";
    // Rounded up: a cut never ends while the screen says 0:00.
    const long long t = static_cast<long long>(std::ceil(seconds - 1e-9));
    char buf[32];
    // 3725 seconds become 1:02:05, and 59.2 seconds are rounded up to 1:00 by the other branch.
    if (t >= 3600)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", t / 3600, t / 60 % 60, t % 60);
    else
        std::snprintf(buf, sizeof buf, "%lld:%02lld", t / 60, t % 60);
    return buf;
}

CutFollow::CutFollow(std::vector<FollowElement> path, std::int64_t startMs)
    : m_path(std::move(path)), m_startMs(startMs), m_lastMs(startMs), m_elementMs(startMs)
{
    m_before.reserve(m_path.size());
    for (const FollowElement& e : m_path) {
        // Holds the length that lies before the element: lengths 10, 0 and 5 give 0, 10 and 10,
        // with a total of 15. Lengths that are negative or not finite count as 0.
        m_before.push_back(m_total);
        m_total += std::isfinite(e.length) ? std::max(e.length, 0.0) : 0.0;
    }
    if (!m_path.empty())
        m_wire = m_path.front().start;
}

// Needs a path that is not empty and an element index inside it; Update and Finish check this
// before they call.
void CutFollow::Place(int element, double fraction)
{
    m_element = element;
    m_fraction = std::clamp(fraction, 0.0, 1.0);
    m_wire = m_path[static_cast<size_t>(element)].At(m_fraction);
}

void CutFollow::Update(const FollowReading& r)
{
    if (m_state != State::Running || m_path.empty())
        return;
    m_lastMs = r.nowMs;
    if (r.speedMmPerS > 0 && std::isfinite(r.speedMmPerS))
        m_speed = r.speedMmPerS;
    const int last = static_cast<int>(m_path.size()) - 1;
    // The wire does not go back along the path: a report older than the
    // one before tells nothing new.
    int e = m_element;
    // On element 7 of a path whose last index is 20, a report of 5 stays at 7 and one of 25
    // becomes 20.
    if (r.element)
        e = std::clamp(*r.element, m_element, last);
    if (r.position) {
        const PointF p = *r.position;
        if (!std::isfinite(p.X) || !std::isfinite(p.Y))
            return;
        if (!r.element) {
            // Only a position: the nearest of the next few elements.
            double best = -1;
            for (int i = m_element; i <= std::min(last, m_element + kSearchAhead); ++i) {
                const FollowElement& el = m_path[static_cast<size_t>(i)];
                if (el.length <= 0)
                    continue;
                const double d = Squared(el.At(el.Nearest(p)), p);
                // The small margin lets the earlier element win a tie. At a corner shared by two
                // elements the wire is thus put at the end of the first, and the second is not
                // entered too soon.
                if (best < 0 || d < best - 1e-12) {
                    best = d;
                    e = i;
                }
            }
        }
        const double f = m_path[static_cast<size_t>(e)].Nearest(p);
        // Within the same element the fraction may not fall, so a noisy position cannot move the
        // wire back; a newly entered element takes the fraction as measured.
        Place(e, e == m_element ? std::max(f, m_fraction) : f);
        return;
    }
    // Only the element: along it by the time since it began, at the speed.
    if (e != m_timedElement) {
        m_timedElement = e;
        m_elementMs = r.nowMs;
        // If the wire is already partway along this element, timing goes on from there instead of
        // from its start.
        m_elementStartFraction = e == m_element ? m_fraction : 0.0;
    }
    const FollowElement& el = m_path[static_cast<size_t>(e)];
    double f = 1;
    // At 5 mm/s, 4 seconds on an element of 100 mm add 20 / 100 = 0.2 to the fraction. An element
    // without length keeps the 1 set above.
    if (el.length > 0)
        f = m_elementStartFraction + double(r.nowMs - m_elementMs) / 1000.0 * m_speed / el.length;
    Place(e, std::min(f, 1.0));
}

void CutFollow::Finish(bool completed)
{
    if (m_state != State::Running)
        return;
    // A completed run is put at the very end, even if the last report came earlier. A stopped one
    // keeps its last place, which Resume needs.
    if (completed && !m_path.empty())
        Place(static_cast<int>(m_path.size()) - 1, 1);
    m_state = completed ? State::Completed : State::Stopped;
}

double CutFollow::DoneMm() const
{
    if (m_path.empty())
        return 0;
    const size_t e = static_cast<size_t>(m_element);
    return std::min(m_total, m_before[e] + m_fraction * std::max(m_path[e].length, 0.0));
}

double CutFollow::Percent() const
{
    // A path without length cannot be divided by, so it shows 0 until the run has completed.
    if (m_total <= 0)
        return m_state == State::Completed ? 100 : 0;
    return std::clamp(100 * DoneMm() / m_total, 0.0, 100.0);
}

double CutFollow::RemainingSeconds() const
{
    const double left = m_total - DoneMm();
    if (m_state == State::Completed || left <= 1e-9)
        return 0;
    double speed = m_speed;
    if (speed <= 0) {
        // The pace so far, once there is a second of it to go by.
        const double seconds = double(m_lastMs - m_startMs) / 1000.0;
        if (seconds >= 1 && DoneMm() > 0)
            speed = DoneMm() / seconds;
    }
    // -1 means that neither a reported speed nor a pace is known yet.
    return speed > 0 ? left / speed : -1;
}

std::optional<ResumePoint> CutFollow::Resume() const
{
    if (m_state != State::Stopped || m_path.empty())
        return std::nullopt;
    int e = m_element;
    // Stopped right at the end of an element: the next one is where to go on.
    if (m_fraction >= 1)
        ++e;
    // What is left must cut something.
    const auto rest = m_path.begin() + std::min<std::ptrdiff_t>(e, std::ssize(m_path));
    // If the last element was finished, the range is empty and there is no resume point; the same
    // holds when just pauses or still elements are left. This check also keeps the index below
    // inside the path.
    if (std::none_of(rest, m_path.end(), [](const FollowElement& x) { return x.length > 0; }))
        return std::nullopt;
    const FollowElement& el = m_path[static_cast<size_t>(e)];
    return ResumePoint{e, el.line, m_wire, el.start};
}

std::vector<std::string> CutFollow::ResumeProgram(const script::CommandTable& table) const
{
    std::vector<std::string> out;
    const std::optional<ResumePoint> r = Resume();
    if (!r)
        return out;
    auto command = [&](std::int16_t cmd, PointF end, PointF via = {}) {
        script::TDrawCommand c;
        c.Cmd = cmd;
        c.Arg1 = end.X;
        c.Arg2 = end.Y;
        c.Arg3 = via.X;
        c.Arg4 = via.Y;
        out.push_back(script::FormatCommand(c, table));
    };
    const FollowElement& stopped = m_path[static_cast<size_t>(r->element)];
    // Back along the kerf already cut, so the wire meets no uncut foam.
    if (r->element == m_element && m_fraction > 0 && Squared(r->wire, r->target) > 1e-12) {
        // The way back on an arc goes through the point at half the fraction travelled, so a stop
        // at 0.6 returns via 0.3.
        if (stopped.kind == FollowElement::Arc)
            command(script::CmdBogen, stopped.start, stopped.At(m_fraction / 2));
        else
            command(script::CmdZumPunkt, stopped.start);
    }
    // The stopped element is written again from its start to its end, not just the part that was
    // left.
    for (size_t i = static_cast<size_t>(r->element); i < m_path.size(); ++i) {
        const FollowElement& e = m_path[i];
        switch (e.kind) {
        case FollowElement::Line: command(script::CmdZumPunkt, e.end); break;
        // The halfway point serves as via point. On a full circle it lies opposite the start,
        // which is what Element expects when it reads a closed arc.
        case FollowElement::Arc: command(script::CmdBogen, e.end, e.At(0.5)); break;
        case FollowElement::Pause: {
            script::TDrawCommand c;
            c.Cmd = script::CmdAnhalten;
            std::string text = script::FormatCommand(c, table);
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            out.push_back(text);
            break;
        }
        case FollowElement::Still: break;
        }
    }
    return out;
}

}  // namespace ruma::machine

namespace ruma::machine {

std::vector<int> CutFollow::ResumeLines() const
{
    std::vector<int> out;
    const std::optional<ResumePoint> r = Resume();
    if (!r)
        return out;
    // The same steps as ResumeProgram, one entry per line it writes.
    if (r->element == m_element && m_fraction > 0 && Squared(r->wire, r->target) > 1e-12)
        out.push_back(r->line);
    for (size_t i = static_cast<size_t>(r->element); i < m_path.size(); ++i)
        if (m_path[i].kind != FollowElement::Still)
            out.push_back(m_path[i].line);
    return out;
}

void CutFollow::Relabel(const std::vector<int>& origin)
{
    for (FollowElement& e : m_path)
        if (e.line >= 0 && e.line < static_cast<int>(origin.size()))
            e.line = origin[static_cast<size_t>(e.line)];
}

}  // namespace ruma::machine

namespace ruma::machine {

bool ResumableFromRecord(const CutFollow& f)
{
    const std::optional<ResumePoint> r = f.Resume();
    if (!r)
        return false;
    if (r->element != f.Element() || f.Fraction() <= 0)
        return true;  // no way back to go
    // Here the wire stands partway along the stopped element, so the answer depends on the way
    // back: an arc is refused, other kinds are accepted.
    return f.Path()[static_cast<size_t>(r->element)].kind != FollowElement::Arc;
}

}  // namespace ruma::machine
