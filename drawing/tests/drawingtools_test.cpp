/*
 * Plays the pointer gestures of the drawing tools against a DrawingModel and checks the program
 * lines, undo records, overlay and coordinate panel they leave. Event sends single presses, moves
 * and releases to DrawingTools where the state in between matters; EditOperations performs whole
 * gestures given in millimetres where the result is enough. Both work on the one model of the
 * fixture, so its lines and history show what a gesture did. A tool has to be selected before its
 * events are sent, and a half-finished arc lives on in the tools until it is completed or
 * cancelled.
 */
#include "drawing/drawingtools.h"
#include "drawing/editoperations.h"

#include <gtest/gtest.h>
#include "testnames.h"

#include <cctype>
#include <chrono>
#include <sstream>

using namespace ruma::drawing;
using namespace ruma::script;

namespace {

using Lines = std::vector<std::string>;
using Recs = std::vector<std::tuple<int, int, int>>;

// Drawing mode in the view of rumacad-cli edit: 4 pixels per mm, 800 high.
class Tools : public testing::Test {
protected:
    // Drawing mode is set before the program is loaded, and the callback after it, so that
    // notified counts what the tools report and not the load.
    void Load(const Lines& lines)
    {
        model.Mode = DisplayMode::Drawing;
        model.Load(lines);
        model.callbacks.programChanged = [this] { ++notified; };
    }
    // Undo history, oldest first, as tuples of kind, element index and chained flag.
    Recs Records() const
    {
        Recs r;
        for (int i = 0; i < model.UndoHistory().Count(); ++i)
            r.emplace_back(model.UndoHistory()[i].UndoKind, model.UndoHistory()[i].ElementIndex,
                           model.UndoHistory()[i].Chained);
        return r;
    }
    // Sends one pointer event in pixels. A move during a drag needs buttonDown set to true; left
    // at its default, it is a move with the button up, as between the two clicks of an arc.
    void Event(PointerEvent::Type type, PointI pos, bool shift = false, bool buttonDown = false)
    {
        PointerEvent e;
        e.type = type;
        e.pos = pos;
        e.shift = shift;
        e.buttonDown = buttonDown;
        tools.Handle(e);
    }
    // Millimetres to the nearest pixel, with y turned over: (13, 4) becomes (52, 784). Positions
    // off the quarter-millimetre grid are thereby snapped to it.
    PointI Px(PointF p) const { return model.View().ModelToPixel(p); }

    // Members are built in the order of their declaration: tools takes the model and ops takes
    // both, so this order must stay.
    DrawingModel model;
    DrawingTools tools{model};
    EditOperations ops{tools, model};
    int notified = 0;
};

}  // namespace

TEST_F(Tools, LineToolAppendsSnappedLinesAndRefusesZeroLength)
{
    Load({});
    ops.Line({12.3, 10});
    // 12.3 mm is 49.2 pixels; pixel 49 read back is 12.25 mm, and that is what the line says.
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 12.25  10"}));
    EXPECT_EQ(tools.EditText(), "zumpunkt 12.25  10");
    EXPECT_TRUE(tools.EditFocus());
    ops.Line({12.3, 10});
    EXPECT_EQ(model.Lines().size(), 1u) << "the second line to the same point is refused";
    EXPECT_EQ(notified, 2) << "the main window hears of both releases";
    // The refused line reaches the callback but leaves no record, so a single undo empties the
    // drawing.
    EXPECT_EQ(Records(), (Recs{{UndoAdded, 0, 0}}));
    model.Undo();
    EXPECT_TRUE(model.Lines().empty());
}

TEST_F(Tools, FirstLineIsCheckedAgainstTheOrigin)
{
    Load({"* a comment first"});
    // The comment line has no end point to start from, so the line begins at the origin and a
    // release there has zero length.
    ops.Line({0, 0});
    EXPECT_EQ(model.Lines(), (Lines{"* a comment first"}));
}

TEST_F(Tools, LineToolShowsItsRubberBandAndPanelWhileMoving)
{
    Load({"zumpunkt 10  0"});
    tools.SelectTool(ToolLine);
    Event(PointerEvent::Press, Px({10, 0}));
    Event(PointerEvent::Move, Px({13, 4}), false, true);
    ASSERT_EQ(tools.Overlay().bands.size(), 1u);
    // The band starts at the end of the drawing, (10, 0), and follows the pointer; the edit text
    // already shows the line that a release would write.
    EXPECT_EQ(tools.Overlay().bands[0].P1, Px({10, 0}));
    EXPECT_EQ(tools.Overlay().bands[0].P2, Px({13, 4}));
    EXPECT_EQ(tools.EditText(), "zumpunkt 13  4");
    const CoordinatePanel& p = tools.Panel();
    EXPECT_EQ(p.state, PanelLine);
    EXPECT_EQ(p.labels[0], ruma::TextId::PanelLength);
    EXPECT_EQ(p.labels[3], ruma::TextId::PanelDy);
    // From (10, 0) to (13, 4) is 3 across and 4 up, hence length 5.
    EXPECT_EQ(p.rel1x, "005,0");
    EXPECT_EQ(p.rel1y, "053,1");  // direction of (3, 4)
    EXPECT_EQ(p.x, "013,0");
    Event(PointerEvent::Release, Px({13, 4}));
    EXPECT_TRUE(tools.Overlay().bands.empty());
    EXPECT_EQ(model.Lines().back(), "zumpunkt 13  4");
    // The release of a double click does nothing.
    Event(PointerEvent::Press, Px({20, 4}));
    // The double click ends the gesture begun by the press, so the release after it must not add a
    // line to (20, 4).
    Event(PointerEvent::DoubleClick, Px({20, 4}));
    Event(PointerEvent::Release, Px({20, 4}));
    EXPECT_EQ(model.Lines().back(), "zumpunkt 13  4");
}

struct ShiftCase {
    const char* why;
    PointI pointer;  // from the origin's pixel (0, 800)
    const char* line;
};

class ShiftConstraint : public Tools, public testing::WithParamInterface<ShiftCase> {};

TEST_P(ShiftConstraint, LineDirection)
{
    const ShiftCase& c = GetParam();
    Load({});
    tools.SelectTool(ToolLine);
    // Press and release share one position: the line runs from the end of the drawing, here the
    // origin, and not from where the button went down.
    Event(PointerEvent::Press, c.pointer, true);
    Event(PointerEvent::Release, c.pointer, true);
    EXPECT_EQ(model.Lines(), (Lines{c.line})) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Angles, ShiftConstraint,
                         testing::Values(ShiftCase{"30 degrees gives 45", {35, 780}, "zumpunkt 5  5"},
                                         ShiftCase{"20 degrees gives a horizontal line", {38, 786}, "zumpunkt 9.5  0"},
                                         ShiftCase{"70 degrees gives a vertical line", {14, 762}, "zumpunkt 0  9.5"}),
                         ruma::test::NameByWhy());

TEST_F(Tools, ArcToolWritesItsNumbersAsTheProgramDoes)
{
    Load({});
    tools.SelectTool(ToolArc);
    Event(PointerEvent::Press, Px({12.3, 0}));
    // The stages run 0, 1, 2, 0: the first press sets the end point, its release starts the choice
    // of the via point, and the second click completes the arc.
    EXPECT_EQ(tools.ArcStage(), 1);
    ASSERT_EQ(tools.Overlay().bands.size(), 1u);
    EXPECT_EQ(tools.Overlay().bands[0].Kind, ShapeArc) << "the half circle over the chord";
    Event(PointerEvent::Release, Px({12.3, 0}));
    EXPECT_EQ(tools.ArcStage(), 2);
    Event(PointerEvent::Move, Px({6.1, 6.1}));
    // 6.1 mm is 24.4 pixels and snaps to 24, so the via point is written as 6, just as 12.3 became
    // 12.25.
    EXPECT_EQ(tools.EditText(), "bogen 12.25  0  6  6");
    EXPECT_EQ(tools.Panel().state, PanelArc);
    Event(PointerEvent::Press, Px({6.1, 6.1}));
    Event(PointerEvent::Release, Px({6.1, 6.1}));
    EXPECT_EQ(tools.ArcStage(), 0);
    // 12.25, not 12.3: the next element starts on the grid.
    EXPECT_EQ(model.Lines(), (Lines{"bogen 12.25  0  6  6"}));
    // The model's end point must equal the number in the text; otherwise the next element would
    // start beside the end the program gives.
    EXPECT_EQ(model.EndPoint(), (PointF{12.25, 0}));
    EXPECT_EQ(Records(), (Recs{{UndoAdded, 0, 0}}));
}

TEST_F(Tools, ArcToolRefusesDegenerateArcs)
{
    Load({});
    // Arc takes the end point first and the via point second; the start is the end of the drawing.
    ops.Arc({20, 0}, {20, 0});  // via point on the end
    ops.Arc({20, 0}, {0, 0});   // via point on the real start, the origin
    ops.Arc({20, 0}, {10, 0});  // via point on the chord
    EXPECT_TRUE(model.Lines().empty());
    // Refused arcs still notify, one call per finished gesture.
    EXPECT_EQ(notified, 3);
}

TEST_F(Tools, DragMovesAVertex)
{
    Load({"zumpunkt 10  0", "zumpunkt 30  10", "zumpunkt 40  0"});
    ops.Drag({10, 0}, {12, 2});
    // A line stores its end point and takes its start from the element before, so moving the
    // vertex changes one line of text and the next line follows by itself.
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 12  2", "zumpunkt 30  10", "zumpunkt 40  0"}));
    EXPECT_EQ(Records(), (Recs{{UndoChanged, 0, 0}}));
    model.Undo();
    EXPECT_EQ(model.Lines()[0], "zumpunkt 10  0");
}

TEST_F(Tools, DragOntoTheNextVertexDeletesTheCollapsedLineAndOneUndoRestoresIt)
{
    Load({"zumpunkt 10  0", "zumpunkt 30  10", "zumpunkt 40  0"});
    ops.Drag({10, 0}, {30, 10});
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 30  10", "zumpunkt 40  0"}));
    // Moved to (30, 10), element 0 ends where element 1 ends, which leaves element 1 without
    // length. It is deleted, chained to the move so that both go back together.
    EXPECT_EQ(Records(), (Recs{{UndoChanged, 0, 0}, {UndoDeleted, 1, 1}}));
    model.Undo();
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 10  0", "zumpunkt 30  10", "zumpunkt 40  0"}));
    EXPECT_FALSE(model.UndoEnabled());
}

TEST_F(Tools, DragOntoThePreviousVertexDeletesTheElement)
{
    Load({"zumpunkt 10  0", "zumpunkt 30  10", "zumpunkt 40  0"});
    ops.Drag({30, 10}, {10, 0});
    // Here the dragged element itself loses its length, so it goes, and the next line now starts
    // at (10, 0).
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 10  0", "zumpunkt 40  0"}));
    model.Undo();
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 10  0", "zumpunkt 30  10", "zumpunkt 40  0"}));
}

TEST_F(Tools, DragOnALineBodySplitsItThere)
{
    Load({"zumpunkt 10  0", "zumpunkt 30  10"});
    ops.Drag({5, 0}, {5, 5});
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 5  5", "zumpunkt 10  0", "zumpunkt 30  10"}));
    // The split first adds a line to (5, 0), then the drag moves its end to (5, 5). The second
    // record is not chained, so taking both back needs two undos.
    EXPECT_EQ(Records(), (Recs{{UndoAdded, 0, 0}, {UndoChanged, 0, 0}}));
    model.Undo();
    model.Undo();
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 10  0", "zumpunkt 30  10"}));
}

TEST_F(Tools, DraggingAnArcsViaPoint)
{
    Load({"zumpunkt 10  0", "bogen 30  0  20  10"});
    tools.SelectTool(ToolDrag);
    Event(PointerEvent::Press, Px({20, 10}));
    Event(PointerEvent::Move, Px({20, 5}), false, true);
    ASSERT_EQ(tools.Overlay().bands.size(), 1u);
    EXPECT_EQ(tools.Overlay().bands[0].P3, Px({20, 5}));
    EXPECT_EQ(tools.Panel().state, PanelArc);
    // On the chord the radius is endless: the arc stays as it was last shown.
    Event(PointerEvent::Move, Px({20, 0}), false, true);
    // A via point on the chord gives no valid arc, so the move is ignored and the band keeps the
    // last valid shape.
    EXPECT_EQ(tools.Overlay().bands[0].P3, Px({20, 5}));
    Event(PointerEvent::Release, Px({20, 5}));
    EXPECT_EQ(model.Lines()[1], "bogen 30  0  20  5");
    // Onto its end point the arc becomes a straight line to that end.
    ops.Drag({20, 5}, {30, 0});
    EXPECT_EQ(model.Lines()[1], "zumpunkt 30  0");
}

TEST_F(Tools, DraggingAJointShowsBothElements)
{
    Load({"zumpunkt 10  0", "bogen 30  0  20  10"});
    tools.SelectTool(ToolDrag);
    Event(PointerEvent::Press, Px({10, 0}));
    Event(PointerEvent::Move, Px({10, 2}), false, true);
    // The vertex is the end of the line and the start of the arc, so both need a band; the second
    // must begin at the pointer for the joint to stay closed.
    ASSERT_EQ(tools.Overlay().bands.size(), 2u);
    EXPECT_TRUE(tools.Overlay().square);
    EXPECT_EQ(tools.Overlay().squareAt, Px({10, 2}));
    EXPECT_EQ(tools.Overlay().bands[1].P1, Px({10, 2}));
    EXPECT_EQ(tools.Panel().state, PanelLineArc);
    Event(PointerEvent::Release, Px({10, 2}));
    EXPECT_EQ(model.Lines()[0], "zumpunkt 10  2");
    // The arc's text names no start, yet its path start has to move with the line before it.
    EXPECT_EQ(model.Elements()[1].PathStart, (PointF{10, 2}));
}

TEST_F(Tools, DeletingAMiddleVertexStraightensTheFollowingArcAndOneUndoRestoresBoth)
{
    Load({"zumpunkt 10  0", "zumpunkt 20  0", "bogen 30  10  27  3"});
    ops.Line({40, 10});
    ops.Delete({20, 0});
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 10  0", "zumpunkt 30  10", "zumpunkt 40  10"}));
    // The arc is straightened as element 2 before element 1 is removed, and the deletion is
    // chained to it. The appended line's record lies below the pair and must survive the undo.
    EXPECT_EQ(Records(), (Recs{{UndoAdded, 3, 0}, {UndoChanged, 2, 0}, {UndoDeleted, 1, 1}}));
    model.Undo();
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 10  0", "zumpunkt 20  0", "bogen 30  10  27  3", "zumpunkt 40  10"}));
    EXPECT_EQ(Records(), (Recs{{UndoAdded, 3, 0}}));
}

TEST_F(Tools, DeletingTheLastVertexDeletesTheLastElementOnly)
{
    Load({"zumpunkt 10  0"});
    ops.Line({20, 0});
    ops.Delete({20, 0});
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 10  0"}));
    // Not chained: one undo brings back the element and leaves the older edit.
    EXPECT_EQ(Records(), (Recs{{UndoAdded, 1, 0}, {UndoDeleted, 1, 0}}));
    model.Undo();
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 10  0", "zumpunkt 20  0"}));
    EXPECT_EQ(Records(), (Recs{{UndoAdded, 1, 0}}));
}

TEST_F(Tools, DeleteToolSelectsFirstAndStraightensAnArcAtItsViaPoint)
{
    Load({"bogen 20  0  10  10"});
    tools.SelectTool(ToolDelete);
    Event(PointerEvent::Press, Px({10, 10}));
    Event(PointerEvent::Release, Px({10, 10}));
    // The first click only selects and highlights; the program changes on the second press,
    // without waiting for its release.
    EXPECT_EQ(tools.DeleteSelection(), 0);
    EXPECT_TRUE(tools.Overlay().square);
    EXPECT_EQ(tools.Overlay().highlights.size(), 1u);
    Event(PointerEvent::Press, Px({10, 10}));
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 20  0"}));
    // At the via point the arc is changed to a line, not deleted, because its end point is still
    // part of the path.
    EXPECT_EQ(Records(), (Recs{{UndoChanged, 0, 0}}));
}

TEST_F(Tools, BendThenOneUndoRestoresTheLine)
{
    Load({"zumpunkt 20  0"});
    ops.Bend({10, 0}, {10, 5});
    EXPECT_EQ(model.Lines(), (Lines{"bogen 20  0  10  5"}));
    // Two changes to the same element, from line to arc and then to its final shape; the chain
    // hides the step between them from the user's undo.
    EXPECT_EQ(Records(), (Recs{{UndoChanged, 0, 0}, {UndoChanged, 0, 1}}));
    model.Undo();
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 20  0"}));
    EXPECT_FALSE(model.UndoEnabled());
}

TEST_F(Tools, BendReleasedOnTheLineItselfKeepsTheLine)
{
    Load({"zumpunkt 20  0"});
    // (12, 0) lies on the line, so it gives no arc; the gesture has to withdraw the arc it was
    // showing and leave no record.
    ops.Bend({10, 0}, {12, 0});
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 20  0"}));
    EXPECT_FALSE(model.UndoEnabled());
    EXPECT_EQ(model.Elements()[0].Cmd, CmdZumPunkt) << "the element list shows the line again";
}

TEST_F(Tools, MarkToolPlainCtrlAndShift)
{
    Lines lines;
    // Nine lines of 10 mm end to end: element i ends at x = 10 * (i + 1), so the vertex at 30
    // belongs to element 2.
    for (int i = 1; i <= 9; ++i)
        lines.push_back("zumpunkt " + std::to_string(i * 10) + "  0");
    Load(lines);
    auto marked = [&] {
        std::vector<int> m;
        for (const MarkedOutline& l : model.MarkList())
            m.push_back(l.Index);
        return m;
    };
    ops.Mark({30, 0});
    EXPECT_EQ(marked(), (std::vector<int>{2}));
    EXPECT_EQ(tools.EditText(), "2:  zumpunkt 30  0");
    EXPECT_EQ(tools.Panel().state, PanelMarkedLine);
    EXPECT_EQ(tools.Panel().rel1x, "010,0");
    // The flags are Ctrl, then Shift. Shift marks the range from the last marked element, 2, to
    // the one ending at 80, which is 7; the Ctrl click at 50 then takes out element 4 alone.
    ops.Mark({80, 0}, false, true);
    EXPECT_EQ(marked(), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    ops.Mark({50, 0}, true);
    EXPECT_EQ(marked(), (std::vector<int>{2, 3, 5, 6, 7}));
    // A plain click drops the earlier marks and starts again with the one element hit.
    ops.Mark({10, 0});
    EXPECT_EQ(marked(), (std::vector<int>{0}));
}

TEST_F(Tools, ElementsWithoutOutlineAreNeverHit)
{
    // The comment and the element after the last line have their (0, 0)
    // arguments at the origin's pixel.
    Load({"* start", "zumpunkt 10  0"});
    EXPECT_EQ(tools.HitPoint(Px({0, 0})).element, -1);
    EXPECT_EQ(tools.HitPoint(Px({10, 0})).element, 1);
    // Half a millimetre is two pixels, close enough to count as the vertex.
    EXPECT_EQ(tools.HitPoint(Px({10.5, 0})).element, 1) << "within the point size";
    EXPECT_EQ(tools.HitBody(Px({5, 0})), 1);
}

struct PanelCase {
    double v;
    const char* shown;
};

class PanelNumbers : public testing::TestWithParam<PanelCase> {};

TEST_P(PanelNumbers, FiveCells) { EXPECT_EQ(PanelNumber(GetParam().v), GetParam().shown); }

// 99.96 is rounded before it is laid out and gives 100,0. 1234.5 is cut after five cells, which
// leaves the comma last. -7.5 is padded with a blank in front of its sign, and -0.04 rounds to
// zero and loses the sign.
INSTANTIATE_TEST_SUITE_P(Values, PanelNumbers,
                         testing::Values(PanelCase{0, "000,0"}, PanelCase{7.5, "007,5"}, PanelCase{12.34, "012,3"},
                                         PanelCase{99.96, "100,0"}, PanelCase{123.46, "123,5"},
                                         PanelCase{1234.5, "1234,"}, PanelCase{-7.5, " -7,5"},
                                         PanelCase{-12.34, "-12,3"}, PanelCase{-0.04, "000,0"}),
                         [](const testing::TestParamInfo<PanelCase>& param) {
                             std::ostringstream value;
                             value << param.param.v;
                             std::string name = "value_";
                             // Test names may hold letters, digits and underscores. A minus
                             // becomes m, which keeps value_m7_5 apart from value_7_5; names
                             // within a suite must be unique.
                             for (char c : value.str())
                                 name += std::isdigit(static_cast<unsigned char>(c)) ? c : c == '-' ? 'm' : '_';
                             return name;
                         });

TEST_F(Tools, AnOperationStartedByAnotherToolOrOnVanishedElementsIsNotContinued)
{
    Load({"zumpunkt 10  0", "zumpunkt 20  0"});
    // An arc begun, then the drag tool: its moves and release grab nothing.
    tools.SelectTool(ToolArc);
    Event(PointerEvent::Press, Px({30, 10}));
    tools.SelectTool(ToolDrag);
    // The button is down but this tool got no press of its own, so the pending arc must not be
    // taken for a drag.
    Event(PointerEvent::Move, Px({31, 10}), false, true);
    Event(PointerEvent::Release, Px({31, 10}));
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 10  0", "zumpunkt 20  0"}));
    tools.SelectTool(ToolArc);
    EXPECT_EQ(tools.ArcStage(), 1) << "the half-drawn arc survives the tool change";
    // A drag whose elements are gone before the pointer moves.
    tools.SelectTool(ToolDrag);
    Event(PointerEvent::Press, Px({20, 0}));
    // The press has grabbed a vertex of an element that no longer exists. The move and the release
    // must check for that before they index into the element list.
    model.Load({});
    Event(PointerEvent::Move, Px({25, 5}), false, true);
    Event(PointerEvent::Release, Px({25, 5}));
    EXPECT_TRUE(model.Lines().empty());
    EXPECT_FALSE(tools.Running());
}

TEST_F(Tools, EscapeDropsAHalfDrawnArcAndADragWithoutTouchingTheProgram)
{
    Load({"zumpunkt 10  0", "bogen 30  0  20  10"});
    tools.SelectTool(ToolArc);
    Event(PointerEvent::Press, Px({40, 0}));
    Event(PointerEvent::Release, Px({40, 0}));
    ASSERT_EQ(tools.ArcStage(), 2);
    // At stage 2 the next press would set the via point and complete the arc; cancelling takes the
    // tool back to stage 0 and clears the band.
    tools.Cancel();
    EXPECT_EQ(tools.ArcStage(), 0);
    EXPECT_TRUE(tools.Overlay().bands.empty());
    // The next click starts a new arc instead of finishing the dropped one.
    Event(PointerEvent::Press, Px({50, 0}));
    EXPECT_EQ(tools.ArcStage(), 1);
    tools.Cancel();

    tools.SelectTool(ToolDrag);
    Event(PointerEvent::Press, Px({20, 10}));
    Event(PointerEvent::Move, Px({20, 5}), false, true);
    tools.Cancel();
    // The move had already set the via height to 5 in the element list, so Cancel must restore
    // that list from the untouched program.
    EXPECT_EQ(model.Elements()[1].Arg4, 10) << "the reshaped copy is dropped";
    // The button is still down when the drag is cancelled; its release arrives later and must not
    // write the dropped shape.
    Event(PointerEvent::Release, Px({20, 5}));
    EXPECT_EQ(model.Lines(), (Lines{"zumpunkt 10  0", "bogen 30  0  20  10"}));
    EXPECT_TRUE(model.UndoHistory().Empty());
}

namespace {

// Lines drawn one after another on an empty drawing; seconds taken.
double DrawLines(int count, DrawingModel& model)
{
    DrawingTools tools(model);
    EditOperations ops(tools, model);
    tools.SelectTool(ToolLine);
    const auto start = std::chrono::steady_clock::now();
    // The points run in rows of 100, with odd ones raised by 0.25: i = 101 gives (1.5, 1.75).
    // Neighbours always differ, and the coordinates are multiples of 0.25 mm, one pixel in this
    // view, so snapping merges no two of them and no line is refused for zero length.
    for (int i = 0; i < count; ++i)
        ops.Line({1 + (i % 100) * 0.5, 1 + (i / 100) * 0.5 + (i % 2) * 0.25});
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// A line drawn on runs on from where the drawing ends: the element list is
// the one a run of the whole program gives, and drawing costs each line
// the same however long the drawing already is.
TEST_F(Tools, DrawingALineCostsOneLineNotTheWholeDrawing)
{
    // The blank line yields no element, so element index and line number drift apart; that makes
    // the LineNo comparison below meaningful.
    Load({"zumpunkt 10 10", "* Kante", "", "bogen 20 10  15 15", "li 90"});
    ops.Line({30, 30});
    ops.Arc({40, 30}, {35, 33});
    const Lines beforeLast = model.Lines();
    ops.Line({30, 40});
    DrawingModel fresh;
    // The view is copied before loading, because the pixel outlines compared below are computed
    // from it.
    fresh.View() = model.View();
    fresh.Load(model.Lines());
    ASSERT_EQ(model.ElementCount(), fresh.ElementCount());
    for (int i = 0; i < model.ElementCount(); ++i) {
        const TDrawCommand& a = model.Elements()[static_cast<size_t>(i)];
        const TDrawCommand& b = fresh.Elements()[static_cast<size_t>(i)];
        EXPECT_EQ(a.Cmd, b.Cmd) << i;
        EXPECT_EQ(a.LineNo, b.LineNo) << i;
        EXPECT_EQ(a.StartPos, b.StartPos) << i;
        EXPECT_EQ(a.EndPos, b.EndPos) << i;
        EXPECT_EQ(a.Shape.P2, b.Shape.P2) << i;
    }
    EXPECT_EQ(model.EndPoint(), fresh.EndPoint());
    // The last element is the empty one after the program's end, so the newest line is the one
    // before it.
    EXPECT_TRUE(model.Editable(model.ElementCount() - 2)) << "the new line is one element of its own";
    model.Undo();
    EXPECT_EQ(model.Lines(), beforeLast);

    // Four times the lines, about four times the time (a run of the whole
    // drawing per line took sixteen times).
    DrawingModel small, large;
    small.View() = large.View() = model.View();
    const double t1 = DrawLines(1500, small);
    const double t4 = DrawLines(6000, large);
    ASSERT_EQ(large.Lines().size(), 6000u);
    // The factor 8 lies between the 4 of linear cost and the 16 of quadratic cost, and the 0.05 s
    // absorbs timer noise in short runs. With t1 at 0.01 s the limit is 0.13 s: linear cost needs
    // about 0.04, quadratic about 0.16.
    EXPECT_LT(t4, 8 * t1 + 0.05) << t1 << " s for 1500 lines, " << t4 << " s for 6000";
}
