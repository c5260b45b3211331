// The mouse tools of drawing mode without a window: the window hands them
// pointer events in paint-box pixels and paints what they report (rubber
// bands, previews, the red square, highlights); every edit goes through the
// DrawingModel. Each tool is a class of its own in drawing/tools/; this
// class holds them, keeps the rules common to all and hands the selected
// one its events.
#pragma once
#include "drawing/coordinatepanel.h"
#include "drawing/drawingmodel.h"
#include "drawing/tools/tool.h"
#include "drawing/tools/toolcontext.h"

#include <memory>
#include <string>
#include <vector>

namespace ruma::drawing {

class DrawingTools {
public:
    explicit DrawingTools(DrawingModel& model);
    ~DrawingTools();

    int CurrentTool() const { return m_tool; }
    // Selecting a tool switches the point marks and refreshes the panel; a
    // half-drawn arc keeps its stage.
    void SelectTool(int tool);
    bool ShowPoints() const { return m_ctx.active && m_ctx.active->ShowsPoints(); }

    void Handle(PointerEvent e);

    const ToolOverlay& Overlay() const { return m_ctx.overlay; }
    const CoordinatePanel& Panel() const { return m_ctx.panel; }
    // The edit field: its text (Windows-1252) and whether it takes the focus
    // with the text selected.
    const std::string& EditText() const { return m_ctx.editText; }
    bool EditFocus() const { return m_ctx.editFocus; }
    int ArcStage() const;
    bool Running() const { return m_ctx.running; }
    int DeleteSelection() const;
    script::PointI LastPoint() const { return m_ctx.lastPoint; }

    // Escape: a half-drawn line or arc, or a drag or bend under way, is
    // dropped without touching the program.
    void Cancel();

    // The window was shown: the panel shows the turtle again until the
    // next line or arc is started.
    void WindowShown();

    // The program changed under the tools (undo, redo, a deletion of the
    // marked, a reload) or the mode did: measures of elements that may be
    // gone are dropped; the panel shows the position only.
    void ForgetMeasures();

    // After a repaint: the coordinate panel measures from the drawing's end.
    void AfterRepaint();
    // The turtle reset of the window: pointer at 0, 0, the rubber band's
    // last point at the origin's pixel.
    void ResetPointer();

    // Hit tests on the outlines of the current element list.
    PointHit HitPoint(script::PointI p) const { return m_ctx.HitPoint(p); }
    int HitBody(script::PointI p) const { return m_ctx.HitBody(p); }

private:
    Tool* Find(int id) const;

    ToolContext m_ctx;
    std::vector<std::unique_ptr<Tool>> m_tools;
    int m_tool = ToolNone;
    bool m_ignoreRelease = false;  // the release of a double click
};

}  // namespace ruma::drawing
