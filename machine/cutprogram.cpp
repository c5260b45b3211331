#include "cutprogram.h"

#include "common/textcodec.h"
#include "script/geometry.h"
#include "script/interpreter.h"
#include "script/parser.h"

namespace ruma::machine {

using script::CommandTable;
using script::PointF;

namespace {

enum class Kind { None, Point, Arc, Other };

struct LineInfo {
    Kind kind = Kind::Other;
    PointF point;  // the first two numbers
};

LineInfo Classify(const std::string& line, const std::string& pointLong, const std::string& pointShort,
                  const std::string& arcLong, const std::string& arcShort)
{
    std::string_view rest = line;
    int pos = 0;
    const std::string word = common::LowerAnsi(std::string(script::NextWord(rest, pos)));
    LineInfo info;
    int count = 0;
    if (!word.empty() && (word == pointLong || word == pointShort)) {
        info.kind = Kind::Point;
        count = 2;
    } else if (!word.empty() && (word == arcLong || word == arcShort)) {
        info.kind = Kind::Arc;
        count = 4;
    } else {
        return info;
    }
    double numbers[2] = {0, 0};
    for (int i = 0; i < count; ++i) {
        std::string n(script::NextWord(rest, pos));
        for (char& c : n)
            if (c == ',')
                c = '.';
        double v = 0;
        if (i < 2 && script::ParseNumber(n, v))
            numbers[i] = v;
    }
    info.point = {numbers[0], numbers[1]};
    return info;
}

}  // namespace

std::vector<std::string> MergeCollinearLines(const std::vector<std::string>& lines, const CommandTable& table)
{
    std::vector<std::string> unique;
    for (const std::string& l : lines)
        if (unique.empty() || common::LowerAnsi(unique.back()) != common::LowerAnsi(l))
            unique.push_back(l);

    const std::string pointLong = common::LowerAnsi(table.LongWord(script::CmdZumPunkt));
    const std::string pointShort = common::LowerAnsi(table.ShortWord(script::CmdZumPunkt));
    const std::string arcLong = common::LowerAnsi(table.LongWord(script::CmdBogen));
    const std::string arcShort = common::LowerAnsi(table.ShortWord(script::CmdBogen));

    std::vector<std::string> out;
    PointF previous{0, 0};
    double direction = -90;
    Kind previousKind = Kind::None;
    for (const std::string& l : unique) {
        const LineInfo info = Classify(l, pointLong, pointShort, arcLong, arcShort);
        if (info.kind == Kind::Point) {
            const double d = script::DirectionOf(previous, info.point);
            if (previousKind == Kind::Point && d == direction)
                out.back() = l;  // the two segments become one
            else
                out.push_back(l);
            direction = d;
        } else {
            out.push_back(l);
        }
        previousKind = info.kind;
        if (info.kind != Kind::Other)
            previous = info.point;
    }
    return out;
}

CutProgram PrepareCutProgram(const std::vector<std::string>& lines, const CommandTable& table)
{
    CutProgram result;
    script::TProg prog(table);
    prog.AddLines(lines);
    script::Interpreter interp(script::DefaultView(), table);
    if (script::RunError e = interp.ToAbsolute(prog)) {
        result.error = e;
        return result;
    }
    result.lines = MergeCollinearLines(prog.Lines, table);
    return result;
}

}  // namespace ruma::machine
