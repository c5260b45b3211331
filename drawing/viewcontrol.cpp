#include "viewcontrol.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace ruma::drawing {

double FitZoom(int boxWidth, int boxHeight, int machineWidth, int machineHeight, double viewFactor)
{
    // A working area of no size would give an endless scale; one millimetre
    // stands in for it.
    const double w = std::max(machineWidth, 1), h = std::max(machineHeight, 1);
    return std::min(boxWidth / w, boxHeight / h) * viewFactor;
}

bool ZoomIn(double& viewFactor, double& zoomScale)
{
    if (!CanZoomIn(viewFactor))
        return false;
    viewFactor *= 2;
    zoomScale *= 2;
    return true;
}

bool ZoomOut(double& viewFactor, double& zoomScale)
{
    if (!CanZoomOut(viewFactor))
        return false;
    viewFactor /= 2;
    zoomScale /= 2;
    return true;
}

double ViewFactorForDirect(int zoom)
{
    if (zoom >= 3)
        return 4;
    if (zoom == 2)
        return 2;
    return 1;
}

int ScrollMaximum(int machineMm, int boxPixels, double zoomScale)
{
    const double z = zoomScale > 0 ? zoomScale : 1;
    const long long max = machineMm - std::llround(boxPixels / z);
    return max < 2 ? 1 : static_cast<int>(std::min<long long>(max, 1000000000));
}

namespace {

// Ticks of one ruler: big ones with labels at every 100 mm, middle ones
// with labels between them, 10 mm ticks, and millimetres once a millimetre
// is at least two pixels wide.
template <typename ToPixel>
std::vector<RulerTick> Ticks(int extent, int big, int step10Last, double zoom, ToPixel toPixel)
{
    std::map<int, RulerTick> at;  // by millimetre
    auto put = [&](int mm, int length, bool label) {
        RulerTick& t = at[mm];
        if (length > t.length) {
            t.length = length;
            t.pos = toPixel(mm);
        }
        if (label)
            t.label = mm;
    };
    if (zoom >= 2)
        for (int mm = 0; mm <= extent; ++mm)
            put(mm, mm % 5 == 0 ? 7 : 4, false);
    for (int mm = 0; mm <= step10Last; mm += 10)
        put(mm, 10, false);
    for (int mm = 50; mm < extent; mm += 100)
        put(mm, 14, true);
    for (int mm = 0; mm <= extent; mm += 100)
        put(mm, big, true);
    std::vector<RulerTick> out;
    out.reserve(at.size());
    for (auto& [mm, t] : at)
        out.push_back(t);
    return out;
}

}  // namespace

std::vector<RulerTick> RulerTicksX(const DrawingView& view)
{
    return Ticks(400, 19, 390, view.Zoom(), [&](int mm) { return view.ModelToPixelX(mm); });
}

std::vector<RulerTick> RulerTicksY(const DrawingView& view)
{
    return Ticks(300, 20, 290, view.Zoom(), [&](int mm) { return view.ModelToPixelY(mm); });
}

std::vector<double> GridPositions(int extentMm, double spacing)
{
    std::vector<double> out;
    if (!(spacing > 0))
        return out;
    const long long n = std::llround(RoundHalfEven(extentMm / spacing));
    out.reserve(static_cast<size_t>(std::clamp<long long>(n, 0, 100000)));
    for (long long k = 1; k <= n && k <= 100000; ++k)
        out.push_back(static_cast<double>(k) * spacing);
    return out;
}

std::array<script::PointI, 3> DirectionArrow(script::PointI at, double heading)
{
    const double r = heading * M_PI / 180;
    const double dx = std::cos(r), dy = -std::sin(r);  // pixel Y runs downwards
    const double tipX = at.X + 9 * dx, tipY = at.Y + 9 * dy;
    const double baseX = tipX - 15 * dx, baseY = tipY - 15 * dy;
    // Perpendicular to the heading.
    const double px = -dy, py = dx;
    auto pt = [](double x, double y) { return script::PointI{PixelRound(x), PixelRound(y)}; };
    return {pt(tipX, tipY), pt(baseX + 6 * px, baseY + 6 * py), pt(baseX - 6 * px, baseY - 6 * py)};
}

}  // namespace ruma::drawing
