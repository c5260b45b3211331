// Where the wire enters a closed outline: a concave corner hides the mark
// of the entry best, a convex corner next, then a straight; the middle of a
// curve last. Shared by the lettering and the import through LinkOutlines,
// and by the entry choice on a drawn program. Standard library only.
#pragma once
#include "script/geometry.h"

#include <cstddef>
#include <vector>

namespace ruma::script {

// In the order of preference.
enum class VertexKind { ConcaveCorner, ConvexCorner, Straight, Curve };

// How a closed outline (its vertices in the order cut) turns at vertex i:
// a corner where the direction changes by 30 degrees or more, concave where
// it turns against the outline's own sense; a straight where it goes on
// without a turn.
VertexKind KindOfVertex(const std::vector<PointF>& outline, std::size_t i);

// The vertex to enter the outline at, coming from point `from` whose
// nearest vertex is `nearest`: of the vertices little farther from `from`
// than that one, the best kind, on a straight the longest one, then the
// nearest; a channel to it must not cross the outline. `other`, when given,
// is an outline the channel must not cross either (the one it comes from).
std::size_t ChooseEntryVertex(const std::vector<PointF>& outline, PointF from, std::size_t nearest,
                              const std::vector<PointF>* other = nullptr);

}  // namespace ruma::script
