#include "script/contourpath.h"

#include "script/contourentry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <queue>

namespace ruma::script {

namespace {

constexpr double kGrid = kContourGrid;

PointF operator+(PointF a, PointF b) { return {a.X + b.X, a.Y + b.Y}; }
PointF operator-(PointF a, PointF b) { return {a.X - b.X, a.Y - b.Y}; }
PointF operator*(double t, PointF p) { return {p.X * t, p.Y * t}; }
double Dist(PointF a, PointF b) { return std::hypot(a.X - b.X, a.Y - b.Y); }
double Snap(double v) { return std::round(v / kGrid) * kGrid; }

double SegmentDistance(PointF p, PointF a, PointF b)
{
    const PointF d = b - a;
    const double len2 = d.X * d.X + d.Y * d.Y;
    double t = len2 > 0 ? ((p.X - a.X) * d.X + (p.Y - a.Y) * d.Y) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return Dist(p, a + t * d);
}

struct Circle {
    PointF centre;
    double radius = 0;
    int dir = 0;  // +1 counter-clockwise, -1 clockwise (Y up)
};

bool CircleThrough(PointF a, PointF m, PointF b, Circle& c)
{
    const double ax = a.X, ay = a.Y, bx = m.X, by = m.Y, cx = b.X, cy = b.Y;
    const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    const double span = std::max(Dist(a, m), Dist(m, b));
    if (std::abs(d) < 1e-12 * span * span)
        return false;
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    c.centre = {(a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d,
                (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d};
    c.radius = Dist(c.centre, a);
    const double cross = (m.X - a.X) * (b.Y - m.Y) - (m.Y - a.Y) * (b.X - m.X);
    c.dir = cross > 0 ? 1 : -1;
    return std::isfinite(c.radius);
}

double Angle(PointF c, PointF p) { return std::atan2(p.Y - c.Y, p.X - c.X); }

// The angle travelled from angle a0 to a1 in the circle's sense, [0, 2 pi).
double Sweep(double a0, double a1, int dir)
{
    double s = dir > 0 ? a1 - a0 : a0 - a1;
    s = std::fmod(s, 2 * std::numbers::pi);
    return s < 0 ? s + 2 * std::numbers::pi : s;
}

double ArcDistance(PointF p, const Circle& c, PointF from, PointF to)
{
    const double a0 = Angle(c.centre, from);
    const double sweep = Sweep(a0, Angle(c.centre, to), c.dir);
    if (Sweep(a0, Angle(c.centre, p), c.dir) <= sweep)
        return std::abs(Dist(p, c.centre) - c.radius);
    return std::min(Dist(p, from), Dist(p, to));
}

PointF ArcMiddle(const Circle& c, PointF from, PointF to)
{
    const double a0 = Angle(c.centre, from);
    const double mid = a0 + c.dir * Sweep(a0, Angle(c.centre, to), c.dir) / 2;
    return {c.centre.X + c.radius * std::cos(mid), c.centre.Y + c.radius * std::sin(mid)};
}

// One element over pts[i..j], when it stays within tol of every point.
bool Fit(const std::vector<PointF>& pts, size_t i, size_t j, double tol, const ArcLimits& limits, ContourElement& e)
{
    const PointF a = pts[i], b = pts[j];
    if (Dist(a, b) <= kGrid / 2)
        return false;
    bool line = true;
    for (size_t k = i + 1; k < j && line; ++k)
        line = SegmentDistance(pts[k], a, b) <= tol;
    if (line) {
        e = {false, a, b, {}, false};
        return true;
    }
    Circle c;
    if (!CircleThrough(a, pts[(i + j) / 2], b, c) || c.radius > limits.maxRadius)
        return false;
    if (std::isfinite(limits.maxLength) &&
        c.radius * Sweep(Angle(c.centre, a), Angle(c.centre, b), c.dir) > limits.maxLength)
        return false;
    // The outline between the points counts too: an arc through three
    // corners meets them all and misses the edges between them.
    for (size_t k = i; k < j; ++k)
        for (double t : {0.0, 0.25, 0.5, 0.75})
            if (ArcDistance(pts[k] + t * (pts[k + 1] - pts[k]), c, a, b) > tol)
                return false;
    PointF via = ArcMiddle(c, a, b);
    via = {Snap(via.X), Snap(via.Y)};
    // A via point on the grid must still leave a proper arc.
    if (Dist(via, a) <= kGrid || Dist(via, b) <= kGrid || SegmentDistance(via, a, b) < 4 * kGrid)
        return false;
    e = {true, a, b, via, false};
    return true;
}

struct Link {
    double dist = std::numeric_limits<double>::infinity();
    size_t a = 0, b = 0;  // vertex in the first and second outline
};

struct Node {
    size_t start = 0;                                 // vertex where the wire arrives
    std::vector<std::pair<size_t, size_t>> children;  // (vertex here, child outline)
};

void Traverse(const std::vector<std::vector<PointF>>& outlines, std::vector<Node>& nodes, size_t o,
              const EmitOutline& cut, std::vector<ContourElement>& out)
{
    const std::vector<PointF>& loop = outlines[o];
    const size_t n = loop.size();
    Node& node = nodes[o];
    std::vector<std::pair<size_t, size_t>> stops;  // (position along the loop, child)
    for (auto [vertex, child] : node.children)
        stops.push_back({(vertex + n - node.start) % n, child});
    std::sort(stops.begin(), stops.end());
    size_t at = 0;
    for (auto [pos, child] : stops) {
        if (pos > at)
            cut(o, node.start + at, node.start + pos, out);
        at = pos;
        const PointF here = loop[(node.start + pos) % n];
        const PointF there = outlines[child][nodes[child].start];
        const bool channel = Dist(here, there) > kGrid / 2;
        if (channel)
            out.push_back({false, here, there, {}, true});
        Traverse(outlines, nodes, child, cut, out);
        if (channel)
            out.push_back({false, there, here, {}, true});
    }
    if (n > at)
        cut(o, node.start + at, node.start + n, out);
}

// The vertices of one outline in a grid of square cells, for the nearest
// vertex to a point without looking at every vertex.
class VertexGrid {
public:
    explicit VertexGrid(const std::vector<PointF>& pts) : m_pts(pts)
    {
        double x0 = pts[0].X, y0 = pts[0].Y, x1 = x0, y1 = y0;
        for (PointF p : pts) {
            x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y);
            x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
        }
        double length = 0;
        for (size_t i = 0; i < pts.size(); ++i)
            length += Dist(pts[i], pts[(i + 1) % pts.size()]);
        // A few vertices a cell along the outline, and no more cells than
        // a few per vertex.
        m_cell =
            std::max({4 * length / double(pts.size()), std::sqrt((x1 - x0) * (y1 - y0) / (4.0 * pts.size())), 1e-3});
        m_x0 = x0, m_y0 = y0;
        m_nx = static_cast<long>((x1 - x0) / m_cell) + 1;
        m_ny = static_cast<long>((y1 - y0) / m_cell) + 1;
        m_first.assign(static_cast<size_t>(m_nx * m_ny), kNone);
        m_next.assign(pts.size(), kNone);
        // Linked in reverse, so that each cell lists its vertices in order.
        for (size_t i = pts.size(); i-- > 0;) {
            const size_t c = static_cast<size_t>(CellX(pts[i].X) + m_nx * CellY(pts[i].Y));
            m_next[i] = m_first[c];
            m_first[c] = static_cast<std::uint32_t>(i);
        }
    }

    // The vertex nearest p if nearer than (or as near as) bound: the lowest
    // index among equally near ones; false when there is none.
    bool Nearest(PointF p, double& bound, size_t& index) const
    {
        const long cx = CellX(p.X), cy = CellY(p.Y);
        // Rings of cells around p's cell; ring r lies at least (r - 1)
        // cells from p. Rings wholly outside the grid hold nothing.
        const long outside = std::max({-cx, cx - (m_nx - 1), -cy, cy - (m_ny - 1), 0L});
        const long last = std::max({cx, m_nx - 1 - cx, cy, m_ny - 1 - cy, 0L});
        bool found = false;
        for (long r = outside; r <= last; ++r) {
            if (double(r - 1) * m_cell > bound)
                break;
            auto visit = [&](long x, long y) {
                if (x < 0 || y < 0 || x >= m_nx || y >= m_ny)
                    return;
                for (std::uint32_t i = m_first[static_cast<size_t>(x + m_nx * y)]; i != kNone; i = m_next[i]) {
                    const double d = Dist(p, m_pts[i]);
                    if (d < bound || (d == bound && (!found || i < index))) {
                        bound = d;
                        index = i;
                        found = true;
                    }
                }
            };
            for (long y = std::max(cy - r, 0L); y <= std::min(cy + r, m_ny - 1); ++y) {
                if (y == cy - r || y == cy + r) {
                    for (long x = std::max(cx - r, 0L); x <= std::min(cx + r, m_nx - 1); ++x)
                        visit(x, y);
                } else {
                    visit(cx - r, y);
                    visit(cx + r, y);
                }
            }
        }
        return found;
    }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    long CellOf(double v) const { return static_cast<long>(std::clamp(std::floor(v / m_cell), -1e12, 1e12)); }
    long CellX(double x) const { return CellOf(x - m_x0); }
    long CellY(double y) const { return CellOf(y - m_y0); }

    const std::vector<PointF>& m_pts;
    double m_cell = 1, m_x0 = 0, m_y0 = 0;
    long m_nx = 1, m_ny = 1;
    std::vector<std::uint32_t> m_first, m_next;
};

struct Bounds {
    double x0, y0, x1, y1;
};

Bounds BoundsOf(const std::vector<PointF>& pts)
{
    Bounds b{pts[0].X, pts[0].Y, pts[0].X, pts[0].Y};
    for (PointF p : pts) {
        b.x0 = std::min(b.x0, p.X), b.y0 = std::min(b.y0, p.Y);
        b.x1 = std::max(b.x1, p.X), b.y1 = std::max(b.y1, p.Y);
    }
    return b;
}

// No vertex of the two boxes is nearer than this.
double BoundsDistance(const Bounds& a, const Bounds& b)
{
    const double dx = std::max({0.0, a.x0 - b.x1, b.x0 - a.x1});
    const double dy = std::max({0.0, a.y0 - b.y1, b.y0 - a.y1});
    return std::hypot(dx, dy);
}

struct Channel {
    size_t from = 0, to = 0;  // outline reached before, outline reached by it
    Link link;                // link.a on from, link.b on to
};

// The shortest channels that join all outlines into one tree from root (a
// minimum spanning tree, grown from root as Prim grows it: each step takes
// the shortest link from a reached outline to one not yet reached; equal
// ones by the lower outline, then the lower vertex). The exact distance of
// two outlines is only measured when the distance of their boxes says the
// pair may be next, and then with a grid of the larger one, so that many
// outlines cost about as much each as a few.
std::vector<Channel> ChannelTree(const std::vector<std::vector<PointF>>& outlines, size_t root,
                                 const std::vector<size_t>& parents)
{
    const size_t count = outlines.size();
    auto allowed = [&](size_t i, size_t j) {
        return parents.empty() || parents[i] == parents[j] || parents[i] == j || parents[j] == i;
    };
    std::vector<Bounds> boxes;
    boxes.reserve(count);
    for (const auto& o : outlines)
        boxes.push_back(BoundsOf(o));
    std::vector<std::unique_ptr<VertexGrid>> grids(count);
    auto grid = [&](size_t i) -> const VertexGrid& {
        if (!grids[i])
            grids[i] = std::make_unique<VertexGrid>(outlines[i]);
        return *grids[i];
    };
    // The nearest pair of vertices, a on outline i and b on j: the lowest
    // a, then the lowest b among equally near pairs.
    auto closest = [&](size_t i, size_t j) {
        const bool swap = i > j;
        const size_t lo = swap ? j : i, hi = swap ? i : j;
        Link best;
        const std::vector<PointF>& A = outlines[lo];
        const std::vector<PointF>& B = outlines[hi];
        if (A.size() * B.size() <= 4096) {
            for (size_t a = 0; a < A.size(); ++a)
                for (size_t b = 0; b < B.size(); ++b)
                    if (const double d = Dist(A[a], B[b]); d < best.dist)
                        best = {d, a, b};
        } else if (B.size() >= A.size()) {
            const VertexGrid& g = grid(hi);
            for (size_t a = 0; a < A.size(); ++a) {
                double bound = best.dist;
                size_t b = 0;
                // Strictly nearer only: a later a does not win a tie.
                if (g.Nearest(A[a], bound, b) && bound < best.dist)
                    best = {bound, a, b};
            }
        } else {
            const VertexGrid& g = grid(lo);
            for (size_t b = 0; b < B.size(); ++b) {
                double bound = best.dist;
                size_t a = 0;
                if (g.Nearest(B[b], bound, a) && (bound < best.dist || (bound == best.dist && a < best.a)))
                    best = {bound, a, b};
            }
        }
        return swap ? Link{best.dist, best.b, best.a} : best;
    };

    struct Candidate {
        double dist;
        bool exact;  // dist is the outlines' distance, else their boxes'
        size_t from, to;
        Link link;
        // The smallest first; a box distance before an equal exact one,
        // which it may still beat.
        bool operator>(const Candidate& o) const
        {
            if (dist != o.dist)
                return dist > o.dist;
            if (exact != o.exact)
                return exact;
            if (from != o.from)
                return from > o.from;
            return to > o.to;
        }
    };
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<Candidate>> queue;
    // For each reached outline, the others by the distance of their boxes,
    // a chunk of the nearest at a time (all of them for every outline would
    // grow with the square of the count); one of them at a time is in the
    // queue.
    using Near = std::pair<double, size_t>;
    constexpr size_t kChunk = 32;
    std::vector<std::vector<Near>> order(count);
    std::vector<size_t> cursor(count, 0);
    std::vector<bool> reached(count, false);
    // The next chunk of r's list: those after the last one it handed out.
    auto refill = [&](size_t r, const Near* after) {
        std::vector<Near> o;
        for (size_t j = 0; j < count; ++j)
            if (!reached[j] && allowed(r, j))
                if (const Near n{BoundsDistance(boxes[r], boxes[j]), j}; !after || *after < n)
                    o.push_back(n);
        if (o.size() > kChunk) {
            std::nth_element(o.begin(), o.begin() + kChunk, o.end());
            o.resize(kChunk);
        }
        std::sort(o.begin(), o.end());
        o.shrink_to_fit();
        order[r] = std::move(o);
        cursor[r] = 0;
    };
    auto offerNext = [&](size_t r) {
        for (;;) {
            std::vector<Near>& o = order[r];
            while (cursor[r] < o.size() && reached[o[cursor[r]].second])
                ++cursor[r];
            if (cursor[r] < o.size()) {
                queue.push({o[cursor[r]].first, false, r, o[cursor[r]].second, {}});
                return;
            }
            if (o.size() < kChunk) {
                std::vector<Near>().swap(o);
                return;
            }
            const Near last = o.back();
            refill(r, &last);
        }
    };
    auto reach = [&](size_t r) {
        reached[r] = true;
        refill(r, nullptr);
        offerNext(r);
    };
    std::vector<Channel> tree;
    reach(root);
    while (tree.size() + 1 < count && !queue.empty()) {
        const Candidate c = queue.top();
        queue.pop();
        if (!c.exact) {
            // Measured now; the next box of the same outline takes its place.
            ++cursor[c.from];
            offerNext(c.from);
            if (!reached[c.to]) {
                const Link l = closest(c.from, c.to);
                queue.push({l.dist, true, c.from, c.to, l});
            }
            continue;
        }
        if (reached[c.to])
            continue;
        tree.push_back({c.from, c.to, c.link});
        reach(c.to);
    }
    return tree;
}

}  // namespace

double DistanceToElement(const ContourElement& e, PointF p)
{
    if (!e.arc)
        return SegmentDistance(p, e.from, e.to);
    Circle c;
    if (!CircleThrough(e.from, e.via, e.to, c))
        return std::numeric_limits<double>::infinity();
    return ArcDistance(p, c, e.from, e.to);
}

void SampleElement(const ContourElement& e, double step, const std::function<void(PointF)>& f)
{
    if (!e.arc) {
        const int k = std::max(1, int(std::ceil(Dist(e.from, e.to) / step)));
        for (int i = 0; i <= k; ++i)
            f(e.from + (double(i) / k) * (e.to - e.from));
        return;
    }
    Circle c;
    if (!CircleThrough(e.from, e.via, e.to, c))
        return;
    const double a0 = Angle(c.centre, e.from);
    const double sweep = Sweep(a0, Angle(c.centre, e.to), c.dir);
    const int k = std::max(1, int(std::ceil(sweep * c.radius / step)));
    for (int i = 0; i <= k; ++i) {
        const double a = a0 + c.dir * sweep * i / k;
        f({c.centre.X + c.radius * std::cos(a), c.centre.Y + c.radius * std::sin(a)});
    }
}

void FitPoints(const std::vector<PointF>& pts, size_t from, size_t to, double tol, std::vector<ContourElement>& out,
               const ArcLimits& limits)
{
    size_t i = from;
    while (i < to) {
        ContourElement best;
        size_t good = i + 1;
        Fit(pts, i, good, tol, limits, best);
        // Grow while it fits: doubling, then halving back to the last fit.
        size_t step = 1;
        size_t bad = 0;
        while (good < to) {
            const size_t j = std::min(to, good + step);
            ContourElement e;
            if (!Fit(pts, i, j, tol, limits, e)) {
                bad = j;
                break;
            }
            best = e;
            good = j;
            step *= 2;
        }
        while (bad > good + 1) {
            const size_t j = (good + bad) / 2;
            ContourElement e;
            if (Fit(pts, i, j, tol, limits, e)) {
                best = e;
                good = j;
            } else {
                bad = j;
            }
        }
        out.push_back(best);
        i = good;
    }
}

std::vector<ContourElement> LinkOutlines(const std::vector<std::vector<PointF>>& outlines, const EmitOutline& cut,
                                         const std::vector<size_t>& parents, size_t expected)
{
    std::vector<ContourElement> out;
    out.reserve(expected);
    const size_t count = outlines.size();
    if (count == 0)
        return out;
    std::vector<Node> nodes(count);
    size_t root = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < count; ++i) {
        if (!parents.empty() && parents[i] != kNoParent)
            continue;
        for (size_t a = 0; a < outlines[i].size(); ++a)
            if (double d = Dist(outlines[i][a], PointF{0, 0}); d < nearest) {
                nearest = d;
                root = i;
                nodes[i].start = a;
            }
    }
    // Each outline entered at its best place near the shortest channel.
    nodes[root].start = ChooseEntryVertex(outlines[root], {0, 0}, nodes[root].start);
    for (const Channel& c : ChannelTree(outlines, root, parents)) {
        nodes[c.to].start = ChooseEntryVertex(outlines[c.to], outlines[c.from][c.link.a], c.link.b, &outlines[c.from]);
        nodes[c.from].children.push_back({c.link.a, c.to});
    }
    const PointF entry = outlines[root][nodes[root].start];
    out.push_back({false, {0, 0}, entry, {}, true});
    Traverse(outlines, nodes, root, cut, out);
    out.push_back({false, entry, {0, 0}, {}, true});
    return out;
}

}  // namespace ruma::script
