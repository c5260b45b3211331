/*
 * Formats numbers for the coordinate display and measures lines, arcs and joints. Lengths and
 * radii are taken between points first rounded to hundredths.
 */
#include "coordinatepanel.h"

#include "script/geometry.h"

#include <cmath>
#include <cstdio>

namespace ruma::drawing {

using namespace ruma::script;

namespace {
double Hundredths(double v) { return std::round(v * 100) / 100; }
}  // namespace

std::string PanelNumber(double v)
{
    if (!std::isfinite(v))
        v = 0;
    // One decimal, halves away from zero as the display's number format does.
    double r = std::round(std::fabs(v) * 10) / 10;
    // The sign is judged after rounding, so -0.04 shows as "000,0" without a minus.
    const bool negative = v < 0 && r != 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", r);
    std::string s = buf;
    for (char& c : s)
        if (c == '.')
            c = ',';
    if (!negative) {
        if (r < 100)
            s.insert(0, std::string(s.size() < 5 ? 5 - s.size() : 0, '0'));
    } else {
        s.insert(0, "-");
        if (r < 10)
            s.insert(0, " ");
    }
    // Larger values lose their tail: 1234.5 shows as "1234,".
    return s.substr(0, 5);
}

double PanelLineLength(PointF start, PointF end)
{
    return Distance({Hundredths(start.X), Hundredths(start.Y)}, {Hundredths(end.X), Hundredths(end.Y)});
}

double PanelArcRadius(PointF start, PointF centre)
{
    return DistanceTol({Hundredths(start.X), Hundredths(start.Y)}, Hundredths(centre.X), Hundredths(centre.Y));
}

double PanelJointAngle(PointF startI, PointF joint, PointF endNext)
{
    double a = std::fabs(DirectionOf(joint, startI) - DirectionOf(joint, endNext));
    // Directions of 350 and 10 degrees differ by 340, which is a joint angle of 20.
    if (a > 180)
        a = 360 - a;
    return a;
}

}  // namespace ruma::drawing
