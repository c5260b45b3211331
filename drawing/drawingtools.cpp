/*
 * Takes pointer events, adjusts their position and hands them to the one selected tool. The tools
 * are created once and share a single context with the pointer, panel, overlay and active tool.
 * Selecting, cancelling and repainting update that context first and then refresh the panel from
 * the last pointer position.
 */
#include "drawingtools.h"

#include "drawing/tools/arctool.h"
#include "drawing/tools/bendtool.h"
#include "drawing/tools/deletetool.h"
#include "drawing/tools/dragtool.h"
#include "drawing/tools/linetool.h"
#include "drawing/tools/marktool.h"
#include "script/geometry.h"

namespace ruma::drawing {

using namespace ruma::script;

DrawingTools::DrawingTools(DrawingModel& model) : m_ctx(model)
{
    // The tools, one line each; the window selects them by their Id().
    m_tools.push_back(std::make_unique<LineTool>(m_ctx));
    m_tools.push_back(std::make_unique<ArcTool>(m_ctx));
    m_tools.push_back(std::make_unique<DragTool>(m_ctx));
    m_tools.push_back(std::make_unique<DeleteTool>(m_ctx));
    m_tools.push_back(std::make_unique<BendTool>(m_ctx));
    m_tools.push_back(std::make_unique<MarkTool>(m_ctx));
    ResetPointer();
}

DrawingTools::~DrawingTools() = default;

Tool* DrawingTools::Find(int id) const
{
    for (const auto& t : m_tools)
        if (t->Id() == id)
            return t.get();
    return nullptr;
}

void DrawingTools::SelectTool(int tool)
{
    m_tool = tool;
    // An id that no tool has leaves active null; Handle then still tracks the pointer but calls no
    // tool.
    m_ctx.active = Find(tool);
    // Another tool's (or mode's) measures do not belong to this one.
    m_ctx.panel = CoordinatePanel();
    m_ctx.RefreshPanel(m_ctx.pointer);
}

void DrawingTools::ForgetMeasures()
{
    m_ctx.panel = CoordinatePanel();
    m_ctx.started = false;
    m_ctx.RefreshPanel(m_ctx.pointer);
}

int DrawingTools::ArcStage() const { return static_cast<const ArcTool*>(Find(ToolArc))->Stage(); }

int DrawingTools::DeleteSelection() const { return static_cast<const DeleteTool*>(Find(ToolDelete))->Selection(); }

void DrawingTools::Cancel()
{
    // Every tool is cancelled, not just the active one, because SelectTool does not cancel the
    // tool it switches away from.
    for (const auto& t : m_tools)
        t->Cancel();
    m_ctx.running = false;
    m_ctx.overlay.Clear();
    m_ctx.RefreshPanel(m_ctx.pointer);
}

void DrawingTools::WindowShown()
{
    m_ctx.started = false;
    m_ctx.panel = CoordinatePanel();
    m_ctx.RefreshPanel(m_ctx.pointer);
}

void DrawingTools::ResetPointer()
{
    m_ctx.pointer = {0, 0};
    // A default view, 800 pixels high and unscrolled, gives (0, 800) here, the bottom left, while
    // the pointer sits at the top left.
    m_ctx.lastPoint = m_ctx.model.View().ModelToPixel({0, 0});
}

void DrawingTools::AfterRepaint()
{
    m_ctx.lastPoint = m_ctx.TurtlePixel();
    m_ctx.RefreshPanel(m_ctx.pointer);
}

void DrawingTools::Handle(PointerEvent e)
{
    if (e.type == PointerEvent::DoubleClick) {
        // The first click of the pair has done its work; the release that
        // follows belongs to the double click.
        m_ignoreRelease = true;
        return;
    }
    Tool* tool = m_ctx.active;
    if (e.shift) {
        const std::optional<PointI> from = tool ? tool->ShiftOrigin() : m_ctx.anchor;
        if (from)
            e.pos = SnapDirection(*from, e.pos);
    }
    // Clamping comes after the direction snap so that a snapped point is held to the edges too.
    // With Height 800, a release at (-5, 820) becomes (0, 800); a press keeps its position.
    if (e.type != PointerEvent::Press) {
        if (e.pos.X < 0)
            e.pos.X = 0;
        if (e.pos.Y > m_ctx.model.View().Height)
            e.pos.Y = m_ctx.model.View().Height;
    }
    switch (e.type) {
    case PointerEvent::Press:
        m_ctx.editFocus = false;
        if (tool)
            tool->Press(e);
        break;
    case PointerEvent::Move:
        m_ctx.pointer = e.pos;
        if (tool)
            tool->Move(e);
        if (m_ctx.started)
            m_ctx.RefreshPanel(e.pos);
        break;
    case PointerEvent::Release:
        // In the sequence press, release, double click, release, the last one is used up here,
        // before the pointer or the tool sees it.
        if (m_ignoreRelease) {
            m_ignoreRelease = false;
            return;
        }
        m_ctx.editFocus = false;
        m_ctx.pointer = e.pos;
        if (tool)
            tool->Release(e);
        break;
    default: break;
    }
}

}  // namespace ruma::drawing
