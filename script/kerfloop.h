// The offset of one closed contour for the kerf, and walking along the
// result. Standard library only.
#pragma once
#include "script/kerfoffset.h"
#include "script/kerfsegment.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace ruma::script::kerf {

struct LoopOffset {
    // The wire's closed loops; more than one where the offset parts the
    // contour, none where it takes it away.
    std::vector<std::vector<Seg>> loops;
    // For each vertex of the contour the point of the offset that answers
    // it (the middle of a round join, the meeting point at a concave corner).
    std::vector<PointF> anchors;
};

// segs: a closed contour, each segment ending where the next begins. left:
// how far the wire goes to the left of the direction of travel (negative:
// to the right). Narrow places found are reported as `narrow`, inside radii
// that the wire cannot make as small radii.
LoopOffset OffsetLoop(const std::vector<Seg>& segs, double left, KerfFeature::Kind narrow,
                      std::vector<KerfFeature>& features);

struct LoopPos {
    std::size_t loop = 0, seg = 0;
    double t = 0;
};

// The point of the loops (or of one loop) nearest p.
LoopPos ProjectOnto(const std::vector<std::vector<Seg>>& loops, PointF p, std::optional<std::size_t> loop);
std::size_t NearestLoop(const std::vector<std::vector<Seg>>& loops, PointF p);
PointF PointOn(const std::vector<std::vector<Seg>>& loops, LoopPos pos);
// How far along a loop of n segments p comes after start, for sorting.
double AlongLoop(std::size_t n, LoopPos start, LoopPos p);
// The loop's segments from one position to another, going forward; with
// whole, equal positions give the whole loop.
void AppendAlong(const std::vector<Seg>& loop, LoopPos from, LoopPos to, std::vector<ContourElement>& out,
                 bool whole = false);

}  // namespace ruma::script::kerf
