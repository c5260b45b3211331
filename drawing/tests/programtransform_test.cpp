/*
 * Exercises the stretch and move transforms on a drawing program held as text lines, the
 * evaluation of a typed factor, and the figure that shows the workpiece with its measurements.
 * Three parameterized tests take their rows from tables, and each row has a reason to print on
 * failure. Both transforms rewrite the caller's vector in place and also return a result, so the
 * tests compare the lines and the reported values.
 */
#include "drawing/dimensionsfigure.h"
#include "drawing/programtransform.h"

#include <gtest/gtest.h>

using namespace ruma::drawing;

namespace {
using Lines = std::vector<std::string>;
}  // namespace

// One typed factor and its expected outcome. 0 is free to mark a refusal because a factor of 0 is
// itself refused, which the row for "0" checks.
struct FactorCase {
    const char* why;
    const char* text;
    double factor;  // 0: refused
    // Expected field text, with a decimal comma and ten decimals. It is not compared for refused
    // rows, which leave it empty.
    const char* field;
};

class Factor : public testing::TestWithParam<FactorCase> {};

TEST_P(Factor, TextGivesFactor)
{
    const FactorCase& c = GetParam();
    std::optional<StretchFactor> f = EvaluateFactorText(c.text);
    if (c.factor == 0) {
        EXPECT_FALSE(f) << c.why;
        return;
    }
    // ASSERT ends the test here, because the next lines would otherwise dereference an empty
    // optional.
    ASSERT_TRUE(f) << c.why;
    EXPECT_DOUBLE_EQ(f->factor, c.factor) << c.why;
    EXPECT_EQ(f->fieldText, c.field) << c.why;
}

// The 1/3 row needs a factor rounded to ten decimals: EXPECT_DOUBLE_EQ allows only 4 units in the
// last place, so the unrounded quotient would fail. Rounded the same way, 1/100000000000 (1e-11)
// would be 0,0000000000, so it is refused like 0.
INSTANTIATE_TEST_SUITE_P(
    Examples, Factor,
    testing::Values(FactorCase{"one over two halves", "1/2", 0.5, "0,5000000000"},
                    FactorCase{"a colon gives the second over the first", "100:150", 1.5, "1,5000000000"},
                    FactorCase{"a star multiplies", "2*3", 6, "6,0000000000"},
                    FactorCase{"a decimal comma is taken", "1,25", 1.25, "1,2500000000"},
                    FactorCase{"the factor is what the field shows: ten decimals", "1/3", 0.3333333333, "0,3333333333"},
                    FactorCase{"no number", "abc", 0, ""}, FactorCase{"an empty field", "", 0, ""},
                    FactorCase{"a missing divisor", "1/", 0, ""}, FactorCase{"two operators", "1/2/3", 0, ""},
                    FactorCase{"division by zero would stretch to infinity", "1/0", 0, ""},
                    FactorCase{"0 would collapse the program beyond undo", "0", 0, ""},
                    FactorCase{"too small to show in ten decimals", "1/100000000000", 0, ""}));

TEST(FactorKeys, OnlyDigitsCommaAndOperators)
{
    // Looping over a std::string leaves out the terminating zero, which a loop over the bare
    // literal would visit as well.
    for (char c : std::string("0123456789/*:,"))
        EXPECT_TRUE(IsFactorKey(c)) << c;
    for (char c : std::string(".-+ ae"))
        EXPECT_FALSE(IsFactorKey(c)) << c;
    // An offset may be negative but is a single number, so the minus is taken here and the
    // operators are not. The decimal point is refused in both kinds of field.
    for (char c : std::string("0123456789,-"))
        EXPECT_TRUE(IsOffsetKey(c)) << c;
    for (char c : std::string("./*+ x"))
        EXPECT_FALSE(IsOffsetKey(c)) << c;
}

struct StretchCase {
    const char* why;
    Lines in;
    double factor;
    Lines out;
};

class Stretch : public testing::TestWithParam<StretchCase> {};

// The change flag must be true exactly when the text differs. That includes differences which are
// not a scaled number, such as a command put in lower case or a value rounded at factor 1. A
// badLine of -1 means that no line failed.
TEST_P(Stretch, Lines)
{
    Lines lines = GetParam().in;
    TransformResult r = StretchProgram(lines, GetParam().factor);
    EXPECT_EQ(lines, GetParam().out) << GetParam().why;
    EXPECT_EQ(r.changed, GetParam().in != GetParam().out) << GetParam().why;
    EXPECT_EQ(r.badLine, -1);
}

// In the single-byte spelling of the backward command the literal is split after \xFC because a
// hex escape takes every hex digit that follows, and the next letter, c, is one. With "vw 10 li
// 90" and factor 0.5, only the 10 belongs to the forward command; the 90 is an angle and stays.
INSTANTIATE_TEST_SUITE_P(
    Examples, Stretch,
    testing::Values(
        StretchCase{"an arc keeps its angle, its radius doubles", {"bogenlinks 90 20"}, 2, {"bogenlinks 90 40"}},
        StretchCase{"an angle stays as written", {"bl 22.5000 10"}, 2, {"bl 22.5000 20"}},
        StretchCase{
            "bogen: all four numbers, and the line in lower case", {"Bogen 10 20 5 5"}, 2, {"bogen 20 40 10 10"}},
        StretchCase{"lines and points: both numbers; blanks kept",
                    {"gerade 10  5", "ZP 1 2"},
                    1.5,
                    {"gerade 15  7.5", "zp 1.5 3"}},
        StretchCase{"forward and back: one number, the next is another command's",
                    {"vw 10 li 90",
                     "r\xFC"
                     "ckw\xE4rts 4"},
                    0.5,
                    {"vw 5 li 90",
                     "r\xFC"
                     "ckw\xE4rts 2"}},
        StretchCase{"more than three decimals are rounded to three", {"zp 1.2346 1"}, 1, {"zp 1.235 1"}},
        StretchCase{"a stretch by 2 and its undo by 0.5 give the lines back", {"zp 10.5 7"}, 2, {"zp 21 14"}},
        StretchCase{"several commands on a line", {"ge 1 1 ge 2 2"}, 3, {"ge 3 3 ge 6 6"}},
        StretchCase{
            "commands not named are left as they are", {"winkel 45", "wh 4", "mx 2"}, 2, {"winkel 45", "wh 4", "mx 2"}},
        StretchCase{"a comment stays as written, its numbers are no command's",
                    {"ZP 1 1 * Gerade 10 10"},
                    2,
                    {"zp 2 2 * Gerade 10 10"}},
        StretchCase{"header and picture lines keep their case, so they are found again",
                    {"* Lang: de", "* [BILD=C:\\Bilder\\Stern.bmp]", "* ENDE"},
                    2,
                    {"* Lang: de", "* [BILD=C:\\Bilder\\Stern.bmp]", "* ENDE"}}));

// The numbers are chosen so that three decimals hold every intermediate value: 7.5 becomes 15 and
// then 7.5 again. Both calls must report a change, since two calls that did nothing would also
// leave the lines equal to the start.
TEST(Stretch, UndoByInverseFactorRestoresTheNumbers)
{
    Lines lines = {"zp 10 20", "bl 90 7.5", "bo 4 6 2 3"};
    ASSERT_TRUE(StretchProgram(lines, 2).changed);
    ASSERT_TRUE(StretchProgram(lines, 1 / 2.0).changed);
    EXPECT_EQ(lines, (Lines{"zp 10 20", "bl 90 7.5", "bo 4 6 2 3"}));
}

// 1e300 times 1e10 is beyond the largest double, about 1.8e308. The first line could be stretched
// to 1e10, yet it must stay too: a failure anywhere leaves the whole program as it was. badLine
// counts from 0, so 1 is the second line.
TEST(Stretch, OverflowChangesNothingAndNamesTheLine)
{
    Lines lines = {"zp 1 1", "zp 1e300 1"};
    TransformResult r = StretchProgram(lines, 1e10);
    EXPECT_EQ(r.badLine, 1);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(lines, (Lines{"zp 1 1", "zp 1e300 1"}));
}

struct MoveCase {
    const char* why;
    Lines in;
    // The move asked for, in mm.
    double dx, dy;
    // The move left after clamping, which MoveProgram must report and apply to the points.
    double appliedX, appliedY;
    Lines out;
};

class Move : public testing::TestWithParam<MoveCase> {};

TEST_P(Move, ClampsToTheArea)
{
    const MoveCase& c = GetParam();
    Lines lines = c.in;
    // The working area is 270 wide and 200 high in all rows, so a point may end anywhere from 0 to
    // 270 in x and from 0 to 200 in y.
    MoveResult r = MoveProgram(lines, c.dx, c.dy, 270, 200);
    EXPECT_DOUBLE_EQ(r.dx, c.appliedX) << c.why;
    EXPECT_DOUBLE_EQ(r.dy, c.appliedY) << c.why;
    EXPECT_EQ(lines, c.out) << c.why;
    EXPECT_EQ(r.changed, c.in != c.out) << c.why;
}

// The clamp follows the outermost points: with the highest x at 250, 270 - 250 = 20 is left of the
// 50 asked for. A closing return to the origin neither moves nor limits the move, otherwise its 0
// would block every negative one. The bogen row ends at x 310, past 270, because only the zp
// points limit.
INSTANTIATE_TEST_SUITE_P(
    Examples, Move,
    testing::Values(
        MoveCase{"a point at x 250 lets a 270 mm area take 20 of 50",
                 {"zp 250 10", "zp 10 10"},
                 50,
                 0,
                 20,
                 0,
                 {"zp 270 10", "zp 30 10"}},
        MoveCase{"the lowest x of 5 takes only -5 of -10; the return stays",
                 {"zp 5 10", "zp 40 30", "zumursprung"},
                 -10,
                 5,
                 -5,
                 5,
                 {"zp 0 15", "zp 35 35", "zumursprung"}},
        MoveCase{"a last zumpunkt to 0 0 is a return to the origin",
                 {"zp 10 10", "zp 20 20", "ZP 0 0"},
                 5,
                 5,
                 5,
                 5,
                 {"zp 15 15", "zp 25 25", "ZP 0 0"}},
        MoveCase{
            "a last zumpunkt to (10, 10) is moved", {"zp 20 20", "zp 10 10"}, 5, 5, 5, 5, {"zp 25 25", "zp 15 15"}},
        MoveCase{"0 0.5 is not the origin", {"zp 20 20", "zp 0 0.5"}, 5, 5, 5, 5, {"zp 25 25", "zp 5 5.5"}},
        MoveCase{
            "blank lines after the return do not hide it", {"zp 20 20", "zu", ""}, 5, 0, 5, 0, {"zp 25 20", "zu", ""}},
        MoveCase{"the height clamps dy", {"zp 20 190"}, 0, 30, 0, 10, {"zp 20 200"}},
        MoveCase{"clamped to 0 both ways: nothing changes",
                 {"zp 270 200", "zp 0 0"},
                 10,
                 10,
                 0,
                 0,
                 {"zp 270 200", "zp 0 0"}},
        MoveCase{"bogen points move but do not clamp",
                 {"zp 10 10", "bo 300 10 280 20"},
                 10,
                 0,
                 10,
                 0,
                 {"zp 20 10", "bo 310 10 290 20"}}));

TEST(Dimensions, DrawingOf120By80ShowsTheWorkpiece)
{
    // The workpiece is 20 mm larger than the drawing in each direction: 120 + 20 = 140 and 80 + 20
    // = 100.
    DimensionsFigure f = ComputeDimensionsFigure(120, 80, 600, 380);
    EXPECT_EQ(f.width, 140);
    EXPECT_EQ(f.height, 100);
    EXPECT_EQ(f.widthLine.label, " 140 mm ");
    EXPECT_EQ(f.heightLine.label, " 100 mm ");
    EXPECT_TRUE(f.heightLine.vertical);
    // a = 540, b = 300: 540/300 >= 145/105, so the height decides.
    EXPECT_DOUBLE_EQ(f.scale, 300.0 / 105);
    // The front face starts at pixel (50, 40), and corner 2 is the one diagonally opposite, about
    // (450, 325.7) at this scale of 2.857.
    EXPECT_DOUBLE_EQ(f.front[2].X, 50 + 140 * f.scale);
    EXPECT_DOUBLE_EQ(f.front[2].Y, 40 + 100 * f.scale);
    // The whole block with its depth stays inside the box.
    EXPECT_LE(f.side[1].X, 600);
    EXPECT_GE(f.top[0].Y, 0);
    // Dimension line 11 pixels below, arrows 16 long pointing out to the extension lines.
    EXPECT_DOUBLE_EQ(f.widthLine.from.Y, f.front[3].Y + 11);
    // The extension lines run 10 pixels past the dimension line, 21 against 11.
    EXPECT_DOUBLE_EQ(f.widthLine.extension1[1].Y, f.front[3].Y + 21);
    EXPECT_DOUBLE_EQ(f.widthLine.arrow1[0].X, 50);
    EXPECT_DOUBLE_EQ(f.widthLine.arrow1[1].X, 50 + 16);
    EXPECT_DOUBLE_EQ(f.heightLine.from.X, 50 - 11);
}

// Here 460 - 60 = 400 pixels must hold 580 + 20 + 5 = 605 mm, giving about 0.66. The height alone
// would allow 300 / 55, about 5.45, so the width decides.
TEST(Dimensions, WideDrawingIsScaledByItsWidth)
{
    DimensionsFigure f = ComputeDimensionsFigure(580, 30, 460, 380);
    EXPECT_DOUBLE_EQ(f.scale, 400.0 / 605);
    EXPECT_LE(f.side[1].X, 460);
}
