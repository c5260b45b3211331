// What the mouse tools share: the model, what the window paints and shows
// for them, the state that outlives a tool change, and the hit tests and
// texts every tool writes with.
#pragma once
#include "drawing/coordinatepanel.h"
#include "drawing/drawingmodel.h"
#include "drawing/tools/tool.h"

#include <string>

namespace ruma::drawing {

// Which handle of an element a point hit.
enum class HitKind : int { None = 0, Via = 2, End = 3 };

struct PointHit {
    int element = -1;
    HitKind kind = HitKind::None;
    script::PointI at;
};

// The panel's two measures of an element (mm and degrees).
struct Measure {
    double a = 0, b = 0;
};
Measure LineMeasure(script::PointF s, script::PointF e);
Measure ArcMeasure(script::PointF s, script::PointF via, script::PointF e);

// Panel label texts.
constexpr TextId kLabelLength = TextId::PanelLength;
constexpr TextId kLabelDirection = TextId::PanelAngle;
constexpr TextId kLabelRadius = TextId::PanelRadius;
constexpr TextId kLabelDy = TextId::PanelDy;
constexpr TextId kLabelDx = TextId::PanelDx;

inline script::PointF EndOf(const script::TDrawCommand& c) { return {c.Arg1, c.Arg2}; }
inline script::PointF ViaOf(const script::TDrawCommand& c) { return {c.Arg3, c.Arg4}; }

class ToolContext {
public:
    explicit ToolContext(DrawingModel& drawing) : model(drawing) {}

    DrawingModel& model;
    Tool* active = nullptr;  // the selected tool; null for none
    ToolOverlay overlay;
    CoordinatePanel panel;
    std::string editText;    // the edit field, Windows-1252
    bool editFocus = false;  // the edit field takes the focus with its text selected

    // A press started something its release ends. The flag survives tool
    // changes; runningTool names the tool whose press set it.
    bool running = false;
    int runningTool = ToolNone;
    bool started = false;   // a line or arc was started since the window was shown
    script::PointI anchor;  // start of the main rubber band, for the Shift constraint
    script::PointI lastPoint;
    script::PointI pointer;

    void StartRun(int tool)
    {
        running = true;
        runningTool = tool;
    }
    bool RunningBy(int tool) const { return running && runningTool == tool; }

    // Hit tests on the outlines of the current element list.
    PointHit HitPoint(script::PointI p) const;
    int HitBody(script::PointI p) const;

    script::PointI TurtlePixel() const { return model.View().ModelToPixel(model.EndPoint()); }
    script::PointF ReleasedPoint(script::PointI p) const;  // snapped, rounded to 0.01
    std::string PointText(script::PointF p) const;
    std::string ArcText(script::PointF end, script::PointF via) const;
    static script::TCanvasLine LineBand(script::PointI from, script::PointI to);

    // The coordinate panel: the pointer once a line or arc was started (the
    // turtle before), then the selected tool's measures.
    void RefreshPanel(script::PointI at);
    void SetPanel(int state, TextId l1, TextId l2, TextId l3, TextId l4, Measure m1, Measure m2);
};

}  // namespace ruma::drawing
