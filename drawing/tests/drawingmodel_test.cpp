/*
 * Feeds short drawing programs to a DrawingModel without a window and checks the element list
 * built from them, the limits on new lines and arcs, the marks, and the undo and redo history.
 * Edits such as ConvertToLine change the program lines and push a record; undo is judged by
 * comparing the lines with their earlier text. The fixture gives each test a fresh model, so no
 * history carries over. A test that counts notifications has to load through the fixture's Load,
 * which hooks up the counter.
 */
#include "drawing/drawingmodel.h"

#include <gtest/gtest.h>
#include "testnames.h"

using namespace ruma::drawing;
using namespace ruma::script;

namespace {

// The view of rumacad-cli edit: 4 pixels per mm, 800 pixels high.
class Model : public testing::Test {
protected:
    // The callback goes in after the model has loaded, so notified counts what the edits report
    // and not the load itself.
    void Load(const std::vector<std::string>& lines)
    {
        model.Load(lines);
        model.callbacks.programChanged = [this] { ++notified; };
    }
    // Flattens the undo history, oldest record first, into tuples of kind, element index and
    // chained flag, so that a whole history can be compared in one expectation.
    std::vector<std::tuple<int, int, int>> Records() const
    {
        std::vector<std::tuple<int, int, int>> r;
        for (int i = 0; i < model.UndoHistory().Count(); ++i)
            r.emplace_back(model.UndoHistory()[i].UndoKind, model.UndoHistory()[i].ElementIndex,
                           model.UndoHistory()[i].Chained);
        return r;
    }
    DrawingModel model;
    int notified = 0;
};

using Lines = std::vector<std::string>;
using Recs = std::vector<std::tuple<int, int, int>>;

}  // namespace

TEST_F(Model, ElementsAreRebuiltFromTheProgramWithOneEmptyElementAfterTheLastLine)
{
    Load({"zumpunkt 10 0", "bogen 20 10 17 3", "* corner", "zumpunkt 20 20"});
    ASSERT_EQ(model.ElementCount(), 5);
    EXPECT_EQ(model.Elements()[1].Shape.Kind, ShapeArc);
    // The arc starts where the line before it ended, at (10, 0): 10 mm at 4 pixels per mm is x 40,
    // and height 0 is the bottom of the 800 pixels because pixel y runs downwards.
    EXPECT_EQ(model.Elements()[1].Shape.P1, (PointI{40, 800}));
    EXPECT_EQ(model.Elements()[1].PathStart, (PointF{10, 0}));
    EXPECT_EQ(model.Elements()[2].Cmd, CmdNone);
    EXPECT_EQ(model.NextPathElement(1), 3) << "the comment line is stepped over";
    EXPECT_EQ(model.NextPathElement(3), -1) << "the element after the last line is no path element";
    EXPECT_EQ(model.LineOf(4), -1);
    EXPECT_FALSE(model.Editable(4));
    EXPECT_EQ(model.EndPoint(), (PointF{20, 20}));
}

TEST_F(Model, ElementsMapToTheirProgramLines)
{
    // A blank first line yields no element, and a line of two commands two.
    Load({"", "zumpunkt 10 0", "zumpunkt 20 0 zumpunkt 30 0", "zumpunkt 40 0"});
    ASSERT_EQ(model.Elements()[0].Cmd, CmdZumPunkt);
    EXPECT_EQ(model.LineOf(0), 1);
    EXPECT_EQ(model.LineOf(1), 2);
    EXPECT_EQ(model.LineOf(2), 2);
    EXPECT_EQ(model.LineOf(3), 3);
    EXPECT_TRUE(model.Editable(0));
    EXPECT_FALSE(model.Editable(1)) << "editing the line would change the other command too";
    // Deleting from the back keeps the indexes of the elements before it valid for the next two
    // calls.
    model.DeleteElement(3);
    EXPECT_EQ(model.Lines(), (Lines{"", "zumpunkt 10 0", "zumpunkt 20 0 zumpunkt 30 0"}));
    model.DeleteElement(1);
    EXPECT_EQ(model.Lines().size(), 3u) << "a shared line is not edited";
    model.DeleteElement(0);
    EXPECT_EQ(model.Lines(), (Lines{"", "zumpunkt 20 0 zumpunkt 30 0"}));
    // Two undos suffice for three DeleteElement calls: the refused one must leave no record, or
    // the second undo would be spent on it and a line would still be missing.
    model.Undo();
    model.Undo();
    EXPECT_EQ(model.Lines(), (Lines{"", "zumpunkt 10 0", "zumpunkt 20 0 zumpunkt 30 0", "zumpunkt 40 0"}));
}

TEST_F(Model, EmptyProgramHasNoElementsLeftFromTheRunBefore)
{
    Load({"zumpunkt 10 0"});
    // A second load on the same model has to replace the old element list even though the new
    // program yields nothing to put in its place.
    model.Load({});
    EXPECT_EQ(model.ElementCount(), 0);
    EXPECT_EQ(model.EndPoint(), (PointF{0, 0}));
}

struct LineCase {
    const char* why;
    PointF start, end;
    // Index of the element that would start at the new end point; -1 skips the test against it.
    int following;  // element index
    int expected;
};

class StraightLineCheck : public testing::TestWithParam<LineCase> {};

TEST_P(StraightLineCheck, Result)
{
    const LineCase& c = GetParam();
    DrawingModel model;
    // ToAbsolute writes two blanks between the numbers.
    model.Load({"zumpunkt 10  10", "zumpunkt 30  10", "bogen 40  20  35  12"});
    EXPECT_EQ(model.CheckStraightLine(c.start, c.end, c.following), c.expected) << c.why;
}

// 10.0004 becomes 10.000 in three decimals, which equals the start, so the line is refused
// although the raw numbers differ. With following 1, the next line also ends at (30, 10) and would
// be left without length; that gets its own result, so a caller can tell it from a refused line.
INSTANTIATE_TEST_SUITE_P(
    Cases, StraightLineCheck,
    testing::Values(
        LineCase{"a line", {10, 10}, {20, 10}, -1, LineAccepted},
        LineCase{"zero length", {10, 10}, {10, 10}, -1, LineRefused},
        LineCase{"zero length once written with three decimals", {10, 10}, {10.0004, 10}, -1, LineRefused},
        LineCase{"a first line to the origin has zero length", {0, 0}, {0, 0}, -1, LineRefused},
        LineCase{"onto the following line's end, written with two blanks", {0, 0}, {30, 10}, 1, LineFollowingCollapses},
        LineCase{"onto the end of a following arc: kept", {10, 10}, {40, 20}, 2, LineAccepted},
        LineCase{"no following test asked", {0, 0}, {30, 10}, -1, LineAccepted}),
    ruma::test::NameByWhy());

TEST_F(Model, NewArcLimits)
{
    // Half circles from the origin to (2r, 0) through (r, r): length pi * r.
    auto half = [&](double r) { return model.CheckNewArc({0, 0}, {2 * r, 0}, {r, r}); };
    // Doubling r for the chord and using r as the height keeps the shape a half circle, so length
    // is what changes between the two calls: the limit lies between 599.7 and 600.04 mm.
    EXPECT_TRUE(half(190.9));   // 599.7 mm
    EXPECT_FALSE(half(191.0));  // 600.04 mm
    EXPECT_FALSE(model.CheckNewArc({0, 0}, {20, 0}, {20, 0})) << "via point on the end";
    // A via point 0.0001 mm from the start counts as lying on it; an exact comparison would let
    // this arc through.
    EXPECT_FALSE(model.CheckNewArc({5, 5}, {20, 0}, {5.0001, 5})) << "via point on the real start";
    EXPECT_FALSE(model.CheckNewArc({0, 0}, {20, 0}, {10, 0})) << "three points on a line";
    EXPECT_TRUE(model.CheckNewArc({0, 0}, {20, 0}, {10, 3}));
}

// The limit here is on the radius, not the length. ArcDragValid takes the via point second,
// between start and end, whereas CheckNewArc takes it last.
TEST_F(Model, DraggedArcRadiusLimit)
{
    // Chord 20 mm; the via point's height h gives radius (100 + h^2) / (2h).
    EXPECT_TRUE(DrawingModel::ArcDragValid({0, 0}, {10, 0.0625}, {20, 0}));    // r 800.03
    EXPECT_FALSE(DrawingModel::ArcDragValid({0, 0}, {10, 0.03125}, {20, 0}));  // r 1600.016
    EXPECT_FALSE(DrawingModel::ArcDragValid({0, 0}, {20, 0}, {20, 0}));
    EXPECT_FALSE(DrawingModel::ArcDragValid({0, 0}, {0, 0}, {20, 0}));
}

TEST_F(Model, MoveArcPointReshapesOnlyTheElementListAndOnlyWhenValid)
{
    Load({"bogen 20 0 10 5"});
    ASSERT_TRUE(model.MoveArcPoint(0, ArcVia, model.View().ModelToPixel({10, 8})));
    // Arg4 is the fourth number of the arc command, the via point's y, which goes from 5 to 8. The
    // program line keeps its 5, as the last expectation shows.
    EXPECT_DOUBLE_EQ(model.Elements()[0].Arg4, 8);
    EXPECT_EQ(model.Elements()[0].Shape.P3, model.View().ModelToPixel({10, 8}));
    // (20, 0) is the arc's own end point, so no circle is defined and the call must report
    // failure.
    EXPECT_FALSE(model.MoveArcPoint(0, ArcVia, model.View().ModelToPixel({20, 0})));
    EXPECT_DOUBLE_EQ(model.Elements()[0].Arg4, 8) << "an invalid position leaves the arc as it was";
    EXPECT_EQ(model.Lines(), (Lines{"bogen 20 0 10 5"}));
}

TEST_F(Model, EditsPushTheirRecordsAndUndoRestoresTheLinesVerbatim)
{
    Load({"zumpunkt 10 0", "bogen 20 10 17 3  * round", "zumpunkt 20 20"});
    // Straightening keeps the end point and drops the via point along with the trailing comment;
    // the new text has two blanks between its numbers.
    model.ConvertToLine(1);
    EXPECT_EQ(model.Lines()[1], "zumpunkt 20  10");
    model.DeleteElement(2);
    model.SplitLine(0, {5, 0});
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 5  0", "zumpunkt 10 0", "zumpunkt 20  10"}));
    // Each index is the one valid when the edit was made. Undo therefore has to run newest first:
    // only after the split's extra line is gone does index 2 again name the place of the deleted
    // line.
    EXPECT_EQ(Records(), (Recs{{UndoChanged, 1, 0}, {UndoDeleted, 2, 0}, {UndoAdded, 0, 0}}));
    EXPECT_EQ(notified, 3);
    model.Undo();
    model.Undo();
    model.Undo();
    // The record has to hold the old text itself. A line rebuilt from the element's numbers would
    // lose the comment and the single blanks.
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 10 0", "bogen 20 10 17 3  * round", "zumpunkt 20 20"}));
    EXPECT_FALSE(model.UndoEnabled());
    model.Undo();  // nothing left: nothing happens
    EXPECT_EQ(model.Lines().size(), 3u);
}

TEST_F(Model, ChainedRecordsAreUndoneInOneStep)
{
    Load({"zumpunkt 10 0", "zumpunkt 20 0", "bogen 30 10 27 3"});
    model.AppendLine("zumpunkt 40 10");
    // A vertex deletion: the following arc straightened, the element deleted chained onto it.
    model.ConvertToLine(2);
    // The following arc is converted first, while it still has index 2; the deletion would move it
    // to 1. The true argument marks this record as belonging to the one before it.
    model.DeleteElement(1, true);
    EXPECT_EQ(Records(), (Recs{{UndoAdded, 3, 0}, {UndoChanged, 2, 0}, {UndoDeleted, 1, 1}}));
    // Undo takes back the chained deletion and carries on to the conversion it hangs on, then
    // stops, leaving the appended line in place.
    model.Undo();
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 10 0", "zumpunkt 20 0", "bogen 30 10 27 3", "zumpunkt 40 10"}));
    EXPECT_EQ(Records(), (Recs{{UndoAdded, 3, 0}}));
}

TEST_F(Model, RedoTakesBackUndoStepsUntilTheNextEdit)
{
    Load({"zumpunkt 10 0", "zumpunkt 20 0", "bogen 30 10 27 3"});
    model.AppendLine("zumpunkt 40 10");
    model.ConvertToLine(2);
    model.DeleteElement(1, true);
    const Lines edited = model.Lines();
    // Kept with the lines, because redo must bring back the chained flag as well; without it the
    // pair would afterwards need two undos.
    const Recs records = Records();
    EXPECT_FALSE(model.RedoEnabled());
    model.Undo();  // the chained pair
    model.Undo();  // the appended line
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 10 0", "zumpunkt 20 0", "bogen 30 10 27 3"}));
    model.Redo();
    model.Redo();
    EXPECT_EQ(model.Lines(), edited);
    EXPECT_EQ(Records(), records);  // and undo works on as before
    EXPECT_FALSE(model.RedoEnabled());
    model.Redo();  // nothing to take back: nothing happens
    EXPECT_EQ(model.Lines(), edited);
    model.Undo();
    EXPECT_TRUE(model.RedoEnabled());
    model.AppendLine("zumpunkt 50 0");  // a new edit ends what can be redone
    EXPECT_FALSE(model.RedoEnabled());
    model.Undo();
    // The undo just before leaves something to redo, so this shows that clearing the history drops
    // both directions.
    model.ClearUndo();
    EXPECT_FALSE(model.RedoEnabled());
}

TEST_F(Model, MarkedElementsAreDeletedInOneUndoStep)
{
    const Lines start{"zumpunkt 10 0", "zumpunkt 20 0", "bogen 30 10 27 3", "zumpunkt 40 10"};
    Load(start);
    // With nothing marked the call returns false, which tells the caller that the program is
    // unchanged.
    EXPECT_FALSE(model.DeleteMarked());
    model.Mark(1);
    model.Mark(3);
    EXPECT_TRUE(model.DeleteMarked());
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 10 0", "bogen 30 10 27 3"}));
    // The marks are indexes into the old element list, so they have to go once the elements are
    // deleted.
    EXPECT_TRUE(model.MarkList().empty());
    model.Undo();
    EXPECT_EQ(model.Lines(), start);
}

// The model does not scale the program itself: undo asks for a stretch through the callback, with
// false for no dialog, and offers the inverse factor, here 1 / 2 = 0.5. RequestStretch uses the
// same callback with true.
TEST_F(Model, StretchIsUndoneByTheInverseFactorThroughTheMainWindow)
{
    Load({"zumpunkt 10 0"});
    std::vector<bool> requests;
    model.callbacks.stretchRequested = [&](bool dialog) { requests.push_back(dialog); };
    model.RecordStretch(2);
    EXPECT_EQ(Records(), (Recs{{UndoStretched, 0, 0}}));
    model.Undo();
    EXPECT_EQ(requests, (std::vector<bool>{false}));
    EXPECT_DOUBLE_EQ(model.InverseStretchFactor(), 0.5);
    model.RequestStretch();
    EXPECT_EQ(requests, (std::vector<bool>{false, true}));
}

TEST_F(Model, MarksKeepOneCopyPerElement)
{
    Load({"zumpunkt 10 0", "zumpunkt 20 0", "zumpunkt 30 0"});
    // ToggleMark returns the new state: true when the element is now marked, false when the mark
    // was taken away.
    EXPECT_TRUE(model.ToggleMark(2));
    model.Mark(0);
    model.Mark(2);
    ASSERT_EQ(model.MarkList().size(), 2u);
    // Element 2 was marked first, yet element 0 leads the list: marks are kept in index order, and
    // marking 2 again adds no second entry.
    EXPECT_EQ(model.MarkList()[0].Index, 0);
    EXPECT_EQ(model.MarkList()[1].P2, model.Elements()[2].Shape.P2);
    EXPECT_FALSE(model.ToggleMark(2));
    EXPECT_FALSE(model.IsMarked(2));
}

TEST_F(Model, ExtentsAndLengthOfTheElementList)
{
    Load({"zumpunkt 30 0", "zumpunkt 30 40", "bogen 10 40 20 50"});
    Extents e = model.Extents();
    EXPECT_DOUBLE_EQ(e.MaxX, 30);
    // The arc from (30, 40) to (10, 40) through (20, 50) is a half circle of radius 10 about (20,
    // 40). Its top is at 50, which the end points alone would miss; its length is 10 pi, added to
    // 30 + 40 for the lines.
    EXPECT_DOUBLE_EQ(e.MaxY, 50);
    EXPECT_NEAR(model.TotalLength(), 70 + 3.14159265 * 10, 1e-6);
}

TEST_F(Model, RepaintRebuildGivesWhatAFullRunGives)
{
    // Loops, calls and relative moves after an arc whose end heading comes
    // from its outline, so the result depends on the view.
    const Lines program = {"zp 10 5", "bogen 30 5 20 12", "wh 3",       "vw 7 li 40", "we", "go eck",
                           "vw 4",    "pr eck",           "re 90 vw 3", "pe"};
    model.Load(program);
    ASSERT_FALSE(model.LastRunError());
    // The zoom is changed after the load, so outlines computed at the old scale are out of date
    // until Rebuild.
    model.View().ZoomScale = 2.19;
    model.MoveArcPoint(1, ArcVia, {10, 10});  // a drag's reshaping, dropped by the rebuild
    model.Rebuild();
    DrawingModel fresh;
    // The zoom is set before loading here, so this model's one run already uses it and can serve
    // as the reference.
    fresh.View().ZoomScale = 2.19;
    fresh.Load(program);
    ASSERT_EQ(model.ElementCount(), fresh.ElementCount());
    for (int i = 0; i < model.ElementCount(); ++i) {
        const TDrawCommand &a = model.Elements()[size_t(i)], &b = fresh.Elements()[size_t(i)];
        EXPECT_EQ(a.Cmd, b.Cmd) << i;
        EXPECT_EQ(a.Arg3, b.Arg3) << i;
        EXPECT_EQ(a.EndPos, b.EndPos) << i;
        EXPECT_EQ(a.StartPos, b.StartPos) << i;
        EXPECT_EQ(a.Shape.P1, b.Shape.P1) << i;
        EXPECT_EQ(a.Shape.P2, b.Shape.P2) << i;
    }
    EXPECT_EQ(model.EndPoint(), fresh.EndPoint());
    // A changed program is run again.
    model.DrawingProgram().Lines[0] = "zp 12 5";
    model.Rebuild();
    EXPECT_EQ(model.Elements()[0].EndPos, (PointF{12, 5}));
}
