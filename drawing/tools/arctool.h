// The arc tool in two stages: press, drag and release set the end point
// (a half circle over the chord meanwhile), the next move chooses the via
// point and its release appends "bogen". A half-drawn arc keeps its stage
// while other tools are used.
#pragma once
#include "drawing/tools/toolcontext.h"

namespace ruma::drawing {

class ArcTool final : public Tool {
public:
    using Tool::Tool;
    int Id() const override { return ToolArc; }
    void Press(const PointerEvent& e) override;
    void Move(const PointerEvent& e) override;
    void Release(const PointerEvent& e) override;
    void Cancel() override { m_stage = 0; }
    void FillPanel(script::PointI pointer) override;

    // 0 idle, 1 choosing the end point, 2 choosing the via point.
    int Stage() const { return m_stage; }

private:
    void SetPreview();

    script::PointI m_bandStart, m_bandEnd, m_via;
    int m_stage = 0;
};

}  // namespace ruma::drawing
