/*
 * Selects a point on release and acts on it at the next press, provided that press hits the same
 * element again. Since every click ends in a release, a press elsewhere simply leads to a new
 * selection.
 */
#include "deletetool.h"

namespace ruma::drawing {

using namespace ruma::script;

void DeleteTool::Release(const PointerEvent& e)
{
    DrawingModel& model = m_ctx.model;
    ToolOverlay& overlay = m_ctx.overlay;
    overlay.Clear();
    const PointHit hit = m_ctx.HitPoint(e.pos);
    if (hit.element < 0 || !model.Editable(hit.element)) {
        m_selected = -1;
        return;
    }
    overlay.square = true;
    overlay.squareAt = hit.at;
    overlay.highlights.push_back(model.Elements()[size_t(hit.element)].Shape);
    // The following element is highlighted as well, because deleting this vertex also straightens
    // it.
    if (hit.kind == HitKind::End) {
        const int next = model.NextPathElement(hit.element);
        if (next >= 0)
            overlay.highlights.push_back(model.Elements()[size_t(next)].Shape);
    }
    m_selected = hit.element;
}

void DeleteTool::Press(const PointerEvent& e)
{
    if (m_selected < 0)
        return;
    DrawingModel& model = m_ctx.model;
    m_ctx.overlay.Clear();
    const PointHit hit = m_ctx.HitPoint(e.pos);
    if (hit.element != m_selected)
        return;
    const int i = m_selected;
    // The selection is cleared before the edit, as the index may name another element once the
    // list has changed.
    m_selected = -1;
    if (hit.kind == HitKind::End) {
        const int next = model.NextPathElement(i);
        bool straightened = false;
        if (next >= 0 && model.Editable(next)) {
            // The following element is converted first, while its index still holds; deleting
            // element i would shift it.
            model.ConvertToLine(next);
            straightened = true;
        }
        // Chained only onto the straightening, never onto an older edit.
        model.DeleteElement(i, straightened);
    } else {
        model.ConvertToLine(i);
    }
}

}  // namespace ruma::drawing
