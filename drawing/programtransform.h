// Stretching and moving a whole program as the stretch and move dialogs do,
// on the editor's lines (Windows-1252). No windows: the dialogs, the main
// window, the drawing window's undo of a stretch and rumacad-cli call these.
#pragma once
#include "common/textid.h"
#include "script/commandtable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ruma::drawing {

// The keys the stretch field takes besides backspace: digits, "," and the
// operators of a factor such as "1/2", "100:150" or "2*3".
bool IsFactorKey(char c);
// The keys the offset fields take besides backspace.
bool IsOffsetKey(char c);

struct StretchFactor {
    double factor = 1;
    // What the field shows after OK: the factor in fixed notation with ten
    // decimals and a decimal comma (the field takes no ".").
    std::string fieldText;
};

// The factor of a stretch text: "a/b" is a / b, "a:b" is b / a ("100:150"
// grows by half), "a*b" the product, else the number itself; "." or "," as
// decimal separator. Nothing for a text that is no number, and for a factor
// that is not above 0 or not finite: such a factor would collapse or mirror
// the program and could not be undone.
std::optional<StretchFactor> EvaluateFactorText(std::string_view text);

struct TransformResult {
    bool changed = false;
    int badLine = -1;  // 0-based line whose numbers would stop being finite; nothing changed then
};

// Every line's commands lower-cased; the lengths and points of the moving commands
// multiplied by factor: "gerade", "zumpunkt" two numbers, "vorwärts" and
// "rückwärts" one, "bogenlinks"/"bogenrechts" the radius (the angle stays
// as written), "bogen" all four. Numbers are written with the table's number
// picture. Comments stay as written.
TransformResult StretchProgram(std::vector<std::string>& lines, double factor,
                               const script::CommandTable& table = script::Vocabulary());

// %1 the line of a point beyond the working area.

struct MoveResult : TransformResult {
    double dx = 0, dy = 0;  // the offset after clamping to the working area
    // 0-based line of a "zumpunkt" point beyond the working area on the side
    // the move goes to; nothing changed then (the clamp would turn the move
    // round).
    int outsideLine = -1;
};

// Moves the program by (dx, dy) mm, first reduced point by point so that
// the "zumpunkt" points stay within 0..width × 0..height ("bogen" points are
// not looked at). A last
// line that returns to the origin ("zumursprung", or "zumpunkt 0 0") is not
// moved. Nothing changes when both clamped offsets are 0.
MoveResult MoveProgram(std::vector<std::string>& lines, double dx, double dy, double width, double height,
                       const script::CommandTable& table = script::Vocabulary());

}  // namespace ruma::drawing
