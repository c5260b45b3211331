/*
 * Performs drawing edits given as model points by converting them to pixels and sending the
 * matching pointer events through the tools, so they pass the same snapping and clamping as mouse
 * input.
 */
#include "editoperations.h"

namespace ruma::drawing {

using script::PointF;

void EditOperations::Send(PointerEvent::Type type, PointF p, bool buttonDown, bool ctrl, bool shift)
{
    PointerEvent e;
    e.type = type;
    e.pos = Pixel(p);
    e.buttonDown = buttonDown;
    e.ctrl = ctrl;
    e.shift = shift;
    m_tools.Handle(e);
}

void EditOperations::Select(int tool)
{
    // Selecting the current tool again would wipe the panel's measures.
    if (m_tools.CurrentTool() != tool)
        m_tools.SelectTool(tool);
}

void EditOperations::Line(PointF p)
{
    Select(ToolLine);
    Send(PointerEvent::Press, p);
    Send(PointerEvent::Release, p);
}

void EditOperations::Arc(PointF end, PointF via)
{
    Select(ToolArc);
    // The end point is clicked before the via point, the reverse of drawing order.
    Send(PointerEvent::Press, end);
    Send(PointerEvent::Release, end);
    Send(PointerEvent::Move, via);
    Send(PointerEvent::Press, via);
    Send(PointerEvent::Release, via);
}

void EditOperations::Reshape(int tool, PointF from, PointF to)
{
    Select(tool);
    Send(PointerEvent::Press, from);
    Send(PointerEvent::Move, to, true);
    Send(PointerEvent::Release, to);
}

void EditOperations::Drag(PointF from, PointF to) { Reshape(ToolDrag, from, to); }

void EditOperations::Delete(PointF p)
{
    Select(ToolDelete);
    Send(PointerEvent::Press, p);
    Send(PointerEvent::Release, p);
    // The second click is a plain press and release; Handle would drop a DoubleClick event and the
    // release after it.
    Send(PointerEvent::Press, p);
    Send(PointerEvent::Release, p);
}

void EditOperations::Bend(PointF from, PointF to) { Reshape(ToolBend, from, to); }

void EditOperations::Mark(PointF p, bool ctrl, bool shift)
{
    Select(ToolMark);
    Send(PointerEvent::Press, p, false, ctrl, shift);
    Send(PointerEvent::Release, p, false, ctrl, shift);
}

}  // namespace ruma::drawing
