/*
 * Plane geometry for lines and arcs, in double coordinates and in whole pixels, without any state.
 * Angles are in degrees, counter-clockwise from the positive X axis. DirectionOf gives the angle
 * from one point to another and PolarOffset goes back from length and angle to an offset; much of
 * the arc code is built on these two. A radius of kInfinite marks three points on a line, and
 * callers must test for it before they use the centre or the sweep.
 */
#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ruma::script {

namespace {
constexpr double kPi = std::numbers::pi;

double DegCos(double deg) { return std::cos(deg * kPi / 180.0); }
double DegSin(double deg) { return std::sin(deg * kPi / 180.0); }

// Axis directions are returned exactly, without atan, so that PolarOffset can compare with 90 or
// 270. Two equal points give 180. For (-1, -1) c is 45 and the result 225.
double DirectionOfDelta(double dx, double dy)
{
    if (dy == 0)
        return dx > 0 ? 0.0 : 180.0;
    if (dx == 0)
        return dy > 0 ? 90.0 : 270.0;
    double c = RadToDeg(std::atan(std::fabs(dy) / std::fabs(dx)));
    if (dx > 0 && dy >= 0)
        return c;
    if (dx < 0 && dy >= 0)
        return 180.0 - c;
    if (dx > 0)
        return 360.0 - c;
    return 180.0 + c;
}

PointF ToF(PointI p) { return {double(p.X), double(p.Y)}; }
}  // namespace

double RadToDeg(double x) { return x / kPi * 180.0; }

// Takes out one turn at most, so the sum should lie between -360 and 720: 350 + 90 gives 80, but
// 1080 would give 720. Sums from 359.999999 up count as a full turn.
double NormaliseAngle(double delta, double angle)
{
    double b = angle + delta;
    if (b < 0)
        b += 360.0;
    if (b >= 359.999999)
        b -= 360.0;
    return b;
}

double AngleDiff(double a, double b)
{
    double d = a - b;
    return d < 0 ? d + 360.0 : d;
}

double DirectionOf(PointF from, PointF to) { return DirectionOfDelta(to.X - from.X, to.Y - from.Y); }

double DirectionOf(PointI from, PointI to)
{
    return DirectionOfDelta(double(to.X) - double(from.X), double(to.Y) - double(from.Y));
}

// Folds the angle into the first quadrant and puts the signs back, which keeps the zeros on the
// axes exact. Length 10 at 210 has r = 30 and both signs negative: (-8.66, -5). The heading is
// expected from 0 to below 360.
PointF PolarOffset(double length, double heading)
{
    if (length < 0) {
        length = -length;
        heading += 180.0;
        if (heading >= 360.0)
            heading -= 360.0;
    }
    double signX = (heading <= 90 || heading >= 270) ? 1.0 : -1.0;
    if (heading == 90 || heading == 270)
        signX = 0;
    double signY = (heading <= 180 || heading >= 360) ? 1.0 : -1.0;
    if (heading == 0 || heading == 180)
        signY = 0;
    double r = heading - 180.0 * std::trunc(heading / 180.0);
    if (r > 90)
        r = 180.0 - r;
    if (r > 0)
        return {length * DegCos(r) * signX, length * DegSin(r) * signY};
    return {signX * length, signY * length};
}

PointI PolarOffsetRounded(double length, double heading)
{
    PointF p = PolarOffset(length, heading);
    return {RoundClamped(p.X), RoundClamped(p.Y)};
}

double Distance(PointF p, PointF q)
{
    double a = std::fabs(p.X - q.X), b = std::fabs(p.Y - q.Y);
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    return std::sqrt(a * a + b * b);
}

double DistanceTol(PointF p, double x, double y)
{
    double a = p.X - x, b = p.Y - y;
    if (std::fabs(a) < 0.05)
        return std::fabs(b);
    if (std::fabs(b) < 0.05)
        return std::fabs(a);
    return std::sqrt(a * a + b * b);
}

std::int32_t RoundClamped(double x)
{
    // Comes first because NaN fails both range tests below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(x))
        return 0;
    // Rounded half away from zero, as std::round, without a library call:
    // every outline point passes here.
    if (x <= -2147483648.5)
        return -2000000000;
    if (x >= 2147483647.5)
        return 2000000000;
    auto t = static_cast<std::int64_t>(x);
    const double rest = x - static_cast<double>(t);
    if (rest >= 0.5)
        ++t;
    else if (rest <= -0.5)
        --t;
    return static_cast<std::int32_t>(t);
}

std::int32_t PixelDistance(PointI p, PointI q) { return RoundClamped(DistanceTol(ToF(p), q.X, q.Y)); }

double Slope(PointF p, PointF q)
{
    if (q.X == p.X)
        return kInfinite;
    return (q.Y - p.Y) / (q.X - p.X);
}

bool NotCollinear(PointF p1, PointF p2, PointF p3) { return Slope(p1, p2) != Slope(p2, p3); }

PointF CircleCentre(PointF p1, PointF p2, PointF p3)
{
    // Perpendicular bisector of a segment as y = slope * x + intercept.
    struct Line {
        double slope, intercept;
    };
    auto bisector = [](PointF a, PointF b) {
        double mx = (a.X + b.X) / 2, my = (a.Y + b.Y) / 2;
        double dy = b.Y - a.Y;
        double slope = dy == 0 ? kInfinite : -(b.X - a.X) / dy;
        return Line{slope, my - slope * mx};
    };
    Line l12 = bisector(p1, p2), l23 = bisector(p2, p3);
    if (p1.Y == p2.Y) {
        double x = (p1.X + p2.X) / 2;
        return {x, l23.slope * x + l23.intercept};
    }
    // A horizontal chord has a vertical bisector, so x is its midpoint and y comes from the other
    // line. Equal slopes also end here, which avoids a division by zero; with p1 equal to p3 this
    // gives the midpoint of p1 and p2.
    if (p2.Y == p3.Y || l12.slope == l23.slope) {
        double x = (p2.X + p3.X) / 2;
        return {x, l12.slope * x + l12.intercept};
    }
    double x = (l23.intercept - l12.intercept) / (l12.slope - l23.slope);
    double y = ((l12.slope * x + l12.intercept) + (l23.slope * x + l23.intercept)) / 2;
    return {x, y};
}

// True when p2 lies clockwise of p3 as seen from p1, so the order of arguments matters. Adding 360
// to f handles directions on both sides of 0: e = 350 and f = 10 give d = 20, not -340.
bool TurnsClockwise(PointF p1, PointF p2, PointF p3)
{
    double e = DirectionOf(p1, p3), f = DirectionOf(p1, p2);
    if (e > 180 && e - 180 > f)
        f += 360;
    double d = f - e;
    return d < 0 || d > 180;
}

bool TurnsClockwise(PointI p1, PointI p2, PointI p3) { return TurnsClockwise(ToF(p1), ToF(p2), ToF(p3)); }

ArcInfo ArcThroughPoints(PointF p1, PointF p2, PointF p3)
{
    ArcInfo a;
    if (NotCollinear(p1, p2, p3)) {
        a.ccw = TurnsClockwise(p1, p2, p3);
        a.centre = CircleCentre(p1, p2, p3);
        a.radius = DistanceTol(p2, a.centre.X, a.centre.Y);
    } else {
        a.ccw = true;
        a.centre = {kInfinite, kInfinite};
        a.radius = kInfinite;
    }
    if (a.radius < kInfinite) {
        double b = DirectionOf(a.centre, p1), c = DirectionOf(a.centre, p3);
        if (a.ccw)
            a.sweep = b > c ? c + 360 - b : c - b;
        else
            a.sweep = b < c ? b + 360 - c : b - c;
    } else {
        // Here sweep holds the straight distance, not an angle, so it must not be passed to
        // ArcLength.
        a.sweep = Distance(p1, p3);
    }
    return a;
}

double ArcLength(double radius, double sweep) { return radius * 2 * kPi * sweep / 360.0; }

PointF ArcOffset(int dir, double radius, double sweep, double heading)
{
    // The centre lies square to the heading, left for dir 1 and right for -1, and the end is found
    // from the centre. With dir 1, radius 10, sweep 90 and heading 0, toCentre is (0,10), toEnd
    // (10,0) and the offset (10,10).
    PointF toCentre = PolarOffset(radius, NormaliseAngle(dir * 90.0, heading));
    if (sweep > 360 || sweep < 0)
        sweep = NormaliseAngle(0, sweep);
    if (sweep == 360)
        return {0, 0};
    double endDir = NormaliseAngle(dir * sweep, NormaliseAngle(-dir * 90.0, heading));
    PointF toEnd = PolarOffset(radius, endDir);
    return {toCentre.X + toEnd.X, toCentre.Y + toEnd.Y};
}

double TurtleSweep(double sweep)
{
    // Must match the reduction in ArcOffset, or an arc's length and its end point would disagree.
    if (sweep > 360 || sweep < 0)
        sweep = NormaliseAngle(0, sweep);
    return sweep;
}

bool ClosesOnItself(PointF start, PointF end)
{
    // Half a step of the 0.001 grid on each axis, so points one step apart stay distinct.
    return std::fabs(start.X - end.X) < 0.0005 && std::fabs(start.Y - end.Y) < 0.0005;
}

CircleHalves HalvesOfCircle(PointF start, PointF opposite, double heading)
{
    CircleHalves h;
    h.centre = {(start.X + opposite.X) / 2, (start.Y + opposite.Y) / 2};
    h.radius = Distance(start, opposite) / 2;
    const double out = DirectionOf(h.centre, start);
    auto apart = [](double a, double b) {
        const double d = std::fabs(std::fmod(a - b, 360.0));
        return d > 180 ? 360 - d : d;
    };
    // The tangent at start is out - 90 for clockwise and out + 90 for counter-clockwise travel;
    // the one nearer the heading wins, and a tie gives 1. Start (0,0), opposite (10,0) and heading
    // 90 give out = 180, dir = -1 and firstVia (5,5).
    h.dir = apart(heading, NormaliseAngle(-90, out)) < apart(heading, NormaliseAngle(90, out)) ? -1 : 1;
    h.opposite = opposite;
    const PointF quarter = PolarOffset(h.radius, NormaliseAngle(h.dir * 90.0, out));
    h.firstVia = {h.centre.X + quarter.X, h.centre.Y + quarter.Y};
    h.secondVia = {h.centre.X - quarter.X, h.centre.Y - quarter.Y};
    return h;
}

Box ArcBox(PointF centre, double radius, double from, double sweep)
{
    auto at = [&](double deg) { return PointF{centre.X + radius * DegCos(deg), centre.Y + radius * DegSin(deg)}; };
    const PointF a = at(from), b = at(from + sweep);
    Box box{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
    // An arc has no extreme between two axis directions, so its ends and the axis points it passes
    // are enough. From 45 with sweep 90 that adds just the top point. The sweep runs
    // counter-clockwise and must not be negative.
    for (int k = 0; k < 4; ++k) {
        const double axis = 90.0 * k;
        double turn = std::fmod(axis - from, 360.0);
        if (turn < 0)
            turn += 360.0;
        if (turn <= sweep) {
            const PointF p = k == 0   ? PointF{centre.X + radius, centre.Y}
                             : k == 1 ? PointF{centre.X, centre.Y + radius}
                             : k == 2 ? PointF{centre.X - radius, centre.Y}
                                      : PointF{centre.X, centre.Y - radius};
            box.minX = std::min(box.minX, p.X);
            box.maxX = std::max(box.maxX, p.X);
            box.minY = std::min(box.minY, p.Y);
            box.maxY = std::max(box.maxY, p.Y);
        }
    }
    return box;
}

bool OnSegment(PointI a, PointI b, PointI c)
{
    if (std::fabs(DirectionOf(a, b) - DirectionOf(b, c)) <= 10)
        return true;
    double u = DirectionOf(a, c);
    // Directions of 358 and 2 differ by 356 in the test above though they nearly agree, so
    // near-horizontal lines get a second test by position.
    bool nearHorizontal = u < 10 || u > 350 || (u > 170 && u < 190);
    bool between = (b.X > a.X && b.X < c.X) || (b.X < a.X && b.X > c.X);
    if (nearHorizontal && between)
        return std::abs(std::int64_t(a.Y) - b.Y) < 5;
    return false;
}

bool OnArc(PointI pt, PointI start, PointI via, PointI centre, PointI end)
{
    if (std::abs(std::int64_t(PixelDistance(start, centre)) - PixelDistance(pt, centre)) >= 4)
        return false;
    // The distance from the centre fits by now; pt must also lie on the same side of the chord
    // from start to end as via.
    return TurnsClockwise(start, via, end) == TurnsClockwise(start, pt, end);
}

PointI SnapDirection(PointI a, PointI p)
{
    double d = DirectionOf(a, p);
    // Within 25 degrees of an axis the point snaps to that axis, otherwise to a diagonal. The
    // diagonal takes the shorter offset, so the result stays between a and p and fits 32 bits:
    // from (0,0), (100,70) becomes (70,70).
    std::int64_t m = std::min(std::abs(std::int64_t(p.X) - a.X), std::abs(std::int64_t(p.Y) - a.Y));
    if (d < 25 || d >= 335 || (d >= 155 && d < 205))
        return {p.X, a.Y};
    if ((d >= 65 && d < 115) || (d >= 245 && d < 295))
        return {a.X, p.Y};
    auto x = p.X <= a.X ? std::int64_t(a.X) - m : std::int64_t(a.X) + m;
    auto y = p.Y <= a.Y ? std::int64_t(a.Y) - m : std::int64_t(a.Y) + m;
    return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

}  // namespace ruma::script
