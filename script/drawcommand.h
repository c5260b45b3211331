// One executed command, i.e. one element of the cut path, with its outline
// in view pixels.
#pragma once
#include "script/commandtable.h"
#include "script/geometry.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace ruma::script {

// Millimetres to view pixels. The drawing window supplies its zoom and
// scroll; headless users get the fixed view below.
class ViewTransform {
public:
    virtual ~ViewTransform() = default;
    virtual PointI ToPixel(PointF mm) const = 0;
    virtual PointF ToModel(PointI px) const = 0;
};

// 10 pixels per millimetre, origin at the bottom-left corner of the view,
// pixel Y downwards.
class FixedView final : public ViewTransform {
public:
    static constexpr double kPixelsPerMm = 10.0;
    PointI ToPixel(PointF mm) const override;
    PointF ToModel(PointI px) const override;
};
const ViewTransform& DefaultView();

// What an element's outline is; the numbers are those of the former
// program's shape records.
enum ShapeKind : std::int16_t { ShapeNone = 0, ShapeLine = 2, ShapeArc = 17 };

// An element's outline in view pixels. Fields are ordered and sized so
// that an element takes 112 bytes: the element list of a large program is a
// hundred megabytes and more.
class TCanvasLine {
public:
    std::int16_t Kind = ShapeNone;  // a ShapeKind
    std::uint8_t Valid = 0;
    std::int8_t Dir = 0;  // 1 counter-clockwise, -1 clockwise
    PointI P1;            // start
    PointI P2;            // end
    PointI P3;            // via point of an arc
    std::int32_t CX = 0;
    std::int32_t CY = 0;
};

// The procedure name of a call or definition. Few commands have one, so the
// element holds only the number of one shared copy of each name; the texts
// live as long as the process.
class CommandName {
public:
    CommandName() = default;
    CommandName(std::string_view text) { assign(text); }  // NOLINT: a name is written like a string
    CommandName& operator=(std::string_view text)
    {
        assign(text);
        return *this;
    }
    void assign(std::string_view text);
    operator std::string_view() const;
    std::string str() const { return std::string(std::string_view(*this)); }
    bool empty() const { return m_number == 0; }
    size_t size() const { return std::string_view(*this).size(); }
    friend bool operator==(const CommandName& a, std::string_view b) { return std::string_view(a) == b; }
    friend bool operator==(const CommandName& a, const char* b) { return std::string_view(a) == b; }
    friend std::ostream& operator<<(std::ostream& o, const CommandName& n);

private:
    std::uint32_t m_number = 0;  // 0: no name
};

class TDrawCommand {
public:
    TDrawCommand() : StartPos() {}

    std::int16_t Cmd = 0;
    std::int8_t ArgKind = 0;
    std::int32_t LineNo = 0;
    double Arg1 = 0, Arg2 = 0, Arg3 = 0, Arg4 = 0;
    // The turtle's position before the command (set when it runs and again
    // by the cutting run) and the start of the outline (set when the outline
    // is built) are the same point; one place holds both, which keeps the
    // element list of a large program 16 bytes an element smaller.
    union {
        PointF StartPos;
        PointF PathStart;
    };
    // Where the turtle stood after the command ran; lets the length of
    // relative moves count the distance really travelled.
    PointF EndPos;
    CommandName Name;
    TCanvasLine Shape;

    // Copies everything but the name, as the drawing window's undo expects.
    void CopyFrom(const TDrawCommand& other);
    // Builds the outline from the start position (mm) through the view.
    void BuildOutline(PointF start, const ViewTransform& view = DefaultView());
};

static_assert(sizeof(TDrawCommand) <= 112, "the element list holds millions of these");

// The text form in which the system writes a command back; empty for codes
// 0 and 99.
std::string FormatCommand(const TDrawCommand& c, const CommandTable& table = Vocabulary());

// Length in mm that the element cuts.
double ElementLength(const TDrawCommand& c);

}  // namespace ruma::script
