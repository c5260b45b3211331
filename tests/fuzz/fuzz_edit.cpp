// Drives the drawing tools with arbitrary gestures on a small program, as
// rumacad-cli edit and the drawing window do: no gesture may crash the
// model, and after every gesture the element list the edits left behind
// (which may have run only the line just drawn) must be the one a run of
// the whole program gives.
//
// Input: a program up to the first 0 byte, then operations of five bytes:
// the operation, then two points as signed bytes (mm, halves of a mm).
#include "common/inifile.h"
#include "drawing/drawingmodel.h"
#include "drawing/drawingtools.h"
#include "drawing/editoperations.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace ruma;
using script::PointF;

bool SameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The list a fresh run of the program gives, element by element.
void CheckAgainstFullRun(const drawing::DrawingModel& edited)
{
    drawing::DrawingModel fresh;
    fresh.View() = edited.View();  // arcs end with a heading taken from their pixels
    fresh.Load(edited.Lines());
    const script::ElementList& a = edited.Elements();
    const script::ElementList& b = fresh.Elements();
    if (edited.LastRunError() || fresh.LastRunError())
        return;
    if (a.size() != b.size())
        std::abort();
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].Cmd != b[i].Cmd || a[i].LineNo != b[i].LineNo || !SameNumber(a[i].StartPos.X, b[i].StartPos.X) ||
            !SameNumber(a[i].StartPos.Y, b[i].StartPos.Y) || !SameNumber(a[i].EndPos.X, b[i].EndPos.X) ||
            !SameNumber(a[i].EndPos.Y, b[i].EndPos.Y))
            std::abort();
    }
    if (!SameNumber(edited.EndPoint().X, fresh.EndPoint().X) || !SameNumber(edited.EndPoint().Y, fresh.EndPoint().Y))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t* zero = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const size_t programSize = zero ? static_cast<size_t>(zero - data) : size;
    if (programSize > 2048)
        return 0;
    const std::vector<std::string> lines =
        common::SplitLines(std::string_view(reinterpret_cast<const char*>(data), programSize));

    drawing::DrawingModel model;
    drawing::DrawingView& v = model.View();
    v.ZoomScale = 4;
    v.Height = 800;
    const drawing::DrawingModel::Entry entry = model.EnterDrawingMode(lines, [] { return true; });
    if (entry.outcome != drawing::DrawingModel::Entry::Entered)
        return 0;
    drawing::DrawingTools tools(model);
    tools.SelectTool(drawing::ToolLine);
    drawing::EditOperations edit(tools, model);

    const std::uint8_t* op = zero ? zero + 1 : data + size;
    const std::uint8_t* const end = data + size;
    for (int count = 0; op + 5 <= end && count < 64; op += 5, ++count) {
        auto mm = [](std::uint8_t b) { return static_cast<std::int8_t>(b) / 2.0; };
        const PointF a{mm(op[1]), mm(op[2])}, b{mm(op[3]), mm(op[4])};
        switch (op[0] % 8) {
        case 0: edit.Line(a); break;
        case 1: edit.Arc(a, b); break;
        case 2: edit.Drag(a, b); break;
        case 3: edit.Delete(a); break;
        case 4: edit.Bend(a, b); break;
        case 5: model.Undo(); break;
        case 6: model.MergeCollinearLines(); break;
        default: edit.Line(a), edit.Line(b); break;
        }
        CheckAgainstFullRun(model);
    }
    return 0;
}
