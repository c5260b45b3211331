#include "motionplanner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ruma::machine {

using script::DirectionOf;
using script::NormaliseAngle;
using script::PointF;
using script::PolarOffset;

double RoundHalfEven(double x)
{
    double r = std::round(x);
    if (std::fabs(x - std::trunc(x)) == 0.5)
        r = 2.0 * std::round(x / 2.0);
    return r;
}

namespace {

// Headings stay in [0, 360) as the drawing's turtle keeps them: the arc
// geometry that reads them assumes that range.
double WrapHeading(double h)
{
    if (!std::isfinite(h))
        return 0;
    if (h >= 0 && h < 360)
        return h;
    h = std::fmod(h, 360.0);
    if (h < 0)
        h += 360.0;
    return h >= 360.0 ? 0.0 : h;
}

// The whole step nearest a position in steps (positions are kept within
// reach, so the clamp only guards direct callers).
std::int64_t WholeStep(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<std::int64_t>(std::clamp(RoundHalfEven(v), -9.0e15, 9.0e15));
}

std::uint32_t ClampTicks(double t)
{
    if (!(t >= 1))
        return 1;
    if (t >= double(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(t);
}

}  // namespace

std::uint32_t MotionPlanner::DelayFor(std::uint16_t v, int* repeat) const
{
    // Speeds are at least MinSpeed; a zero from elsewhere must not divide.
    const double speed = std::max<std::uint16_t>(v, 1);
    if (speed < 5 && m_s.StepX > 0.05) {
        // Very slow: the step is made of 100 waits of a hundredth each.
        if (repeat)
            *repeat = 100;
        return ClampTicks(std::trunc(m_s.StepX / (speed * 10.0 / kTicksPerSecond)));
    }
    if (repeat)
        *repeat = 1;
    return ClampTicks(std::trunc(m_s.StepX / (speed / 10.0 / kTicksPerSecond)));
}

std::uint32_t MotionPlanner::SpeedToDelay(std::uint16_t v) { return DelayFor(v, &m_m.DelayRepeat); }

void MotionPlanner::PrepareRamp()
{
    m_m.RampBaseDelay = m_m.TargetDelay;
    m_m.RampLength = static_cast<std::uint32_t>(std::max(0, m_s.RampSteps));
    if (m_m.RampLength > 0) {
        const int percent = std::clamp(m_s.StartSpeedPercent, 1, 100);
        m_m.StartDelay = ClampTicks(std::trunc(100.0 / percent * m_m.RampBaseDelay));
        m_m.RampIncrement = percent < 100 ? (m_m.StartDelay - m_m.RampBaseDelay) / m_m.RampLength : 0;
    } else {
        m_m.StartDelay = m_m.TargetDelay;
        m_m.RampIncrement = 0;
    }
}

void MotionPlanner::RampStep(std::int64_t i, std::int64_t n)
{
    const std::int64_t h = n / 2;
    const std::int64_t len = m_m.RampLength;
    if (i < len && i < h) {
        // The speed keys may have shortened the period below what the ramp
        // takes off; a period never wraps around to a huge one.
        m_m.CurrentDelay = m_m.CurrentDelay > m_m.RampIncrement ? m_m.CurrentDelay - m_m.RampIncrement : 1;
    } else if (i > n - len && i > h) {
        const std::uint64_t d = std::uint64_t(m_m.CurrentDelay) + m_m.RampIncrement;
        m_m.CurrentDelay =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(d, std::numeric_limits<std::uint32_t>::max()));
    }
}

bool MotionPlanner::WithinReach(double xSteps, double ySteps)
{
    const double mx = xSteps * m_s.StepX, my = ySteps * m_s.StepY;
    if (std::isfinite(mx) && std::isfinite(my) && std::fabs(mx) <= kMaxTravelMm && std::fabs(my) <= kMaxTravelMm)
        return true;
    m_m.OutOfReach = true;
    m_m.OutOfReachMm = std::isfinite(mx) && std::isfinite(my) ? std::max(std::fabs(mx), std::fabs(my))
                                                              : std::numeric_limits<double>::infinity();
    m_m.StopRequested = true;
    return false;
}

void MotionPlanner::MoveBy(double dx, double dy)
{
    const double tx = dx / m_s.StepX * m_m.EngineScaleX + m_m.EnginePosX;
    const double ty = dy / m_s.StepY * m_m.EngineScaleY + m_m.EnginePosY;
    if (!WithinReach(tx, ty))
        return;
    const double heading = DirectionOf(PointF{m_m.EnginePosX, m_m.EnginePosY}, PointF{tx, ty});
    TraceLine(tx, ty);
    m_m.EngineHeading = heading;
}

void MotionPlanner::Emit(int sx, int sy)
{
    m_sink.Step(sx, sy);
    m_m.PlanX -= sx;
    m_m.PlanY -= sy;
}

void MotionPlanner::TraceLine(double targetX, double targetY)
{
    // The planned position moves on at once; the steps follow. They go
    // from the whole step the motors stand on to the whole step nearest the
    // target, so the fractions of many short moves do not add up.
    m_m.EnginePosX = targetX;
    m_m.EnginePosY = targetY;
    const std::int64_t tx = WholeStep(targetX), ty = WholeStep(targetY);
    const std::int64_t nX = std::llabs(tx - m_m.PlanX);
    const std::int64_t nY = std::llabs(ty - m_m.PlanY);
    const std::int64_t n = std::max(nX, nY);
    const int dirX = m_m.PlanX >= tx ? 1 : -1;
    const int dirY = m_m.PlanY > ty ? 1 : m_m.PlanY < ty ? -1 : 0;
    std::int64_t e = n / 2;
    m_m.CurrentDelay = m_m.StartDelay;
    for (std::int64_t i = 1; i <= n; ++i) {
        int sx = 0, sy = 0;
        if (e < nX) {
            e += nY;
            sx = dirX;
        }
        if (e >= nX) {
            e -= nX;
            sy = dirY;
        }
        Emit(sx, sy);
        if (Stopped())
            return;
        RampStep(i, n);
    }
    m_m.CurrentDelay = m_m.StartDelay;
}

// One unit move of a circle coordinate; E follows x^2 + y^2.
void MotionPlanner::Unit(std::int64_t& c, int d, double& e, int& change)
{
    e += 2.0 * double(c) * d + 1.0;
    c += d;
    change += d;
}

void MotionPlanner::TraceArc(PointF start, PointF end, int dir, double R, bool fullCircle)
{
    std::int64_t x = static_cast<std::int64_t>(RoundHalfEven(start.X));
    std::int64_t y = static_cast<std::int64_t>(RoundHalfEven(start.Y));
    const auto xe = static_cast<std::int64_t>(RoundHalfEven(end.X));
    const auto ye = static_cast<std::int64_t>(RoundHalfEven(end.Y));
    m_m.CurrentDelay = static_cast<std::uint32_t>((std::uint64_t(m_m.RampBaseDelay) + m_m.StartDelay) / 2);

    // The circle stepping leaves its start before it looks for the end (so
    // that a full circle goes round). An arc shorter than that would go
    // round instead of ending; it is made by the straight approach alone.
    double sweep = 2 * std::numbers::pi;
    if (!fullCircle) {
        sweep = dir * (std::atan2(end.Y, end.X) - std::atan2(start.Y, start.X));
        sweep = std::fmod(sweep + 4 * std::numbers::pi, 2 * std::numbers::pi);
    }
    const double radius = std::fabs(R);
    if (radius * sweep >= 3.0) {
        // A start point off the circle (rounding, inconsistent arc data) can
        // keep the stepping from coming near the end; a turn's worth of
        // steps is the most a real arc takes.
        const double maxSteps = 8.0 * (radius + 2.0) + 16.0;
        int previous = 9;
        double E = R;
        for (double k = 1;; ++k) {
            int o;
            if (dir > 0) {
                if (y >= 0)
                    o = x >= 0 ? (x >= y ? 0 : 1) : (-x <= y ? 2 : 3);
                else
                    o = x <= 0 ? (x <= y ? 4 : 5) : (-y >= x ? 6 : 7);
            } else {
                if (y > 0)
                    o = x > 0 ? (x > y ? 0 : 1) : (-x < y ? 2 : 3);
                else
                    o = x < 0 ? (x < y ? 4 : 5) : (-y > x ? 6 : 7);
            }
            if (o != previous) {
                E = R;
                previous = o;
            }
            int cx = 0, cy = 0;
            if (dir > 0) {
                switch (o) {
                case 0:
                    Unit(y, 1, E, cy);
                    if (E > R)
                        Unit(x, -1, E, cx);
                    break;
                case 1:
                    Unit(x, -1, E, cx);
                    if (E < R)
                        Unit(y, 1, E, cy);
                    break;
                case 2:
                    Unit(x, -1, E, cx);
                    if (E > R)
                        Unit(y, -1, E, cy);
                    break;
                case 3:
                    Unit(y, -1, E, cy);
                    if (E < R)
                        Unit(x, -1, E, cx);
                    break;
                case 4:
                    Unit(y, -1, E, cy);
                    if (E > R)
                        Unit(x, 1, E, cx);
                    break;
                case 5:
                    Unit(x, 1, E, cx);
                    if (E < R)
                        Unit(y, -1, E, cy);
                    break;
                case 6:
                    Unit(x, 1, E, cx);
                    if (E > R)
                        Unit(y, 1, E, cy);
                    break;
                default:
                    Unit(y, 1, E, cy);
                    if (E < R)
                        Unit(x, 1, E, cx);
                    break;
                }
            } else {
                switch (o) {
                case 0:
                    Unit(y, -1, E, cy);
                    if (E < R)
                        Unit(x, 1, E, cx);
                    break;
                case 1:
                    Unit(x, 1, E, cx);
                    if (E > R)
                        Unit(y, -1, E, cy);
                    break;
                case 2:
                    Unit(x, 1, E, cx);
                    if (E < R)
                        Unit(y, 1, E, cy);
                    break;
                case 3:
                    Unit(y, 1, E, cy);
                    if (E > R)
                        Unit(x, 1, E, cx);
                    break;
                case 4:
                    Unit(y, 1, E, cy);
                    if (E < R)
                        Unit(x, -1, E, cx);
                    break;
                case 5:
                    Unit(x, -1, E, cx);
                    if (E > R)
                        Unit(y, 1, E, cy);
                    break;
                case 6:
                    Unit(x, -1, E, cx);
                    if (E < R)
                        Unit(y, -1, E, cy);
                    break;
                default:
                    Unit(y, -1, E, cy);
                    if (E > R)
                        Unit(x, -1, E, cx);
                    break;
                }
            }
            Emit(-cx, -cy);
            if (Stopped())
                return;
            if (k > 2 && std::llabs(x - xe) <= 2 && std::llabs(y - ye) <= 2)
                break;
            if (k >= maxSteps)
                break;
        }
    }
    // The circle stepping stops up to two steps short; the rest goes
    // straight to the exact end.
    while (x != xe || y != ye) {
        const int sx = -static_cast<int>(std::clamp<std::int64_t>(xe - x, -1, 1));
        const int sy = -static_cast<int>(std::clamp<std::int64_t>(ye - y, -1, 1));
        Emit(sx, sy);
        if (Stopped())
            return;
        x -= sx;
        y -= sy;
    }
}

void MotionPlanner::TurtleArcMove(int dir, double radius, double sweep)
{
    const double Rs = RoundHalfEven(radius / m_s.StepX * m_m.EngineScaleX);
    const PointF toCentre = PolarOffset(Rs, NormaliseAngle(dir * 90.0, m_m.EngineHeading));
    const PointF centre{m_m.EnginePosX + toCentre.X, m_m.EnginePosY + toCentre.Y};
    if (sweep > 360 || sweep < 0)
        sweep = NormaliseAngle(sweep, 0);
    PointF end = PolarOffset(Rs, NormaliseAngle(dir * sweep, NormaliseAngle(-dir * 90.0, m_m.EngineHeading)));
    if (sweep == 360)
        end = {m_m.EnginePosX - centre.X, m_m.EnginePosY - centre.Y};  // a full circle
    if (!WithinReach(centre.X, centre.Y) || !WithinReach(centre.X + end.X, centre.Y + end.Y) || !WithinReach(Rs, Rs) ||
        !std::isfinite(sweep))
        return;
    TraceArcFromPlan(centre, {centre.X + end.X, centre.Y + end.Y}, dir, Rs, sweep == 360);
    if (Stopped())
        return;
    m_m.EnginePosX = centre.X + end.X;
    m_m.EnginePosY = centre.Y + end.Y;
    m_m.EngineHeading = WrapHeading(NormaliseAngle(dir * sweep, m_m.EngineHeading));
}

// The circle is stepped round the whole step nearest its centre, from the
// whole step the motors stand on to the whole step nearest the end, so an
// arc lands on the same step as a straight move to its end would.
void MotionPlanner::TraceArcFromPlan(PointF centre, PointF end, int dir, double R, bool fullCircle)
{
    const std::int64_t cx = WholeStep(centre.X), cy = WholeStep(centre.Y);
    const PointF startRel{double(m_m.PlanX - cx), double(m_m.PlanY - cy)};
    const PointF endRel{double(WholeStep(end.X) - cx), double(WholeStep(end.Y) - cy)};
    TraceArc(startRel, fullCircle ? startRel : endRel, dir, R, fullCircle);
}

void MotionPlanner::ThreePointArcMove(PointF start, PointF end, PointF via, double radius, PointF centre)
{
    const int dir = script::TurnsClockwise(start, via, end) ? 1 : -1;
    const double sx = m_m.EngineScaleX / m_s.StepX, sy = m_m.EngineScaleY / m_s.StepY;
    const PointF c{centre.X * sx, centre.Y * sy};
    const PointF e{end.X * sx, end.Y * sy};
    const double Rs = radius / m_s.StepX * m_m.EngineScaleX;
    if (!WithinReach(c.X, c.Y) || !WithinReach(e.X, e.Y) || !WithinReach(Rs, Rs))
        return;
    m_m.EngineHeading = WrapHeading(NormaliseAngle(dir * 90.0, DirectionOf(centre, start)));
    TraceArcFromPlan(c, e, dir, RoundHalfEven(Rs), false);
    if (Stopped())
        return;
    m_m.EnginePosX = e.X;
    m_m.EnginePosY = e.Y;
    // The tangent at the end, as the drawn path continues.
    m_m.EngineHeading = WrapHeading(NormaliseAngle(dir * 90.0, DirectionOf(centre, end)));
}

void MotionPlanner::SetHeading(double a) { m_m.EngineHeading = WrapHeading(a); }

void MotionPlanner::TurnBy(double d) { m_m.EngineHeading = WrapHeading(NormaliseAngle(d, m_m.EngineHeading)); }

StepPoint MotionPlanner::PointToSteps(PointF mm) const
{
    const double x = mm.X / m_s.StepX * m_m.EngineScaleX, y = mm.Y / m_s.StepY * m_m.EngineScaleY;
    auto whole = [](double v) {
        if (!std::isfinite(v))
            return std::int64_t{0};
        v = std::clamp(RoundHalfEven(v), -9.0e15, 9.0e15);
        return static_cast<std::int64_t>(v);
    };
    return {whole(x), whole(y)};
}

}  // namespace ruma::machine
