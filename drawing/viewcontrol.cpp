/*
 * Converts between model millimetres, with Y upwards from the bottom edge, and drawing-area
 * pixels, with Y downwards from the top. The scale in pixels per millimetre is the fit of the
 * whole working area times a view factor, and the zoom functions keep these two in step. The
 * scroll functions work out which whole millimetre stands at the left and bottom edges, and the
 * rulers, grid and arrow are computed as plain positions for a caller to paint. No state is held
 * here; results go back by value or through the reference parameters.
 */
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
    // The tighter side decides: 800 x 600 pixels for 400 x 200 mm gives min(2, 3) = 2 pixels per
    // millimetre.
    return std::min(boxWidth / w, boxHeight / h) * viewFactor;
}

bool ZoomIn(double& viewFactor, double& zoomScale)
{
    if (!CanZoomIn(viewFactor))
        return false;
    const double next = std::min(viewFactor * kZoomStep, kMaxViewFactor);
    // The scale grows by the step really taken, not by kZoomStep, because the last step is cut
    // short: from about 14.55 the factor goes to 16, not 18.19.
    zoomScale *= next / viewFactor;
    viewFactor = next;
    return true;
}

bool ZoomOut(double& viewFactor, double& zoomScale)
{
    if (!CanZoomOut(viewFactor))
        return false;
    // Steps that do not reach 1 exactly end on it: the working area fits.
    double next = viewFactor / kZoomStep;
    // The small tolerance catches a division that lands a hair above 1, which would otherwise
    // leave one more zoom step without visible effect.
    if (next < kMinViewFactor * 1.0001)
        next = kMinViewFactor;
    zoomScale *= next / viewFactor;
    viewFactor = next;
    return true;
}

script::PointF ModelUnderPixel(const DrawingView& view, script::PointI pixel)
{
    const double z = view.Zoom();
    // With height 600, scale 2 and ScrollY 10, pixel Y 100 lies 500 pixels above the bottom edge,
    // so the model Y is 250 + 10 = 260.
    return {pixel.X / z + view.ScrollX, (view.Height - pixel.Y) / z + view.ScrollY};
}

// Solves ModelUnderPixel for the scroll positions. Rounding to whole millimetres can shift the
// point by up to half a millimetre, and the limits can shift it further.
ScrollPosition ScrollPlacing(script::PointF model, script::PointI pixel, double scale, int height, int maxX, int maxY)
{
    const double z = scale > 0 ? scale : 1;
    auto clamp = [](double v, int max) {
        // std::clamp needs its upper bound not below the lower one, so a negative maximum counts
        // as 0.
        return static_cast<int>(std::clamp<double>(std::round(v), 0, std::max(max, 0)));
    };
    return {clamp(model.X - pixel.X / z, maxX), clamp(model.Y - (height - pixel.Y) / z, maxY)};
}

ScrollPosition ScrollKeepingPixel(const DrawingView& before, double newScale, script::PointI pixel, int maxX, int maxY)
{
    // The point is read at the old scale before the new one is applied; the height is taken to be
    // the same in both views.
    return ScrollPlacing(ModelUnderPixel(before, pixel), pixel, newScale, before.Height, maxX, maxY);
}

FittedView FitExtents(double minX, double minY, double maxX, double maxY, int boxWidth, int boxHeight, int machineWidth,
                      int machineHeight)
{
    FittedView v;
    const double fit = FitZoom(boxWidth, boxHeight, machineWidth, machineHeight, 1);
    // A tenth of the larger side round about, at least 5 mm.
    const double margin = std::max(5.0, 0.1 * std::max(maxX - minX, maxY - minY));
    const double w = std::max(maxX - minX + 2 * margin, 1.0), h = std::max(maxY - minY + 2 * margin, 1.0);
    const double wanted = std::min(boxWidth / w, boxHeight / h);
    // Dividing by fit turns pixels per millimetre into a view factor. Extents of 100..300 by
    // 100..200 mm get a margin of 20, so an 800 x 600 box wants 800 / 240 = 3.33; with a fit of 2
    // the factor is 1.67.
    v.viewFactor = std::isfinite(wanted) && fit > 0 ? std::clamp(wanted / fit, kMinViewFactor, kMaxViewFactor) : 1;
    const double z = fit * v.viewFactor;
    const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    const int sx = ScrollMaximum(machineWidth, boxWidth, z), sy = ScrollMaximum(machineHeight, boxHeight, z);
    auto clamp = [](double mm, int max) { return static_cast<int>(std::clamp<double>(std::round(mm), 0, max)); };
    // ScrollMaximum answers 1 when the extent fits, which would allow a needless scroll of 1 mm,
    // so that case is held at 0 here.
    v.scroll = {clamp(cx - boxWidth / z / 2, sx > 1 ? sx : 0), clamp(cy - boxHeight / z / 2, sy > 1 ? sy : 0)};
    return v;
}

double ViewFactorForDirect(int zoom)
{
    // Numbers above 3 count as 3, and those below 2, negative ones included, show the whole
    // working area.
    if (zoom >= 3)
        return 4;
    if (zoom == 2)
        return 2;
    return 1;
}

int ScrollMaximum(int machineMm, int boxPixels, double zoomScale)
{
    const double z = zoomScale > 0 ? zoomScale : 1;
    // What the box cannot show at once: 400 mm in 800 pixels at scale 4 leaves 400 - 200 = 200 mm
    // to scroll.
    const long long max = machineMm - std::llround(boxPixels / z);
    return max < 2 ? 1 : static_cast<int>(std::min<long long>(max, 1000000000));
}

namespace {

// Ticks of one ruler: long ones with labels, as far apart as a label needs
// room (at least 30 pixels), 10 mm ticks while they stand 4 pixels apart,
// and millimetres once a millimetre is at least two pixels wide. Only the
// part in view and a little beyond it.
template <typename ToPixel>
std::vector<RulerTick> Ticks(int extent, int big, double zoom, int firstMm, int lastMm, ToPixel toPixel)
{
    constexpr int kLabelSteps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000};
    int labelStep = kLabelSteps[std::size(kLabelSteps) - 1];
    for (int s : kLabelSteps)
        if (s * zoom >= 30) {
            // The first step wide enough wins: at zoom 2, 10 mm gives only 20 pixels, so labels
            // stand 20 mm apart. If none is wide enough, the largest step stays.
            labelStep = s;
            break;
        }
    const int from = std::clamp(firstMm, 0, extent), to = std::clamp(lastMm, 0, extent);
    std::map<int, RulerTick> at;  // by millimetre
    auto put = [&](int mm, int length, bool label) {
        RulerTick& t = at[mm];
        // A longer tick replaces a shorter one at the same millimetre, whatever the order of the
        // passes below; the label is set independently of the length.
        if (length > t.length) {
            t.length = length;
            t.pos = toPixel(mm);
        }
        if (label)
            t.label = mm;
    };
    if (zoom >= 2)
        for (int mm = from; mm <= to; ++mm)
            put(mm, mm % 5 == 0 ? 7 : 4, false);
    if (10 * zoom >= 4)
        for (int mm = from - from % 10; mm <= to; mm += 10)
            put(mm, 10, false);
    const int half = labelStep >= 2 ? labelStep / 2 : 0;
    // Starts on the multiple at or below the first millimetre, so labels stay on round numbers
    // while scrolling and one just outside the view is still produced.
    for (int mm = from - from % labelStep; mm <= to; mm += labelStep) {
        put(mm, big, true);
        if (half > 0 && mm + half <= to && half * zoom >= 4)
            put(mm + half, 14, false);
    }
    std::vector<RulerTick> out;
    out.reserve(at.size());
    for (auto& [mm, t] : at)
        out.push_back(t);
    return out;
}

}  // namespace

std::vector<RulerTick> RulerTicksX(const DrawingView& view, int extentMm)
{
    const double z = view.Zoom();
    const int extent = std::max(extentMm, 400);
    // The view knows no width: as far as the widest window reaches.
    constexpr double kWidestWindow = 8000;
    // The cap at 1e8 keeps the conversion to int in range when the zoom is tiny.
    const int first = view.ScrollX - 1,
              last = view.ScrollX + static_cast<int>(std::min(std::ceil(kWidestWindow / z), 1e8));
    return Ticks(extent, 19, z, first, last, [&](int mm) { return view.ModelToPixelX(mm); });
}

std::vector<RulerTick> RulerTicksY(const DrawingView& view, int extentMm)
{
    const double z = view.Zoom();
    const int extent = std::max(extentMm, 300);
    const int first = view.ScrollY - 1,
              last = view.ScrollY + static_cast<int>(std::min(std::ceil(view.Height / z), 1e8));
    return Ticks(extent, 20, z, first, last, [&](int mm) { return view.ModelToPixelY(mm); });
}

std::optional<int> LabelStart(int tickPos, int labelSize, int rulerLength)
{
    // On a ruler of 400 with a label of 20, a tick at 100 gives 103; at 390 the label would end at
    // 413, so it goes before the tick, at 367.
    if (tickPos + 3 >= 0 && tickPos + 3 + labelSize <= rulerLength)
        return tickPos + 3;
    if (tickPos - 3 - labelSize >= 0 && tickPos - 3 <= rulerLength)
        return tickPos - 3 - labelSize;
    return std::nullopt;
}

std::vector<double> GridPositions(int extentMm, double spacing)
{
    std::vector<double> out;
    // Written as a negation so that NaN is turned away along with zero and negative spacings.
    if (!(spacing > 0))
        return out;
    const long long n = std::llround(RoundHalfEven(extentMm / spacing));
    out.reserve(static_cast<size_t>(std::clamp<long long>(n, 0, 100000)));
    // Rounding the count can put the last line past the extent: 400 mm at 150 gives 3 lines, the
    // last at 450. Multiplying by k avoids the error a running sum would gather.
    for (long long k = 1; k <= n && k <= 100000; ++k)
        out.push_back(static_cast<double>(k) * spacing);
    return out;
}

std::array<script::PointI, 3> DirectionArrow(script::PointI at, double heading)
{
    const double r = heading * M_PI / 180;
    const double dx = std::cos(r), dy = -std::sin(r);  // pixel Y runs downwards
    const double tipX = at.X + 9 * dx, tipY = at.Y + 9 * dy;
    // Heading 0 at (100, 100) puts the tip at (109, 100) and the corners at (94, 106) and (94,
    // 94), so the given pixel lies inside the arrow.
    const double baseX = tipX - 15 * dx, baseY = tipY - 15 * dy;
    // Perpendicular to the heading.
    const double px = -dy, py = dx;
    auto pt = [](double x, double y) { return script::PointI{PixelRound(x), PixelRound(y)}; };
    return {pt(tipX, tipY), pt(baseX + 6 * px, baseY + 6 * py), pt(baseX - 6 * px, baseY - 6 * py)};
}

}  // namespace ruma::drawing
