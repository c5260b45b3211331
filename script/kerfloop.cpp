#include "script/kerfloop.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ruma::script::kerf {

namespace {

constexpr double kPi = std::numbers::pi;
// Closer than this, two points of the wire are the same point.
constexpr double kSame = 1e-9;

PointF LeftNormal(PointF t) { return {-t.Y, t.X}; }

// The raw offset: every segment moved, round joins at convex corners,
// neighbours cut where they meet at concave ones. Loops that the move turns
// inside out are still in it.
struct RawOffset {
    std::vector<Seg> segs;
    std::vector<PointF> anchors;
};

RawOffset MoveSegments(const std::vector<Seg>& segs, double left, std::vector<KerfFeature>& features)
{
    const double d = std::abs(left);
    const std::size_t m = segs.size();
    std::vector<Seg> moved(m);
    for (std::size_t i = 0; i < m; ++i) {
        const Seg& s = segs[i];
        if (!s.arc) {
            const PointF n = Scale(left, LeftNormal(StartTangent(s)));
            moved[i] = LineSeg(Add(s.a, n), Add(s.b, n), static_cast<int>(i));
            continue;
        }
        // Left of a counter-clockwise arc is its centre.
        const double toCentre = s.sw > 0 ? left : -left;
        // One report for a circle drawn in pieces.
        if (toCentre > 0 && s.r < d - 1e-9 &&
            (i == 0 || !segs[i - 1].arc || Len(Sub(segs[i - 1].c, s.c)) > 1e-9 || segs[i - 1].r != s.r))
            features.push_back({KerfFeature::Kind::SmallRadius, PointAt(s, 0.5), s.r});
        const double r = s.r - toCentre;
        if (r > kSame)
            moved[i] = ArcSeg(s.c, r, s.a0, s.sw, static_cast<int>(i));
        else if (r < -kSame)
            moved[i] = ArcSeg(s.c, -r, s.a0 + kPi, s.sw, static_cast<int>(i));  // inside out; taken away later
        else
            moved[i] = ArcSeg(s.c, kSame, s.a0, s.sw, static_cast<int>(i));
    }

    RawOffset raw;
    raw.anchors.resize(m);
    std::vector<std::optional<Seg>> joins(m);
    for (std::size_t i = 0; i < m; ++i) {
        const std::size_t j = (i + 1) % m;
        const PointF v = segs[i].b;
        const PointF t1 = EndTangent(segs[i]), t2 = StartTangent(segs[j]);
        const PointF p1 = moved[i].b, p2 = moved[j].a;
        if (Len(Sub(p1, p2)) < kSame) {
            raw.anchors[j] = p1;
            continue;
        }
        const double cross = Cross(t1, t2);
        const bool reverse = std::abs(cross) < 1e-9 && Dot(t1, t2) < 0;
        if (cross * left < 0 || reverse) {
            // Convex: the wire goes round the corner at half the kerf.
            const PointF u1 = Sub(p1, v), u2 = Sub(p2, v);
            double sweep = std::atan2(Cross(u1, u2), Dot(u1, u2));
            const double sense = left > 0 ? -1 : 1;
            if (sweep * sense < 0 || (reverse && std::abs(sweep) < kPi / 2))
                sweep += sense * 2 * kPi;
            Seg join = ArcSeg(v, d, std::atan2(u1.Y, u1.X), sweep, static_cast<int>(i));
            join.a = p1;
            join.b = p2;
            raw.anchors[j] = PointAt(join, 0.5);
            joins[i] = join;
            continue;
        }
        if (std::abs(cross) >= 1e-9) {
            // Concave: both end where they meet, the meeting nearest the corner.
            std::vector<PointF> meet;
            IntersectCarriers(moved[i], moved[j], meet);
            const PointF* best = nullptr;
            for (const PointF& x : meet)
                if (!best || Len(Sub(x, v)) < Len(Sub(*best, v)))
                    best = &x;
            if (best && Len(Sub(*best, v)) < 1e3 * d) {
                const PointF x = *best;
                TrimEnd(moved[i], x);
                TrimStart(moved[j], x);
                raw.anchors[j] = x;
                continue;
            }
        }
        joins[i] = LineSeg(p1, p2, static_cast<int>(i));
        raw.anchors[j] = p1;
    }
    raw.segs.reserve(2 * m);
    for (std::size_t i = 0; i < m; ++i) {
        raw.segs.push_back(moved[i]);
        if (joins[i])
            raw.segs.push_back(*joins[i]);
    }
    return raw;
}

double DistanceToContour(const std::vector<Seg>& segs, PointF p)
{
    double best = std::numeric_limits<double>::infinity();
    for (const Seg& s : segs)
        best = std::min(best, DistanceTo(s, p));
    return best;
}

struct Event {
    std::size_t seg;
    double t;
    std::size_t crossing;
};

// How many segment ends the way forward from `from` to `to` passes, round a
// loop of n segments: n when `to` lies behind `from` on the same segment,
// so that the way goes all round.
std::size_t SegmentsBetween(std::size_t n, const Event& from, const Event& to)
{
    const std::size_t span = (to.seg + n - from.seg) % n;
    return span == 0 && to.t <= from.t ? n : span;
}

// Every place where the raw offset crosses itself, two events each.
std::vector<Event> SelfCrossings(const std::vector<Seg>& raw)
{
    const std::size_t n = raw.size();
    std::vector<SegBox> boxes(n);
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) {
        boxes[i] = BoxOf(raw[i]);
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return boxes[a].minX < boxes[b].minX; });
    std::vector<Event> events;
    std::vector<Crossing> found;
    std::size_t crossing = 0;
    constexpr double slack = 1e-9;
    for (std::size_t a = 0; a < n; ++a) {
        const std::size_t i = order[a];
        for (std::size_t b = a + 1; b < n && boxes[order[b]].minX <= boxes[i].maxX + slack; ++b) {
            const std::size_t j = order[b];
            if (boxes[j].minY > boxes[i].maxY + slack || boxes[j].maxY < boxes[i].minY - slack)
                continue;
            found.clear();
            Intersect(raw[i], raw[j], found);
            for (const Crossing& c : found) {
                // Neighbours meet at their shared end; that is no crossing.
                const bool iThenJ = j == (i + 1) % n, jThenI = i == (j + 1) % n;
                if (iThenJ && Len(Sub(c.at, raw[i].b)) < 1e-7 && Len(Sub(c.at, raw[j].a)) < 1e-7)
                    continue;
                if (jThenI && Len(Sub(c.at, raw[j].b)) < 1e-7 && Len(Sub(c.at, raw[i].a)) < 1e-7)
                    continue;
                // A crossing at a joint is found with both segments there; it
                // is kept once, at the start of the later one.
                auto place = [&](std::size_t s, double t) {
                    return t >= 1 - 1e-12 ? Event{(s + 1) % n, 0.0, crossing} : Event{s, t, crossing};
                };
                const Event e1 = place(i, c.t1), e2 = place(j, c.t2);
                if (e1.seg == e2.seg && std::abs(e1.t - e2.t) < 1e-12)
                    continue;
                const bool twice = std::any_of(events.begin(), events.end(), [&](const Event& e) {
                    return e.seg == e1.seg && std::abs(e.t - e1.t) < 1e-12 &&
                           std::any_of(events.begin(), events.end(), [&](const Event& f) {
                               return f.crossing == e.crossing && &f != &e && f.seg == e2.seg &&
                                      std::abs(f.t - e2.t) < 1e-12;
                           });
                });
                if (twice)
                    continue;
                events.push_back(e1);
                events.push_back(e2);
                ++crossing;
            }
        }
    }
    return events;
}

// A point in the middle of the raw offset between two events.
PointF MiddleBetween(const std::vector<Seg>& raw, const Event& from, const Event& to)
{
    const std::size_t n = raw.size();
    const std::size_t span = SegmentsBetween(n, from, to);
    if (span == 0)
        return PointAt(raw[from.seg], (from.t + to.t) / 2);
    if (span == 1) {
        // The longer of the two parts holds the middle.
        const double l1 = (1 - from.t) * Length(raw[from.seg]), l2 = to.t * Length(raw[to.seg]);
        return l1 >= l2 ? PointAt(raw[from.seg], (1 + from.t) / 2) : PointAt(raw[to.seg], to.t / 2);
    }
    return PointAt(raw[(from.seg + span / 2) % n], 0.5);
}

double PieceLength(const std::vector<Seg>& raw, const Event& from, const Event& to)
{
    const std::size_t n = raw.size();
    const std::size_t span = SegmentsBetween(n, from, to);
    if (span == 0)
        return (to.t - from.t) * Length(raw[from.seg]);
    double l = (1 - from.t) * Length(raw[from.seg]) + to.t * Length(raw[to.seg]);
    for (std::size_t k = 1; k < span; ++k)
        l += Length(raw[(from.seg + k) % n]);
    return l;
}

// Calls push with the parts of the loop from (s0, t0) forward to (s1, t1);
// with whole, equal positions give the whole loop, else nothing.
template <class Push>
void Walk(const std::vector<Seg>& loop, std::size_t s0, double t0, std::size_t s1, double t1, bool whole, Push push)
{
    const std::size_t n = loop.size();
    std::size_t s = s0;
    double t = t0;
    for (std::size_t steps = 0; steps <= n + 1; ++steps) {
        const bool first = steps == 0;
        if (s == s1 && t1 >= t && !(first && whole && t1 <= t + 1e-12)) {
            if (t1 > t)
                push(Clip(loop[s], t, t1));
            return;
        }
        if (t < 1)
            push(Clip(loop[s], t, 1));
        s = (s + 1) % n;
        t = 0;
    }
}

void AppendPiece(const std::vector<Seg>& raw, const Event& from, const Event& to, std::vector<Seg>& out)
{
    Walk(raw, from.seg, from.t, to.seg, to.t, true, [&](const Seg& s) {
        if (Length(s) > 1e-12)
            out.push_back(s);
    });
}

// How wide the waste is at a point of a drawn element: the ray from it into
// the waste to the next wall that faces it. Infinity where none does.
double WasteWidth(const std::vector<Seg>& segs, const Seg& source, double t, double left, PointF& centre)
{
    const PointF q = PointAt(source, t);
    PointF n = Scale(left > 0 ? 1 : -1, LeftNormal(TangentAt(source, t)));
    double width = std::numeric_limits<double>::infinity();
    std::vector<double> hits;
    for (const Seg& s : segs) {
        hits.clear();
        RayHits(s, q, n, hits);
        for (double h : hits) {
            if (!(h > 1e-6 && h < width))
                continue;
            const PointF wall = Scale(left > 0 ? 1 : -1, LeftNormal(TangentAt(s, Nearest(s, Add(q, Scale(h, n))))));
            if (Dot(wall, n) < -0.5)
                width = h;
        }
    }
    centre = Add(q, Scale(width / 2, n));
    return width;
}

// A piece of the raw offset that was taken away: where it came from a
// place of the waste narrower than the kerf, that place is reported.
void ReportNarrow(const std::vector<Seg>& segs, const std::vector<Seg>& raw, const Event& from, const Event& to,
                  double left, KerfFeature::Kind narrow, std::vector<KerfFeature>& features)
{
    const std::size_t n = raw.size();
    const std::size_t span = SegmentsBetween(n, from, to);
    // A few dozen looks along the piece are enough to find the narrowest.
    const std::size_t stride = std::max<std::size_t>(1, (span + 1) / 48);
    double best = std::numeric_limits<double>::infinity();
    PointF at;
    for (std::size_t k = 0; k <= span; k += stride) {
        const Seg& r = raw[(from.seg + k) % n];
        if (r.source < 0)
            continue;
        const Seg& source = segs[static_cast<std::size_t>(r.source)];
        for (double t : {0.25, 0.5, 0.75}) {
            PointF centre;
            const double w = WasteWidth(segs, source, Nearest(source, PointAt(r, t)), left, centre);
            if (w < best) {
                best = w;
                at = centre;
            }
        }
    }
    const double kerf = 2 * std::abs(left);
    if (!(best < kerf - 1e-6))
        return;
    for (KerfFeature& f : features)
        if (f.kind == narrow && Len(Sub(f.at, at)) < kerf) {
            f.size = std::min(f.size, best);
            return;
        }
    features.push_back({narrow, at, best});
}

}  // namespace

LoopOffset OffsetLoop(const std::vector<Seg>& segs, double left, KerfFeature::Kind narrow,
                      std::vector<KerfFeature>& features)
{
    LoopOffset out;
    const double d = std::abs(left);
    RawOffset raw = MoveSegments(segs, left, features);
    raw.segs.erase(std::remove_if(raw.segs.begin(), raw.segs.end(), [](const Seg& s) { return Length(s) <= 1e-12; }),
                   raw.segs.end());
    out.anchors = std::move(raw.anchors);
    if (raw.segs.empty())
        return out;
    const double tol = 1e-6 + 1e-6 * d;
    auto valid = [&](PointF p) { return DistanceToContour(segs, p) >= d - tol; };

    std::vector<Event> events = SelfCrossings(raw.segs);
    if (events.empty()) {
        const std::size_t n = raw.segs.size();
        for (std::size_t k : {std::size_t{0}, n / 3, 2 * n / 3})
            if (!valid(PointAt(raw.segs[k], 0.5)))
                return out;
        out.loops.push_back(std::move(raw.segs));
        return out;
    }
    std::vector<std::size_t> order(events.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return events[a].seg != events[b].seg ? events[a].seg < events[b].seg : events[a].t < events[b].t;
    });
    std::vector<Event> sorted(events.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        sorted[i] = events[order[i]];
    const std::size_t count = sorted.size();
    // partner[k]: the other event of the same crossing.
    std::vector<std::size_t> partner(count), firstOf(count, count);
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t& f = firstOf[sorted[k].crossing];
        if (f == count) {
            f = k;
        } else {
            partner[k] = f;
            partner[f] = k;
        }
    }
    // Piece k runs from event k to event k + 1.
    std::vector<char> keep(count);
    for (std::size_t k = 0; k < count; ++k) {
        const Event& a = sorted[k];
        const Event& b = sorted[(k + 1) % count];
        const PointF mid = MiddleBetween(raw.segs, a, b);
        keep[k] = valid(mid);
        if (!keep[k] && PieceLength(raw.segs, a, b) > 1e-6)
            ReportNarrow(segs, raw.segs, a, b, left, narrow, features);
    }
    std::vector<char> used(count);
    for (std::size_t k0 = 0; k0 < count; ++k0) {
        if (!keep[k0] || used[k0])
            continue;
        std::vector<Seg> loop;
        std::size_t k = k0;
        bool closed = false;
        for (std::size_t guard = 0; guard <= count; ++guard) {
            used[k] = 1;
            const std::size_t end = (k + 1) % count;
            AppendPiece(raw.segs, sorted[k], sorted[end], loop);
            // At a crossing the wire goes on along the other branch if it is kept.
            const std::size_t across = partner[end];
            std::size_t next = keep[across] ? across : end;
            if (next == k0) {
                closed = true;
                break;
            }
            if (!keep[next] || used[next])
                break;
            k = next;
        }
        if (!closed || loop.empty())
            continue;
        double area = 0, length = 0;
        for (const Seg& s : loop) {
            area += 0.5 * Cross(s.a, s.b) + BulgeArea(s);
            length += Length(s);
        }
        if (std::abs(area) > 1e-9 * length * length + 1e-9)
            out.loops.push_back(std::move(loop));
    }
    return out;
}

LoopPos ProjectOnto(const std::vector<std::vector<Seg>>& loops, PointF p, std::optional<std::size_t> loop)
{
    LoopPos best;
    double bestDist = std::numeric_limits<double>::infinity();
    for (std::size_t l = 0; l < loops.size(); ++l) {
        if (loop && *loop != l)
            continue;
        for (std::size_t s = 0; s < loops[l].size(); ++s) {
            const double t = Nearest(loops[l][s], p);
            const double dist = Len(Sub(PointAt(loops[l][s], t), p));
            if (dist < bestDist - 1e-12) {
                bestDist = dist;
                best = {l, s, t};
            }
        }
    }
    return best;
}

std::size_t NearestLoop(const std::vector<std::vector<Seg>>& loops, PointF p)
{
    return ProjectOnto(loops, p, std::nullopt).loop;
}

PointF PointOn(const std::vector<std::vector<Seg>>& loops, LoopPos pos)
{
    const Seg& s = loops[pos.loop][pos.seg];
    if (pos.t <= 0)
        return s.a;
    if (pos.t >= 1)
        return s.b;
    return PointAt(s, pos.t);
}

double AlongLoop(std::size_t n, LoopPos start, LoopPos p)
{
    std::size_t d = (p.seg + n - start.seg) % n;
    if (d == 0 && p.t < start.t)
        d = n;
    return static_cast<double>(d) + p.t;
}

void AppendAlong(const std::vector<Seg>& loop, LoopPos from, LoopPos to, std::vector<ContourElement>& out, bool whole)
{
    Walk(loop, from.seg, from.t, to.seg, to.t, whole, [&](const Seg& s) {
        if (Length(s) > kSame)
            out.push_back(ToElement(s));
    });
}

}  // namespace ruma::script::kerf
