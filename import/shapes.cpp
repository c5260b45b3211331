/*
 * Collects drawing primitives as line, arc and curve segments in one shared list, already in
 * transformed coordinates. Circles that stay circles under the transform are kept as arcs; other
 * curves are evaluated by parameter. Coordinates are range checked and points counted before they
 * are stored, so input beyond the bounds ends in an ImportError. NurbsPoint stands apart: it
 * computes one point and stores nothing.
 */
#include "import/shapes.h"

#include <algorithm>

namespace ruma::import {

namespace {

// Beyond this a file's coordinates are no drawing of a foam part but a
// fault (or an attack on the arithmetic).
constexpr double kMaxCoordinate = 1e7;  // mm

}  // namespace

void Shapes::Check(PointF p) const
{
    // Comparisons with NaN are false, so the negated test makes NaN throw like a value out of
    // range.
    if (!(std::abs(p.X) <= kMaxCoordinate && std::abs(p.Y) <= kMaxCoordinate))
        throw ImportError{TextId::ImportOutOfRange, {}};
}

void Shapes::CountPoints(long long n)
{
    // Callers announce n before storing, so the throw comes before the lists grow.
    m_counted += n;
    if (m_counted > m_maxPoints || static_cast<long long>(points.size() + segments.size()) > m_maxPoints)
        throw ImportError{TextId::ImportTooManyPoints, {QString::number(m_maxPoints)}};
}

void Shapes::AddLine(PointF a, PointF b)
{
    Check(a);
    Check(b);
    CountPoints(1);
    segments.push_back({a, b, {}, 0, 0, Segment::Line});
}

void Shapes::AddArc(const Affine& t, PointF centre, double radius, double start, double sweep)
{
    if (!(radius > 0) || sweep == 0)
        return;
    auto on = [&](double ang) { return PointF{centre.X + radius * std::cos(ang), centre.Y + radius * std::sin(ang)}; };
    if (!t.Similar()) {
        // An uneven transform makes the circle an ellipse, which an arc cannot hold. The last
        // argument is one per 45 degrees, at least 4: a half circle gives 4, a full one 8.
        AddParametric(t, on, start, start + sweep,
                      std::max(4, int(std::ceil(std::abs(sweep) / (std::numbers::pi / 4)))));
        return;
    }
    // A whole circle is two halves: an arc's ends must differ.
    const int parts = std::abs(sweep) > 1.999 * std::numbers::pi ? 2 : 1;
    for (int k = 0; k < parts; ++k) {
        const double s0 = start + sweep * k / parts, s1 = start + sweep * (k + 1) / parts;
        // The via point at the middle angle fixes the arc's side, so mirroring needs no special
        // case. A full circle from 0 gives the halves 0 to 180 via 90 and 180 to 360 via 270
        // degrees.
        const PointF a = t(on(s0)), b = t(on(s1)), via = t(on((s0 + s1) / 2));
        Check(a);
        Check(b);
        Check(via);
        CountPoints(1);
        segments.push_back({a, b, via, 0, 0, Segment::Arc});
    }
}

void Shapes::AddEllipse(const Affine& t, PointF c, PointF major, PointF minor, double t0, double t1)
{
    auto on = [&](double u) {
        return PointF{c.X + major.X * std::cos(u) + minor.X * std::sin(u),
                      c.Y + major.Y * std::cos(u) + minor.Y * std::sin(u)};
    };
    const double lenMajor = std::hypot(major.X, major.Y), lenMinor = std::hypot(minor.X, minor.Y);
    // An ellipse that is a circle stays an arc.
    if (std::abs(lenMajor - lenMinor) <= 1e-9 * lenMajor &&
        std::abs(major.X * minor.X + major.Y * minor.Y) <= 1e-9 * lenMajor * lenMajor) {
        const double start = std::atan2(major.Y, major.X);
        // When minor lies clockwise from major, the angle falls as the parameter grows. Major (5,
        // 0) and minor (0, -5) give turn -1, so 0 to pi/2 ends at (0, -5).
        const double turn = (major.X * minor.Y - major.Y * minor.X) > 0 ? 1 : -1;
        AddArc(t, c, lenMajor, start + turn * t0, turn * (t1 - t0));
        return;
    }
    // Closed ellipses in halves, so that every curve has two different ends.
    const int parts = std::abs(t1 - t0) > 1.999 * std::numbers::pi ? 2 : 1;
    for (int k = 0; k < parts; ++k)
        AddParametric(t, on, t0 + (t1 - t0) * k / parts, t0 + (t1 - t0) * (k + 1) / parts, 8);
}

void Shapes::AddCubic(const Affine& t, PointF p0, PointF p1, PointF p2, PointF p3)
{
    // Beziers are affine invariant: transform the control points once.
    const PointF q0 = t(p0), q1 = t(p1), q2 = t(p2), q3 = t(p3);
    auto on = [&](double u) {
        const double v = 1 - u, a = v * v * v, b = 3 * v * v * u, c = 3 * v * u * u, d = u * u * u;
        return PointF{a * q0.X + b * q1.X + c * q2.X + d * q3.X, a * q0.Y + b * q1.Y + c * q2.Y + d * q3.Y};
    };
    // The control polygon is as long as the chord only if its points lie on the chord in order;
    // the factor absorbs rounding.
    const bool straight = std::hypot(q1.X - q0.X, q1.Y - q0.Y) + std::hypot(q2.X - q1.X, q2.Y - q1.Y) +
                              std::hypot(q3.X - q2.X, q3.Y - q2.Y) <=
                          std::hypot(q3.X - q0.X, q3.Y - q0.Y) * (1 + 1e-12);
    if (straight) {
        AddLine(q0, q3);
        return;
    }
    AddParametric(Affine{}, on, 0, 1, 4);
}

void Shapes::AddQuadratic(const Affine& t, PointF p0, PointF p1, PointF p2)
{
    // Raises the degree without changing the curve: (0, 0), (3, 3), (6, 0) get the inner control
    // points (2, 2) and (4, 2).
    AddCubic(t, p0, {p0.X + 2.0 / 3 * (p1.X - p0.X), p0.Y + 2.0 / 3 * (p1.Y - p0.Y)},
             {p2.X + 2.0 / 3 * (p1.X - p2.X), p2.Y + 2.0 / 3 * (p1.Y - p2.Y)}, p2);
}

void Shapes::AddCurvePoints(const std::vector<PointF>& pts)
{
    if (pts.size() < 2)
        return;
    for (PointF p : pts)
        Check(p);
    CountPoints(static_cast<long long>(pts.size()));
    if (pts.size() == 2) {
        segments.push_back({pts[0], pts[1], {}, 0, 0, Segment::Line});
        return;
    }
    const auto first = static_cast<std::uint32_t>(points.size());
    points.insert(points.end(), pts.begin(), pts.end());
    segments.push_back({pts.front(), pts.back(), {}, first, static_cast<std::uint32_t>(pts.size()), Segment::Curve});
}

// De Boor's algorithm on weighted points. It needs at least p + 1 points, non-decreasing knots,
// and W empty or as long as P. u must not be below U[p], or k becomes p - 1 and P is indexed at
// -1.
PointF NurbsPoint(int p, const std::vector<double>& U, const std::vector<PointF>& P, const std::vector<double>& W,
                  double u)
{
    const int n = static_cast<int>(P.size()) - 1;
    // The knot span: U[k] <= u < U[k+1], the last span closed.
    int k = p;
    if (u >= U[n + 1]) {
        k = n;
        while (k > p && U[k] >= U[n + 1])
            --k;
    } else {
        // With p = 2 and U = 0 0 0 1 2 2 2, u = 0.5 gives k = 2 and uses points 0 to 2; u = 1
        // gives k = 3 and points 1 to 3.
        k = static_cast<int>(std::upper_bound(U.begin() + p, U.begin() + n + 1, u) - U.begin()) - 1;
    }
    struct H {
        double x, y, w;
    };
    std::vector<H> d(static_cast<size_t>(p + 1));
    for (int j = 0; j <= p; ++j) {
        const int i = j + k - p;
        const double w = W.empty() ? 1 : W[static_cast<size_t>(i)];
        d[static_cast<size_t>(j)] = {P[static_cast<size_t>(i)].X * w, P[static_cast<size_t>(i)].Y * w, w};
    }
    // j runs downwards because d[j] needs d[j - 1] from the round before.
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            const double den = U[static_cast<size_t>(j + 1 + k - r)] - U[static_cast<size_t>(j + k - p)];
            // Repeated knots can make den 0; alpha 0 then avoids the division.
            const double alpha = den > 0 ? (u - U[static_cast<size_t>(j + k - p)]) / den : 0;
            H& a = d[static_cast<size_t>(j)];
            const H& b = d[static_cast<size_t>(j - 1)];
            a = {(1 - alpha) * b.x + alpha * a.x, (1 - alpha) * b.y + alpha * a.y, (1 - alpha) * b.w + alpha * a.w};
        }
    const H& r = d[static_cast<size_t>(p)];
    // Takes the weight out again: at degree 1, halfway between x = 0 with weight 1 and x = 10 with
    // weight 3, 15 / 2 gives 7.5.
    return {r.x / r.w, r.y / r.w};
}

}  // namespace ruma::import
