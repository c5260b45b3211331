// The geometry a reader collects, already in mm: lines, circular arcs and
// curves flattened finely for fitting later. Shared by the DXF and SVG
// readers and the contour builder of the import.
#pragma once
#include "import/importer.h"
#include "script/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace ruma::import {

using script::PointF;

// Stops a read; Import turns it into the result's message.
struct ImportError {
    TextId text = TextId::None;
    QStringList args;
};

// x' = a x + c y + e, y' = b x + d y + f (the SVG matrix order).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    PointF operator()(PointF p) const { return {a * p.X + c * p.Y + e, b * p.X + d * p.Y + f}; }
    // This after o.
    Affine operator*(const Affine& o) const
    {
        return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
    }
    double Det() const { return a * d - b * c; }
    // Turns circles into circles (rotation, uniform scale, mirroring).
    bool Similar() const
    {
        const double s1 = a * a + b * b, s2 = c * c + d * d;
        return std::abs(s1 - s2) <= 1e-9 * std::max(s1, s2) && std::abs(a * c + b * d) <= 1e-9 * std::max(s1, s2);
    }
    double Scale() const { return std::sqrt(std::abs(Det())); }
    static Affine Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine Scaling(double x, double y) { return {x, 0, 0, y, 0, 0}; }
    static Affine Rotation(double rad) { return {std::cos(rad), std::sin(rad), -std::sin(rad), std::cos(rad), 0, 0}; }
};

struct Segment {
    enum Kind : std::uint8_t { Line, Arc, Curve };
    PointF a, b;
    PointF via;               // arcs: the point halfway along
    std::uint32_t first = 0;  // curves: their points in Shapes::points, a and b included
    std::uint32_t count = 0;
    Kind kind = Line;
};

class Shapes {
public:
    Shapes(double flatness, long long maxPoints) : m_flat(flatness), m_maxPoints(maxPoints) {}

    std::deque<Segment> segments;  // no copy of them all when it grows
    std::vector<PointF> points;
    long long entities = 0;
    std::map<std::string, long long> skipped;
    std::vector<ImportMessage> warnings;

    double Flatness() const { return m_flat; }
    void Skip(const std::string& kind) { ++skipped[kind]; }
    // Points read from the file count against the limit before they are kept.
    void CountPoints(long long n);

    void AddLine(PointF a, PointF b);
    // A circular arc in the entity's own coordinates: centre, radius, start
    // angle and signed sweep in radians; an arc under a transform that is no
    // similarity becomes a curve.
    void AddArc(const Affine& t, PointF centre, double radius, double start, double sweep);
    // An ellipse arc: centre, the two half axes as vectors, parameter range.
    void AddEllipse(const Affine& t, PointF centre, PointF major, PointF minor, double t0, double t1);
    void AddCubic(const Affine& t, PointF p0, PointF p1, PointF p2, PointF p3);
    void AddQuadratic(const Affine& t, PointF p0, PointF p1, PointF p2);
    // A curve as points already on it (sampled finely enough by the caller).
    void AddCurvePoints(const std::vector<PointF>& pts);

    // Any parametric curve in the entity's coordinates, flattened in mm.
    template <class F>
    void AddParametric(const Affine& t, F&& f, double t0, double t1, int pieces);

private:
    void Check(PointF p) const;

    double m_flat;
    long long m_maxPoints;
    long long m_counted = 0;
};

// A point of a curve is kept when the curve strays from the chord by more
// than the flatness; at least `pieces` pieces so that a turn is not missed.
template <class F>
void Shapes::AddParametric(const Affine& t, F&& f, double t0, double t1, int pieces)
{
    std::vector<PointF> pts;
    auto at = [&](double u) { return t(f(u)); };
    const PointF first = at(t0);
    Check(first);
    pts.push_back(first);
    struct Span {
        double u0, u1;
        PointF p0, p1;
        int depth;
    };
    std::vector<Span> stack;
    for (int k = pieces; k-- > 0;) {
        const double u0 = t0 + (t1 - t0) * k / pieces, u1 = t0 + (t1 - t0) * (k + 1) / pieces;
        stack.push_back({u0, u1, at(u0), at(u1), 0});
    }
    while (!stack.empty()) {
        const Span s = stack.back();
        stack.pop_back();
        const double um = (s.u0 + s.u1) / 2;
        const PointF m = at(um);
        const PointF q1 = at((s.u0 + um) / 2), q3 = at((um + s.u1) / 2);
        auto off = [&](PointF p) {
            const double dx = s.p1.X - s.p0.X, dy = s.p1.Y - s.p0.Y, len = std::hypot(dx, dy);
            if (len <= 1e-12)
                return std::hypot(p.X - s.p0.X, p.Y - s.p0.Y);
            return std::abs((p.X - s.p0.X) * dy - (p.Y - s.p0.Y) * dx) / len;
        };
        if (s.depth < 24 && std::max({off(m), off(q1), off(q3)}) > m_flat) {
            stack.push_back({um, s.u1, m, s.p1, s.depth + 1});
            stack.push_back({s.u0, um, s.p0, m, s.depth + 1});
            continue;
        }
        Check(s.p1);
        if (std::hypot(s.p1.X - pts.back().X, s.p1.Y - pts.back().Y) > 1e-9)
            pts.push_back(s.p1);
        if (static_cast<long long>(points.size() + pts.size()) > m_maxPoints)
            CountPoints(m_maxPoints + 1);
    }
    AddCurvePoints(pts);
}

// A point of a NURBS curve (de Boor on homogeneous points): degree p,
// knots U, control points P with weights W (empty = all 1).
PointF NurbsPoint(int p, const std::vector<double>& U, const std::vector<PointF>& P, const std::vector<double>& W,
                  double u);

}  // namespace ruma::import
