/*
 * Turns a drawn path of lines and arcs into the path of the wire's centre, which runs half a kerf
 * beside the closed contours. The path is split into a tree of stretches that come back to a point
 * already passed; those that enclose an area become contours. These are offset inward or outward
 * by how deeply they are nested, and narrow or vanishing places are reported. Last, the tree is
 * walked in drawn order, with leads bent to the new entry points. Choosing entries takes the same
 * route with a kerf of zero, so that only starting vertices can move.
 */
#include "script/kerfoffset.h"

#include "script/contourentry.h"
#include "script/kerfloop.h"
#include "script/kerfsegment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>

namespace ruma::script {

using namespace kerf;

namespace {

// A stretch of the path: elements and, between them, stretches that leave
// and come back to the same point (a contour, or a channel out and back).
struct Item {
    // Decides which of the other fields counts: node when true, e when false.
    bool sub = false;
    ContourElement e;
    // An index rather than a pointer, because m_nodes still grows while the tree is built.
    std::size_t node = 0;
};

struct Node {
    std::vector<Item> items;
    bool contour = false;
    std::size_t contour_index = 0;
};

// Ends that round to the same grid count are the same point, so BuildTree can look up a return
// exactly instead of by tolerance.
struct PointKey {
    std::int64_t x, y;
    friend bool operator==(const PointKey&, const PointKey&) = default;
};
struct PointKeyHash {
    std::size_t operator()(const PointKey& k) const { return std::hash<std::int64_t>()(k.x * 1000003 ^ k.y); }
};

// Points of programs lie on the grid of a thousandth of a millimetre.
PointKey KeyOf(PointF p) { return {std::llround(p.X / kContourGrid), std::llround(p.Y / kContourGrid)}; }

// Signed area, positive for a counter-clockwise loop: the shoelace sum over the chords, plus what
// lies between an arc and its chord. It holds only for a closed loop.
double LoopArea(const std::vector<Seg>& loop)
{
    double a = 0;
    for (const Seg& s : loop)
        a += 0.5 * Cross(s.a, s.b) + BulgeArea(s);
    return a;
}

// Even-odd: does the ray from p cross the loop an odd number of times? The
// ray's slant keeps it off the vertices of drawn contours.
bool Inside(const std::vector<Seg>& loop, PointF p)
{
    const PointF dir{std::cos(0.3217), std::sin(0.3217)};
    std::vector<double> hits;
    // The hits pile up over all segments; clearing them in between would spoil the parity.
    for (const Seg& s : loop)
        RayHits(s, p, dir, hits);
    return hits.size() % 2 == 1;
}

// Good for one Run only: BuildTree appends to m_nodes but takes m_nodes[0] for the root. Nodes and
// contours refer to each other by index.
class Compensation {
public:
    Compensation(double kerf, KeepSide keep, bool chooseEntries = false)
        : m_half(kerf / 2), m_keep(keep), m_chooseEntries(chooseEntries)
    {
    }

    KerfPath Run(const std::vector<ContourElement>& path)
    {
        KerfPath out;
        if (path.empty())
            return out;
        // The order is fixed: Offset works on the contours found here, and EmitItems needs the
        // entries that Offset sets.
        BuildTree(path);
        Offset(out.features);
        // Where the wire stands. The emit methods move it on by reference, so the next line starts
        // where the wire was left.
        PointF w = path.front().from;
        EmitItems(m_nodes[0], w, std::nullopt, out.elements);
        // After a contour at the end of the path the wire stands at its entry on the offset, not
        // at the drawn end. This line closes that gap; Push drops it when there is none.
        Push(out.elements, LineSeg(w, path.back().to, -1), true);
        out.contours = static_cast<int>(m_contours.size());
        return out;
    }

private:
    struct Contour {
        std::size_t node = 0;
        // Never empty once stored. Vertex i is the start of segs[i], and offset.anchors has the
        // same numbering.
        std::vector<Seg> segs;
        // For each sub of the node: the vertex it hangs at (0..segs.size()).
        std::vector<std::size_t> vertexOfItem;
        LoopOffset offset;
        // Where the wire enters: the loop nearest the first vertex's anchor, and the point on it.
        std::size_t primary = 0;
        LoopPos entry;
        // Where the channel or lead that reaches the contour starts.
        std::optional<PointF> arrivesFrom;
    };

    // cur is a stack of items, and starts[i] is the point before cur[i], so starts is one longer.
    // When an element ends on a point found in at, all items since that point are cut off as a
    // node and one sub item takes their place. For S-A-B-C-A the return to A finds p = 1: AB, BC
    // and CA become the node, and cur is left with SA and the sub.
    void BuildTree(const std::vector<ContourElement>& path)
    {
        struct Start {
            PointKey key;
            // False for the point after a sub: its key belongs to an earlier start, and at goes on
            // naming that one.
            bool owned;
        };
        m_nodes.emplace_back();  // the whole path
        std::vector<Item> cur;
        std::vector<Start> starts{{KeyOf(path.front().from), true}};
        std::unordered_map<PointKey, std::size_t, PointKeyHash> at;
        at.reserve(path.size() * 2);
        at[starts[0].key] = 0;
        cur.reserve(path.size());
        for (const ContourElement& e : path) {
            cur.push_back({false, e, 0});
            const PointKey k = KeyOf(e.to);
            auto hit = at.find(k);
            if (hit == at.end()) {
                // cur already holds e, so its size is the index the new point gets in starts.
                at[k] = cur.size();
                starts.push_back({k, true});
                continue;
            }
            const std::size_t p = hit->second;
            // Points inside the stretch are forgotten, so that a later visit cannot reach into a
            // finished node. Starts that are not owned are passed over, as their key may be that
            // of starts[p], which must stay.
            for (std::size_t q = p + 1; q < starts.size(); ++q)
                if (starts[q].owned)
                    at.erase(starts[q].key);
            starts.resize(p + 1);
            Node n;
            n.items.assign(std::make_move_iterator(cur.begin() + static_cast<std::ptrdiff_t>(p)),
                           std::make_move_iterator(cur.end()));
            cur.resize(p);
            std::optional<PointF> from;
            if (!cur.empty() && !cur.back().sub)
                from = cur.back().e.from;
            MakeContourIfClosed(n, from);
            m_nodes.push_back(std::move(n));
            // Another return to this point finds the same p and wraps this sub into the new node.
            // Of two circles drawn one after the other from one point, the second holds the first,
            // hanging at vertex 0.
            cur.push_back({true, {}, m_nodes.size() - 1});
            starts.push_back({k, false});
        }
        m_nodes[0].items = std::move(cur);
    }

    // A stretch that encloses an area is a contour; one that goes back the
    // way it came encloses none.
    void MakeContourIfClosed(Node& n, std::optional<PointF> from)
    {
        Contour c;
        c.arrivesFrom = from;
        double length = 0;
        for (const Item& it : n.items) {
            if (it.sub) {
                c.vertexOfItem.push_back(c.segs.size());
                continue;
            }
            // The source is the index among the kept segments, because elements without length are
            // left out below.
            Seg s = FromElement(it.e, static_cast<int>(c.segs.size()));
            if (Length(s) < 1e-9)
                continue;
            length += Length(s);
            c.segs.push_back(s);
        }
        const double area = LoopArea(c.segs);
        // The limit grows with the square of the length, as areas do, so rounding on a long way
        // out and back does not make a contour. At a length of 100 it is 0.000011.
        if (c.segs.empty() || std::abs(area) <= 1e-9 * length * length + 1e-6)
            return;
        n.contour = true;
        n.contour_index = m_contours.size();
        // The caller pushes n right after this call, so the present size is the index it will get.
        c.node = m_nodes.size();
        m_contours.push_back(std::move(c));
    }

    static SegBox BoxOfLoop(const std::vector<Seg>& segs)
    {
        SegBox b = BoxOf(segs[0]);
        for (const Seg& s : segs) {
            const SegBox e = BoxOf(s);
            b = {std::min(b.minX, e.minX), std::min(b.minY, e.minY), std::max(b.maxX, e.maxX),
                 std::max(b.maxY, e.maxY)};
        }
        return b;
    }

    void Offset(std::vector<KerfFeature>& features)
    {
        const std::size_t count = m_contours.size();
        std::vector<SegBox> boxes;
        boxes.reserve(count);
        for (const Contour& c : m_contours)
            boxes.push_back(BoxOfLoop(c.segs));
        for (std::size_t i = 0; i < count; ++i) {
            Contour& c = m_contours[i];
            // Reached from ChooseEntries, which passes a kerf of zero. Nesting and the side to
            // keep play no part then.
            if (m_half <= 0) {
                c.offset = Unchanged(c.segs);
                FindEntry(c);
                if (m_chooseEntries && c.arrivesFrom)
                    ChooseEntry(c);
                continue;
            }
            // Contours may share a vertex, where inside and outside are undecided, so the middle
            // of a segment is tested. One point speaks for the whole contour as long as contours
            // do not cross.
            const PointF probe = PointAt(c.segs[0], 0.5);
            std::size_t depth = 0;
            for (std::size_t j = 0; j < count; ++j) {
                const SegBox& b = boxes[j];
                if (j != i && probe.X >= b.minX && probe.X <= b.maxX && probe.Y >= b.minY && probe.Y <= b.maxY &&
                    Inside(m_contours[j].segs, probe))
                    ++depth;
            }
            const bool outward = (depth % 2 == 0) == (m_keep == KeepSide::Outer);
            // With a kerf of 0.3 and Outer kept, a counter-clockwise contour at depth 0 goes
            // outward: left is -0.15, and the right of its travel is outside. A clockwise one at
            // depth 1 goes inward, and left is -0.15 again, since the right of its travel is
            // inside.
            const bool ccw = LoopArea(c.segs) > 0;
            // The offset to the left of the direction of travel.
            const double left = (outward ? -m_half : m_half) * (ccw ? 1 : -1);
            const KerfFeature::Kind narrow =
                m_keep == KeepSide::Outer ? KerfFeature::Kind::Slot : KerfFeature::Kind::Web;
            const std::size_t before = features.size();
            c.offset = OffsetLoop(c.segs, left, narrow, features);
            if (c.offset.loops.empty()) {
                // Gone as a whole: what made it go is no news.
                features.resize(before);
                features.push_back(VanishFeature(c.segs));
                // The drawn contour stands in, so there is at least one loop; FindEntry and
                // EmitSub rely on that without checking.
                c.offset = Unchanged(c.segs);
            }
            FindEntry(c);
        }
        if (m_half > 0 && count > 1)
            ReportCrossingWires(features);
    }

    // Two contours closer than the kerf: their wires cross. The narrow
    // place is reported once, with the gap between the drawn contours.
    void ReportCrossingWires(std::vector<KerfFeature>& features) const
    {
        // Points into the offsets of m_contours, which must not change while pieces is in use.
        struct Piece {
            const Seg* seg;
            std::size_t contour;
            SegBox box;
        };
        std::vector<Piece> pieces;
        for (std::size_t c = 0; c < m_contours.size(); ++c)
            for (const std::vector<Seg>& loop : m_contours[c].offset.loops)
                for (const Seg& s : loop)
                    pieces.push_back({&s, c, BoxOf(s)});
        std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.box.minX < b.box.minX; });
        const KerfFeature::Kind narrow = m_keep == KeepSide::Outer ? KerfFeature::Kind::Slot : KerfFeature::Kind::Web;
        const double kerf = 2 * m_half;
        std::vector<Crossing> found;
        for (std::size_t a = 0; a < pieces.size(); ++a) {
            // The pieces are sorted by left edge, so the first one that begins beyond this box
            // ends the search.
            for (std::size_t b = a + 1; b < pieces.size() && pieces[b].box.minX <= pieces[a].box.maxX; ++b) {
                // Two pieces of one contour are skipped: OffsetLoop has already looked for its
                // narrow places.
                if (pieces[a].contour == pieces[b].contour || pieces[b].box.minY > pieces[a].box.maxY ||
                    pieces[b].box.maxY < pieces[a].box.minY)
                    continue;
                found.clear();
                Intersect(*pieces[a].seg, *pieces[b].seg, found);
                for (const Crossing& x : found) {
                    // The gap is measured between the drawn points nearest the crossing, not
                    // between the wires, which touch here.
                    const PointF qa = Nearest(m_contours[pieces[a].contour].segs, x.at);
                    const PointF qb = Nearest(m_contours[pieces[b].contour].segs, x.at);
                    const PointF at = Scale(0.5, Add(qa, qb));
                    const double width = Len(Sub(qa, qb));
                    // Overlapping wires cross more than once. A crossing within a kerf of a known
                    // place of this kind adds nothing, and the first width stands.
                    const bool known = std::any_of(features.begin(), features.end(), [&](const KerfFeature& f) {
                        return f.kind == narrow && Len(Sub(f.at, at)) < kerf;
                    });
                    if (!known)
                        features.push_back({narrow, at, width});
                }
            }
        }
    }

    // Needs at least one segment. It hides the function of the same name for a single segment,
    // hence the qualified call inside.
    static PointF Nearest(const std::vector<Seg>& segs, PointF p)
    {
        PointF best = segs[0].a;
        double dist = std::numeric_limits<double>::infinity();
        for (const Seg& s : segs) {
            const PointF q = PointAt(s, kerf::Nearest(s, p));
            if (const double d = Len(Sub(q, p)); d < dist) {
                dist = d;
                best = q;
            }
        }
        return best;
    }

    static void FindEntry(Contour& c)
    {
        const LoopOffset& o = c.offset;
        // The offset may have parted into several loops; the one nearest the first vertex's anchor
        // is entered first.
        c.primary = o.loops.size() == 1 ? 0 : NearestLoop(o.loops, o.anchors[0]);
        c.entry = ProjectOnto(o.loops, o.anchors[0], c.primary);
    }

    // The drawn contour entered at its best vertex near the channel's start.
    static void ChooseEntry(Contour& c)
    {
        std::vector<PointF> vertices;
        vertices.reserve(c.segs.size());
        for (const Seg& s : c.segs)
            vertices.push_back(s.a);
        const std::size_t v = ChooseEntryVertex(vertices, *c.arrivesFrom, 0);
        // Valid only for an unchanged offset, whose single loop is segs itself, so that vertex v
        // is the start of segment v.
        c.entry = {0, v, 0};
    }

    static LoopOffset Unchanged(const std::vector<Seg>& segs)
    {
        LoopOffset o;
        o.loops.push_back(segs);
        for (const Seg& s : segs)
            o.anchors.push_back(s.a);
        return o;
    }

    static KerfFeature VanishFeature(const std::vector<Seg>& segs)
    {
        const SegBox b = BoxOfLoop(segs);
        return {KerfFeature::Kind::Vanishes,
                {(b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2},
                std::max(b.maxX - b.minX, b.maxY - b.minY)};
    }

    // Where the wire enters a contour: the offset point of its first vertex.
    PointF EntryOf(const Node& n) const
    {
        const Contour& c = m_contours[n.contour_index];
        return PointOn(c.offset.loops, c.entry);
    }

    // Drops segments with practically no length, so callers can push a connecting line without
    // asking whether there is a gap.
    static void Push(std::vector<ContourElement>& out, const Seg& s, bool link)
    {
        if (Length(s) <= 1e-9)
            return;
        ContourElement e = ToElement(s);
        e.link = link;
        out.push_back(e);
    }

    // Lines are drawn anew from w to their target, so both ends follow a moved contour. A lead
    // drawn to (10, 0) before a contour entered at (10, 0.15) ends at (10, 0.15), and the next
    // line starts there.
    void EmitItems(const Node& node, PointF& w, std::optional<PointF> endTarget, std::vector<ContourElement>& out)
    {
        for (std::size_t i = 0; i < node.items.size(); ++i) {
            const Item& it = node.items[i];
            if (it.sub) {
                EmitSub(m_nodes[it.node], w, out);
                continue;
            }
            const ContourElement& e = it.e;
            PointF target = e.to;
            if (i + 1 < node.items.size() && node.items[i + 1].sub && m_nodes[node.items[i + 1].node].contour)
                target = EntryOf(m_nodes[node.items[i + 1].node]);
            else if (i + 1 == node.items.size() && endTarget)
                target = *endTarget;
            if (!e.arc) {
                Push(out, LineSeg(w, target, -1), e.link);
            } else {
                // An arc cannot be bent to new ends without changing its shape. It stays as drawn,
                // and short lines bridge the gaps before and after it.
                Push(out, LineSeg(w, e.from, -1), e.link);
                ContourElement copy = e;
                if (Length(FromElement(e, -1)) > 1e-9)
                    out.push_back(copy);
                Push(out, LineSeg(e.to, target, -1), e.link);
            }
            w = target;
        }
    }

    void EmitSub(const Node& node, PointF& w, std::vector<ContourElement>& out)
    {
        if (!node.contour) {
            // A channel out and back must end where it left the wire, which may be a point on an
            // offset instead of the drawn one.
            const PointF back = w;
            EmitItems(node, w, back, out);
            return;
        }
        const Contour& c = m_contours[node.contour_index];
        const LoopOffset& o = c.offset;
        const std::size_t primary = c.primary;
        const LoopPos entry = c.entry;
        const PointF e = PointOn(o.loops, entry);
        // Usually nothing, as EmitItems has already aimed the lead at this entry; it counts when
        // the contour is reached in another way.
        Push(out, LineSeg(w, e, -1), true);
        w = e;
        // The stretches hanging at vertices, by their place along the wire.
        struct Stop {
            LoopPos pos;
            std::size_t item;
        };
        std::vector<Stop> stops, atEnd;
        std::size_t sub = 0;
        for (std::size_t i = 0; i < node.items.size(); ++i) {
            if (!node.items[i].sub)
                continue;
            // Counts subs in the same order as MakeContourIfClosed did, so both loops must walk
            // the items alike.
            const std::size_t vertex = c.vertexOfItem[sub++];
            // These hang at the entry itself and are done before the contour is cut.
            if (vertex == 0) {
                EmitSub(m_nodes[node.items[i].node], w, out);
                w = e;
            } else if (vertex >= c.segs.size()) {
                atEnd.push_back({entry, i});
            } else {
                // Any loop may be hit: where the offset has parted, the stretch goes to the loop
                // nearest its anchor.
                stops.push_back({ProjectOnto(o.loops, o.anchors[vertex], std::nullopt), i});
            }
        }
        for (std::size_t l = 0; l < o.loops.size(); ++l) {
            LoopPos start = l == primary ? entry : LoopPos{l, 0, 0};
            std::vector<Stop> here;
            for (const Stop& s : stops)
                if (s.pos.loop == l)
                    here.push_back(s);
            // Ordered by the way ahead of start, not by segment number. With four segments and a
            // start at segment 3, t 0.5, a stop at segment 0, t 0.25 counts 1.25 and one at
            // segment 3, t 0.2 counts 4.2.
            std::sort(here.begin(), here.end(), [&](const Stop& a, const Stop& b) {
                return AlongLoop(o.loops[l].size(), start, a.pos) < AlongLoop(o.loops[l].size(), start, b.pos);
            });
            // The further loops are reached from the entry by a link and left by the same way
            // back, so the wire ends at e.
            if (l != primary)
                Push(out, LineSeg(e, PointOn(o.loops, start), -1), true);
            LoopPos from = start;
            for (const Stop& s : here) {
                AppendAlong(o.loops[l], from, s.pos, out);
                PointF at = PointOn(o.loops, s.pos);
                EmitSub(m_nodes[node.items[s.item].node], at, out);
                from = s.pos;
            }
            // Without stops, from still equals start, and whole makes that the full loop instead
            // of nothing. A stop right at start gives an empty stretch above and leaves the full
            // loop to this call.
            AppendAlong(o.loops[l], from, start, out, true);
            if (l != primary)
                Push(out, LineSeg(PointOn(o.loops, start), e, -1), true);
        }
        for (const Stop& s : atEnd) {
            PointF at = e;
            EmitSub(m_nodes[node.items[s.item].node], at, out);
        }
        w = e;
    }

    double m_half;
    KeepSide m_keep;
    bool m_chooseEntries;
    std::vector<Node> m_nodes;
    std::vector<Contour> m_contours;
};

}  // namespace

KerfPath CompensateKerf(const std::vector<ContourElement>& path, double kerf, KeepSide keep)
{
    // Written as a negation so that NaN is caught along with zero and negative values. The path
    // comes back as it is, with no features reported.
    if (!(kerf > 0) || !std::isfinite(kerf)) {
        KerfPath p;
        p.elements = path;
        return p;
    }
    return Compensation(kerf, keep).Run(path);
}

std::vector<ContourElement> ChooseEntries(const std::vector<ContourElement>& path)
{
    // The side to keep is never read at a kerf of zero. A contour with no element leading to it
    // keeps its first vertex as entry.
    return Compensation(0, KeepSide::Outer, true).Run(path).elements;
}

// Positive for counter-clockwise travel, negative for clockwise, zero for an empty loop. That the
// elements close is taken for granted.
double ContourArea(const std::vector<ContourElement>& loop)
{
    std::vector<Seg> segs;
    segs.reserve(loop.size());
    for (const ContourElement& e : loop)
        segs.push_back(FromElement(e, -1));
    return LoopArea(segs);
}

}  // namespace ruma::script
