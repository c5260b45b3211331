#include "ports.h"

namespace ruma::mainwindow {

namespace {
script::TProg Load(const std::vector<std::string>& lines)
{
    script::TProg prog;
    prog.AddLines(lines);
    return prog;
}
}  // namespace

std::vector<std::string> StandInDrawingWindow::ToAbsolute(const std::vector<std::string>& program)
{
    script::TProg prog = Load(program);
    script::Interpreter interp;
    if (interp.ToAbsolute(prog))
        return program;  // a run that could not end leaves the program as it was
    return prog.Lines;
}

script::Extents StandInDrawingWindow::Measure(const std::vector<std::string>& program)
{
    script::TProg prog = Load(program);
    script::Interpreter interp;
    if (interp.RunSilently(prog))
        return {};
    return interp.ComputeExtents();
}

}  // namespace ruma::mainwindow
