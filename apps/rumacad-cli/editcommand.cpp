/*
 * Applies a series of drawing operations to a program file and prints the changed program as
 * UTF-8. All words are parsed into Op entries before the file is read, so a malformed operation
 * changes and prints nothing. The lines then go into a DrawingModel, whose view settings must be
 * in place first, and are checked and run there. The operations work on that one model in the
 * order given, through EditOperations and DrawingTools or directly on the model, and its lines are
 * written out at the end.
 */
#include "commands.h"

#include "messages.h"
#include "common/stringhelpers.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "drawing/drawingmodel.h"
#include "drawing/drawingtools.h"
#include "drawing/editoperations.h"
#include "script/programfile.h"

#include <QString>
#include <cmath>
#include <map>
#include <ostream>

namespace ruma::cli {

namespace {

using namespace ruma::drawing;
using script::PointF;

// One parsed operation; numbers holds exactly the count OpShapes gives for name, which the
// dispatch in RunEditCommand relies on when it indexes them.
struct Op {
    std::string name;
    std::vector<double> numbers;
};

// Operation names and how many numbers (model mm) each takes.
const std::map<std::string, size_t>& OpShapes()
{
    // This table also decides where one operation ends and the next begins, so a new operation
    // needs an entry here, a branch in the dispatch and a place in the error text.
    static const std::map<std::string, size_t> shapes = {{"line", 2}, {"arc", 4},  {"drag", 4}, {"delete", 2},
                                                         {"bend", 4}, {"undo", 0}, {"merge", 0}};
    return shapes;
}

// A number as a user types it: "." or "," as decimal separator.
bool ReadNumber(std::string_view text, double& v)
{
    // Infinity and NaN are refused, so later range checks and rounding see finite values only.
    return script::ParseNumber(common::DecimalPoint(text), v) && std::isfinite(v);
}

// Returns the text as stored, with placeholders such as %1 unfilled; messages with arguments are
// built with QString below.
std::string Message(TextId number) { return common::TextUtf8(number); }

}  // namespace

int RunEditCommand(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err)
{
    double zoom = 4, height = 800, snap = 0, pointSize = 3;
    const std::map<std::string, double*> options = {
        {"--zoom", &zoom}, {"--height", &height}, {"--snap", &snap}, {"--point-size", &pointSize}};
    // Only options that were given overwrite their defaults; each pointer leads to the local
    // variable above.
    for (const auto& [name, value] : options)
        if (args.Has(name) && !ReadNumber(args.Value(name), *value))
            return Usage(err, "option " + name + " needs a number");
    // FILE, then the operations with their numbers.
    const std::vector<std::string>& words = args.positional;
    const std::string& file = words[0];
    std::vector<Op> ops;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& a = words[i];
        auto shape = OpShapes().find(a);
        if (shape == OpShapes().end())
            return Usage(err, "malformed operation \"" + a +
                                  "\": no such operation (line, arc, drag, delete, bend, undo, merge)");
        Op op{a, {}};
        for (size_t k = 0; k < shape->second; ++k) {
            double v = 0;
            // The index moves along with each number read, so words[i + 1] is the next candidate.
            // Too few words and a word that is no number end in the same message.
            if (i + 1 >= words.size() || !ReadNumber(words[i + 1], v)) {
                std::string given = a;
                for (size_t j = i + 1 - k; j <= i && j < words.size(); ++j)
                    given += ' ' + words[j];
                return Usage(err, "malformed operation \"" + given + "\": " + a + " needs " +
                                      std::to_string(shape->second) + " numbers (mm)");
            }
            op.numbers.push_back(v);
            ++i;
        }
        ops.push_back(std::move(op));
    }
    // The upper bounds keep the rounded height and point size within an int. They are checked
    // after the operations, so a malformed operation is reported first.
    if (!(zoom > 0) || !(height >= 1) || height > 1e6 || !(snap >= 0) || !(pointSize >= 1) || pointSize > 1000)
        return Usage(err,
                     "edit needs --zoom above 0, --height of at least 1, --snap of 0 or more and --point-size of "
                     "at least 1");

    // Read with the checks of "open": no device, no endless file.
    script::ProgramLines read = script::ReadProgramLines(file);
    if (!read.ok) {
        // The file name fills the first placeholder; the limit or the system's reason fills the
        // next one where the message has it. The byte limit is shifted by 20 bits to give
        // mebibytes.
        QString text = common::Text(read.message).arg(QString::fromStdString(file));
        if (read.message == TextId::ProgramTooLarge)
            text = text.arg(QString::number(script::kMaxProgramBytes >> 20));
        else if (read.message == TextId::ProgramTooManyLines)
            text = text.arg(QString::number(script::kMaxProgramLines));
        else if (read.message == TextId::ProgramUnreadable)
            text = text.arg(QString::fromStdString(read.reason));
        err << "rumacad-cli: " << OneLine(text.toStdString()) << "\n";
        return 2;
    }
    const std::vector<std::string>& lines = read.lines;

    DrawingModel model;
    // A reference into the model, so these assignments set the view that EnterDrawingMode and the
    // operations then work with.
    DrawingView& v = model.View();
    v.ZoomScale = zoom;
    v.Height = static_cast<int>(std::lround(height));
    v.SnapDistance = snap;
    v.PointSize = static_cast<int>(std::lround(pointSize));
    // The callback answers yes without asking, as there is no dialog here.
    DrawingModel::Entry entry = model.EnterDrawingMode(
        lines, [] { return true; }, context.words);
    switch (entry.outcome) {
    case DrawingModel::Entry::CheckFailed:
        err << entry.check.line + 1 << ':' << entry.check.errPos + 1 << ':' << entry.check.errLen << ": "
            << Message(entry.check.message) << '\n';
        return 1;
    case DrawingModel::Entry::ExpandFailed:
        err << OneLine(Message(script::ExpandErrorText(entry.expandError))) << '\n';
        return 1;
    case DrawingModel::Entry::RunFailed: {
        const script::TProg& prog = model.DrawingProgram();
        const QString line = QString::number(entry.runError.line + 1);
        QString text = common::Text(entry.runError.message);
        // These two texts take the limit first and the line second. Others get the line only if
        // they have a placeholder, since arg on a text without one makes Qt print a warning.
        if (entry.runError.message == TextId::TooManyCommands)
            text = text.arg(QString::number(prog.MaxCommands), line);
        else if (entry.runError.message == TextId::TooManyElements)
            text = text.arg(QString::number(prog.MaxElements), line);
        else if (text.contains(QStringLiteral("%1")))
            text = text.arg(line);
        err << entry.runError.line + 1 << ":1:0: " << OneLine(text.toStdString()) << '\n';
        return 1;
    }
    default: break;
    }

    // The tools are built on the model once it holds a program that has run, and edit keeps
    // working on the same two objects, so they must outlive it.
    DrawingTools tools(model);
    tools.SelectTool(ToolLine);
    EditOperations edit(tools, model);
    for (const Op& op : ops) {
        // Indexing is within bounds because the parser stored as many numbers as each operation
        // takes: two for a point, four for a pair of points.
        const std::vector<double>& n = op.numbers;
        if (op.name == "line")
            edit.Line({n[0], n[1]});
        else if (op.name == "arc")
            edit.Arc({n[0], n[1]}, {n[2], n[3]});
        else if (op.name == "drag")
            edit.Drag({n[0], n[1]}, {n[2], n[3]});
        else if (op.name == "delete")
            edit.Delete({n[0], n[1]});
        else if (op.name == "bend")
            edit.Bend({n[0], n[1]}, {n[2], n[3]});
        else if (op.name == "undo")
            model.Undo();
        else if (op.name == "merge")
            model.MergeCollinearLines();
    }
    // Program lines are held in Windows-1252 and converted here. They are printed only after the
    // last operation, so standard output holds either the finished program or nothing.
    for (const std::string& l : model.Lines())
        out << common::Cp1252ToUtf8(l) << '\n';
    return 0;
}

}  // namespace ruma::cli
