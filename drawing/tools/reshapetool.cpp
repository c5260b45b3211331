/*
 * Holds the state of one reshape from press to release and supplies the panel's measures in
 * between. BeginReshape records the element and its program line, EndReshape closes the run, and
 * Cancel goes back to the program. The run flag lives in the shared context, so it is checked
 * against this tool's id before it is acted on.
 */
#include "reshapetool.h"

namespace ruma::drawing {

using namespace ruma::script;

bool ReshapeTool::Dragging() const
{
    // The indices date from the press, so they are compared with the present count. A next index
    // of -1 passes: an element without a follower can be reshaped too.
    if (!m_ctx.RunningBy(Id()))
        return false;
    const int n = m_ctx.model.ElementCount();
    return m_dragIndex >= 0 && m_dragIndex < n && m_nextIndex < n;
}

void ReshapeTool::BeginReshape(int element)
{
    // The element must be a valid index; it subscripts the list unchecked.
    m_dragIndex = element;
    m_saved.CopyFrom(m_ctx.model.Elements()[size_t(element)]);
    m_savedText = m_ctx.model.Lines()[size_t(m_ctx.model.LineOf(element))];
}

bool ReshapeTool::EndReshape()
{
    // A run of this tool whose elements are gone must still be ended, or the flag would stay set.
    // Another tool's run is left alone.
    if (!Dragging()) {
        if (m_ctx.runningTool == Id())
            m_ctx.running = false;
        return false;
    }
    m_ctx.running = false;
    m_ctx.overlay.Clear();
    return true;
}

void ReshapeTool::Cancel()
{
    // The program still holds the element as it was.
    if (m_ctx.RunningBy(Id()))
        m_ctx.model.Rebuild();
}

void ReshapeTool::FillPanel(PointI pointer)
{
    if (!Dragging())
        return;
    const DrawingModel& model = m_ctx.model;
    constexpr TextId D = CoordinatePanel::kDashes;
    const TDrawCommand& c = model.Elements()[size_t(m_dragIndex)];
    const bool arcI = c.Cmd == CmdBogen;
    const PointF p = model.View().PixelToModel(pointer);
    Measure mi = arcI ? ArcMeasure(c.PathStart, ViaOf(c), EndOf(c)) : LineMeasure(c.PathStart, p);
    // Only a grabbed end that has a follower changes two elements; otherwise the second pair of
    // labels stays dashes.
    if (m_hitKind != HitKind::End || m_nextIndex < 0) {
        if (arcI)
            m_ctx.SetPanel(PanelArc, kLabelRadius, kLabelDirection, D, D, mi, {});
        else
            m_ctx.SetPanel(PanelLine, kLabelLength, kLabelDirection, D, D, mi, {});
        return;
    }
    const TDrawCommand& n = model.Elements()[size_t(m_nextIndex)];
    const bool arcN = n.Cmd == CmdBogen;
    // A following line starts at the pointer, the joint's new place, while a following arc is
    // measured from its own stored points.
    Measure mn = arcN ? ArcMeasure(n.PathStart, ViaOf(n), EndOf(n)) : Measure{PanelLineLength(p, EndOf(n)), 0};
    if (!arcI && !arcN)
        m_ctx.SetPanel(PanelLineLine, kLabelLength, kLabelDirection, kLabelLength, D,
                       {mi.a, PanelJointAngle(c.PathStart, p, EndOf(n))}, mn);
    else if (!arcI)
        m_ctx.SetPanel(PanelLineArc, kLabelLength, D, kLabelRadius, kLabelDirection, {mi.a, 0}, mn);
    else if (!arcN)
        m_ctx.SetPanel(PanelArcLine, kLabelRadius, kLabelDirection, kLabelLength, D, mi, mn);
    else
        m_ctx.SetPanel(PanelArcArc, kLabelRadius, kLabelDirection, kLabelRadius, kLabelDirection, mi, mn);
}

}  // namespace ruma::drawing
