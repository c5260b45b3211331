#include "windowlink.h"

#include "drawing/drawingmodel.h"

namespace ruma::drawing {

// The drawing model does this work as the drawing window will: absolute
// commands in drawing mode, extents of the element list.
std::vector<std::string> StandInDrawingWindow::ToAbsolute(const std::vector<std::string>& program)
{
    DrawingModel model;
    model.Load(program);
    model.Mode = drawing::DisplayMode::Drawing;
    if (model.ToAbsolute())
        return program;  // a run that could not end leaves the program as it was
    return model.Lines();
}

script::Extents StandInDrawingWindow::Measure(const std::vector<std::string>& program)
{
    DrawingModel model;
    model.Load(program);
    if (model.LastRunError())
        return {};
    return model.Extents();
}

}  // namespace ruma::drawing
