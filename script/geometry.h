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
    bool ccw = true;     // the arc p1 -> p2 -> p3 runs counter-clockwise
    double sweep = 0;    // degrees; the chord length for collinear points
    double radius = 0;   // kInfinite for collinear points
    PointF centre;
};
ArcInfo ArcThroughPoints(PointF p1, PointF p2, PointF p3);
double ArcLength(double radius, double sweep);
// End offset of a turtle arc; dir 1 turns left, -1 right.
PointF ArcOffset(int dir, double radius, double sweep, double heading);

bool OnSegment(PointI a, PointI b, PointI c);
bool OnArc(PointI pt, PointI start, PointI via, PointI centre, PointI end);
PointI SnapDirection(PointI a, PointI p);

}  // namespace ruma::script
