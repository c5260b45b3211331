// The six mouse tools of drawing mode as state machines without a window:
// the window hands them pointer events in paint-box pixels and paints what
// they report (rubber bands, previews, the red square, highlights); every
// edit goes through the DrawingModel.
#pragma once
#include "drawing/coordinatepanel.h"
#include "drawing/drawingmodel.h"

#include <string>
#include <vector>

namespace ruma::drawing {

enum ToolKind : int { ToolNone = 0, ToolLine = 1, ToolArc = 2, ToolDrag = 3, ToolDelete = 4, ToolBend = 5, ToolMark = 6 };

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
    std::vector<script::TCanvasLine> bands;       // rubber bands and arc previews (Kind 2 line, 17 arc)
    std::vector<script::TCanvasLine> highlights;  // aqua outlines of the delete tool's selection
    bool square = false;                          // red square of half side PointSize
    script::PointI squareAt;
    void Clear() { *this = {}; }
};

class DrawingTools {
public:
    explicit DrawingTools(DrawingModel& model);

    int CurrentTool() const { return m_tool; }
    // Selecting a tool switches the point marks and refreshes the panel; a
    // half-drawn arc keeps its stage.
    void SelectTool(int tool);
    bool ShowPoints() const { return m_tool == ToolMark || m_tool == ToolDrag || m_tool == ToolDelete || m_tool == ToolBend; }

    void Handle(PointerEvent e);

    const ToolOverlay& Overlay() const { return m_overlay; }
    const CoordinatePanel& Panel() const { return m_panel; }
    // The edit field: its text (Windows-1252) and whether it takes the focus
    // with the text selected.
    const std::string& EditText() const { return m_editText; }
    bool EditFocus() const { return m_editFocus; }
    int ArcStage() const { return m_arcStage; }
    bool Running() const { return m_running; }
    int DeleteSelection() const { return m_deleteSel; }
    script::PointI LastPoint() const { return m_lastPoint; }

    // Escape: a half-drawn line or arc, or a drag or bend under way, is
    // dropped without touching the program.
    void Cancel();

    // The window was shown: the panel shows the turtle again until the
    // next line or arc is started.
    void WindowShown()
    {
        m_started = false;
        m_panel = CoordinatePanel();
        RefreshPanel(m_pointer);
    }

    // After a repaint: the coordinate panel measures from the drawing's end.
    void AfterRepaint();
    // The turtle reset of the window: pointer at 0, 0, the rubber band's
    // last point at the origin's pixel.
    void ResetPointer();

    // Hit tests on the outlines of the current element list.
    struct PointHit {
        int element = -1;
        int kind = 0;  // 3 end point, 2 via point of an arc
        script::PointI at;
    };
    PointHit HitPoint(script::PointI p) const;
    int HitBody(script::PointI p) const;

private:
    void Press(const PointerEvent& e);
    void Move(const PointerEvent& e);
    void Release(const PointerEvent& e);

    void LinePress(script::PointI p);
    void LineMove(script::PointI p);
    void LineRelease(script::PointI p);
    void ArcPress(script::PointI p);
    void ArcMove(script::PointI p, bool buttonDown);
    void ArcRelease(script::PointI p);
    void DragPress(script::PointI p);
    void DragMove(script::PointI p);
    void DragRelease(script::PointI p);
    void DeletePress(script::PointI p);
    void DeleteRelease(script::PointI p);
    void BendPress(script::PointI p);
    void BendMove(script::PointI p);
    void BendRelease(script::PointI p);
    void MarkPress(const PointerEvent& e);
    bool Dragging(int tool) const;

    script::PointI TurtlePixel() const;
    script::PointF ReleasedPoint(script::PointI p) const;  // snapped, rounded to 0.01
    std::string PointText(script::PointF p) const;
    std::string ArcText(script::PointF end, script::PointF via) const;
    script::TCanvasLine LineBand(script::PointI from, script::PointI to) const;
    void SetArcPreview();
    void RefreshPanel(script::PointI pointer);
    void PanelForElement(int element, int first);
    void DragPanel();

    DrawingModel& m_model;
    int m_tool = ToolNone;
    ToolOverlay m_overlay;
    CoordinatePanel m_panel;
    std::string m_editText;
    bool m_editFocus = false;

    bool m_running = false;
    int m_runningTool = ToolNone;  // whose press set m_running
    bool m_ignoreRelease = false;  // the release of a double click
    bool m_started = false;        // a line or arc was started since the window was shown
    script::PointI m_anchor;       // start of the main rubber band, for the Shift constraint
    script::PointI m_lastPoint;
    script::PointI m_pointer;

    // Line and arc tools.
    script::PointI m_bandStart, m_bandEnd, m_via;
    int m_arcStage = 0;

    // Drag and bend tools.
    int m_dragIndex = -1;
    int m_nextIndex = -1;
    int m_hitKind = 0;
    script::TDrawCommand m_saved;  // the element as it was when the drag began
    std::string m_savedText;
    script::TCanvasLine m_band1, m_band2;

    int m_deleteSel = -1;
    int m_deleteKind = 0;
    int m_lastMarked = -1;
};

}  // namespace ruma::drawing
