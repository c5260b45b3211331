// Plane geometry shared by the interpreter, the drawing window and the cut:
// every consumer calls these so the same input gives the same numbers.
// Millimetres with Y upwards; headings in degrees, 0 = +X, counter-clockwise.
#pragma once
#include <cstdint>

namespace ruma::script {

struct PointF {
    double X = 0;
    double Y = 0;
    friend bool operator==(const PointF&, const PointF&) = default;
};

struct PointI {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const PointI&, const PointI&) = default;
};

// Stands for an infinite slope, radius or centre coordinate.
inline constexpr double kInfinite = 1e11;

// The drawing window's bounds of an arc (mm): the length of a new arc and
// the radius of one being dragged. Arcs made for programs stay within them.
inline constexpr double kMaxArcLength = 600;
inline constexpr double kMaxArcRadius = 1600;

double RadToDeg(double x);
double NormaliseAngle(double delta, double angle);
double AngleDiff(double a, double b);
double DirectionOf(PointF from, PointF to);
double DirectionOf(PointI from, PointI to);
PointF PolarOffset(double length, double heading);
PointI PolarOffsetRounded(double length, double heading);
double Distance(PointF p, PointF q);
double DistanceTol(PointF p, double x, double y);
std::int32_t RoundClamped(double x);
std::int32_t PixelDistance(PointI p, PointI q);
double Slope(PointF p, PointF q);
bool NotCollinear(PointF p1, PointF p2, PointF p3);
PointF CircleCentre(PointF p1, PointF p2, PointF p3);
bool TurnsClockwise(PointF p1, PointF p2, PointF p3);
bool TurnsClockwise(PointI p1, PointI p2, PointI p3);

struct ArcInfo {
    bool ccw = true;    // the arc p1 -> p2 -> p3 runs counter-clockwise
    double sweep = 0;   // degrees; the chord length for collinear points
    double radius = 0;  // kInfinite for collinear points
    PointF centre;
};
ArcInfo ArcThroughPoints(PointF p1, PointF p2, PointF p3);
double ArcLength(double radius, double sweep);
// End offset of a turtle arc; dir 1 turns left, -1 right.
PointF ArcOffset(int dir, double radius, double sweep, double heading);
// The angle a turtle arc turns, brought into range as ArcOffset does it: a
// sweep of 360 (or 720) is a whole circle back to the start.
double TurtleSweep(double sweep);

// A three-point arc whose end is its start (to the thousandth of a
// millimetre that programs are written with) is a whole circle: the via
// point lies opposite the start. It turns the way that goes on from the
// heading before it (counter-clockwise when both ways are alike).
bool ClosesOnItself(PointF start, PointF end);
struct CircleHalves {
    PointF centre;
    double radius = 0;
    int dir = 1;       // 1 counter-clockwise, -1 clockwise
    PointF firstVia;   // a quarter of the way round
    PointF opposite;   // end of the first half
    PointF secondVia;  // three quarters of the way round
};
CircleHalves HalvesOfCircle(PointF start, PointF opposite, double heading);

// The bounding box of an arc round centre that starts at the angle from
// (degrees) and turns counter-clockwise by sweep degrees (0..360): its ends
// and the points at 0, 90, 180 and 270 degrees that it passes.
struct Box {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};
Box ArcBox(PointF centre, double radius, double from, double sweep);

bool OnSegment(PointI a, PointI b, PointI c);
bool OnArc(PointI pt, PointI start, PointI via, PointI centre, PointI end);
PointI SnapDirection(PointI a, PointI p);

}  // namespace ruma::script
