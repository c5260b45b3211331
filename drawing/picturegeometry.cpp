/*
 * Converts between the picture's mm offset, its own pixels and the screen, with the picture's
 * bottom edge as the vertical reference throughout.
 */
#include "drawing/picturegeometry.h"

#include "drawing/drawingview.h"

#include <algorithm>
#include <cmath>

namespace ruma::drawing {

PixelRect PictureTarget(PictureOffset offset, int width, int height, const PictureViewParams& view)
{
    // An offset of 10 mm scrolled by 4 at zoom 2 gives u = 12 pixels.
    const double u = (offset.x - view.scrollX) * view.zoomScale;
    const double v = view.zoomScale * (view.scrollY + offset.y);
    PixelRect r;
    r.left = PixelRound(u);
    r.right = PixelRound(u + width * view.viewFactor);
    r.top = PixelRound(view.height - height * view.viewFactor + v);
    r.bottom = PixelRound(view.height + v);
    return r;
}

PictureOffset PanOffset(PictureOffset before, int pressX, int pressY, int x, int y, double zoomScale)
{
    // A zoom of 0 or worse cannot turn pixels into mm: the picture stays.
    if (!(zoomScale > 0) || !std::isfinite(zoomScale))
        return before;
    return {PixelRound((x - pressX) / zoomScale), PixelRound((y - pressY) / zoomScale)};
}

PixelRect CropSource(int x1, int y1, int x2, int y2, int boxHeight, int pictureHeight)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    // In a box of 400 rows a 300-row picture starts at row 100, so y1 = 150 is picture row 50.
    // Nothing is clamped: a corner above the picture gives a negative top.
    const int top = y1 - (boxHeight - pictureHeight);
    return {x1, top, x2, top + (y2 - y1)};
}

}  // namespace ruma::drawing
