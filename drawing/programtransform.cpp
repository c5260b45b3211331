#include "drawing/programtransform.h"

#include "common/fields.h"
#include "common/stringhelpers.h"
#include "common/textcodec.h"
#include "script/parser.h"
#include "script/programfile.h"

#include <cmath>
#include <cstdio>

namespace ruma::drawing {

using script::CommandTable;

namespace {

using common::CutWords;
using common::JoinWords;
using script::IsWordOf;

bool ReadTypedNumber(std::string_view text, double& v)
{
    return !text.empty() && script::ParseNumber(common::DecimalPoint(text), v) && std::isfinite(v);
}

// Which of the numbers after a command word a stretch multiplies, as a bit
// per number; 0 for words that are not stretched.
struct StretchShape {
    int count = 0;
    unsigned scaled = 0;
};

StretchShape ShapeOf(std::string_view word, const CommandTable& table)
{
    using namespace script;
    if (IsWordOf(word, CmdGerade, table) || IsWordOf(word, CmdZumPunkt, table))
        return {2, 0b11};
    if (IsWordOf(word, CmdVorwaerts, table) || IsWordOf(word, CmdRueckwaerts, table))
        return {1, 0b1};
    if (IsWordOf(word, CmdBogenLinks, table) || IsWordOf(word, CmdBogenRechts, table))
        return {2, 0b10};
    if (IsWordOf(word, CmdBogen, table))
        return {4, 0b1111};
    return {};
}

// The words of the line before its comment.
size_t CommentStart(const std::string& line)
{
    const size_t star = line.find('*');
    return star == std::string::npos ? line.size() : star;
}

}  // namespace

bool IsFactorKey(char c) { return (c >= '0' && c <= '9') || c == '/' || c == '*' || c == ':' || c == ','; }

bool IsOffsetKey(char c) { return (c >= '0' && c <= '9') || c == ',' || c == '-'; }

std::optional<StretchFactor> EvaluateFactorText(std::string_view text)
{
    double factor = 0;
    auto two = [&](char op, double& a, double& b) {
        const size_t p = text.find(op);
        return ReadTypedNumber(text.substr(0, p), a) && ReadTypedNumber(text.substr(p + 1), b);
    };
    double a = 0, b = 0;
    if (text.find('/') != std::string_view::npos) {
        if (!two('/', a, b))
            return std::nullopt;
        factor = a / b;
    } else if (text.find(':') != std::string_view::npos) {
        if (!two(':', a, b))
            return std::nullopt;
        factor = b / a;
    } else if (text.find('*') != std::string_view::npos) {
        if (!two('*', a, b))
            return std::nullopt;
        factor = a * b;
    } else if (!ReadTypedNumber(text, factor)) {
        return std::nullopt;
    }
    if (!(factor > 0) || !std::isfinite(factor))
        return std::nullopt;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10f", factor);
    StretchFactor r;
    r.fieldText = buf;
    for (char& c : r.fieldText)
        if (c == '.')
            c = ',';
    // The factor is what the field says, as it would be read back from it.
    ReadTypedNumber(r.fieldText, r.factor);
    if (!(r.factor > 0))
        return std::nullopt;  // below 0.00000000005: nothing would be left of the program
    return r;
}

TransformResult StretchProgram(std::vector<std::string>& lines, double factor, const CommandTable& table)
{
    TransformResult result;
    // Stretched into a copy: a number that would overflow leaves the program
    // as it was.
    std::vector<std::string> out = lines;
    const std::string& picture = table.NumberPicture();
    for (size_t index = 0; index < out.size(); ++index) {
        // The comment is the user's text (and may be a header or picture
        // line, whose marker is read with its case): it stays as written.
        const size_t star = CommentStart(out[index]);
        const std::string lowered = common::LowerAnsi(std::string_view(out[index]).substr(0, star));
        std::vector<std::string> words = CutWords(lowered);
        StretchShape shape;
        int taken = 0;
        for (std::string& w : words) {
            if (w.empty())
                continue;
            double v = 0;
            if (taken < shape.count && script::ParseNumber(w, v)) {
                if (shape.scaled & (1u << taken)) {
                    const double scaled = v * factor;
                    if (!std::isfinite(scaled))
                        return {false, static_cast<int>(index)};
                    w = script::FormatNumber(scaled, picture);
                }
                ++taken;
                continue;
            }
            shape = ShapeOf(w, table);
            taken = 0;
        }
        std::string line = JoinWords(words) + out[index].substr(star);
        if (line != out[index]) {
            out[index] = std::move(line);
            result.changed = true;
        }
    }
    if (result.changed)
        lines = std::move(out);
    return result;
}

namespace {

// Whether a line returns to the origin: a "zumursprung" word, or a
// "zumpunkt" to 0, 0 (compared as numbers, so "zumpunkt 0 0.5" is a point).
bool ReturnsToOrigin(const std::string& line, const CommandTable& table)
{
    const std::vector<std::string> words = CutWords(std::string_view(line).substr(0, CommentStart(line)));
    std::vector<std::string_view> w;
    for (const std::string& s : words)
        if (!s.empty())
            w.push_back(s);
    for (size_t i = 0; i < w.size(); ++i) {
        if (IsWordOf(w[i], script::CmdZumUrsprung, table))
            return true;
        double x = 1, y = 1;
        if (IsWordOf(w[i], script::CmdZumPunkt, table) && i + 2 < w.size() && script::ParseNumber(w[i + 1], x) &&
            script::ParseNumber(w[i + 2], y) && x == 0 && y == 0)
            return true;
    }
    return false;
}

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

MoveResult MoveProgram(std::vector<std::string>& lines, double dx, double dy, double width, double height,
                       const CommandTable& table)
{
    MoveResult r;
    // Blank lines after the program do not hide its return to the origin.
    size_t last = lines.size();
    while (last > 0 && IsBlank(lines[last - 1]))
        --last;
    const bool keepLast = last > 0 && ReturnsToOrigin(lines[last - 1], table);
    const size_t clampEnd = keepLast ? last - 1 : lines.size();

    for (size_t i = 0; i < clampEnd; ++i) {
        const std::string& line = lines[i];
        const std::vector<std::string> words = CutWords(std::string_view(line).substr(0, CommentStart(line)));
        std::vector<std::string_view> w;
        for (const std::string& s : words)
            if (!s.empty())
                w.push_back(s);
        for (size_t k = 0; k + 2 < w.size(); ++k) {
            double x = 0, y = 0;
            if (!IsWordOf(w[k], script::CmdZumPunkt, table) || !script::ParseNumber(w[k + 1], x) ||
                !script::ParseNumber(w[k + 2], y))
                continue;
            // A point already beyond the working area on the side the move
            // goes to would turn the clamped move round (a point at 1e308
            // would pull the whole program back by 1e308).
            if ((dx > 0 && !(x <= width)) || (dx < 0 && !(x >= 0)) || (dy > 0 && !(y <= height)) ||
                (dy < 0 && !(y >= 0))) {
                r.outsideLine = static_cast<int>(i);
                return r;
            }
            if (dx < 0 && x + dx < 0)
                dx = -x;
            if (dx > 0 && x + dx > width)
                dx = width - x;
            if (dy < 0 && y + dy < 0)
                dy = -y;
            if (dy > 0 && y + dy > height)
                dy = height - y;
        }
    }
    r.dx = dx;
    r.dy = dy;
    if (dx == 0 && dy == 0)
        return r;
    std::vector<std::string> moved = lines;
    std::string kept = keepLast ? lines[last - 1] : std::string();
    if (int bad = script::ShiftProgram(moved, dx, dy, table); bad >= 0) {
        r.badLine = bad;
        return r;
    }
    if (keepLast)
        moved[last - 1] = std::move(kept);
    r.changed = moved != lines;
    lines = std::move(moved);
    return r;
}

}  // namespace ruma::drawing
