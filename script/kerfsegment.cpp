/*
 * Does the plane geometry for single lines and arcs: conversion from and to contour elements,
 * tangents, lengths, trimming, crossings, bounds and ray hits. The functions share one parameter,
 * 0 at a segment's start and 1 at its end, so a value from Nearest or Intersect can go straight
 * into PointAt, TangentAt or Clip. For arcs ArcParam turns an angle into that parameter. An arc
 * holds its ends twice, as points a and b and as angles a0 and sw, so code that changes one must
 * keep the other in step. Functions with an out vector append to it and do not clear it.
 */
#include "script/kerfsegment.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ruma::script::kerf {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Into (-pi, pi].
double Wrap(double a)
{
    // fmod keeps the sign of its argument and leaves a value between -2 pi and 2 pi, so one added
    // or subtracted turn is enough.
    a = std::fmod(a, kTwoPi);
    if (a <= -kPi)
        a += kTwoPi;
    else if (a > kPi)
        a -= kTwoPi;
    return a;
}

// The parameter of angle `angle` along the arc, where 0 is the start and 1
// the end; points beyond the sweep give values outside [0, 1], nearest the
// end they lie beyond.
double ArcParam(const Seg& s, double angle)
{
    const double span = std::abs(s.sw);
    if (span <= 0)
        return 0;
    // Measured in the arc's own direction of travel, so clockwise and counter-clockwise arcs share
    // the code below.
    double d = s.sw > 0 ? angle - s.a0 : s.a0 - angle;
    d = std::fmod(d, kTwoPi);
    if (d < 0)
        d += kTwoPi;
    if (d <= span)
        return d / span;
    // Beyond the sweep: before the start or past the end, whichever is nearer.
    const double past = d - span, before = kTwoPi - d;
    // For a quarter arc from angle 0 to pi/2, angle pi is pi/2 past the end and gives 2, while
    // angle -pi/4 is pi/4 before the start and gives -0.5. Callers can then accept a point
    // slightly outside by a small tolerance at either end.
    return past < before ? 1 + past / span : -before / span;
}

double Angle(PointF c, PointF p) { return std::atan2(p.Y - c.Y, p.X - c.X); }

void LineCircle(PointF a, PointF dir, PointF c, double r, std::vector<double>& ts)
{
    // |a + t dir - c|^2 = r^2 with dir not necessarily unit.
    const PointF f = Sub(a, c);
    const double A = Dot(dir, dir), B = 2 * Dot(f, dir), C = Dot(f, f) - r * r;
    if (A <= 0)
        return;
    double disc = B * B - 4 * A * C;
    const double scale = std::max(B * B, std::abs(4 * A * C));
    // A tangent line can give a slightly negative discriminant by rounding. It counts as touching,
    // relative to the size of the terms, so the contact is not lost.
    if (disc < 0 && disc > -1e-12 * scale)
        disc = 0;
    if (disc < 0)
        return;
    const double q = std::sqrt(disc);
    ts.push_back((-B - q) / (2 * A));
    // A tangent gives one parameter, not the same one twice; two come out in ascending order
    // because A is positive.
    if (q > 0)
        ts.push_back((-B + q) / (2 * A));
}

void CircleCircle(PointF c1, double r1, PointF c2, double r2, std::vector<PointF>& out)
{
    const PointF d = Sub(c2, c1);
    const double dist = Len(d);
    // Circles with a common centre have no single crossing and would divide by zero below. The
    // slack of 1e-9 lets circles that just touch pass in spite of rounding.
    if (dist <= 1e-12 || dist > r1 + r2 + 1e-9 || dist < std::abs(r1 - r2) - 1e-9)
        return;
    // x is the distance from c1, along the line of centres, to the chord through both crossings,
    // and h is half that chord. With radii 5 and 5 and centres 6 apart, x is 3 and h is 4.
    const double x = (dist * dist + r1 * r1 - r2 * r2) / (2 * dist);
    const double h2 = r1 * r1 - x * x;
    const double h = h2 > 0 ? std::sqrt(h2) : 0;
    const PointF u = Scale(1 / dist, d), n{-u.Y, u.X};
    const PointF base = Add(c1, Scale(x, u));
    out.push_back(Add(base, Scale(h, n)));
    if (h > 0)
        out.push_back(Sub(base, Scale(h, n)));
}

}  // namespace

void SetArcEnds(Seg& s)
{
    s.a = {s.c.X + s.r * std::cos(s.a0), s.c.Y + s.r * std::sin(s.a0)};
    s.b = {s.c.X + s.r * std::cos(s.a0 + s.sw), s.c.Y + s.r * std::sin(s.a0 + s.sw)};
}

Seg LineSeg(PointF a, PointF b, int source)
{
    Seg s;
    s.a = a;
    s.b = b;
    s.source = source;
    return s;
}

Seg ArcSeg(PointF c, double r, double a0, double sw, int source)
{
    Seg s;
    s.arc = true;
    s.c = c;
    s.r = r;
    s.a0 = a0;
    s.sw = sw;
    s.source = source;
    SetArcEnds(s);
    return s;
}

Seg FromElement(const ContourElement& e, int source)
{
    if (!e.arc)
        return LineSeg(e.from, e.to, source);
    const PointF a = e.from, m = e.via, b = e.to;
    // Equal ends leave the three-point formula without a solution, so this case has to come before
    // it.
    if (Len(Sub(a, b)) < 1e-9) {
        // A whole circle from a through the opposite point m.
        const PointF c = Scale(0.5, Add(a, m));
        const double r = Len(Sub(a, c));
        if (r < 1e-9)
            return LineSeg(a, b, source);
        Seg s = ArcSeg(c, r, Angle(c, a), kTwoPi, source);
        s.a = s.b = a;
        return s;
    }
    const double d = 2 * (a.X * (m.Y - b.Y) + m.X * (b.Y - a.Y) + b.X * (a.Y - m.Y));
    const double span = std::max(Len(Sub(a, m)), Len(Sub(m, b)));
    // d is four times the signed area of the triangle a, m, b. Comparing it with the squared span
    // makes the test for a straight line independent of the drawing's size.
    if (std::abs(d) < 1e-12 * span * span)
        return LineSeg(a, b, source);
    const double a2 = Dot(a, a), m2 = Dot(m, m), b2 = Dot(b, b);
    const PointF c{(a2 * (m.Y - b.Y) + m2 * (b.Y - a.Y) + b2 * (a.Y - m.Y)) / d,
                   (a2 * (b.X - m.X) + m2 * (a.X - b.X) + b2 * (m.X - a.X)) / d};
    const double r = Len(Sub(a, c));
    if (!std::isfinite(r) || r > 1e7)
        return LineSeg(a, b, source);
    const bool ccw = Cross(Sub(m, a), Sub(b, m)) > 0;
    const double a0 = Angle(c, a), a1 = Angle(c, b);
    // The angles come from atan2, so their difference may be off by a turn. From 3 pi/4
    // counter-clockwise to -3 pi/4 it is -3 pi/2, which becomes pi/2 below.
    double sw = ccw ? a1 - a0 : a0 - a1;
    sw = std::fmod(sw, kTwoPi);
    if (sw <= 0)
        sw += kTwoPi;
    Seg s = ArcSeg(c, r, a0, ccw ? sw : -sw, source);
    // The drawn end points stay exact, so that contours still close.
    s.a = a;
    s.b = b;
    return s;
}

// The via point is taken at half the sweep. For a whole circle that is the point opposite the
// start, which is what FromElement expects when both ends coincide.
ContourElement ToElement(const Seg& s)
{
    ContourElement e;
    e.arc = s.arc;
    e.from = s.a;
    e.to = s.b;
    if (s.arc)
        e.via = PointAt(s, 0.5);
    return e;
}

PointF PointAt(const Seg& s, double t)
{
    if (!s.arc)
        return Add(s.a, Scale(t, Sub(s.b, s.a)));
    const double ang = s.a0 + t * s.sw;
    return {s.c.X + s.r * std::cos(ang), s.c.Y + s.r * std::sin(ang)};
}

PointF StartTangent(const Seg& s)
{
    if (!s.arc) {
        const PointF d = Sub(s.b, s.a);
        const double l = Len(d);
        // A line of no length has no direction; a fixed unit vector avoids dividing by zero.
        return l > 0 ? Scale(1 / l, d) : PointF{1, 0};
    }
    // The tangent is the radius direction turned a quarter turn to the left, reversed for a
    // clockwise arc.
    const double k = s.sw > 0 ? 1 : -1;
    return {-k * std::sin(s.a0), k * std::cos(s.a0)};
}

PointF EndTangent(const Seg& s)
{
    if (!s.arc)
        return StartTangent(s);
    const double k = s.sw > 0 ? 1 : -1, ang = s.a0 + s.sw;
    return {-k * std::sin(ang), k * std::cos(ang)};
}

PointF TangentAt(const Seg& s, double t)
{
    if (!s.arc)
        return StartTangent(s);
    const double k = s.sw > 0 ? 1 : -1, ang = s.a0 + t * s.sw;
    return {-k * std::sin(ang), k * std::cos(ang)};
}

double Length(const Seg& s) { return s.arc ? s.r * std::abs(s.sw) : Len(Sub(s.b, s.a)); }

double BulgeArea(const Seg& s)
{
    if (!s.arc)
        return 0;
    // Sector minus triangle, with the sign of the sweep. A half circle of radius 2 gives 2 pi, and
    // a full turn gives the whole disc.
    return 0.5 * s.r * s.r * (s.sw - std::sin(s.sw));
}

double Nearest(const Seg& s, PointF p)
{
    if (!s.arc) {
        const PointF d = Sub(s.b, s.a);
        const double l2 = Dot(d, d);
        return l2 > 0 ? std::clamp(Dot(Sub(p, s.a), d) / l2, 0.0, 1.0) : 0;
    }
    // From the centre all points of the arc are equally far, and the angle would mean nothing, so
    // the start is taken.
    if (Len(Sub(p, s.c)) < 1e-12)
        return 0;
    const double t = ArcParam(s, Angle(s.c, p));
    return std::clamp(t, 0.0, 1.0);
}

double DistanceTo(const Seg& s, PointF p) { return Len(Sub(p, PointAt(s, Nearest(s, p)))); }

Seg Clip(const Seg& s, double t0, double t1)
{
    if (!s.arc)
        return LineSeg(PointAt(s, t0), PointAt(s, t1), s.source);
    Seg c = ArcSeg(s.c, s.r, s.a0 + t0 * s.sw, (t1 - t0) * s.sw, s.source);
    // An end that is not cut keeps its stored point instead of one recomputed from the angles, so
    // neighbouring segments still meet exactly.
    if (t0 <= 0)
        c.a = s.a;
    if (t1 >= 1)
        c.b = s.b;
    return c;
}

void TrimEnd(Seg& s, PointF x)
{
    if (s.arc) {
        // Wrap picks the shorter way round to x. A quarter arc from 0 to pi/2 trimmed to a point
        // at pi/4 has delta -pi/4 and keeps a sweep of pi/4.
        const double delta = Wrap(Angle(s.c, x) - (s.a0 + s.sw));
        s.sw += delta;
    }
    s.b = x;
}

void TrimStart(Seg& s, PointF x)
{
    if (s.arc) {
        const double delta = Wrap(Angle(s.c, x) - s.a0);
        s.a0 += delta;
        // The sweep gives up what the start angle gains, so the end angle a0 + sw stays where it
        // was.
        s.sw -= delta;
    }
    s.a = x;
}

void IntersectCarriers(const Seg& s1, const Seg& s2, std::vector<PointF>& out)
{
    if (!s1.arc && !s2.arc) {
        const PointF d1 = Sub(s1.b, s1.a), d2 = Sub(s2.b, s2.a);
        // Tested against the squared lengths, so that near-parallel lines yield no point far away
        // or infinite.
        const double den = Cross(d1, d2);
        if (std::abs(den) < 1e-14 * std::max(Dot(d1, d1), Dot(d2, d2)))
            return;
        const double t = Cross(Sub(s2.a, s1.a), d2) / den;
        out.push_back(Add(s1.a, Scale(t, d1)));
        return;
    }
    if (s1.arc && s2.arc) {
        CircleCircle(s1.c, s1.r, s2.c, s2.r, out);
        return;
    }
    const Seg& line = s1.arc ? s2 : s1;
    const Seg& arc = s1.arc ? s1 : s2;
    std::vector<double> ts;
    LineCircle(line.a, Sub(line.b, line.a), arc.c, arc.r, ts);
    for (double t : ts)
        out.push_back(PointAt(line, t));
}

void Intersect(const Seg& s1, const Seg& s2, std::vector<Crossing>& out)
{
    constexpr double tol = 1e-9;
    std::vector<PointF> pts;
    if (!s1.arc && !s2.arc) {
        const PointF d1 = Sub(s1.b, s1.a), d2 = Sub(s2.b, s2.a);
        const double den = Cross(d1, d2);
        if (std::abs(den) < 1e-14 * std::max(Dot(d1, d1), Dot(d2, d2)))
            return;  // parallel; overlapping collinear pieces are no crossing
        const PointF w = Sub(s2.a, s1.a);
        // Lines from (0,0) to (4,0) and from (1,-1) to (1,1) have den 8, t1 0.25 and t2 0.5, and
        // so meet at (1,0).
        const double t1 = Cross(w, d2) / den, t2 = Cross(w, d1) / den;
        if (t1 >= -tol && t1 <= 1 + tol && t2 >= -tol && t2 <= 1 + tol)
            out.push_back({std::clamp(t1, 0.0, 1.0), std::clamp(t2, 0.0, 1.0), Add(s1.a, Scale(t1, d1))});
        return;
    }
    IntersectCarriers(s1, s2, pts);
    for (PointF p : pts) {
        // The carriers may meet outside the segments, so each point is turned back into a
        // parameter on both and kept if it lies on both.
        auto param = [&](const Seg& s) {
            if (!s.arc) {
                const PointF d = Sub(s.b, s.a);
                const double l2 = Dot(d, d);
                return l2 > 0 ? Dot(Sub(p, s.a), d) / l2 : 0.0;
            }
            return ArcParam(s, Angle(s.c, p));
        };
        const double t1 = param(s1), t2 = param(s2);
        // The tolerance in parameters is a nanometre along the segment.
        const double e1 = tol / std::max(Length(s1), 1e-9), e2 = tol / std::max(Length(s2), 1e-9);
        if (t1 >= -e1 && t1 <= 1 + e1 && t2 >= -e2 && t2 <= 1 + e2)
            out.push_back({std::clamp(t1, 0.0, 1.0), std::clamp(t2, 0.0, 1.0), p});
    }
}

SegBox BoxOf(const Seg& s)
{
    SegBox b{std::min(s.a.X, s.b.X), std::min(s.a.Y, s.b.Y), std::max(s.a.X, s.b.X), std::max(s.a.Y, s.b.Y)};
    if (!s.arc)
        return b;
    // An arc can reach beyond its ends only where it crosses an axis direction. Clip and TrimStart
    // do not wrap a0, so the angles can leave a single turn; the loop covers two turns either way.
    for (int k = -8; k <= 8; ++k) {
        const double axis = k * kPi / 2;
        const double t = (axis - s.a0) / s.sw;
        if (t > 0 && t < 1) {
            const PointF p{s.c.X + s.r * std::cos(axis), s.c.Y + s.r * std::sin(axis)};
            b = {std::min(b.minX, p.X), std::min(b.minY, p.Y), std::max(b.maxX, p.X), std::max(b.maxY, p.Y)};
        }
    }
    return b;
}

void RayHits(const Seg& s, PointF p, PointF dir, std::vector<double>& out)
{
    if (!s.arc) {
        const PointF d = Sub(s.b, s.a);
        const double den = Cross(dir, d);
        if (std::abs(den) < 1e-14)
            return;
        const PointF w = Sub(s.a, p);
        const double dist = Cross(w, d) / den, u = Cross(w, dir) / den;
        // A hit at the ray's origin does not count, but both ends of the segment do, so a ray
        // through a shared corner can report both neighbours.
        if (dist > 0 && u >= 0 && u <= 1)
            out.push_back(dist);
        return;
    }
    std::vector<double> ts;
    LineCircle(p, dir, s.c, s.r, ts);
    // With dir of unit length t is the distance itself; one arc can add two hits.
    for (double t : ts) {
        if (t <= 0)
            continue;
        const PointF q = Add(p, Scale(t, dir));
        const double u = ArcParam(s, Angle(s.c, q));
        if (u >= 0 && u <= 1)
            out.push_back(t);
    }
}

}  // namespace ruma::script::kerf
