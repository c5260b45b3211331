// The bend tool: a press on a line's body makes it an arc through the
// pointer, which the pointer bends while the button is held; the release
// writes the "bogen".
#pragma once
#include "drawing/tools/reshapetool.h"

namespace ruma::drawing {

class BendTool final : public ReshapeTool {
public:
    using ReshapeTool::ReshapeTool;
    int Id() const override { return ToolBend; }
    void Press(const PointerEvent& e) override;
    void Move(const PointerEvent& e) override;
    void Release(const PointerEvent& e) override;
};

}  // namespace ruma::drawing
