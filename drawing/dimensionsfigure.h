// The picture of the workpiece dimensions dialog without a window: a block
// in oblique projection with its width and height dimensioned, in the
// pixels of the dialog's paint box (Y downwards).
#pragma once
#include "script/geometry.h"

#include <array>
#include <string>

namespace ruma::drawing {

struct DimensionLine {
    std::array<script::PointF, 2> extension1, extension2;  // 21 pixels from the block
    script::PointF from, to;                               // the dimension line, 11 pixels out
    std::array<script::PointF, 3> arrow1, arrow2;          // filled, tip first
    std::string label;                                     // " 140 mm "
    script::PointF labelCentre;
    bool vertical = false;  // the label is written turned by 90 degrees
};

struct DimensionsFigure {
    int width = 0, height = 0;                       // workpiece mm: the drawing plus 20 mm each way
    double scale = 0;                                // pixels per mm
    std::array<script::PointF, 4> front, top, side;  // faces, clockwise from the top left
    DimensionLine widthLine, heightLine;
};

inline constexpr int kArrowLength = 16;
inline constexpr int kArrowHalfWidth = 3;

// The figure for a drawing reaching (maxX, maxY) mm in a paint box of
// boxWidth × boxHeight pixels.
DimensionsFigure ComputeDimensionsFigure(double maxX, double maxY, int boxWidth, int boxHeight);

}  // namespace ruma::drawing
