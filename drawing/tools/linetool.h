// The line tool: press at the drawing's end shows a rubber band, the
// release appends "zumpunkt" to the released point.
#pragma once
#include "drawing/tools/toolcontext.h"

namespace ruma::drawing {

class LineTool final : public Tool {
public:
    using Tool::Tool;
    int Id() const override { return ToolLine; }
    std::optional<script::PointI> ShiftOrigin() const override { return m_ctx.TurtlePixel(); }
    void Press(const PointerEvent& e) override;
    void Move(const PointerEvent& e) override;
    void Release(const PointerEvent& e) override;
    void FillPanel(script::PointI pointer) override;

private:
    script::PointI m_bandStart, m_bandEnd;
};

}  // namespace ruma::drawing
