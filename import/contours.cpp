/*
 * Builds one connected wire path from loose lines, arcs and sampled curves. Build moves the shapes
 * onto the grid, merges nearby ends into nodes, chains the pieces into contours, finds which
 * contour encloses which, and hands outlines and nesting to script::LinkOutlines. That function
 * calls back for the elements of a stretch of contour, which are made at that moment from the
 * stored segments. The steps edit the shared segments and points in place and depend on their
 * order: joining needs placed points, and chaining needs joined nodes.
 */
#include "import/contours.h"

#include <algorithm>
#include <deque>
#include <numeric>

namespace ruma::import {

namespace {

using script::ContourElement;
using script::kContourGrid;

double Dist(PointF a, PointF b) { return std::hypot(a.X - b.X, a.Y - b.Y); }
// Rounds to the nearest multiple of the grid. Coordinates that went through here can meet exactly.
double Snap(double v) { return std::round(v / kContourGrid) * kContourGrid; }
PointF Snap(PointF p) { return {Snap(p.X), Snap(p.Y)}; }

// The arc's end lies at start + sweep, so a point at fraction f of the arc has the angle start +
// sweep * f in either direction.
struct Circle {
    PointF centre;
    double radius = 0;
    double start = 0, sweep = 0;  // radians, sweep signed (counter-clockwise > 0)
};

// The circle through an arc's ends and its via point.
bool ArcCircle(PointF a, PointF via, PointF b, Circle& c)
{
    const script::ArcInfo info = script::ArcThroughPoints(a, via, b);
    // Three points on a line have no usable circle. Callers then treat the piece as a straight
    // line, and c stays as it was.
    if (info.radius >= script::kInfinite || !std::isfinite(info.radius))
        return false;
    c.centre = info.centre;
    c.radius = info.radius;
    c.start = std::atan2(a.Y - c.centre.Y, a.X - c.centre.X);
    // ArcInfo gives the sweep in degrees without direction; here it becomes radians with the
    // direction in its sign.
    const double sweep = info.sweep * std::numbers::pi / 180;
    c.sweep = info.ccw ? sweep : -sweep;
    return true;
}

PointF OnCircle(const Circle& c, double ang)
{
    return {c.centre.X + c.radius * std::cos(ang), c.centre.Y + c.radius * std::sin(ang)};
}

// The first point sets the box instead of widening it, so the summary's initial values never
// count. The caller passes the same flag to every call for one box.
void Extend(ImportSummary& s, PointF p, bool& first)
{
    if (first) {
        s.minX = s.maxX = p.X, s.minY = s.maxY = p.Y;
        first = false;
        return;
    }
    s.minX = std::min(s.minX, p.X), s.maxX = std::max(s.maxX, p.X);
    s.minY = std::min(s.minY, p.Y), s.maxY = std::max(s.maxY, p.Y);
}

// Ends closer than the gap are one node (union-find over a grid of cells).
class Joiner {
public:
    // End i belongs to segment i / 2: even numbers are its a, odd ones its b. JoinAndChain uses
    // the same numbering.
    Joiner(const std::deque<Segment>& segs, double gap) : m_parent(2 * segs.size())
    {
        std::iota(m_parent.begin(), m_parent.end(), 0u);
        // A cell is at least as wide as the gap, so partners lie in the same or a neighbouring
        // cell. With a gap of 0.1, ends at 0.09 and 0.11 fall in cells 0 and 1 and are still
        // compared.
        const double cell = std::max(gap, kContourGrid);
        auto end = [&](std::uint32_t i) { return i % 2 ? segs[i / 2].b : segs[i / 2].a; };
        // 12 bytes an end: cells beyond the int range share the last cell,
        // which costs time there but never a wrong join.
        struct Key {
            std::int32_t x, y;
            std::uint32_t id;
        };
        // The limit of 2e9 leaves room in 32 bits for the neighbour steps of -1 and +1 below.
        auto cellOf = [&](double v) { return static_cast<std::int32_t>(std::clamp(std::floor(v / cell), -2e9, 2e9)); };
        std::vector<Key> keys(m_parent.size());
        for (std::uint32_t i = 0; i < keys.size(); ++i) {
            const PointF p = end(i);
            keys[i] = {cellOf(p.X), cellOf(p.Y), i};
        }
        // The id is the last criterion, so a key with id 0 finds the first entry of its cell by
        // lower_bound.
        auto less = [](const Key& a, const Key& b) {
            return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.id < b.id;
        };
        std::sort(keys.begin(), keys.end(), less);
        for (const Key& k : keys) {
            const PointF p = end(k.id);
            for (std::int32_t dx = -1; dx <= 1; ++dx)
                for (std::int32_t dy = -1; dy <= 1; ++dy) {
                    auto it = std::lower_bound(keys.begin(), keys.end(), Key{k.x + dx, k.y + dy, 0}, less);
                    // A crowded cell: the first few ends stand for it.
                    for (int seen = 0; it != keys.end() && it->x == k.x + dx && it->y == k.y + dy && seen < 32;
                         ++it, ++seen)
                        if (it->id != k.id && Dist(p, end(it->id)) <= gap)
                            Union(k.id, it->id);
                }
        }
    }
    // The loop shortens the chain as it climbs by pointing each visited entry at its grandparent,
    // which keeps later searches short.
    std::uint32_t Find(std::uint32_t i)
    {
        while (m_parent[i] != i)
            i = m_parent[i] = m_parent[m_parent[i]];
        return i;
    }

private:
    // Joins are transitive: if A is near B and B near C, all three become one node, even when A
    // and C lie further apart than the gap.
    void Union(std::uint32_t a, std::uint32_t b)
    {
        a = Find(a), b = Find(b);
        if (a != b)
            m_parent[std::max(a, b)] = std::min(a, b);  // the lowest end stands for the node
    }
    std::vector<std::uint32_t> m_parent;
};

// One piece of a contour in its direction of travel: from a to b, or from b to a when reversed.
struct Step {
    std::uint32_t seg;
    bool reversed;
};

// Steps follow one another end to start. For an open chain Build later appends the way back, while
// closed stays false.
struct Contour {
    std::vector<Step> steps;
    bool closed = false;
};

class PathBuilder {
public:
    PathBuilder(Shapes& s, const ImportOptions& o) : m_shapes(s), m_options(o) {}

    std::vector<ContourElement> Build(ImportSummary& summary)
    {
        std::deque<Segment>& segs = m_shapes.segments;
        if (segs.empty())
            throw ImportError{TextId::ImportNothing, {}};
        // Placing comes first, because joining then compares points that are already on the grid
        // and gives nodes grid positions.
        Place(summary);
        JoinAndChain(summary);
        // Segments were there, but all of them may have shrunk to points while joining.
        if (m_contours.empty())
            throw ImportError{TextId::ImportNothing, {}};
        if (static_cast<int>(m_contours.size()) > m_options.maxContours)
            throw ImportError{TextId::ImportTooManyContours, {QString::number(m_options.maxContours)}};
        summary.contours = static_cast<int>(m_contours.size());
        summary.closed = static_cast<int>(
            std::count_if(m_contours.begin(), m_contours.end(), [](const Contour& c) { return c.closed; }));

        // Each contour as the loop the wire runs: an open chain there and back.
        std::vector<std::vector<PointF>> outlines;
        outlines.reserve(m_contours.size());
        for (Contour& c : m_contours) {
            if (!c.closed) {
                const size_t m = c.steps.size();
                // The steps are appended backwards with the direction flipped: A, B becomes A, B,
                // B reversed, A reversed. The chain then ends where it began and can be linked
                // like a loop.
                for (size_t k = m; k-- > 0;)
                    c.steps.push_back({c.steps[k].seg, !c.steps[k].reversed});
            }
            std::vector<PointF> v;
            v.reserve(c.steps.size());
            // Vertex k is the start of step k. The cut callback relies on this when it turns a
            // vertex range into steps.
            for (const Step& st : c.steps)
                v.push_back(st.reversed ? segs[st.seg].b : segs[st.seg].a);
            outlines.push_back(std::move(v));
        }
        const std::vector<size_t> parents = Parents(outlines);
        std::vector<ContourElement> forward;
        // Appends the elements of steps first up to but not including last. The modulo lets a
        // range start anywhere on the loop and run past its last step.
        auto cut = [&](size_t i, size_t first, size_t last, std::vector<ContourElement>& out) {
            const Contour& c = m_contours[i];
            for (size_t k = first; k < last; ++k) {
                const Step st = c.steps[k % c.steps.size()];
                if (!st.reversed) {
                    Elements(segs[st.seg], out);
                    continue;
                }
                // A reversed piece is made forwards and then emitted back to front with its ends
                // swapped. The way back along an open chain thus uses exactly the same arcs and
                // fit as the way out; the via point serves both directions.
                forward.clear();
                Elements(segs[st.seg], forward);
                for (size_t j = forward.size(); j-- > 0;) {
                    ContourElement e = forward[j];
                    std::swap(e.from, e.to);
                    out.push_back(e);
                }
            }
        };
        // Lines and arcs give one element each, channels two; curves may give more.
        size_t pieces = 0;
        for (const Contour& c : m_contours)
            pieces += c.steps.size();
        std::vector<ContourElement> path =
            script::LinkOutlines(outlines, cut, parents, pieces + 2 * m_contours.size() + 2);
        // Measured on the finished elements, so the linking channels count too. An arc adds radius
        // times angle, or its chord if its three points give no circle.
        summary.pathLength = 0;
        for (const ContourElement& e : path) {
            Circle c;
            summary.pathLength +=
                e.arc && ArcCircle(e.from, e.via, e.to, c) ? std::abs(c.sweep) * c.radius : Dist(e.from, e.to);
        }
        return path;
    }

private:
    // The shape's box, then everything moved so that its lower left lies at
    // the margin (unless kept), and put on the program's grid.
    void Place(ImportSummary& summary)
    {
        std::deque<Segment>& segs = m_shapes.segments;
        bool first = true;
        for (const Segment& s : segs) {
            // An arc's ends do not bound it: a half circle reaches beyond both, which is why its
            // extreme points are added below.
            Extend(summary, s.a, first);
            Extend(summary, s.b, first);
            if (s.kind == Segment::Arc) {
                Circle c;
                if (ArcCircle(s.a, s.via, s.b, c)) {
                    // The quadrant points the arc passes.
                    for (int q = -4; q <= 4; ++q) {
                        const double ang = q * std::numbers::pi / 2;
                        // The angle travelled from the arc's start to the quadrant point, in the
                        // arc's own direction and brought into 0 to one turn. For an arc from 45
                        // degrees sweeping 90, the point at 90 gives 45 and counts, while the one
                        // at 0 gives 315 and does not.
                        double rel = (ang - c.start) * (c.sweep < 0 ? -1 : 1);
                        rel = std::fmod(rel, 2 * std::numbers::pi);
                        if (rel < 0)
                            rel += 2 * std::numbers::pi;
                        if (rel <= std::abs(c.sweep))
                            Extend(summary, OnCircle(c, ang), first);
                    }
                }
            }
        }
        for (PointF p : m_shapes.points)
            Extend(summary, p, first);
        PointF shift{0, 0};
        // With a margin of 5 and a lowest X of -20 the shift is 25, so the leftmost point lands on
        // 5.
        if (!m_options.keepPosition)
            shift = {m_options.margin - summary.minX, m_options.margin - summary.minY};
        // Snapping follows the shift, as a shift that is no multiple of the grid would move
        // snapped points off it again.
        auto move = [&](PointF p) { return Snap(PointF{p.X + shift.X, p.Y + shift.Y}); };
        for (Segment& s : segs) {
            s.a = move(s.a), s.b = move(s.b), s.via = move(s.via);
        }
        for (PointF& p : m_shapes.points)
            p = move(p);
        summary.minX = Snap(summary.minX + shift.X), summary.maxX = Snap(summary.maxX + shift.X);
        summary.minY = Snap(summary.minY + shift.Y), summary.maxY = Snap(summary.maxY + shift.Y);
    }

    void JoinAndChain(ImportSummary& summary)
    {
        std::deque<Segment>& segs = m_shapes.segments;
        // At least one grid step, so that ends which rounding put on neighbouring grid points can
        // still join with a gap of zero.
        const double gap = std::max(m_options.gap, kContourGrid);
        std::vector<std::uint32_t> node(2 * segs.size());
        {
            Joiner j(segs, gap);
            for (std::uint32_t i = 0; i < node.size(); ++i)
                node[i] = j.Find(i);
        }
        // A node's number is its lowest end, so that end's own point is the node's position. The
        // loop below assigns it to itself, and the order of the segments therefore does not
        // matter.
        auto at = [&](std::uint32_t n) { return n % 2 ? segs[n / 2].b : segs[n / 2].a; };
        // Every end on its node's point, so that joined ends meet exactly.
        for (std::uint32_t i = 0; i < segs.size(); ++i) {
            Segment& s = segs[i];
            s.a = at(node[2 * i]);
            s.b = at(node[2 * i + 1]);
            // Curves are fitted from their point list, not from a and b, so the list's outer
            // points have to follow the node as well.
            if (s.kind == Segment::Curve) {
                m_shapes.points[s.first] = s.a;
                m_shapes.points[s.first + s.count - 1] = s.b;
            }
        }
        // Dropped: pieces that shrank to a point, and the second of two equal ones.
        std::vector<bool> keep(segs.size(), true);
        // A point that tells pieces between the same two nodes apart: the two halves of a circle
        // share both ends but have different via points.
        auto middle = [&](const Segment& s) {
            return s.kind == Segment::Arc     ? s.via
                   : s.kind == Segment::Curve ? m_shapes.points[s.first + s.count / 2]
                                              : PointF{(s.a.X + s.b.X) / 2, (s.a.Y + s.b.Y) / 2};
        };
        std::vector<std::uint32_t> order;
        order.reserve(segs.size());
        for (std::uint32_t i = 0; i < segs.size(); ++i) {
            const Segment& s = segs[i];
            // A curve may leave a node and return to it as a real loop, so it is dropped only if
            // its middle is near its ends too.
            if (node[2 * i] == node[2 * i + 1] && (s.kind != Segment::Curve || Dist(s.a, middle(s)) <= gap)) {
                keep[i] = false;
                continue;
            }
            order.push_back(i);
        }
        // The lower node comes first, so pieces drawn in opposite directions get the same key.
        auto key = [&](std::uint32_t i) {
            const std::uint32_t a = node[2 * i], b = node[2 * i + 1];
            return std::pair{std::min(a, b), std::max(a, b)};
        };
        // Equal keys become neighbours, and the index decides among them, so the piece that came
        // first in the drawing survives.
        std::sort(order.begin(), order.end(),
                  [&](std::uint32_t x, std::uint32_t y) { return key(x) != key(y) ? key(x) < key(y) : x < y; });
        for (size_t i = 0; i < order.size();) {
            size_t j = i + 1;
            while (j < order.size() && key(order[j]) == key(order[i]))
                ++j;
            // A piece is compared with the kept ones before it in the group; it goes when kind and
            // middle agree with one of them.
            for (size_t p = i; p < j; ++p)
                for (size_t q = i; q < p && keep[order[p]]; ++q)
                    if (keep[order[q]] && segs[order[q]].kind == segs[order[p]].kind &&
                        Dist(middle(segs[order[q]]), middle(segs[order[p]])) <= gap) {
                        keep[order[p]] = false;
                        ++summary.duplicates;
                    }
            i = j;
        }
        // Ends per node (compressed rows).
        const size_t nodes = node.size();
        // The ends of node n will lie in the array "ends" from startOf[n] up to startOf[n + 1].
        // Counts go one place up, so summing turns them into starts: degrees 2, 0, 1 give 0, 2, 2,
        // 3.
        std::vector<std::uint32_t> startOf(nodes + 1, 0);
        for (std::uint32_t e = 0; e < nodes; ++e)
            if (keep[e / 2])
                ++startOf[node[e] + 1];
        for (size_t k = 0; k < nodes; ++k)
            startOf[k + 1] += startOf[k];
        std::vector<std::uint32_t> ends(startOf[nodes]);
        {
            // A copy serves as the write position of each node, since startOf itself must stay
            // unchanged for the lookups below.
            std::vector<std::uint32_t> fill(startOf.begin(), startOf.end() - 1);
            for (std::uint32_t e = 0; e < nodes; ++e)
                if (keep[e / 2])
                    ends[fill[node[e]]++] = e;
        }
        // Counts ends, not pieces: a loop that starts and finishes at a node counts twice there.
        auto degree = [&](std::uint32_t n) { return startOf[n + 1] - startOf[n]; };
        std::vector<bool> used(segs.size(), false);
        for (std::uint32_t i = 0; i < segs.size(); ++i)
            used[i] = !keep[i];
        // From an end e, along nodes that join exactly two pieces.
        auto walk = [&](std::uint32_t e, Contour& c) {
            const std::uint32_t startNode = node[e];
            for (;;) {
                const std::uint32_t seg = e / 2;
                used[seg] = true;
                c.steps.push_back({seg, e % 2 == 1});
                const std::uint32_t other = node[e ^ 1u];
                // Tested before the degree, so a loop that comes back to a junction counts as
                // closed and does not just stop there.
                if (other == startNode) {
                    c.closed = true;
                    return;
                }
                // At a dead end or a branching the chain stops; which branch to follow would be
                // arbitrary.
                if (degree(other) != 2)
                    return;
                std::uint32_t next = UINT32_MAX;
                for (std::uint32_t k = startOf[other]; k < startOf[other + 1]; ++k)
                    if (!used[ends[k] / 2])
                        next = ends[k];
                if (next == UINT32_MAX)
                    return;
                e = next;
            }
        };
        // Chains start at dead ends and junctions first. Starting anywhere would cut an open chain
        // in two at its middle.
        for (std::uint32_t n = 0; n < nodes; ++n) {
            if (degree(n) == 0 || degree(n) == 2)
                continue;
            for (std::uint32_t k = startOf[n]; k < startOf[n + 1]; ++k)
                if (!used[ends[k] / 2]) {
                    Contour c;
                    walk(ends[k], c);
                    m_contours.push_back(std::move(c));
                }
        }
        // What remains are rings whose nodes all join two pieces, so any of their pieces will do
        // as the start.
        for (std::uint32_t i = 0; i < segs.size(); ++i)
            if (!used[i]) {
                Contour c;
                walk(2 * i, c);
                m_contours.push_back(std::move(c));
            }
    }

    // For each contour the closed one it lies in directly: the smallest that
    // holds its box and its first vertex.
    std::vector<size_t> Parents(const std::vector<std::vector<PointF>>& outlines) const
    {
        struct Box {
            double x0, y0, x1, y1;
        };
        const size_t n = outlines.size();
        std::vector<Box> boxes(n);
        std::vector<double> area(n, 0);
        for (size_t i = 0; i < n; ++i) {
            const std::vector<PointF>& v = outlines[i];
            Box b{v[0].X, v[0].Y, v[0].X, v[0].Y};
            for (size_t k = 0; k < v.size(); ++k) {
                const PointF p = v[k], q = v[(k + 1) % v.size()];
                b = {std::min(b.x0, p.X), std::min(b.y0, p.Y), std::max(b.x1, p.X), std::max(b.y1, p.Y)};
                // The cross products add up to twice the signed area. An open chain runs back over
                // its own vertices, so its sum cancels to zero and it can lie in a closed contour
                // but never hold one.
                area[i] += p.X * q.Y - q.X * p.Y;
            }
            boxes[i] = b;
            area[i] = std::abs(area[i]) / 2;
        }
        std::vector<size_t> closed;
        for (size_t i = 0; i < n; ++i)
            if (m_contours[i].closed)
                closed.push_back(i);
        // From small to large, so the first contour that passes the tests below is the direct
        // parent and not one further out.
        std::sort(closed.begin(), closed.end(), [&](size_t a, size_t b) { return area[a] < area[b]; });
        std::vector<size_t> parents(n, script::kNoParent);
        for (size_t i = 0; i < n; ++i) {
            const PointF p = outlines[i][0];
            for (size_t a : closed) {
                // The parent must be strictly larger. Two contours of equal area can therefore
                // never become each other's parent.
                if (a == i || area[a] <= area[i])
                    continue;
                const Box &o = boxes[a], &b = boxes[i];
                // The box comparison is cheap and rules out most candidates before the walk round
                // the polygon.
                if (b.x0 < o.x0 || b.y0 < o.y0 || b.x1 > o.x1 || b.y1 > o.y1)
                    continue;
                if (Inside(outlines[a], p)) {
                    parents[i] = a;
                    break;
                }
            }
        }
        return parents;
    }

    // Even-odd test against the polygon of the vertices (arcs and curves by
    // their chords: good enough to tell which contour holds which).
    static bool Inside(const std::vector<PointF>& poly, PointF p)
    {
        // Counts the edges crossed by a ray towards +X. The one-sided comparison of Y counts a
        // vertex on the ray once and leaves out horizontal edges, which would divide by zero.
        bool in = false;
        for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
            const PointF a = poly[i], b = poly[j];
            if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < (b.X - a.X) * (p.Y - a.Y) / (b.Y - a.Y) + a.X)
                in = !in;
        }
        return in;
    }

    double FitTolerance() const
    {
        // Sampling the curve and rounding to the grid have used up part of the tolerance, so the
        // fit gets the rest. A tolerance of 0.05 with a flatness of 0.01 and a grid of 0.001 would
        // leave 0.039; one grid step is the least.
        return std::max(m_options.tolerance - m_shapes.Flatness() - kContourGrid, kContourGrid);
    }

    void Lines(const Circle& c, double tol, std::vector<ContourElement>& out, PointF a, PointF b) const
    {
        // Chords whose sagitta stays within the tolerance.
        const double step = 2 * std::acos(std::max(-1.0, 1 - tol / c.radius));
        const int k = std::max(1, static_cast<int>(std::ceil(std::abs(c.sweep) / std::max(step, 1e-9))));
        PointF from = a;
        for (int i = 1; i <= k; ++i) {
            // The last chord ends on b itself, as a computed point could miss the next piece by a
            // grid step.
            const PointF to = i == k ? b : Snap(OnCircle(c, c.start + c.sweep * i / k));
            // Points that snapped onto each other give no element.
            if (Dist(from, to) > kContourGrid / 2)
                out.push_back({false, from, to, {}, false});
            from = to;
        }
    }

    // The elements of one piece, from a to b.
    void Elements(const Segment& s, std::vector<ContourElement>& out) const
    {
        // Elements are appended in the direction a to b; the cut callback in Build turns them
        // round where needed.
        if (s.kind == Segment::Line) {
            out.push_back({false, s.a, s.b, {}, false});
            return;
        }
        if (s.kind == Segment::Curve) {
            const std::vector<PointF>& pts = m_shapes.points;
            script::FitPoints(pts, s.first, s.first + s.count - 1, FitTolerance(), out,
                              {script::kMaxArcRadius, script::kMaxArcLength});
            return;
        }
        Circle c;
        if (!ArcCircle(s.a, s.via, s.b, c)) {
            out.push_back({false, s.a, s.b, {}, false});
            return;
        }
        // Flatter than the drawing window allows: lines within the tolerance.
        if (c.radius > script::kMaxArcRadius) {
            Lines(c, m_options.tolerance, out, s.a, s.b);
            return;
        }
        // Long arcs are divided evenly: radius 50 over half a turn is about 157 long, which makes
        // two parts under a limit of 100.
        const int parts =
            std::max(1, static_cast<int>(std::ceil(std::abs(c.sweep) * c.radius / script::kMaxArcLength)));
        PointF from = s.a;
        for (int i = 1; i <= parts; ++i) {
            const PointF to = i == parts ? s.b : Snap(OnCircle(c, c.start + c.sweep * i / parts));
            // The via point sits at the middle angle of its part, as far as possible from both
            // ends.
            const PointF via = Snap(OnCircle(c, c.start + c.sweep * (i - 0.5) / parts));
            // A via point on the grid must still leave a proper arc.
            const double chord = Dist(from, to);
            // The distance of the via point from the chord, as the cross product over the chord's
            // length.
            const double bulge =
                chord > 0 ? std::abs((to.X - from.X) * (via.Y - from.Y) - (to.Y - from.Y) * (via.X - from.X)) / chord
                          : 0;
            // Rounding moves the via point by up to half a grid step in X and Y. On a very flat or
            // short arc that would change the radius greatly, so such a part becomes a line.
            if (Dist(via, from) <= kContourGrid || Dist(via, to) <= kContourGrid || bulge < 4 * kContourGrid)
                out.push_back({false, from, to, {}, false});
            else
                out.push_back({true, from, to, via, false});
            from = to;
        }
    }

    // Held by reference and edited in place: the segments are moved, snapped and joined, so one
    // builder serves one run.
    Shapes& m_shapes;
    const ImportOptions& m_options;
    // Filled by JoinAndChain. Its index is also that of the outlines and parents in Build.
    std::vector<Contour> m_contours;
};

}  // namespace

// The shapes come back moved and joined, so a second call would not start from the positions the
// reader delivered.
std::vector<ContourElement> BuildPath(Shapes& shapes, const ImportOptions& options, ImportSummary& summary)
{
    return PathBuilder(shapes, options).Build(summary);
}

}  // namespace ruma::import
