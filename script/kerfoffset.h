// The wire path of a cut with kerf compensation: every closed contour of a
// path moved by half the kerf towards the waste, so that the part keeps its
// drawn size. Lines move parallel, arcs keep their centre, convex corners
// get a round join of half the kerf, concave corners are cut where the moved
// elements meet, and loops the offset turns inside out are taken away.
// Channels and open stretches stay; they are joined to the moved contour.
// What the wire cannot make is reported, never changed. Standard library
// only.
#pragma once
#include "script/contourpath.h"

#include <vector>

namespace ruma::script {

// Which side of the drawn contours is the part. Outer: the material inside
// the outer contours and outside their holes (by even-odd nesting); the
// wire runs outside the outer contours and inside the holes. Inner: the
// other way round.
enum class KeepSide { Outer, Inner };

struct KerfFeature {
    enum class Kind {
        Slot,         // waste narrower than the kerf (size: its width)
        Web,          // material the waste side lies in narrower than the kerf (size: its width)
        SmallRadius,  // an inside radius below half the kerf (size: the radius)
        Vanishes,     // a contour that the offset takes away (size: its larger extent); cut as drawn
    };
    Kind kind = Kind::Slot;
    PointF at;
    double size = 0;
};

struct KerfPath {
    std::vector<ContourElement> elements;  // from the path's start, as the wire goes
    std::vector<KerfFeature> features;
    int contours = 0;  // closed contours found and offset
};

// The path moved for the kerf (mm). A kerf of 0 or less gives the path as
// it is. Closed contours are stretches that return to their own start;
// a stretch that goes back the way it came (a channel) is none.
KerfPath CompensateKerf(const std::vector<ContourElement>& path, double kerf, KeepSide keep = KeepSide::Outer);

// The path with each closed contour that a channel or lead reaches entered
// at its best place near the channel's start (contourentry.h: a concave
// corner, else a convex one, else a straight), the channel moved there; the
// contours themselves and everything else stay as drawn.
std::vector<ContourElement> ChooseEntries(const std::vector<ContourElement>& path);

// The signed area of a closed run of elements (counter-clockwise > 0), arcs
// with their bulge.
double ContourArea(const std::vector<ContourElement>& loop);

}  // namespace ruma::script
