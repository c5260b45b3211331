// Lines and arcs as the kerf offset works on them: an arc is its centre,
// radius, start angle and signed sweep, so that an offset only changes the
// radius and a trim only the angles. Standard library only.
#pragma once
#include "script/contourpath.h"
#include "script/geometry.h"

#include <cmath>
#include <vector>

namespace ruma::script::kerf {

struct Seg {
    bool arc = false;
    PointF a, b;  // start and end
    // Arcs: centre, radius, start angle and sweep in radians (+ = counter-clockwise).
    PointF c;
    double r = 0, a0 = 0, sw = 0;
    int source = -1;  // the element of the drawn contour it comes from
};

inline PointF Add(PointF p, PointF q) { return {p.X + q.X, p.Y + q.Y}; }
inline PointF Sub(PointF p, PointF q) { return {p.X - q.X, p.Y - q.Y}; }
inline PointF Scale(double t, PointF p) { return {t * p.X, t * p.Y}; }
inline double Dot(PointF p, PointF q) { return p.X * q.X + p.Y * q.Y; }
inline double Cross(PointF p, PointF q) { return p.X * q.Y - p.Y * q.X; }
// Lengths of a drawing are far from where squaring them overflows.
inline double Len(PointF p) { return std::sqrt(p.X * p.X + p.Y * p.Y); }

// An arc's ends from its centre, radius and angles.
void SetArcEnds(Seg& s);
Seg LineSeg(PointF a, PointF b, int source);
Seg ArcSeg(PointF c, double r, double a0, double sw, int source);
// A contour element as a segment; an arc through three points on a line
// becomes the line.
Seg FromElement(const ContourElement& e, int source);
ContourElement ToElement(const Seg& s);

PointF PointAt(const Seg& s, double t);
// Unit tangent at the start and at the end.
PointF StartTangent(const Seg& s);
PointF EndTangent(const Seg& s);
PointF TangentAt(const Seg& s, double t);
double Length(const Seg& s);
// Area enclosed to the left of the chord a-b by an arc (signed), so that the
// shoelace sum of the chords plus these is a contour's area.
double BulgeArea(const Seg& s);
double DistanceTo(const Seg& s, PointF p);
// The parameter in [0, 1] of the point of s nearest p.
double Nearest(const Seg& s, PointF p);

// The part of s between parameters t0 < t1.
Seg Clip(const Seg& s, double t0, double t1);
// Moves the end (or the start) of s onto point x, which lies on s's line or
// circle, turning an arc by less than half a turn.
void TrimEnd(Seg& s, PointF x);
void TrimStart(Seg& s, PointF x);

struct Crossing {
    double t1, t2;
    PointF at;
};
// Where two segments cross, with their parameters.
void Intersect(const Seg& s1, const Seg& s2, std::vector<Crossing>& out);
// Where the line or circle of s1 meets that of s2 (lines without end).
void IntersectCarriers(const Seg& s1, const Seg& s2, std::vector<PointF>& out);

struct SegBox {
    double minX, minY, maxX, maxY;
};
SegBox BoxOf(const Seg& s);

// Crossings of a ray from p in direction dir (unit) with s: the distances.
void RayHits(const Seg& s, PointF p, PointF dir, std::vector<double>& out);

}  // namespace ruma::script::kerf
