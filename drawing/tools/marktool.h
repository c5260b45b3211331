// The mark tool: a click marks one element and shows it in the edit field
// and the panel; Ctrl toggles one more, Shift marks the range from the last
// marked element.
#pragma once
#include "drawing/tools/toolcontext.h"

namespace ruma::drawing {

class MarkTool final : public Tool {
public:
    using Tool::Tool;
    int Id() const override { return ToolMark; }
    bool ShowsPoints() const override { return true; }
    // Shift means "range" here.
    std::optional<script::PointI> ShiftOrigin() const override { return std::nullopt; }
    void Press(const PointerEvent& e) override;

private:
    void PanelForElement(int element, int state);

    int m_lastMarked = -1;
};

}  // namespace ruma::drawing
