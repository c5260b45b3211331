#include "drawingview.h"

#include <cmath>

namespace ruma::drawing {

double RoundHalfEven(double x)
{
    if (!std::isfinite(x))
        return x;
    return std::nearbyint(x);  // the default rounding mode rounds half to even
}

double DrawingView::PixelToModelX(std::int32_t px) const
{
    return Snap(px / Zoom() / (ScaleX != 0 ? ScaleX : 1) + ScrollX);
}

double DrawingView::PixelToModelY(std::int32_t py) const
{
    return Snap((double(Height) - py) / Zoom() / (ScaleY != 0 ? ScaleY : 1) + ScrollY);
}

double DrawingView::EffectiveSnap() const
{
    // One pixel's model size. Below one pixel per millimetre the whole
    // pixels per millimetre are 0; the pixel itself is then the step.
    const double whole = std::trunc(Zoom());
    const double t = whole >= 1 ? 1.0 / whole : 1.0 / Zoom();
    if (SnapDistance != 0 && t < SnapDistance)
        return SnapDistance;
    return RoundHalfEven(100 * t) / 100;
}

double DrawingView::Snap(double v) const
{
    const double step = EffectiveSnap();
    if (step == 0)
        return v;
    return step * RoundHalfEven(v / step);
}

std::int32_t DrawingView::SnapPixelX(std::int32_t px) const
{
    if (EffectiveSnap() == 0)
        return px;
    return ModelToPixelX(PixelToModelX(px));
}

std::int32_t DrawingView::SnapPixelY(std::int32_t py) const
{
    if (EffectiveSnap() == 0)
        return py;
    return ModelToPixelY(PixelToModelY(py));
}

}  // namespace ruma::drawing
