#include "collinearmerge.h"

#include "common/textcodec.h"
#include "script/geometry.h"
#include "script/parser.h"

namespace ruma::drawing {

using namespace ruma::script;

namespace {

enum class Kind { None, Point, Arc, Other };

struct Parsed {
    Kind kind = Kind::Other;
    PointF point;
};

// Numbers after the first word, with "." or "," as decimal separator.
bool ReadNumbers(std::string_view rest, int count, double* out)
{
    int pos = 0;
    for (int i = 0; i < count; ++i) {
        std::string word(NextWord(rest, pos));
        for (char& ch : word)
            if (ch == ',')
                ch = '.';
        if (word.empty() || !ParseNumber(word, out[i]))
            return false;
    }
    return true;
}

Parsed Classify(const std::string& line, const CommandTable& table)
{
    std::string_view rest(line);
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    const size_t blank = rest.find(' ');
    const std::string word = common::LowerAnsi(rest.substr(0, blank));
    rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank);
    Parsed p;
    double n[4];
    if (word == table.LowerLongWord(CmdZumPunkt) || word == table.LowerShortWord(CmdZumPunkt)) {
        if (ReadNumbers(rest, 2, n)) {
            p.kind = Kind::Point;
            p.point = {n[0], n[1]};
        }
    } else if (word == table.LowerLongWord(CmdBogen) || word == table.LowerShortWord(CmdBogen)) {
        if (ReadNumbers(rest, 4, n)) {
            p.kind = Kind::Arc;
            p.point = {n[0], n[1]};
        }
    }
    return p;
}

}  // namespace

std::vector<std::string> MergeCollinearLines(const std::vector<std::string>& lines, const CommandTable& table)
{
    std::vector<std::string> unique;
    unique.reserve(lines.size());
    for (const std::string& l : lines)
        if (unique.empty() || common::LowerAnsi(l) != common::LowerAnsi(unique.back()))
            unique.push_back(l);

    std::vector<std::string> out;
    out.reserve(unique.size());
    PointF prevPoint{0, 0};
    double prevDir = -90;
    Kind prevKind = Kind::None;
    for (const std::string& l : unique) {
        const Parsed p = Classify(l, table);
        double d = prevDir;
        if (p.kind == Kind::Point) {
            d = DirectionOf(prevPoint, p.point);
            if (prevKind == Kind::Point && !out.empty() && d == prevDir)
                out.back() = l;  // the two segments become one
            else
                out.push_back(l);
        } else {
            out.push_back(l);
        }
        prevKind = p.kind;
        if (p.kind != Kind::Other)
            prevPoint = p.point;
        prevDir = d;
    }
    return out;
}

}  // namespace ruma::drawing
