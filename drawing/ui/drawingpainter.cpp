/*
 * Paints the parts of the drawing picture through a QPainter the caller supplies. PathPainter
 * observes an Interpreter: executing an element moves the turtle, and the turtle's moves, arcs and
 * marks come back as calls that convert model points to pixels through the view and draw them.
 * Arcs, whether from an observer call or a stored outline, end in PaintArc. The functions set the
 * painter's pen and do not restore it, so the order of the calls decides what lies on top and what
 * pen is left.
 */
#include "drawingpainter.h"

#include "drawing/viewcontrol.h"
#include "script/geometry.h"

#include <QPainterPath>
#include <cmath>
#include <vector>

namespace ruma::drawing {

using namespace ruma::script;

namespace {

// Beyond this many pixels from the window an arc's circle is no longer
// drawn as a circle (far too slow, and the part in view is nearly straight).
constexpr double kLargestArcPixels = 16000;

QPointF Px(PointI p) { return {double(p.X), double(p.Y)}; }

// Pixel rows grow downwards, so the Y difference is negated to get the counterclockwise degrees
// that Qt's path arcs expect. With the centre at (100, 100), the point (100, 50) above it gives
// atan2(50, 0) = 90. Results lie between -180 and 180.
double ScreenAngle(PointI centre, PointI p)
{
    return std::atan2(-(p.Y - centre.Y), double(p.X - centre.X)) * 180 / M_PI;
}

void PaintArc(QPainter& p, PointI centre, PointI from, PointI via, PointI to, int dir)
{
    // The radius comes from the start point alone; the end point contributes just its angle, so
    // the rounding of its pixels cannot distort the circle.
    const double r = std::round(std::hypot(double(from.X - centre.X), double(from.Y - centre.Y)));
    const double x1 = centre.X - r, y1 = centre.Y - r, x2 = centre.X + r + 1, y2 = centre.Y + r + 1;
    // Large circles count as well as distant ones. Around (0, 0) a radius of 3999 gives the sum
    // 15998 and is still an arc, while 4000 gives 16002 and becomes two straight lines.
    if (std::abs(x1 + x2) >= kLargestArcPixels || std::abs(y1 + y2) >= kLargestArcPixels ||
        std::abs(x1) + std::abs(y1) + std::abs(x2) + std::abs(y2) >= kLargestArcPixels) {
        p.drawLine(Px(from), Px(via));
        p.drawLine(Px(via), Px(to));
        return;
    }
    const double a1 = ScreenAngle(centre, from), a2 = ScreenAngle(centre, to);
    // Adding 720 keeps the argument of fmod positive, as the two angles differ by at most 360.
    // From 170 to -170 this gives fmod(380, 360) = 20 counterclockwise, or -340 for a negative
    // dir.
    double span = dir >= 0 ? std::fmod(a2 - a1 + 720, 360) : -std::fmod(a1 - a2 + 720, 360);
    if (span == 0)
        span = dir >= 0 ? 360 : -360;  // back to its start: the whole circle
    QPainterPath path;
    const QRectF box(centre.X - r, centre.Y - r, 2 * r, 2 * r);
    path.arcMoveTo(box, a1);
    path.arcTo(box, a1, span);
    p.drawPath(path);
}

}  // namespace

void PathPainter::SetColour(const QColor& c, int width)
{
    QPen pen(c, width);
    // Qt's default square cap would carry wide strokes beyond their end points.
    pen.setCapStyle(Qt::FlatCap);
    m_p.setPen(pen);
    m_p.setBrush(Qt::NoBrush);
}

void PathPainter::MoveDrawn(const TDrawCommand&, PointF from, PointF to)
{
    m_p.drawLine(Px(m_view.ModelToPixel(from)), Px(m_view.ModelToPixel(to)));
}

void PathPainter::ArcDrawn(const TDrawCommand& c, PointF centre, double, PointF from, PointF to, int dir)
{
    // An outline is already in pixels and is drawn as it stands, so it must have been built for
    // the view in use. Other arcs are converted here and have no via point: from is passed twice,
    // and a circle that is too large shrinks to its chord.
    if (c.Cmd == CmdBogen && c.Shape.Kind == ShapeArc) {
        PaintOutline(m_p, c.Shape);
        PointMarked({c.Arg3, c.Arg4});  // the via point is a point of the drawing too
        return;
    }
    const PointI cp = m_view.ModelToPixel(centre), fp = m_view.ModelToPixel(from), tp = m_view.ModelToPixel(to);
    PaintArc(m_p, cp, fp, fp, tp, dir);
}

void PathPainter::PointMarked(PointF p)
{
    if (!showPoints)
        return;
    // A one pixel pen draws a rectangle one pixel wider than its size, so the mark is centred:
    // pointSize 3 covers X - 3 to X + 3.
    const PointI c = m_view.ModelToPixel(p);
    m_p.drawRect(QRect(c.X - pointSize, c.Y - pointSize, 2 * pointSize, 2 * pointSize));
}

void PaintOutline(QPainter& p, const TCanvasLine& l)
{
    if (l.Kind == ShapeLine)
        p.drawLine(Px(l.P1), Px(l.P2));
    else if (l.Kind == ShapeArc)
        PaintArc(p, {l.CX, l.CY}, l.P1, l.P3, l.P2, l.Dir);
}

void PaintGrid(QPainter& p, const DrawingView& view, int machineWidth, int machineHeight, double spacing,
               bool checkered)
{
    // Written as a negation so that NaN is turned away along with zero and negative spacings.
    if (!(spacing > 0))
        return;
    const std::vector<double> xs = GridPositions(machineWidth, spacing), ys = GridPositions(machineHeight, spacing);
    if (checkered) {
        p.setPen(QPen(QColor(192, 192, 192), 1));
        const int left = view.ModelToPixelX(0), right = view.ModelToPixelX(machineWidth);
        const int bottom = view.ModelToPixelY(0), top = view.ModelToPixelY(machineHeight);
        for (double y : ys)
            p.drawLine(left, view.ModelToPixelY(y), right, view.ModelToPixelY(y));
        for (double x : xs)
            p.drawLine(view.ModelToPixelX(x), bottom, view.ModelToPixelX(x), top);
        return;
    }
    std::vector<QPoint> dots;
    dots.reserve(xs.size() * ys.size());
    for (double x : xs)
        for (double y : ys)
            dots.emplace_back(view.ModelToPixelX(x), view.ModelToPixelY(y));
    p.setPen(QPen(Qt::black, 1));
    p.drawPoints(dots.data(), static_cast<int>(dots.size()));
}

void PaintProgram(QPainter& p, const DrawingView& view, const TProg& program, const CommandTable& table,
                  const QColor& colour, int width)
{
    // A copy: a run moves the program's run position.
    TProg copy = program;
    Interpreter interp(view, table);
    PathPainter painter(p, view);
    painter.SetColour(colour, width);
    interp.RunSilently(copy);
    // The run above only builds the elements; they are drawn from a fresh
    // turtle exactly as the run took them.
    Interpreter shown(view, table);
    // Only this second interpreter has the observer, so the building run paints nothing.
    shown.SetObserver(&painter);
    for (TDrawCommand c : interp.Elements()) {
        // The outline starts where the turtle stands now, and ArcDrawn reads it during Execute, so
        // it has to be built first. Execute then moves the turtle to the start of the next
        // element.
        c.BuildOutline(shown.Turtle().Position, view);
        shown.Execute(c, true);
    }
}

void PaintElements(QPainter& p, const DrawingModel& model, const QColor& colour, bool showPoints)
{
    const DrawingView& view = model.View();
    Interpreter interp(view, model.Table());
    PathPainter painter(p, view);
    painter.showPoints = showPoints;
    painter.pointSize = view.PointSize;
    interp.SetObserver(&painter);
    const ElementList& list = model.Elements();
    const auto& marks = model.MarkList();
    size_t nextMark = 0;  // the mark list is ordered by index
    bool red = false;
    painter.SetColour(colour);
    for (size_t i = 0; i < list.size(); ++i) {
        // Both lists are walked once. With marks at 2 and 5, element 3 skips the first mark and
        // waits at the second, so 3 and 4 stay plain.
        while (nextMark < marks.size() && marks[nextMark].Index < static_cast<int>(i))
            ++nextMark;
        const bool marked = nextMark < marks.size() && marks[nextMark].Index == static_cast<int>(i);
        if (marked != red) {
            red = marked;
            painter.SetColour(red ? QColor(Qt::red) : colour);
        }
        // The element keeps its outline; the copy only moves the turtle.
        TDrawCommand c = list[i];
        interp.Execute(c, true);
    }
}

void PaintArrow(QPainter& p, PointI at, double heading)
{
    const auto a = DirectionArrow(at, heading);
    p.setPen(QPen(Qt::red, 1));
    p.drawLine(Px(a[0]), Px(a[1]));
    p.drawLine(Px(a[2]), Px(a[0]));
    p.setPen(QPen(Qt::red, 2));
    p.drawLine(Px(a[1]), Px(a[2]));
}

// Highlights come first, so bands and the square stay visible on top of them.
void PaintOverlay(QPainter& p, const ToolOverlay& overlay, int pointSize)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 170, 200), 2));
    for (const TCanvasLine& l : overlay.highlights)
        PaintOutline(p, l);
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    for (const TCanvasLine& l : overlay.bands)
        PaintOutline(p, l);
    if (overlay.square) {
        p.setPen(QPen(Qt::red, 1));
        const PointI c = overlay.squareAt;
        p.drawRect(QRect(c.X - pointSize, c.Y - pointSize, 2 * pointSize, 2 * pointSize));
    }
}

}  // namespace ruma::drawing
