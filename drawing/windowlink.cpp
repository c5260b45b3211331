#include "windowlink.h"

#include "drawing/drawingmodel.h"

namespace ruma::drawing {

std::vector<std::string> DrawingWindowAccess::ToAbsolute(const std::vector<std::string>& program)
{
    DrawingModel model;
    model.Load(program);
    model.Mode = DisplayMode::Drawing;
    if (model.ToAbsolute())
        return program;  // a run that could not end leaves the program as it was
    return model.Lines();
}

script::Extents DrawingWindowAccess::Measure(const std::vector<std::string>& program)
{
    DrawingModel model;
    model.Load(program);
    if (model.LastRunError())
        return {};
    return model.Extents();
}

}  // namespace ruma::drawing
