#include "drawing/letteringcontour.h"

#include <QFont>
#include <QFontInfo>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <queue>
#include <numbers>

namespace ruma::drawing {

namespace {

using script::PointF;

// Glyphs are laid out at this pixel size and scaled to mm afterwards, so
// that the font's own rounding is far below the tolerance.
constexpr int kFontUnits = 1000;
// The outline is flattened this close before fitting; the fit keeps the
// rest of the tolerance.
constexpr double kFlatness = 0.002;
constexpr double kGrid = 0.001;  // the program's number resolution

QPointF Q(PointF p) { return {p.X, p.Y}; }
PointF P(QPointF p) { return {p.x(), p.y()}; }
double Dist(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }
double Snap(double v) { return std::round(v / kGrid) * kGrid; }

double SegmentDistance(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0 ? ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return Dist(p, a + t * d);
}

void FlattenCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3, QPolygonF& out, int depth = 0)
{
    // The control points' distance from the chord bounds the curve's.
    const double flat = std::max(SegmentDistance(p1, p0, p3), SegmentDistance(p2, p0, p3));
    if (flat <= kFlatness || depth > 16) {
        out << p3;
        return;
    }
    const QPointF a = (p0 + p1) / 2, b = (p1 + p2) / 2, c = (p2 + p3) / 2;
    const QPointF d = (a + b) / 2, e = (b + c) / 2, m = (d + e) / 2;
    FlattenCubic(p0, a, d, m, out, depth + 1);
    FlattenCubic(m, e, c, p3, out, depth + 1);
}

// The outline as polygons, each closed, in the path's own units.
QPainterPath Flattened(const QPainterPath& path)
{
    QPainterPath out;
    out.setFillRule(path.fillRule());
    QPolygonF poly;
    auto flush = [&] {
        if (poly.size() > 2)
            out.addPolygon(poly), out.closeSubpath();
        poly.clear();
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            flush();
            poly << QPointF(e);
        } else if (e.isLineTo()) {
            poly << QPointF(e);
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPointF from = poly.isEmpty() ? QPointF(e) : poly.back();
            FlattenCubic(from, QPointF(e), QPointF(path.elementAt(i + 1)), QPointF(path.elementAt(i + 2)), poly);
            i += 2;
        }
    }
    flush();
    return out;
}

// Closed outlines on the program's grid, without repeated points.
std::vector<std::vector<QPointF>> Outlines(const QPainterPath& region)
{
    std::vector<std::vector<QPointF>> out;
    for (const QPolygonF& poly : region.toSubpathPolygons()) {
        std::vector<QPointF> pts;
        for (QPointF p : poly) {
            p = {Snap(p.x()), Snap(p.y())};
            if (pts.empty() || Dist(pts.back(), p) > kGrid / 2)
                pts.push_back(p);
        }
        while (pts.size() > 1 && Dist(pts.front(), pts.back()) <= kGrid / 2)
            pts.pop_back();
        double area = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            const QPointF a = pts[i], b = pts[(i + 1) % pts.size()];
            area += a.x() * b.y() - b.x() * a.y();
        }
        if (pts.size() >= 3 && std::abs(area) / 2 > 1e-4)
            out.push_back(std::move(pts));
    }
    return out;
}

struct Circle {
    QPointF centre;
    double radius = 0;
    int dir = 0;  // +1 counter-clockwise, -1 clockwise (Y up)
};

bool CircleThrough(QPointF a, QPointF m, QPointF b, Circle& c)
{
    const double ax = a.x(), ay = a.y(), bx = m.x(), by = m.y(), cx = b.x(), cy = b.y();
    const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    const double span = std::max(Dist(a, m), Dist(m, b));
    if (std::abs(d) < 1e-12 * span * span)
        return false;
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    c.centre = {(a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d,
                (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d};
    c.radius = Dist(c.centre, a);
    const double cross = (m.x() - a.x()) * (b.y() - m.y()) - (m.y() - a.y()) * (b.x() - m.x());
    c.dir = cross > 0 ? 1 : -1;
    return std::isfinite(c.radius);
}

double Angle(QPointF c, QPointF p) { return std::atan2(p.y() - c.y(), p.x() - c.x()); }

// The angle travelled from angle a0 to a1 in the circle's sense, [0, 2 pi).
double Sweep(double a0, double a1, int dir)
{
    double s = dir > 0 ? a1 - a0 : a0 - a1;
    s = std::fmod(s, 2 * std::numbers::pi);
    return s < 0 ? s + 2 * std::numbers::pi : s;
}

double ArcDistance(QPointF p, const Circle& c, QPointF from, QPointF to)
{
    const double a0 = Angle(c.centre, from);
    const double sweep = Sweep(a0, Angle(c.centre, to), c.dir);
    if (Sweep(a0, Angle(c.centre, p), c.dir) <= sweep)
        return std::abs(Dist(p, c.centre) - c.radius);
    return std::min(Dist(p, from), Dist(p, to));
}

QPointF ArcMiddle(const Circle& c, QPointF from, QPointF to)
{
    const double a0 = Angle(c.centre, from);
    const double mid = a0 + c.dir * Sweep(a0, Angle(c.centre, to), c.dir) / 2;
    return {c.centre.x() + c.radius * std::cos(mid), c.centre.y() + c.radius * std::sin(mid)};
}

// One element over pts[i..j], when it stays within tol of every point.
bool Fit(const std::vector<QPointF>& pts, size_t i, size_t j, double tol, ContourElement& e)
{
    const QPointF a = pts[i], b = pts[j];
    if (Dist(a, b) <= kGrid / 2)
        return false;
    bool line = true;
    for (size_t k = i + 1; k < j && line; ++k)
        line = SegmentDistance(pts[k], a, b) <= tol;
    if (line) {
        e = {false, P(a), P(b), {}, false};
        return true;
    }
    Circle c;
    if (!CircleThrough(a, pts[(i + j) / 2], b, c) || c.radius > 10000)
        return false;
    // The outline between the points counts too: an arc through three
    // corners meets them all and misses the edges between them.
    for (size_t k = i; k < j; ++k)
        for (double t : {0.0, 0.25, 0.5, 0.75})
            if (ArcDistance(pts[k] + t * (pts[k + 1] - pts[k]), c, a, b) > tol)
                return false;
    QPointF via = ArcMiddle(c, a, b);
    via = {Snap(via.x()), Snap(via.y())};
    // A via point on the grid must still leave a proper arc.
    if (Dist(via, a) <= kGrid || Dist(via, b) <= kGrid || SegmentDistance(via, a, b) < 4 * kGrid)
        return false;
    e = {true, P(a), P(b), P(via), false};
    return true;
}

// Lines and arcs from pts[from] to pts[to] (indices into the closed loop
// laid out twice, so to may pass the end).
void FitRun(const std::vector<QPointF>& pts, size_t from, size_t to, double tol, std::vector<ContourElement>& out)
{
    size_t i = from;
    while (i < to) {
        ContourElement best;
        size_t good = i + 1;
        Fit(pts, i, good, tol, best);
        // Grow while it fits: doubling, then halving back to the last fit.
        size_t step = 1;
        size_t bad = 0;
        while (good < to) {
            const size_t j = std::min(to, good + step);
            ContourElement e;
            if (!Fit(pts, i, j, tol, e)) {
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
            if (Fit(pts, i, j, tol, e)) {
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

struct Link {
    double dist = std::numeric_limits<double>::infinity();
    size_t a = 0, b = 0;  // vertex in the first and second outline
};

struct Node {
    size_t start = 0;                                   // vertex where the wire arrives
    std::vector<std::pair<size_t, size_t>> children;    // (vertex here, child outline)
    std::vector<size_t> childStart;
};

void Traverse(const std::vector<std::vector<QPointF>>& outlines, std::vector<Node>& nodes, size_t o, double tol,
              std::vector<ContourElement>& out)
{
    const std::vector<QPointF>& loop = outlines[o];
    const size_t n = loop.size();
    Node& node = nodes[o];
    // The loop from its start twice over, so that every run is one index range.
    std::vector<QPointF> pts;
    pts.reserve(n + 1);
    for (size_t k = 0; k <= n; ++k)
        pts.push_back(loop[(node.start + k) % n]);
    std::vector<std::pair<size_t, size_t>> stops;  // (position along the loop, child)
    for (auto [vertex, child] : node.children)
        stops.push_back({(vertex + n - node.start) % n, child});
    std::sort(stops.begin(), stops.end());
    size_t at = 0;
    for (auto [pos, child] : stops) {
        FitRun(pts, at, pos, tol, out);
        at = pos;
        const QPointF here = pts[pos];
        const QPointF there = outlines[child][nodes[child].start];
        const bool channel = Dist(here, there) > kGrid / 2;
        if (channel)
            out.push_back({false, P(here), P(there), {}, true});
        Traverse(outlines, nodes, child, tol, out);
        if (channel)
            out.push_back({false, P(there), P(here), {}, true});
    }
    FitRun(pts, at, n, tol, out);
}


// The vertices of one outline in a grid of square cells, for the nearest
// vertex to a point without looking at every vertex.
class VertexGrid {
public:
    explicit VertexGrid(const std::vector<QPointF>& pts) : m_pts(pts)
    {
        double x0 = pts[0].x(), y0 = pts[0].y(), x1 = x0, y1 = y0;
        for (QPointF p : pts) {
            x0 = std::min(x0, p.x()), y0 = std::min(y0, p.y());
            x1 = std::max(x1, p.x()), y1 = std::max(y1, p.y());
        }
        double length = 0;
        for (size_t i = 0; i < pts.size(); ++i)
            length += Dist(pts[i], pts[(i + 1) % pts.size()]);
        // A few vertices a cell along the outline, and no more cells than
        // a few per vertex.
        m_cell = std::max({4 * length / double(pts.size()), std::sqrt((x1 - x0) * (y1 - y0) / (4.0 * pts.size())),
                           1e-3});
        m_x0 = x0, m_y0 = y0;
        m_nx = static_cast<long>((x1 - x0) / m_cell) + 1;
        m_ny = static_cast<long>((y1 - y0) / m_cell) + 1;
        m_first.assign(static_cast<size_t>(m_nx * m_ny), kNone);
        m_next.assign(pts.size(), kNone);
        // Linked in reverse, so that each cell lists its vertices in order.
        for (size_t i = pts.size(); i-- > 0;) {
            const size_t c = static_cast<size_t>(CellX(pts[i].x()) + m_nx * CellY(pts[i].y()));
            m_next[i] = m_first[c];
            m_first[c] = static_cast<std::uint32_t>(i);
        }
    }

    // The vertex nearest p if nearer than (or as near as) bound: the lowest
    // index among equally near ones; false when there is none.
    bool Nearest(QPointF p, double& bound, size_t& index) const
    {
        const long cx = CellX(p.x()), cy = CellY(p.y());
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

    const std::vector<QPointF>& m_pts;
    double m_cell = 1, m_x0 = 0, m_y0 = 0;
    long m_nx = 1, m_ny = 1;
    std::vector<std::uint32_t> m_first, m_next;
};

struct Box {
    double x0, y0, x1, y1;
};

Box BoxOf(const std::vector<QPointF>& pts)
{
    Box b{pts[0].x(), pts[0].y(), pts[0].x(), pts[0].y()};
    for (QPointF p : pts) {
        b.x0 = std::min(b.x0, p.x()), b.y0 = std::min(b.y0, p.y());
        b.x1 = std::max(b.x1, p.x()), b.y1 = std::max(b.y1, p.y());
    }
    return b;
}

// No vertex of the two boxes is nearer than this.
double BoxDistance(const Box& a, const Box& b)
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
// pair may be next, and then with a grid of the larger one, so that a long
// text costs about as much per outline as a short one.
std::vector<Channel> ChannelTree(const std::vector<std::vector<QPointF>>& outlines, size_t root)
{
    const size_t count = outlines.size();
    std::vector<Box> boxes;
    boxes.reserve(count);
    for (const auto& o : outlines)
        boxes.push_back(BoxOf(o));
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
        const std::vector<QPointF>& A = outlines[lo];
        const std::vector<QPointF>& B = outlines[hi];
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
    // For each reached outline, the others by the distance of their boxes;
    // one of them at a time is in the queue.
    std::vector<std::vector<std::pair<double, size_t>>> order(count);
    std::vector<size_t> cursor(count, 0);
    std::vector<bool> reached(count, false);
    auto offerNext = [&](size_t r) {
        std::vector<std::pair<double, size_t>>& o = order[r];
        while (cursor[r] < o.size() && reached[o[cursor[r]].second])
            ++cursor[r];
        if (cursor[r] < o.size())
            queue.push({o[cursor[r]].first, false, r, o[cursor[r]].second, {}});
    };
    auto reach = [&](size_t r) {
        reached[r] = true;
        std::vector<std::pair<double, size_t>>& o = order[r];
        for (size_t j = 0; j < count; ++j)
            if (!reached[j])
                o.push_back({BoxDistance(boxes[r], boxes[j]), j});
        std::sort(o.begin(), o.end());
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

LetteringContour MakeLetteringContour(const LetteringOptions& o)
{
    LetteringContour r;
    if (o.text.trimmed().isEmpty()) {
        r.message = TextId::LetteringNoText;
        return r;
    }
    if (o.text.size() > kMaxLetteringChars) {
        r.message = TextId::LetteringTooLong;
        return r;
    }
    if (!(o.capHeight >= 1 && o.capHeight <= 2000)) {
        r.message = TextId::LetteringHeight;
        return r;
    }
    QFont font(o.family);
    font.setPixelSize(kFontUnits);
    font.setBold(o.bold);
    font.setKerning(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::NoAntialias));
    r.family = QFontInfo(font).family();

    QPainterPath h;
    h.addText(0, 0, font, QStringLiteral("H"));
    QPainterPath glyphs;
    glyphs.addText(0, 0, font, o.text);
    const double capUnits = h.boundingRect().height();
    if (capUnits <= 0 || glyphs.isEmpty()) {
        r.message = TextId::LetteringNoOutline;
        return r;
    }
    const double s = o.capHeight / capUnits;
    // Font units have Y downwards with the baseline at 0.
    QTransform toMm = QTransform::fromScale(s, -s);
    QPainterPath letters = toMm.map(glyphs);
    QRectF ink = letters.boundingRect();
    QRectF bar;
    if (o.bar) {
        // Along the baseline, overlapping every letter's foot.
        bar = QRectF(QPointF(ink.left(), -0.1 * o.capHeight), QPointF(ink.right(), 0.12 * o.capHeight));
        ink = ink.united(bar);
    }
    const QTransform place = QTransform::fromTranslate(o.margin - ink.left(), o.margin - ink.top());
    toMm *= place;
    r.outline = toMm.map(glyphs);
    r.bar = o.bar ? place.mapRect(bar) : QRectF();

    QPainterPath region = Flattened(r.outline);
    if (o.bar) {
        QPainterPath b;
        b.addRect(r.bar);
        region = region.united(b);
    } else {
        region = region.simplified();
    }
    const std::vector<std::vector<QPointF>> outlines = Outlines(region);
    if (outlines.empty()) {
        r.message = TextId::LetteringNoOutline;
        return r;
    }

    // The outline nearest the origin is entered first; every other one is
    // reached by the shortest channel from those reached before (a tree, so
    // that no channel crosses an outline on the way), and left through it.
    const size_t count = outlines.size();
    std::vector<Node> nodes(count);
    size_t root = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < count; ++i)
        for (size_t a = 0; a < outlines[i].size(); ++a)
            if (double d = Dist(outlines[i][a], QPointF(0, 0)); d < nearest) {
                nearest = d;
                root = i;
                nodes[i].start = a;
            }
    for (const Channel& c : ChannelTree(outlines, root)) {
        nodes[c.to].start = c.link.b;
        nodes[c.from].children.push_back({c.link.a, c.to});
    }

    const QPointF entry = outlines[root][nodes[root].start];
    r.elements.push_back({false, {0, 0}, P(entry), {}, true});
    Traverse(outlines, nodes, root, o.tolerance - kFlatness - kGrid, r.elements);
    r.elements.push_back({false, P(entry), {0, 0}, {}, true});
    r.outlines = static_cast<int>(count);
    r.ok = true;
    return r;
}

std::vector<std::string> ContourProgram(const LetteringContour& contour, const script::CommandTable& table)
{
    std::vector<std::string> lines;
    const std::string to = table.LongWord(script::CmdZumPunkt), arc = table.LongWord(script::CmdBogen);
    auto n = [](double v) { return script::FormatNumber(v); };
    for (const ContourElement& e : contour.elements) {
        if (e.arc)
            lines.push_back(arc + " " + n(e.to.X) + " " + n(e.to.Y) + " " + n(e.via.X) + " " + n(e.via.Y));
        else
            lines.push_back(to + " " + n(e.to.X) + " " + n(e.to.Y));
    }
    return lines;
}

namespace {

// Points every step mm along an element, ends included.
template <class F>
void Sample(const ContourElement& e, double step, F&& f)
{
    if (!e.arc) {
        const double len = Dist(Q(e.from), Q(e.to));
        const int k = std::max(1, int(std::ceil(len / step)));
        for (int i = 0; i <= k; ++i)
            f(Q(e.from) + (Q(e.to) - Q(e.from)) * (double(i) / k));
        return;
    }
    Circle c;
    if (!CircleThrough(Q(e.from), Q(e.via), Q(e.to), c))
        return;
    const double a0 = Angle(c.centre, Q(e.from));
    const double sweep = Sweep(a0, Angle(c.centre, Q(e.to)), c.dir);
    const int k = std::max(1, int(std::ceil(sweep * c.radius / step)));
    for (int i = 0; i <= k; ++i) {
        const double a = a0 + c.dir * sweep * i / k;
        f(QPointF(c.centre.x() + c.radius * std::cos(a), c.centre.y() + c.radius * std::sin(a)));
    }
}

}  // namespace

int SamplesOffOutline(const LetteringContour& contour, double tolerance, double step)
{
    auto inside = [&](QPointF p) { return contour.outline.contains(p) || contour.bar.contains(p); };
    int off = 0;
    for (const ContourElement& e : contour.elements) {
        if (e.link)
            continue;
        Sample(e, step, [&](QPointF p) {
            const bool in = inside(p);
            // On the edge: some point within the tolerance lies on the other side.
            for (int k = 0; k < 32; ++k) {
                const double a = k * std::numbers::pi / 16;
                for (double r : {tolerance / 3, 2 * tolerance / 3, tolerance})
                    if (inside(p + r * QPointF(std::cos(a), std::sin(a))) != in)
                        return;
            }
            ++off;
        });
    }
    return off;
}

double DistanceToElements(const LetteringContour& contour, script::PointF p)
{
    double best = std::numeric_limits<double>::infinity();
    for (const ContourElement& e : contour.elements) {
        if (e.link)
            continue;
        if (!e.arc) {
            best = std::min(best, SegmentDistance(Q(p), Q(e.from), Q(e.to)));
            continue;
        }
        Circle c;
        if (CircleThrough(Q(e.from), Q(e.via), Q(e.to), c))
            best = std::min(best, ArcDistance(Q(p), c, Q(e.from), Q(e.to)));
    }
    return best;
}

}  // namespace ruma::drawing
