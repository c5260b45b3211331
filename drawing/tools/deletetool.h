// The delete tool in two clicks: the first selects a point (highlighted),
// a press on the same point deletes. At a vertex the element goes and the
// following one is straightened to close the gap; at an arc's via point the
// arc becomes a line.
#pragma once
#include "drawing/tools/toolcontext.h"

namespace ruma::drawing {

class DeleteTool final : public Tool {
public:
    using Tool::Tool;
    int Id() const override { return ToolDelete; }
    bool ShowsPoints() const override { return true; }
    void Press(const PointerEvent& e) override;
    void Release(const PointerEvent& e) override;
    void Cancel() override { m_selected = -1; }

    int Selection() const { return m_selected; }

private:
    int m_selected = -1;
};

}  // namespace ruma::drawing
