#include "machine/cutfollow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace ruma;
using machine::CutFollow;
using machine::FollowElement;
using machine::FollowReading;
using script::PointF;

namespace {

constexpr double kPi = std::numbers::pi;

// A line of 10 mm, a half circle of radius 10 (counter-clockwise around
// (10, 10)), a pause and a line of 10 mm back: 20 + 10 pi in all.
const std::vector<std::string> kProgram = {"zp 10 0", "bogen 10 20 20 10", "anhalten", "zp 0 20"};

std::string Word(std::int16_t cmd) { return script::Vocabulary().LongWord(cmd); }

FollowReading At(std::int64_t ms, std::optional<int> element, std::optional<PointF> p, double speed = 0)
{
    FollowReading r;
    r.nowMs = ms;
    r.element = element;
    r.position = p;
    r.speedMmPerS = speed;
    return r;
}

}  // namespace

TEST(CutFollow, PathHasTheLengthAndShapeOfEachElement)
{
    const std::vector<FollowElement> path = machine::FollowPath(kProgram);
    ASSERT_EQ(path.size(), 4u);
    EXPECT_EQ(path[0].kind, FollowElement::Line);
    EXPECT_DOUBLE_EQ(path[0].length, 10);
    EXPECT_EQ(path[1].kind, FollowElement::Arc);
    EXPECT_NEAR(path[1].length, 10 * kPi, 1e-9);
    EXPECT_NEAR(path[1].centre.X, 10, 1e-9);
    EXPECT_NEAR(path[1].centre.Y, 10, 1e-9);
    EXPECT_GT(path[1].sweep, 0);  // counter-clockwise
    EXPECT_EQ(path[2].kind, FollowElement::Pause);
    EXPECT_EQ(path[3].line, 3);
    // Half way round the arc is its far side.
    EXPECT_NEAR(path[1].At(0.5).X, 20, 1e-9);
    EXPECT_NEAR(path[1].At(0.5).Y, 10, 1e-9);

    // The turtle's arcs: the centre lies to the side it turns.
    const std::vector<FollowElement> turtle = machine::FollowPath({"bogenlinks 90 10", "bogenrechts 90 10"});
    ASSERT_EQ(turtle.size(), 2u);
    EXPECT_NEAR(turtle[0].centre.X, 0, 1e-9);
    EXPECT_NEAR(turtle[0].centre.Y, 10, 1e-9);
    EXPECT_NEAR(turtle[0].At(1).X, turtle[0].end.X, 1e-9);
    EXPECT_NEAR(turtle[0].At(1).Y, turtle[0].end.Y, 1e-9);
    EXPECT_NEAR(turtle[1].At(1).X, turtle[1].end.X, 1e-9);
    EXPECT_NEAR(turtle[1].At(1).Y, turtle[1].end.Y, 1e-9);
    EXPECT_LT(turtle[1].sweep, 0);

    // The controller's records: lines and arcs to points only.
    EXPECT_EQ(machine::FollowPath(kProgram, true).size(), 3u);
    EXPECT_TRUE(machine::FollowPath({}).empty());
}

TEST(CutFollow, TheWireIsPlacedOnTheElementFromEachKindOfReading)
{
    const double total = 20 + 10 * kPi;
    struct Case {
        const char* source;
        std::optional<int> element;
        std::optional<PointF> position;
        std::int64_t ms;
        double speed;
        PointF wire;
        double doneMm;
    };
    const Case cases[] = {
        // The step engine: element and position (a little off the path).
        {"engine on the line", 0, PointF{4, 0.02}, 0, 10, {4, 0}, 4},
        {"engine on the arc", 1, PointF{20.01, 10}, 0, 10, {20, 10}, 10 + 5 * kPi},
        {"engine past the arc's end", 1, PointF{8, 21}, 0, 10, {10, 20}, 10 + 10 * kPi},
        // The RumaCUT controller: the record, placed by the time since it began.
        {"controller 0.6 s into the line", 0, std::nullopt, 600, 10, {6, 0}, 6},
        {"controller long on the line", 0, std::nullopt, 5000, 10, {10, 0}, 10},
        // A controller that tells its coordinates only: the nearest element ahead.
        {"position on the last line", std::nullopt, PointF{5, 20.1}, 0, 0, {5, 20}, 15 + 10 * kPi},
        {"position on the arc", std::nullopt, PointF{17.07, 17.07}, 0, 0, {10 + 7.0711, 10 + 7.0711}, 10 + 7.5 * kPi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        CutFollow f(machine::FollowPath(kProgram));
        f.Update(At(0, c.element, std::nullopt, c.speed));
        f.Update(At(c.ms, c.element, c.position, c.speed));
        EXPECT_NEAR(f.Wire().X, c.wire.X, 1e-3);
        EXPECT_NEAR(f.Wire().Y, c.wire.Y, 1e-3);
        EXPECT_NEAR(f.DoneMm(), c.doneMm, 1e-3);
        EXPECT_NEAR(f.Percent(), 100 * c.doneMm / total, 1e-3);
    }
}

TEST(CutFollow, ReadingsNeverTakeTheWireBack)
{
    CutFollow f(machine::FollowPath(kProgram));
    f.Update(At(0, 1, PointF{20, 10}, 10));
    const double done = f.DoneMm();
    f.Update(At(10, 0, PointF{3, 0}, 10));  // an old record
    EXPECT_DOUBLE_EQ(f.DoneMm(), done);
    f.Update(At(20, 1, PointF{13, 0.5}, 10));  // behind on the same arc
    EXPECT_DOUBLE_EQ(f.DoneMm(), done);
    f.Update(At(30, 9, std::nullopt, 10));  // beyond the last element
    EXPECT_EQ(f.Element(), 3);
}

TEST(CutFollow, RemainingTimeFollowsTheSpeedOfTheMoment)
{
    // 100 mm straight.
    CutFollow f(machine::FollowPath({"zp 100 0"}));
    EXPECT_LT(f.RemainingSeconds(), 0);  // no speed yet
    f.Update(At(0, 0, PointF{20, 0}, 10));
    EXPECT_NEAR(f.RemainingSeconds(), 8, 1e-9);
    // The operator doubles the speed: the rest takes half as long.
    f.Update(At(100, 0, PointF{20, 0}, 20));
    EXPECT_NEAR(f.RemainingSeconds(), 4, 1e-9);

    // A source that tells no speed: the pace seen so far.
    CutFollow paced(machine::FollowPath({"zp 100 0"}), 1000);
    paced.Update(At(1500, std::nullopt, PointF{5, 0}));
    EXPECT_LT(paced.RemainingSeconds(), 0);  // less than a second to judge by
    paced.Update(At(3000, std::nullopt, PointF{20, 0}));
    EXPECT_NEAR(paced.RemainingSeconds(), 8, 1e-9);  // 10 mm/s

    f.Finish(true);
    EXPECT_DOUBLE_EQ(f.RemainingSeconds(), 0);
    EXPECT_DOUBLE_EQ(f.Percent(), 100);
}

TEST(CutFollow, CompletedAndStoppedAreToldApart)
{
    CutFollow done(machine::FollowPath(kProgram));
    done.Update(At(0, 1, PointF{20, 10}, 10));
    done.Finish(true);
    EXPECT_EQ(done.Ended(), CutFollow::State::Completed);
    EXPECT_NEAR(done.Wire().X, 0, 1e-9);
    EXPECT_NEAR(done.Wire().Y, 20, 1e-9);
    EXPECT_FALSE(done.Resume());
    EXPECT_TRUE(done.ResumeProgram().empty());

    CutFollow stopped(machine::FollowPath(kProgram));
    stopped.Update(At(0, 1, PointF{20, 10}, 10));
    stopped.Finish(false);
    stopped.Finish(true);  // the first end counts
    EXPECT_EQ(stopped.Ended(), CutFollow::State::Stopped);
    EXPECT_NEAR(stopped.Wire().X, 20, 1e-9);
    const std::optional<machine::ResumePoint> r = stopped.Resume();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->element, 1);
    EXPECT_EQ(r->line, 1);
    EXPECT_NEAR(r->target.X, 10, 1e-9);
    EXPECT_NEAR(r->target.Y, 0, 1e-9);
    // Updates after the end change nothing.
    stopped.Update(At(10, 3, PointF{0, 20}, 10));
    EXPECT_EQ(stopped.Element(), 1);
}

TEST(CutFollow, ResumeGoesBackAlongTheStoppedElementThenCutsOn)
{
    using namespace script;
    const std::string zp = Word(CmdZumPunkt), bo = Word(CmdBogen);
    struct Case {
        const char* name;
        int element;
        PointF wire;
        std::vector<std::string> program;
        double length;  // of the resumed cut, from the wire
    };
    const Case cases[] = {
        {"inside the arc: back along the arc",
         1,
         {20, 10},
         {bo + " 10  0  17.071  2.929", bo + " 10  20  20  10", Word(CmdAnhalten), zp + " 0  20"},
         15 * kPi + 10},
        {"inside the first line: back to its start",
         0,
         {4, 0},
         {zp + " 0  0", zp + " 10  0", bo + " 10  20  20  10", Word(CmdAnhalten), zp + " 0  20"},
         24 + 10 * kPi},
        {"at the end of the line: no way back",
         0,
         {10, 0},
         {bo + " 10  20  20  10", Word(CmdAnhalten), zp + " 0  20"},
         10 * kPi + 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CutFollow f(machine::FollowPath(kProgram));
        f.Update(At(0, c.element, c.wire, 10));
        f.Finish(false);
        EXPECT_EQ(f.ResumeProgram(), c.program);
        // The program cuts what was left, from where the wire stands.
        const CutFollow again(machine::FollowPath(f.ResumeProgram(), false, c.wire));
        EXPECT_NEAR(again.TotalMm(), c.length, 1e-3);
        EXPECT_NEAR(again.Path().front().start.X, c.wire.X, 1e-9);
    }

    // Stopped at the very end: nothing left to cut.
    CutFollow end(machine::FollowPath(kProgram));
    end.Update(At(0, 3, PointF{0, 20}, 10));
    end.Finish(false);
    EXPECT_FALSE(end.Resume());
}

TEST(CutFollow, ClockTextRoundsUpAndSaysWhenUnknown)
{
    const std::pair<double, const char*> cases[] = {
        {-1, "--:--"}, {0, "0:00"},         {0.2, "0:01"},     {59.5, "1:00"},
        {61, "1:01"},  {3599.2, "1:00:00"}, {3725, "1:02:05"}, {std::nan(""), "--:--"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(machine::ClockText(seconds), text) << seconds;
}

TEST(CutFollow, AStopToldByTheRecordGoesOnOnlyWhereTheWayBackIsSure)
{
    struct Case {
        const char* name;
        int element;
        std::int64_t ms;  // since the record began, at 10 mm/s
        bool completed;
        bool resumable;
    };
    const Case cases[] = {
        {"inside a line: back along it", 0, 400, false, true},
        {"inside an arc: its place is a guess", 1, 400, false, false},
        {"at the start of an arc: no way back", 1, 0, false, true},
        {"completed", 3, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CutFollow f(machine::FollowPath(kProgram, true));
        f.Update(At(0, c.element, std::nullopt, 10));
        f.Update(At(c.ms, c.element, std::nullopt, 10));
        f.Finish(c.completed);
        EXPECT_EQ(machine::ResumableFromRecord(f), c.resumable);
    }
}
