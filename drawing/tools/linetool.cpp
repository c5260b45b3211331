/*
 * Appends one straight line per press, drag and release, starting at the drawing's end. While the
 * button is held only the overlay, the edit text and the panel change. The release rounds the end
 * point, has the model check it, and then either appends the command or just notifies.
 */
#include "linetool.h"

#include <cmath>

namespace ruma::drawing {

using namespace ruma::script;

void LineTool::Press(const PointerEvent& e)
{
    m_ctx.started = true;
    m_ctx.anchor = m_ctx.TurtlePixel();
    m_bandStart = m_ctx.anchor;
    m_bandEnd = e.pos;
    m_ctx.overlay.Clear();
    m_ctx.overlay.bands.push_back(ToolContext::LineBand(m_bandStart, m_bandEnd));
    m_ctx.StartRun(Id());
    m_ctx.RefreshPanel(e.pos);
}

void LineTool::Move(const PointerEvent& e)
{
    if (!m_ctx.RunningBy(Id()))
        return;
    const DrawingView& v = m_ctx.model.View();
    m_bandEnd = v.SnapPixel(e.pos);
    m_ctx.overlay.Clear();
    m_ctx.overlay.bands.push_back(ToolContext::LineBand(m_bandStart, m_bandEnd));
    PointF m = v.PixelToModel(e.pos);
    // Without snapping, the text shown during the drag is rounded to whole units, so (12.4, 7.6)
    // reads as (12, 8). The release takes its point from ReleasedPoint instead.
    if (v.EffectiveSnap() == 0)
        m = {std::round(m.X), std::round(m.Y)};
    m_ctx.editText = m_ctx.PointText(m);
}

void LineTool::Release(const PointerEvent& e)
{
    DrawingModel& model = m_ctx.model;
    m_ctx.running = false;
    // The release position becomes the reference for the dx and dy values of the next line.
    m_ctx.lastPoint = e.pos;
    m_ctx.overlay.Clear();
    const PointF end = m_ctx.ReleasedPoint(e.pos);
    const std::string text = m_ctx.PointText(end);
    // Checked against where the drawing really ends, whatever the last
    // program line is.
    if (model.CheckStraightLine(model.EndPoint(), end) == LineAccepted) {
        m_ctx.editText = text;
        model.AppendLine(text);
        m_ctx.editFocus = true;
    } else {
        model.Notify();
    }
    m_ctx.RefreshPanel(e.pos);
}

void LineTool::FillPanel(PointI pointer)
{
    if (!m_ctx.RunningBy(Id()))
        return;
    const DrawingView& v = m_ctx.model.View();
    const PointF s = v.PixelToModel(m_bandStart), e = v.PixelToModel(m_bandEnd);
    // The second pair of values is measured from the last released point, not from the band's
    // start: with that point at (10,10) and the pointer at (25,4) it shows 15 and -6.
    const PointF last = v.PixelToModel(m_ctx.lastPoint), p = v.PixelToModel(pointer);
    m_ctx.SetPanel(PanelLine, kLabelLength, kLabelDirection, kLabelDx, kLabelDy, LineMeasure(s, e),
                   {p.X - last.X, p.Y - last.Y});
}

}  // namespace ruma::drawing
