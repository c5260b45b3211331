// Closed outlines turned into one continuous wire path: point runs fitted by
// lines and arcs within a tolerance, and every outline reached from the path
// so far by a straight channel that the wire leaves again the same way.
// Used by the lettering contour and the DXF/SVG import. Standard library only.
#pragma once
#include "script/geometry.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <vector>

namespace ruma::script {

// The grid that programs write numbers on ("0.###").
inline constexpr double kContourGrid = 0.001;

struct ContourElement {
    bool arc = false;
    PointF from, to;
    PointF via;  // arcs: a point on the arc between from and to
    // A cut-in lead or a channel between two outlines: the wire passes it
    // once in and once back out.
    bool link = false;
};

// The bounds of a fitted arc: flatter or longer arcs are not taken.
struct ArcLimits {
    double maxRadius = 10000;                                    // mm
    double maxLength = std::numeric_limits<double>::infinity();  // mm
};

// The distance from p to a line or arc element (its nearest end beyond an
// arc's sweep); infinity for an arc whose three points lie on a line.
double DistanceToElement(const ContourElement& e, PointF p);

// Points every step mm along a line or arc element, both ends included.
void SampleElement(const ContourElement& e, double step, const std::function<void(PointF)>& f);

// Lines and arcs from pts[from] to pts[to] that stay within tol of every
// point and of the straight pieces between them; appended to out. Points
// are expected on the program's grid.
void FitPoints(const std::vector<PointF>& pts, std::size_t from, std::size_t to, double tol,
               std::vector<ContourElement>& out, const ArcLimits& limits = {});

// Writes the outline's own elements from its vertex first to its vertex
// last, both counted along the loop (last may pass the end: last < first +
// size + 1). The wire arrives at and leaves from vertices only.
using EmitOutline =
    std::function<void(std::size_t outline, std::size_t first, std::size_t last, std::vector<ContourElement>& out)>;

inline constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

// One path from the origin through every outline and back: the outline with
// the vertex nearest the origin is entered first by a lead from the origin;
// every other one is reached by the shortest channel from those reached
// before (a tree of channels, so that no channel crosses an outline on the
// way) and left through it. outlines[i] are the vertices of outline i in
// the order the wire cuts them. parents, when not empty, names for each
// outline the one it lies in (kNoParent: none): an outline is then reached
// only from its parent or from outlines with the same parent, so a hole is
// reached from inside its outer contour.
// expected: room set aside for that many elements, so that a large path
// is not copied as it grows.
std::vector<ContourElement> LinkOutlines(const std::vector<std::vector<PointF>>& outlines, const EmitOutline& cut,
                                         const std::vector<std::size_t>& parents = {}, std::size_t expected = 0);

}  // namespace ruma::script
