/*
 * Computes the corners of a block's three visible faces and the points of its two dimension lines.
 * The extents become whole millimetres, one scale is chosen so that the block and its depth fit
 * between the margins, and the other points follow from the front face's edges. Nothing is stored,
 * so equal arguments give equal figures.
 */
#include "drawing/dimensionsfigure.h"

#include <cmath>

namespace ruma::drawing {

using script::PointF;

namespace {

constexpr double kLeft = 50, kTop = 40;  // the front face's top left corner
// Pixels, not millimetres: the dimension lines keep their distance at any scale.
constexpr double kExtension = 21, kOffset = 11;
constexpr double kDepthMm = 5;

// An arrowhead with its tip at tip, pointing along (ux, uy).
std::array<PointF, 3> Arrow(PointF tip, double ux, double uy)
{
    // (ux, uy) must have length 1. A tip at (100, 200) pointing along (1, 0) gives a base at (84,
    // 200) and corners at (84, 203) and (84, 197).
    const PointF base{tip.X - ux * kArrowLength, tip.Y - uy * kArrowLength};
    return {tip, PointF{base.X - uy * kArrowHalfWidth, base.Y + ux * kArrowHalfWidth},
            PointF{base.X + uy * kArrowHalfWidth, base.Y - ux * kArrowHalfWidth}};
}

std::string Label(int mm) { return " " + std::to_string(mm) + " mm "; }

// A number that a run could not give (a far-off drawing) is kept small
// enough for the picture's arithmetic.
int WholeMm(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::lround(std::fmax(-1e6, std::fmin(1e6, v))));
}

}  // namespace

DimensionsFigure ComputeDimensionsFigure(double maxX, double maxY, int boxWidth, int boxHeight)
{
    DimensionsFigure f;
    f.width = WholeMm(maxX + 20);
    f.height = WholeMm(maxY + 20);
    const double a = boxWidth - 60, b = boxHeight - 80;
    const double w5 = f.width + kDepthMm, h5 = f.height + kDepthMm;
    // Without room or a positive size the scale stays 0, and all faces shrink to the point (50,
    // 40).
    if (a > 0 && b > 0 && w5 > 0 && h5 > 0)
        f.scale = a / b >= w5 / h5 ? b / h5 : a / w5;
    const double s = f.scale;
    const double right = kLeft + f.width * s, bottom = kTop + f.height * s, depth = kDepthMm * s;

    f.front = {PointF{kLeft, kTop}, PointF{right, kTop}, PointF{right, bottom}, PointF{kLeft, bottom}};
    f.top = {PointF{kLeft + depth, kTop - depth}, PointF{right + depth, kTop - depth}, PointF{right, kTop},
             PointF{kLeft, kTop}};
    f.side = {PointF{right, kTop}, PointF{right + depth, kTop - depth}, PointF{right + depth, bottom - depth},
              PointF{right, bottom}};

    DimensionLine& w = f.widthLine;
    w.extension1 = {PointF{kLeft, bottom}, PointF{kLeft, bottom + kExtension}};
    w.extension2 = {PointF{right, bottom}, PointF{right, bottom + kExtension}};
    w.from = {kLeft, bottom + kOffset};
    w.to = {right, bottom + kOffset};
    // Both arrows point outwards, with their tips on the extension lines.
    w.arrow1 = Arrow(w.from, -1, 0);
    w.arrow2 = Arrow(w.to, 1, 0);
    w.label = Label(f.width);
    w.labelCentre = {(kLeft + right) / 2, bottom + kOffset};

    DimensionLine& h = f.heightLine;
    h.extension1 = {PointF{kLeft, kTop}, PointF{kLeft - kExtension, kTop}};
    h.extension2 = {PointF{kLeft, bottom}, PointF{kLeft - kExtension, bottom}};
    h.from = {kLeft - kOffset, kTop};
    h.to = {kLeft - kOffset, bottom};
    h.arrow1 = Arrow(h.from, 0, -1);
    h.arrow2 = Arrow(h.to, 0, 1);
    h.label = Label(f.height);
    h.labelCentre = {kLeft - kOffset, (kTop + bottom) / 2};
    h.vertical = true;
    return f;
}

}  // namespace ruma::drawing
