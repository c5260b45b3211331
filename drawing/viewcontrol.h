// The drawing window's view rules without a window: fitting and stepping the
// zoom, the scroll ranges, the ruler ticks, the grid and
// the direction arrow, all in the drawing area's pixels.
#pragma once
#include "drawing/drawingview.h"

#include <array>
#include <optional>
#include <vector>

namespace ruma::drawing {

// Zoom steps the view factor runs through: from the whole working area
// (1) in steps of 1.25 up to 16 times that.
inline constexpr double kMinViewFactor = 1;
inline constexpr double kMaxViewFactor = 16;
inline constexpr double kZoomStep = 1.25;

// Pixels per millimetre that show the whole working area, times the factor.
double FitZoom(int boxWidth, int boxHeight, int machineWidth, int machineHeight, double viewFactor);

// One zoom step in or out: factor and scale change together, the scroll
// positions stay. False when the factor is already at its end.
bool ZoomIn(double& viewFactor, double& zoomScale);
bool ZoomOut(double& viewFactor, double& zoomScale);
inline bool CanZoomIn(double viewFactor) { return viewFactor < kMaxViewFactor; }
inline bool CanZoomOut(double viewFactor) { return viewFactor > kMinViewFactor; }

struct ScrollPosition {
    int x = 0, y = 0;  // model mm at the left and the bottom edge
    bool operator==(const ScrollPosition&) const = default;
};
// The scroll positions that keep the model point under the pixel where it
// is when the view takes the new scale, within 0..max.
ScrollPosition ScrollKeepingPixel(const DrawingView& before, double newScale, script::PointI pixel, int maxX, int maxY);
// The model point under a pixel without snapping, and the scroll positions
// that put a model point under a pixel (within 0..max). A series of wheel
// steps keeps its first point, so that the whole millimetres the scroll
// positions move by do not add up.
script::PointF ModelUnderPixel(const DrawingView& view, script::PointI pixel);
ScrollPosition ScrollPlacing(script::PointF model, script::PointI pixel, double scale, int height, int maxX, int maxY);

// The view factor and scroll positions that show the extents (mm) filling
// the drawing area with a margin, centred; never below the whole working
// area nor beyond the largest factor.
struct FittedView {
    double viewFactor = 1;
    ScrollPosition scroll;
};
FittedView FitExtents(double minX, double minY, double maxX, double maxY, int boxWidth, int boxHeight, int machineWidth,
                      int machineHeight);

// Direct mode's factor from the main window's zoom number (3, 2, 1 or 0 for
// the zoom settings 0.125, 0.25, 0.5 and 1.0): the nearest zoom step, so
// that zooming in and out stays on the steps; 0 would show nothing.
double ViewFactorForDirect(int zoom);

// Scroll bar maximum for a working-area extent (mm) in a drawing area of
// the given pixels: 1 when the whole extent fits (within a millimetre).
int ScrollMaximum(int machineMm, int boxPixels, double zoomScale);

// A ruler tick: where (pixel along the ruler), how long (pixels from the
// ruler's edge next to the drawing) and the millimetre label, -1 for none.
struct RulerTick {
    int pos = 0;
    int length = 0;
    int label = -1;
};
// Ticks of the horizontal and vertical ruler over 0..extent mm (at least
// 400 and 300 mm), one per position, the longest where several fall
// together. Labels stand as far apart as the zoom leaves room for them.
std::vector<RulerTick> RulerTicksX(const DrawingView& view, int extentMm = 400);
std::vector<RulerTick> RulerTicksY(const DrawingView& view, int extentMm = 300);

// Where a label of the given size starts along a ruler of the given length:
// just past its tick, or before it where it would run off the end; nothing
// where it fits neither way (the ruler's end is where the scroll arrow is).
std::optional<int> LabelStart(int tickPos, int labelSize, int rulerLength);

// Grid positions along one axis: spacing, 2 x spacing, ... up to the
// extent's multiple of the spacing (k = 1 .. Round(extent / spacing)).
std::vector<double> GridPositions(int extentMm, double spacing);

// The direction arrow at a pixel for a heading (degrees, counter-clockwise,
// pixel Y downwards): tip 9 pixels ahead, base corners 15 pixels back from
// the tip and 6 to either side. Order: tip, corner 1, corner 2.
std::array<script::PointI, 3> DirectionArrow(script::PointI at, double heading);

}  // namespace ruma::drawing
