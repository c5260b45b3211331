// Mouse gestures of the drawing tools given as model points, handed to the
// tools exactly as the window's mouse handlers hand them (left button, no
// modifier): the headless way to edit a drawing (rumacad-cli edit, tests).
#pragma once
#include "drawing/drawingtools.h"

namespace ruma::drawing {

class EditOperations {
public:
    explicit EditOperations(DrawingTools& tools, DrawingModel& model) : m_tools(tools), m_model(model) {}

    // Line tool: press and release at the point.
    void Line(script::PointF p);
    // Arc tool: press and release at the chord end, move to and click at the via point.
    void Arc(script::PointF end, script::PointF via);
    // Drag tool: press at from, move to to, release there.
    void Drag(script::PointF from, script::PointF to);
    // Delete tool: click to select, then press and release again.
    void Delete(script::PointF p);
    // Bend tool: press on the line, move, release.
    void Bend(script::PointF from, script::PointF to);
    // Mark tool: a press with the given modifiers, then the release.
    void Mark(script::PointF p, bool ctrl = false, bool shift = false);

    script::PointI Pixel(script::PointF p) const { return m_model.View().ModelToPixel(p); }

private:
    void Send(PointerEvent::Type type, script::PointF p, bool buttonDown = false, bool ctrl = false,
              bool shift = false);
    void Select(int tool);
    // Press at from, move to with the button held, release there.
    void Reshape(int tool, script::PointF from, script::PointF to);

    DrawingTools& m_tools;
    DrawingModel& m_model;
};

}  // namespace ruma::drawing
