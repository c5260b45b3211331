#include "script/contourentry.h"

#include "script/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ruma::script {

namespace {

constexpr double kCornerDegrees = 30;
constexpr double kStraightDegrees = 1;

double Cross(PointF o, PointF a, PointF b) { return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X); }

double SignedArea(const std::vector<PointF>& o)
{
    double a = 0;
    for (std::size_t i = 0; i < o.size(); ++i) {
        const PointF p = o[i], q = o[(i + 1) % o.size()];
        a += p.X * q.Y - q.X * p.Y;
    }
    return a / 2;
}

// The turn at vertex i in degrees, counter-clockwise positive; repeated
// points are passed over.
double TurnAt(const std::vector<PointF>& o, std::size_t i)
{
    const std::size_t n = o.size();
    std::size_t p = (i + n - 1) % n, q = (i + 1) % n;
    for (std::size_t k = 0; k < n && Distance(o[p], o[i]) < 1e-9; ++k)
        p = (p + n - 1) % n;
    for (std::size_t k = 0; k < n && Distance(o[q], o[i]) < 1e-9; ++k)
        q = (q + 1) % n;
    const double a1 = std::atan2(o[i].Y - o[p].Y, o[i].X - o[p].X);
    const double a2 = std::atan2(o[q].Y - o[i].Y, o[q].X - o[i].X);
    double d = (a2 - a1) * 180 / std::numbers::pi;
    while (d > 180)
        d -= 360;
    while (d <= -180)
        d += 360;
    return d;
}

// Do segments a-b and c-d cross (touching at an end point is no crossing)?
bool Crosses(PointF a, PointF b, PointF c, PointF d)
{
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool Inside(const std::vector<PointF>& o, PointF p)
{
    bool in = false;
    for (std::size_t i = 0, j = o.size() - 1; i < o.size(); j = i++)
        if ((o[i].Y > p.Y) != (o[j].Y > p.Y) && p.X < (o[j].X - o[i].X) * (p.Y - o[i].Y) / (o[j].Y - o[i].Y) + o[i].X)
            in = !in;
    return in;
}

// A channel crosses an outline where it cuts one of its edges, and where it
// runs through its inside by way of a vertex.
bool ChannelCrosses(const std::vector<PointF>& o, PointF from, PointF to)
{
    for (std::size_t i = 0; i < o.size(); ++i)
        if (Crosses(from, to, o[i], o[(i + 1) % o.size()]))
            return true;
    for (double t : {0.25, 0.5, 0.75})
        if (Inside(o, {from.X + t * (to.X - from.X), from.Y + t * (to.Y - from.Y)}))
            return true;
    return false;
}

// The length of the straight run through vertex i.
double StraightLength(const std::vector<PointF>& o, std::size_t i)
{
    const std::size_t n = o.size();
    std::size_t a = i, b = i;
    // Far enough to rank straights; a run of thousands of points is long anyway.
    const std::size_t limit = std::min<std::size_t>(n, 2048);
    for (std::size_t k = 0; k < limit && std::abs(TurnAt(o, a)) < kStraightDegrees; ++k)
        a = (a + n - 1) % n;
    for (std::size_t k = 0; k < limit && std::abs(TurnAt(o, b)) < kStraightDegrees; ++k)
        b = (b + 1) % n;
    return Distance(o[a], o[i]) + Distance(o[i], o[b]);
}

}  // namespace

VertexKind KindOfVertex(const std::vector<PointF>& outline, std::size_t i)
{
    if (outline.size() < 3)
        return VertexKind::Curve;
    const double turn = TurnAt(outline, i);
    if (std::abs(turn) >= kCornerDegrees) {
        const bool ccw = SignedArea(outline) > 0;
        return (turn > 0) == ccw ? VertexKind::ConvexCorner : VertexKind::ConcaveCorner;
    }
    return std::abs(turn) < kStraightDegrees ? VertexKind::Straight : VertexKind::Curve;
}

std::size_t ChooseEntryVertex(const std::vector<PointF>& outline, PointF from, std::size_t nearest,
                              const std::vector<PointF>* other)
{
    const std::size_t n = outline.size();
    if (n < 3 || nearest >= n)
        return nearest;
    // A little longer than the shortest channel: never across the part.
    const double shortest = Distance(from, outline[nearest]);
    const double reach = shortest + std::max(2.0, shortest);
    struct Candidate {
        VertexKind kind;
        double straight;  // longer first
        double dist;
        std::size_t vertex;
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = Distance(from, outline[i]);
        if (d > reach)
            continue;
        const VertexKind k = KindOfVertex(outline, i);
        candidates.push_back({k, k == VertexKind::Straight ? StraightLength(outline, i) : 0, d, i});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        // Straights differing by less than a millimetre count as equally long.
        if (std::abs(a.straight - b.straight) >= 1)
            return a.straight > b.straight;
        return a.dist != b.dist ? a.dist < b.dist : a.vertex < b.vertex;
    });
    // A handful of tries; a cut-through channel is never worth a better corner.
    std::size_t tries = 0;
    for (const Candidate& c : candidates) {
        if (c.vertex == nearest || c.kind == VertexKind::Curve)
            return c.kind == VertexKind::Curve ? nearest : c.vertex;
        if (++tries > 16)
            break;
        const PointF to = outline[c.vertex];
        if (!ChannelCrosses(outline, from, to) && !(other && ChannelCrosses(*other, from, to)))
            return c.vertex;
    }
    return nearest;
}

}  // namespace ruma::script
