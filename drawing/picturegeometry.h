// Where the background picture lies on the paint box, how a drag moves it
// and which of its pixels a crop rectangle keeps. Pixels, with Y downwards.
#pragma once
#include <cstdint>

namespace ruma::drawing {

struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const PixelRect&) const = default;
};

// The picture's place in mm: X to the right, Y downwards on the screen;
// (0, 0) puts its bottom-left corner on the model origin.
struct PictureOffset {
    std::int32_t x = 0, y = 0;
    bool operator==(const PictureOffset&) const = default;
};

struct PictureViewParams {
    double zoomScale = 1;   // pixels per mm
    double viewFactor = 1;  // one picture pixel covers this many screen pixels
    int scrollX = 0, scrollY = 0;
    int height = 0;  // the row of the model origin (paint box height)
};

// The rectangle the picture is stretched onto.
PixelRect PictureTarget(PictureOffset offset, int width, int height, const PictureViewParams& view);

// A drag from press to the pointer sets the offset afresh (it is measured
// from the press, not added to the offset before).
PictureOffset PanOffset(PictureOffset before, int pressX, int pressY, int x, int y, double zoomScale);

// The picture's pixels under a crop rectangle drawn with the picture shown
// one to one at the paint box's bottom left: the corners in any order; an
// empty result (width or height 0) keeps nothing. boxHeight is the row the
// picture's bottom lies on.
PixelRect CropSource(int x1, int y1, int x2, int y2, int boxHeight, int pictureHeight);

}  // namespace ruma::drawing
