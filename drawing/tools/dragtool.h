// The drag tool: a vertex (with the following element at a joint) or an
// arc's via point follows the pointer; a press on a line's body splits the
// line there first. The release writes the reshaped element.
#pragma once
#include "drawing/tools/reshapetool.h"

namespace ruma::drawing {

class DragTool final : public ReshapeTool {
public:
    using ReshapeTool::ReshapeTool;
    int Id() const override { return ToolDrag; }
    void Press(const PointerEvent& e) override;
    void Move(const PointerEvent& e) override;
    void Release(const PointerEvent& e) override;

private:
    void RefreshDragPanel();
};

}  // namespace ruma::drawing
