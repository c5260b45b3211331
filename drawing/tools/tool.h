// The interface every mouse tool of drawing mode implements: pointer events
// in paint-box pixels in, edits of the DrawingModel and what the window
// paints (ToolContext) out. No window is needed, so tests drive a tool with
// synthetic points.
#pragma once
#include "script/drawcommand.h"

#include <optional>
#include <vector>

namespace ruma::drawing {

class ToolContext;

// The numbers the window's buttons and menus select a tool by. A new tool
// takes a number of its own; nothing here needs to know it.
enum ToolKind : int {
    ToolNone = 0,
    ToolLine = 1,
    ToolArc = 2,
    ToolDrag = 3,
    ToolDelete = 4,
    ToolBend = 5,
    ToolMark = 6,
};

struct PointerEvent {
    enum Type { Press, Move, Release, DoubleClick };
    Type type = Press;
    script::PointI pos;  // paint-box pixel
    bool shift = false;
    bool ctrl = false;
    bool buttonDown = false;  // moves: the left button is held
};

// Drawn on top of the painted drawing, all in xor so that a second drawing
// removes it; the window repaints this after each event.
struct ToolOverlay {
    std::vector<script::TCanvasLine> bands;       // rubber bands and arc previews
    std::vector<script::TCanvasLine> highlights;  // aqua outlines of the delete tool's selection
    bool square = false;                          // red square of half side PointSize
    script::PointI squareAt;
    void Clear() { *this = {}; }
};

// DrawingTools hands the current tool its events after the common rules
// (Shift constraint, clamping to the paint box, the release of a double
// click dropped). A press may start something its release ends; it says so
// with ToolContext::StartRun, and that run outlives tool changes.
class Tool {
public:
    explicit Tool(ToolContext& context) : m_ctx(context) {}
    virtual ~Tool() = default;
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    virtual int Id() const = 0;
    // The window shows the point marks while the tool is selected.
    virtual bool ShowsPoints() const { return false; }
    // Where Shift keeps the pointer horizontal, vertical or diagonal from;
    // nothing when the tool reads Shift otherwise.
    virtual std::optional<script::PointI> ShiftOrigin() const;

    virtual void Press(const PointerEvent& /*e*/) {}
    virtual void Move(const PointerEvent& /*e*/) {}
    virtual void Release(const PointerEvent& /*e*/) {}
    // Escape, sent to every tool whether selected or not: whatever is half
    // done is dropped without touching the program.
    virtual void Cancel() {}
    // The panel's measures while the tool is selected; the position is
    // already filled in.
    virtual void FillPanel(script::PointI /*pointer*/) {}

protected:
    ToolContext& m_ctx;
};

}  // namespace ruma::drawing
