// The drawing window's view rules without a window: fitting and stepping the
// zoom, the scroll ranges, the ruler ticks, the grid and
// the direction arrow, all in the drawing area's pixels.
#pragma once
#include "drawing/drawingview.h"

#include <array>
#include <vector>

namespace ruma::drawing {

// Zoom steps the view factor runs through.
inline constexpr double kMinViewFactor = 1;
inline constexpr double kMaxViewFactor = 4;

// Pixels per millimetre that show the whole working area, times the factor.
double FitZoom(int boxWidth, int boxHeight, int machineWidth, int machineHeight, double viewFactor);

// One zoom step in or out: factor and scale double or halve together, the
// scroll positions stay. False when the factor is already at its end.
bool ZoomIn(double& viewFactor, double& zoomScale);
bool ZoomOut(double& viewFactor, double& zoomScale);
inline bool CanZoomIn(double viewFactor) { return viewFactor < kMaxViewFactor; }
inline bool CanZoomOut(double viewFactor) { return viewFactor > kMinViewFactor; }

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
// Ticks of the horizontal (0..400 mm) and vertical (0..300 mm) ruler, one
// per position, the longest where several fall together.
std::vector<RulerTick> RulerTicksX(const DrawingView& view);
std::vector<RulerTick> RulerTicksY(const DrawingView& view);

// Grid positions along one axis: spacing, 2 x spacing, ... up to the
// extent's multiple of the spacing (k = 1 .. Round(extent / spacing)).
std::vector<double> GridPositions(int extentMm, double spacing);

// The direction arrow at a pixel for a heading (degrees, counter-clockwise,
// pixel Y downwards): tip 9 pixels ahead, base corners 15 pixels back from
// the tip and 6 to either side. Order: tip, corner 1, corner 2.
std::array<script::PointI, 3> DirectionArrow(script::PointI at, double heading);

}  // namespace ruma::drawing
