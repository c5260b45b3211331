// What the drag and bend tools share: both reshape the element list's
// copies while the button is held and write the program only on release,
// so a cancel rebuilds the list from the untouched program.
#pragma once
#include "drawing/tools/toolcontext.h"

namespace ruma::drawing {

class ReshapeTool : public Tool {
public:
    using Tool::Tool;
    bool ShowsPoints() const override { return true; }
    void Cancel() override;
    void FillPanel(script::PointI pointer) override;

protected:
    // The press that started the run was this tool's, and the elements it
    // grabbed are still there.
    bool Dragging() const;
    void BeginReshape(int element);
    // The start of a release: the run ends and the overlay goes. False when
    // the tool was not reshaping, and there is nothing to write.
    bool EndReshape();

    int m_dragIndex = -1;
    int m_nextIndex = -1;  // the following element, moved along at a joint
    HitKind m_hitKind = HitKind::None;
    script::TDrawCommand m_saved;  // the element as it was when the reshape began
    std::string m_savedText;
    script::TCanvasLine m_band1, m_band2;
};

}  // namespace ruma::drawing
