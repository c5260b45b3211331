/*
 * Marks elements on press and, for a plain click, describes the element in the edit text and the
 * panel. Clicks with Ctrl or Shift change only the marks and m_lastMarked, the anchor for the next
 * range.
 */
#include "marktool.h"

#include <algorithm>
#include <cstdlib>

namespace ruma::drawing {

using namespace ruma::script;

void MarkTool::Press(const PointerEvent& e)
{
    DrawingModel& model = m_ctx.model;
    // A plain click clears the marks even when it then hits nothing.
    if (!e.ctrl && !e.shift)
        model.ClearMarks();
    int i = m_ctx.HitPoint(e.pos).element;
    if (i < 0)
        i = m_ctx.HitBody(e.pos);
    if (i < 0)
        return;
    if (e.ctrl || e.shift) {
        const bool added = model.ToggleMark(i);
        if (added && e.shift && m_lastMarked >= 0 && std::abs(m_lastMarked - i) > 1) {
            // Only the elements strictly between the two are marked here: from 2 to 6 these are 3,
            // 4 and 5, less those that aren't path elements. The clicked one was already toggled
            // above.
            const int lo = std::min(m_lastMarked, i), hi = std::max(m_lastMarked, i);
            for (int j = lo + 1; j < hi; ++j)
                if (model.IsPathElement(j))
                    model.Mark(j);
        }
        // Removing a mark with Ctrl leaves the range anchor where it was, whereas a Shift click
        // moves it in either case.
        if (added || e.shift)
            m_lastMarked = i;
        return;
    }
    model.Mark(i);
    m_lastMarked = i;
    const TDrawCommand& c = model.Elements()[size_t(i)];
    m_ctx.editText = std::to_string(i) + ":  " + model.ShowElementText(c);
    PanelForElement(i, c.Cmd == CmdBogen ? PanelMarkedArc : PanelMarkedLine);
}

void MarkTool::PanelForElement(int element, int state)
{
    const TDrawCommand& c = m_ctx.model.Elements()[size_t(element)];
    const bool arc = c.Cmd == CmdBogen;
    Measure m = arc ? ArcMeasure(c.PathStart, ViaOf(c), EndOf(c)) : LineMeasure(c.PathStart, EndOf(c));
    CoordinatePanel& panel = m_ctx.panel;
    panel.state = state;
    panel.labels[0] = arc ? kLabelRadius : kLabelLength;
    panel.labels[1] = kLabelDirection;
    panel.labels[2] = panel.labels[3] = CoordinatePanel::kDashes;
    panel.rel1x = PanelNumber(m.a);
    panel.rel1y = PanelNumber(m.b);
    panel.rel2x = panel.rel2y = PanelNumber(0);
}

}  // namespace ruma::drawing
