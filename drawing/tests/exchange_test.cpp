/*
 * Checks how program text passes into the drawing model and back out: merging of collinear lines,
 * conversion to absolute commands, undo across rewrites, typed commands and stepping. The merge is
 * tested as a plain function on lists of lines, the rest through a DrawingModel whose change
 * callback is counted. Several tests depend on the order of calls, since each edit or rewrite adds
 * to or resets the history that later undo steps use.
 */
#include "drawing/collinearmerge.h"
#include "drawing/drawingmodel.h"

#include <gtest/gtest.h>
#include "testnames.h"

using namespace ruma::drawing;
using namespace ruma::script;

namespace {
using Lines = std::vector<std::string>;

// The conversion keeps blank lines where the run met them; these tests look
// at the commands.
Lines Commands(const Lines& lines)
{
    Lines out;
    for (const std::string& l : lines)
        if (!l.empty())
            out.push_back(l);
    return out;
}
}  // namespace

struct MergeCase {
    const char* why;
    Lines in, out;
};

class Merge : public testing::TestWithParam<MergeCase> {};

TEST_P(Merge, CollinearLines) { EXPECT_EQ(MergeCollinearLines(GetParam().in), GetParam().out) << GetParam().why; }

// The first line starts at the origin, which is why two lines to 10,10 and 20.5,20.5 are already
// collinear. The surviving line keeps its own text, including the decimal commas.
INSTANTIATE_TEST_SUITE_P(Examples, Merge,
                         testing::Values(MergeCase{"three collinear lines become one",
                                                   {"zumpunkt 10 0", "zumpunkt 20 0", "zumpunkt 25 0"},
                                                   {"zumpunkt 25 0"}},
                                         MergeCase{"a thousandth off the line keeps all three",
                                                   {"zumpunkt 10 0", "zumpunkt 20 0.001", "zumpunkt 30 0"},
                                                   {"zumpunkt 10 0", "zumpunkt 20 0.001", "zumpunkt 30 0"}},
                                         MergeCase{"an arc between collinear lines keeps all three",
                                                   {"zumpunkt 10 0", "bogen 20 0 15 5", "zumpunkt 30 0"},
                                                   {"zumpunkt 10 0", "bogen 20 0 15 5", "zumpunkt 30 0"}},
                                         MergeCase{"identical lines lose the second, in any letter case",
                                                   {"zumpunkt 10 10", "ZumPunkt 10 10", "zumpunkt 20 0"},
                                                   {"zumpunkt 10 10", "zumpunkt 20 0"}},
                                         MergeCase{"short words and decimal commas are read",
                                                   {"zp 10 10", "zumpunkt 20,5 20,5"},
                                                   {"zumpunkt 20,5 20,5"}},
                                         MergeCase{"a comment between keeps both",
                                                   {"zumpunkt 10 0", "* x", "zumpunkt 20 0"},
                                                   {"zumpunkt 10 0", "* x", "zumpunkt 20 0"}}),
                         ruma::test::NameByWhy());

// GoogleTest builds a new fixture for each test, so the model, its history and the notification
// count start afresh every time.
class Exchange : public testing::Test {
protected:
    Exchange()
    {
        model.callbacks.programChanged = [this] { ++notified; };
    }
    DrawingModel model;
    int notified = 0;
};

TEST_F(Exchange, AbsoluteProgramEntersDrawingModeWithoutTheQuestion)
{
    int asked = 0;
    // Answers no, so a question asked by mistake would show up both in the count and as a declined
    // entry.
    auto ask = [&] {
        ++asked;
        return false;
    };
    DrawingModel::Entry e = model.EnterDrawingMode({"* part", "zp 10 0", "", "Bogen 20 10 17 3"}, ask);
    EXPECT_EQ(e.outcome, DrawingModel::Entry::Entered);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(model.Mode, DisplayMode::Drawing);
    EXPECT_EQ(Commands(model.Lines()), (Lines{"* part", "zumpunkt 10  0", "bogen 20  10  17  3"}));
    EXPECT_EQ(notified, 1) << "the editor receives the absolute lines";
}

TEST_F(Exchange, ConversionQuestionDecidesForOtherPrograms)
{
    model.Load({"zumpunkt 5 5"});
    // The program uses relative moves and a loop, so it has to be converted and the callback
    // decides.
    DrawingModel::Entry e = model.EnterDrawingMode({"vw 10", "wh 2", "li 90 vw 10", "we"}, [] { return false; });
    EXPECT_EQ(e.outcome, DrawingModel::Entry::Declined);
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 5 5"})) << "refusing leaves the drawing as it was";
    EXPECT_EQ(model.Mode, DisplayMode::View);

    e = model.EnterDrawingMode({"vw 10", "wh 2", "li 90 vw 10", "we"}, [] { return true; });
    EXPECT_EQ(e.outcome, DrawingModel::Entry::Entered);
    // The first move ends at 10,0. Each of the two loop passes turns left by 90 degrees and moves
    // 10, giving 10,10 and then 0,10.
    EXPECT_EQ(Commands(model.Lines()), (Lines{"zumpunkt 10  0", "zumpunkt 10  10", "zumpunkt 0  10"}));
}

TEST_F(Exchange, ProgramWithAnErrorDoesNotEnter)
{
    // The callback agrees, so only the unknown command can keep the program out.
    DrawingModel::Entry e = model.EnterDrawingMode({"zp 10 0", "frobnicate 3"}, [] { return true; });
    EXPECT_EQ(e.outcome, DrawingModel::Entry::CheckFailed);
    // Lines are counted from 0, so 1 is the second line.
    EXPECT_EQ(e.check.line, 1);
    EXPECT_EQ(model.Mode, DisplayMode::View);
}

TEST_F(Exchange, ToAbsoluteRunsOnlyInDrawingMode)
{
    model.Load({"vw 10"});
    model.ToAbsolute();
    EXPECT_EQ(model.Lines(), (Lines{"vw 10"}));
    model.Mode = DisplayMode::Drawing;
    model.ToAbsolute();
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 10  0"}));
}

TEST_F(Exchange, RewritesDoNotLeaveRecordsPointingAtMovedLines)
{
    // These lines are absolute already, so no question comes up and the callback can stay empty.
    model.EnterDrawingMode({"zp 10 0", "zp 20 0", "zp 20 10"}, {});
    model.AppendLine("zumpunkt 30  10");
    model.AppendLine("zumpunkt 40  10");
    // The merge before a cut joins lines; one undo step takes it back, and
    // the records beneath find their lines again.
    model.PrepareForCut();
    // The line to 10,0 lies on the way from the origin to 20,0, and the one to 30,10 on the way to
    // 40,10; the corner at 20,10 has to stay.
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 20  0", "zumpunkt 20  10", "zumpunkt 40  10"}));
    model.Undo();
    EXPECT_EQ(model.Lines(),
              (Lines{"zumpunkt 10  0", "zumpunkt 20  0", "zumpunkt 20  10", "zumpunkt 30  10", "zumpunkt 40  10"}));
    // The second undo reaches the record beneath the merge and takes back the last appended line.
    model.Undo();
    EXPECT_EQ(model.Lines().back(), "zumpunkt 30  10");
    // A reload after the main window rewrote the program starts a new history.
    model.Reload({"zp 5 5"});
    EXPECT_FALSE(model.UndoEnabled());
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 5  5"}));
}

TEST_F(Exchange, MenuRequestsReachTheMainWindow)
{
    int moves = 0, users = 0;
    model.callbacks.moveRequested = [&] { ++moves; };
    model.callbacks.userDataRequested = [&] { ++users; };
    model.RequestMove();
    model.RequestUserData();
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(users, 1);
    TDrawCommand c;
    c.Cmd = CmdBogen;
    // Arg2 is not set here and appears as 0 in the text.
    c.Arg1 = 20;
    c.Arg3 = 10;
    c.Arg4 = 10;
    EXPECT_EQ(model.ShowElementText(c), "bogen 20  0  10  10");
}

TEST_F(Exchange, TypedCommandsInDirectMode)
{
    model.Mode = DisplayMode::Direct;
    model.Load({"vw 10"});
    DrawingModel::Typed t = model.TypeCommand("ZumPunkt 10 10");
    EXPECT_TRUE(t.ok);
    EXPECT_EQ(t.message, ruma::TextId::LineOk);
    // An accepted command keeps the letter case it was typed in, but a decimal comma is stored as
    // a point, as the next command shows.
    EXPECT_EQ(model.Lines(), (Lines{"vw 10", "ZumPunkt 10 10"}));
    EXPECT_EQ(model.EndPoint(), (PointF{10, 10}));
    t = model.TypeCommand("vw 2,5");
    EXPECT_EQ(model.Lines().back(), "vw 2.5");
    t = model.TypeCommand("frobnicate 3");
    EXPECT_FALSE(t.ok);
    EXPECT_EQ(t.message, ruma::TextId::NoSuchCommand);
    // The refused command was not appended, so the count stays at three.
    EXPECT_EQ(model.Lines().size(), 3u);
    // The return value is the line that is last after the deletion, not the deleted one: "vw 2.5"
    // goes here and "ZumPunkt 10 10" is left. An empty string means that no line remains.
    EXPECT_EQ(model.DeleteLastLine(), "ZumPunkt 10 10");
    EXPECT_EQ(model.DeleteLastLine(), "vw 10");
    EXPECT_EQ(model.DeleteLastLine(), "");
    EXPECT_EQ(model.ElementCount(), 0);
    // Two accepted commands and three deletions make five; loading and the refused command add
    // nothing.
    EXPECT_EQ(notified, 5);
}

TEST_F(Exchange, StepModeRunsOneMovingCommandAtATime)
{
    model.Load({"* start", "vw 10", "vw 5"});
    model.StartStepping();
    std::string text;
    // The first step passes over the comment and stops after "vw 10". The reported text uses the
    // long command word even though the program has the short one.
    EXPECT_TRUE(model.Step(&text));
    EXPECT_EQ(text, Vocabulary().LongWord(CmdVorwaerts) + " 10");
    EXPECT_EQ(model.Turtle().Position, (PointF{10, 0}));
    model.Step(&text);
    EXPECT_EQ(model.Turtle().Position, (PointF{15, 0}));
    // A step past the end returns false and leaves the turtle where it was.
    EXPECT_FALSE(model.Step(&text)) << "the program is at its end";
    EXPECT_EQ(model.Turtle().Position, (PointF{15, 0}));
}

TEST_F(Exchange, CuttingAgainDoesNotRewriteAnAbsoluteProgram)
{
    // The conversion writes a blank line after a leading comment; were it
    // run before every cut, the program would grow and the history go.
    model.EnterDrawingMode({"* part", "zp 10 0", "bogen 20 10 17 3", "zp 30 0"}, {});
    // Taken with its blank lines, because a repeated conversion would show up in exactly those;
    // filtering through Commands would hide it.
    const Lines once = model.Lines();
    model.AppendLine("zumpunkt 40  10");
    // No neighbouring lines are collinear here, so the merge has nothing to join either, and both
    // calls must leave text and history alone.
    model.PrepareForCut();
    model.PrepareForCut();
    Lines expected = once;
    expected.push_back("zumpunkt 40  10");
    EXPECT_EQ(model.Lines(), expected);
    EXPECT_TRUE(model.UndoEnabled()) << "nothing was rewritten, so the history stays";
}
