// The drawing area's mapping between model millimetres and pixels, and the
// snapping of points taken from the pointer.
#pragma once
#include "script/drawcommand.h"

#include <cmath>

namespace ruma::drawing {

// Round half to even, as the view rounds pixels and snap steps.
double RoundHalfEven(double x);

// A pixel coordinate rounded half to even; far outside the int range it is
// held at +-2e9 like every other pixel, NaN gives 0.
inline std::int32_t PixelRound(double v)
{
    if (v > -2147483648.0 && v < 2147483647.0)
        return static_cast<std::int32_t>(std::nearbyint(v));
    return v != v ? 0 : v < 0 ? -2000000000 : 2000000000;
}

class DrawingView final : public script::ViewTransform {
public:
    double ZoomScale = 4;  // pixels per millimetre
    int ScrollX = 0;       // model mm at the left edge
    int ScrollY = 0;       // model mm at the bottom edge
    int Height = 800;      // paint box height in pixels
    double ScaleX = 1;     // the turtle's scales, 1 unless the program set them
    double ScaleY = 1;
    double SnapDistance = 0;  // mm; 0 = only the pixel grid
    int PointSize = 3;        // half side of a point mark, pixels

    std::int32_t ModelToPixelX(double x) const { return PixelRound((x - ScrollX) * Zoom()); }
    std::int32_t ModelToPixelY(double y) const { return PixelRound(Height - (y - ScrollY) * Zoom()); }
    script::PointI ModelToPixel(script::PointF p) const { return {ModelToPixelX(p.X), ModelToPixelY(p.Y)}; }
    // Snapped model point under a pixel.
    double PixelToModelX(std::int32_t px) const;
    double PixelToModelY(std::int32_t py) const;
    script::PointF PixelToModel(script::PointI p) const { return {PixelToModelX(p.X), PixelToModelY(p.Y)}; }

    // The snap step in mm: the snap distance when it is coarser than one
    // pixel, else one pixel's model size rounded to 0.01.
    double EffectiveSnap() const;
    double Snap(double v) const;
    std::int32_t SnapPixelX(std::int32_t px) const;
    std::int32_t SnapPixelY(std::int32_t py) const;
    script::PointI SnapPixel(script::PointI p) const { return {SnapPixelX(p.X), SnapPixelY(p.Y)}; }

    // A zoom of 0 (a view factor of 0) or worse maps every point onto one
    // pixel and back to no number at all; such a view works at 1 pixel per mm.
    double Zoom() const { return ZoomScale > 0 && ZoomScale < 1e9 ? ZoomScale : 1.0; }

    // Outlines of elements are built through this view.
    script::PointI ToPixel(script::PointF mm) const override { return ModelToPixel(mm); }
    script::PointF ToModel(script::PointI px) const override { return PixelToModel(px); }
};

}  // namespace ruma::drawing
