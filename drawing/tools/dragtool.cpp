/*
 * Drags a vertex or a via point by reshaping elements in the model for the preview, and changes
 * the program text for the reshape only on release. Press settles which element and which of its
 * points is held, Move updates the one or two preview bands, and Release decides from the saved
 * element whether the result is a line, an arc or a deletion. The live elements are only drag
 * copies by then, so each outcome of an active drag goes through Rebuild.
 */
#include "dragtool.h"

namespace ruma::drawing {

using namespace ruma::script;

void DragTool::Press(const PointerEvent& e)
{
    DrawingModel& model = m_ctx.model;
    const PointI p = e.pos;
    PointHit hit = m_ctx.HitPoint(p);
    if (hit.element >= 0 && !model.Editable(hit.element))
        return;
    if (hit.element < 0) {
        const int body = m_ctx.HitBody(p);
        if (body < 0 || !model.Editable(body) || model.Elements()[size_t(body)].Shape.Kind != ShapeLine)
            return;
        // The new vertex must lie inside the line, or one half has no length.
        const TDrawCommand& line = model.Elements()[size_t(body)];
        const PointF at = m_ctx.ReleasedPoint(p);
        if (model.SamePoint(at, line.PathStart) || model.SamePoint(at, EndOf(line)))
            return;
        // After the split the element at body ends in the new vertex, so the rest of the press
        // treats it as a hit on that end.
        model.SplitLine(body, at);
        hit = {body, HitKind::End, model.View().ModelToPixel(at)};
    }
    BeginReshape(hit.element);
    m_hitKind = hit.kind;
    // Only an end point is shared with the following element. It stays -1 for a via point or when
    // nothing follows, and this decides whether there is a second band.
    m_nextIndex = hit.kind == HitKind::End ? model.NextPathElement(m_dragIndex) : -1;
    m_ctx.anchor = m_saved.Shape.P1;
    m_ctx.StartRun(Id());
    m_band1 = m_saved.Shape;
    if (hit.kind == HitKind::End) {
        if (m_saved.Cmd == CmdBogen && model.MoveArcPoint(m_dragIndex, ArcEnd, hit.at))
            m_band1 = model.Elements()[size_t(m_dragIndex)].Shape;
        // Both bands are set to exactly the same pixel, so they meet at the joint even where an
        // arc was recomputed.
        m_band1.P2 = hit.at;
        if (m_nextIndex >= 0) {
            const TDrawCommand& next = model.Elements()[size_t(m_nextIndex)];
            m_band2 = next.Shape;
            if (next.Cmd == CmdBogen && model.MoveArcPoint(m_nextIndex, ArcStart, hit.at))
                m_band2 = model.Elements()[size_t(m_nextIndex)].Shape;
            m_band2.P1 = hit.at;
        }
    } else {
        model.MoveArcPoint(m_dragIndex, ArcVia, hit.at);
        m_band1 = model.Elements()[size_t(m_dragIndex)].Shape;
    }
    ToolOverlay& overlay = m_ctx.overlay;
    overlay.Clear();
    overlay.square = true;
    overlay.squareAt = hit.at;
    overlay.bands.push_back(m_band1);
    if (m_nextIndex >= 0)
        overlay.bands.push_back(m_band2);
    RefreshDragPanel();
}

void DragTool::Move(const PointerEvent& e)
{
    if (!Dragging())
        return;
    DrawingModel& model = m_ctx.model;
    const PointI sp = model.View().SnapPixel(e.pos);
    m_ctx.overlay.squareAt = sp;
    if (m_hitKind == HitKind::End) {
        const bool arcI = m_saved.Cmd == CmdBogen;
        const bool arcNext = m_nextIndex >= 0 && model.Elements()[size_t(m_nextIndex)].Cmd == CmdBogen;
        bool ok = true;
        if (arcI)
            ok = model.MoveArcPoint(m_dragIndex, ArcEnd, sp) && ok;
        // The call stands before "&& ok" so that the second arc is moved even when the first one
        // refused.
        if (arcNext)
            ok = model.MoveArcPoint(m_nextIndex, ArcStart, sp) && ok;
        // The two bands change together or not at all; otherwise the joint would come apart in the
        // preview.
        if (ok) {
            if (arcI)
                m_band1 = model.Elements()[size_t(m_dragIndex)].Shape;
            m_band1.P2 = sp;
            if (m_nextIndex >= 0) {
                if (arcNext)
                    m_band2 = model.Elements()[size_t(m_nextIndex)].Shape;
                m_band2.P1 = sp;
            }
        }
    } else if (model.MoveArcPoint(m_dragIndex, ArcVia, sp)) {
        m_band1 = model.Elements()[size_t(m_dragIndex)].Shape;
    }
    m_ctx.overlay.bands.clear();
    m_ctx.overlay.bands.push_back(m_band1);
    if (m_nextIndex >= 0 && m_hitKind == HitKind::End)
        m_ctx.overlay.bands.push_back(m_band2);
    RefreshDragPanel();
}

void DragTool::Release(const PointerEvent& e)
{
    if (!EndReshape())
        return;
    DrawingModel& model = m_ctx.model;
    const int i = m_dragIndex;
    const int line = model.LineOf(i);
    const PointF P = m_ctx.ReleasedPoint(e.pos);
    // Taken from m_saved, because the element in the model has been reshaped by the drag.
    const PointF start = m_saved.PathStart, end = EndOf(m_saved), via = ViaOf(m_saved);
    const bool arc = m_saved.Cmd == CmdBogen;
    // The defaults cover the end of a plain line: it stays straight and ends at P. The branches
    // below change them for arcs.
    bool straight = true;
    PointF lineEnd = P;
    PointF arcEnd = end, arcVia = via;
    if (m_hitKind == HitKind::End && arc) {
        bool nextViaDiffers = true;
        if (m_nextIndex >= 0) {
            const TDrawCommand& n = model.Elements()[size_t(m_nextIndex)];
            nextViaDiffers = n.Cmd != CmdBogen || !model.SamePoint(P, ViaOf(n));
        }
        // An arc needs three different points. For an arc from (0, 0) to (20, 0) via (10, 10), an
        // end released on (10, 10) gives the line to (20, 0), its old end. The same happens when P
        // falls on the via point of a following arc.
        if (model.SamePoint(P, via)) {
            lineEnd = end;  // the arc collapses into a line
        } else if (nextViaDiffers) {
            straight = false;
            arcEnd = P;
        } else {
            lineEnd = end;
        }
    } else if (m_hitKind == HitKind::Via) {
        // A via point released on either end also leaves a line to the old end; released
        // elsewhere, it keeps the arc with its ends unchanged.
        if (model.SamePoint(P, end)) {
            lineEnd = P;
        } else if (!model.SamePoint(P, start)) {
            straight = false;
            arcVia = P;
        } else {
            lineEnd = end;
        }
    }
    std::string text;
    int result;
    if (straight) {
        text = m_ctx.PointText(lineEnd);
        result = model.CheckStraightLine(start, lineEnd, m_nextIndex);
    } else {
        TDrawCommand c;
        c.CopyFrom(m_saved);
        c.Arg1 = arcEnd.X;
        c.Arg2 = arcEnd.Y;
        c.Arg3 = arcVia.X;
        c.Arg4 = arcVia.Y;
        text = model.ShowElementText(c);
        // An arc gives only accepted or 0, so the deletions further down can come only from the
        // straight check.
        result = model.CheckNewArc(start, arcEnd, arcVia) ? LineAccepted : 0;
    }
    // Nothing has been written or recorded for undo yet, so rebuilding from the text is enough to
    // cancel the drag.
    if (result == 0 || line < 0) {
        model.Rebuild();  // drop the reshaped copies of the drag
        return;
    }
    model.PushUndo(UndoChanged, line, false, m_saved, m_savedText);
    if (result == LineRefused) {
        // Zero length: the dragged element goes; one undo step brings back
        // the whole drag.
        model.Rebuild();
        model.DeleteElement(i, true);
        return;
    }
    m_ctx.editText = text;
    model.ReplaceLine(line, text);
    model.Rebuild();
    if (result == LineFollowingCollapses)
        model.DeleteElement(model.NextPathElement(i), true);
    else
        model.Notify();
}

void DragTool::RefreshDragPanel()
{
    if (m_dragIndex < 0)
        return;
    // Uses the square's position, not the raw pointer, so the panel agrees with the point shown.
    m_ctx.RefreshPanel(m_ctx.overlay.squareAt);
}

}  // namespace ruma::drawing
