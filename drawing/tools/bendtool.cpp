/*
 * Reshapes the pressed element in the model itself during the drag, while the program text stays
 * untouched until the release. Press saves the old element, Move updates only the via point and
 * the preview, and Release either writes the new line or rebuilds the model to drop the temporary
 * arc.
 */
#include "bendtool.h"

namespace ruma::drawing {

using namespace ruma::script;

void BendTool::Press(const PointerEvent& e)
{
    DrawingModel& model = m_ctx.model;
    const PointI p = e.pos;
    const int i = m_ctx.HitBody(p);
    if (i < 0 || !model.Editable(i))
        return;
    // Has to come before the element is changed below, because m_saved must still hold the
    // straight line for the check and the undo in Release.
    BeginReshape(i);
    TDrawCommand& el = model.ElementForDrag(i);
    el.Cmd = CmdBogen;
    el.ArgKind = ArgKindOf(CmdBogen);
    el.Shape.Kind = ShapeArc;
    const PointF via = model.View().PixelToModel(p);
    el.Arg3 = via.X;
    el.Arg4 = via.Y;
    model.MoveArcPoint(i, ArcVia, p);
    m_band1 = el.Shape;
    ToolOverlay& overlay = m_ctx.overlay;
    overlay.Clear();
    overlay.square = true;
    overlay.squareAt = p;
    overlay.bands.push_back(m_band1);
    m_ctx.anchor = m_saved.Shape.P1;
    m_hitKind = HitKind::Via;
    // Both ends stay where they are, so no following element is involved.
    m_nextIndex = -1;
    m_ctx.StartRun(Id());
}

void BendTool::Move(const PointerEvent& e)
{
    if (!Dragging())
        return;
    DrawingModel& model = m_ctx.model;
    const PointI sp = model.View().SnapPixel(e.pos);
    m_ctx.overlay.squareAt = sp;
    // If the arc cannot pass through this pixel, the band keeps its last accepted shape while the
    // square still follows the pointer.
    if (model.MoveArcPoint(m_dragIndex, ArcVia, sp))
        m_band1 = model.Elements()[size_t(m_dragIndex)].Shape;
    m_ctx.overlay.bands.assign(1, m_band1);
    m_ctx.RefreshPanel(sp);
}

void BendTool::Release(const PointerEvent& e)
{
    if (!EndReshape())
        return;
    DrawingModel& model = m_ctx.model;
    const int i = m_dragIndex;
    const int line = model.LineOf(i);
    const PointF via = model.View().PixelToModel(e.pos);
    // Released on the line itself (or on an end) the "arc" would have an
    // endless radius: the line stays as it was.
    if (line < 0 || !model.CheckNewArc(m_saved.PathStart, EndOf(m_saved), via)) {
        model.Rebuild();
        return;
    }
    TDrawCommand arc;
    arc.CopyFrom(model.Elements()[size_t(i)]);
    model.PushUndo(UndoChanged, line, false, m_saved, m_savedText);
    model.PushUndo(UndoChanged, line, true, arc, model.ShowElementText(arc));
    arc.Arg3 = via.X;
    arc.Arg4 = via.Y;
    m_ctx.editText = model.ShowElementText(arc);
    model.ReplaceLine(line, m_ctx.editText);
    model.Rebuild();
    model.Notify();
}

}  // namespace ruma::drawing
