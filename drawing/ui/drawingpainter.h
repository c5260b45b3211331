// Paints the drawing window's picture: grid, template, the program's path
// with its point marks and marked elements, the direction arrow, and the
// tools' overlay. Works on any QPainter in the drawing area's pixels.
#pragma once
#include "drawing/drawingmodel.h"
#include "drawing/drawingtools.h"

#include <QColor>
#include <QPainter>

namespace ruma::drawing {

// What a run shows, painted as it happens: straight moves, arcs and point
// marks in the pen's colour (red for marked elements).
class PathPainter : public script::TurtleObserver {
public:
    PathPainter(QPainter& painter, const DrawingView& view) : m_p(painter), m_view(view) {}

    bool showPoints = false;
    int pointSize = 3;
    void SetColour(const QColor& c, int width = 1);

    void MoveDrawn(const script::TDrawCommand& c, script::PointF from, script::PointF to) override;
    void ArcDrawn(const script::TDrawCommand& c, script::PointF centre, double radius, script::PointF from,
                  script::PointF to, int dir) override;
    void PointMarked(script::PointF p) override;
    void CoordinatesChanged(script::PointF, double) override {}

private:
    QPainter& m_p;
    const DrawingView& m_view;
};

// An outline in pixels: a line, or an arc around (CX, CY) from P1 to P2 in
// the sense of Dir. An arc too large to draw as one goes P1 -> P3 -> P2.
void PaintOutline(QPainter& p, const script::TCanvasLine& l);

// Silver lines or black dots at every grid position of the working area.
void PaintGrid(QPainter& p, const DrawingView& view, int machineWidth, int machineHeight, double spacing,
               bool checkered);

// Runs a program and paints it (the template: silver, pen width 2).
void PaintProgram(QPainter& p, const DrawingView& view, const script::TProg& program, const script::CommandTable& table,
                  const QColor& colour, int width);

// The drawing program as the model's element list holds it: every element
// executed again with drawing, marked ones red.
void PaintElements(QPainter& p, const DrawingModel& model, const QColor& colour, bool showPoints);

void PaintArrow(QPainter& p, script::PointI at, double heading);

// Rubber bands and previews (black, dashed), highlights (aqua), the red
// square of half side pointSize.
void PaintOverlay(QPainter& p, const ToolOverlay& overlay, int pointSize);

}  // namespace ruma::drawing
