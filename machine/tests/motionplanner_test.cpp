/*
 * Checks how the planner turns moves into motor steps, their periods and the state left behind.
 * Each test sets the settings and the motion state, calls the planner and then compares the steps
 * the sink recorded, the position they add up to and the state. Planner, sink and test share one
 * MotionState: the sink reads the current period from it at each step and raises the stop request
 * in it. Settings have to be in place before the call under test, and the ramp tests depend on
 * values prepared or set by hand before the move.
 */
#include "machine/motionplanner.h"
#include "recordingsink.h"

#include <gtest/gtest.h>
#include "testnames.h"

#include <cmath>
#include <numbers>

namespace ruma::machine {
namespace {

using script::PointF;
using test::RecordingSink;

// The sink keeps a reference to m, so m is declared before it. Tests reset the state by assigning
// a new MotionState to m, which keeps that reference valid.
class PlannerTest : public ::testing::Test {
protected:
    TSettings s;
    MotionState m;
    RecordingSink sink{m};
    MotionPlanner planner{s, m, sink};
};

TEST_F(PlannerTest, SpeedToDelayGivesTicksAndWaitsPerStep)
{
    struct Case {
        double stepX;
        std::uint16_t speed;
        std::uint32_t ticks;
        int repeat;
        const char* why;
    };
    // Speeds are in tenths of a mm/s. 70 at 0.05 mm per step is 140 steps a second, or 8522 ticks
    // each. Fractions of a tick are dropped: 4 at 0.1 mm is 4 steps a second, a period of about
    // 298295 ticks, and a hundredth of that, 2982.9, gives 2982.
    const Case cases[] = {
        {0.05, 70, 8522, 1, "7 mm/s at 0.05 mm per step"},
        {0.05, 350, 1704, 1, "the fastest speed"},
        {0.1, 4, 2982, 100, "very slow with coarse steps: a hundredth of the period, 100 waits"},
        {0.05, 4, 149147, 1, "0.05 mm is not above 0.05: one wait"},
        {0.05, 3, 198863, 1, "a period beyond 16 bits stays whole"},
        {0.5, 3, 19886, 100, "the coarsest step at the slowest speed"},
    };
    for (const Case& c : cases) {
        s.StepX = c.stepX;
        EXPECT_EQ(planner.SpeedToDelay(c.speed), c.ticks) << c.why;
        // The call returns only the ticks and leaves the number of waits in the state, so this
        // check has to follow it.
        EXPECT_EQ(m.DelayRepeat, c.repeat) << c.why;
    }
    EXPECT_GT(planner.SpeedToDelay(0), 0u) << "a zero speed must not divide by zero";
}

TEST_F(PlannerTest, PrepareRampFromStartSpeed)
{
    // Starting at 50 % of the speed doubles the period from 1000 to 2000, and the difference of
    // 1000 spread over 20 steps gives 50 a step.
    m.TargetDelay = 1000;
    s.RampSteps = 20;
    s.StartSpeedPercent = 50;
    planner.PrepareRamp();
    EXPECT_EQ(m.RampBaseDelay, 1000u);
    EXPECT_EQ(m.StartDelay, 2000u);
    EXPECT_EQ(m.RampIncrement, 50u);

    s.StartSpeedPercent = 100;
    planner.PrepareRamp();
    EXPECT_EQ(m.StartDelay, 1000u);
    EXPECT_EQ(m.RampIncrement, 0u) << "start speed 100 % gives no ramp even with ramp steps set";

    // Without ramp steps there is nothing to spread the difference over, so the start period is
    // the cut period although 50 % would ask for 2000.
    s.RampSteps = 0;
    s.StartSpeedPercent = 50;
    planner.PrepareRamp();
    EXPECT_EQ(m.StartDelay, 1000u);
    EXPECT_EQ(m.RampIncrement, 0u);
}

TEST_F(PlannerTest, RampShortensThenLengthensAroundTheMiddleOfAShortMove)
{
    m.TargetDelay = 1000;
    s.RampSteps = 20;
    s.StartSpeedPercent = 50;
    planner.PrepareRamp();
    // One mm is one step here. Two ramps of 20 steps do not fit into 30, so the period falls from
    // 2000 only to 1300, never reaching 1000, and climbs back to 2000.
    s.StepX = 1;
    planner.MoveBy(30, 0);
    ASSERT_EQ(sink.steps.size(), 30u);
    EXPECT_EQ(sink.steps[0].delay, 2000u);
    // The period of step k + 1 is the period of step k changed after step k.
    for (int k = 1; k < 30; ++k) {
        // The periods are unsigned; without the casts 1950 - 2000 would wrap instead of giving
        // -50.
        const long change = long(sink.steps[k].delay) - long(sink.steps[k - 1].delay);
        const long expected = k <= 14 ? -50 : k == 15 ? 0 : 50;
        EXPECT_EQ(change, expected) << "after step " << k;
    }
    EXPECT_EQ(m.CurrentDelay, m.StartDelay);
}

TEST_F(PlannerTest, RampNeverWrapsBelowZeroAfterTheSpeedKeys)
{
    // The speed keys set StartDelay to a short period while the ramp keeps
    // its increment.
    m.RampLength = 20;
    m.RampIncrement = 500;
    // Two full decrements would take 800 to 300 and then to -200, which wraps to over four
    // thousand million in 32 bits. The bound below leaves room for 20 increments but catches such
    // a wrap.
    m.StartDelay = 800;
    s.StepX = 1;
    planner.MoveBy(40, 0);
    for (const auto& st : sink.steps)
        EXPECT_LE(st.delay, 800u + 20 * 500u);
}

TEST_F(PlannerTest, LineStepsFollowTheDdaPattern)
{
    s.StepX = s.StepY = 1;
    planner.MoveBy(10, 5);
    ASSERT_EQ(sink.steps.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(sink.steps[i].sx, -1) << i;
        // Y has half as many steps as X, so it joins every second one, beginning with the first.
        // The signs are negative because direction +1 lowers the coordinate.
        EXPECT_EQ(sink.steps[i].sy, i % 2 == 0 ? -1 : 0) << "X+Y, X, X+Y, ... at step " << i;
    }
    EXPECT_DOUBLE_EQ(m.EngineHeading, script::DirectionOf(PointF{0, 0}, PointF{10, 5}));
}

TEST_F(PlannerTest, LineDirectionsAndCountsInEveryQuadrant)
{
    s.StepX = s.StepY = 1;
    struct Case {
        double dx, dy;
    };
    for (Case c : {Case{7, 3}, Case{-7, 3}, Case{-3, -7}, Case{3, -7}, Case{0, 5}, Case{-5, 0}, Case{4, 4}}) {
        sink.steps.clear();
        sink.pos = {};
        // The sink's position and the planner's state have to restart at zero together, or the
        // next case would be measured from the last one's end.
        m = MotionState{};
        planner.MoveBy(c.dx, c.dy);
        EXPECT_EQ(sink.pos, (StepPoint{std::int64_t(c.dx), std::int64_t(c.dy)})) << c.dx << "," << c.dy;
        // A diagonal step serves both axes, so the longer axis alone sets the count: (7, 3) takes
        // 7 steps.
        EXPECT_EQ(sink.steps.size(), size_t(std::max(std::fabs(c.dx), std::fabs(c.dy))));
    }
}

TEST_F(PlannerTest, FractionsOfStepsDoNotAddUpToADrift)
{
    s.StepX = 1;
    std::vector<size_t> counts;
    for (int i = 0; i < 3; ++i) {
        const size_t before = sink.steps.size();
        planner.MoveBy(10.4, 0);
        counts.push_back(sink.steps.size() - before);
    }
    // The exact targets 10.4, 20.8 and 31.2 round to 10, 21 and 31, which leaves 10, 11 and 10
    // steps between them. The exact position is kept beside the rounded one, so the remainders are
    // not lost.
    EXPECT_EQ(counts, (std::vector<size_t>{10, 11, 10})) << "each move ends on the step nearest its target";
    EXPECT_DOUBLE_EQ(m.EnginePosX, 31.2);
    EXPECT_EQ(sink.pos.X, 31);
    EXPECT_EQ(m.PlanX, 31);

    // Halves go to the even neighbour.
    sink.steps.clear();
    m = MotionState{};
    planner.TraceLine(2.5, 0);
    EXPECT_EQ(sink.steps.size(), 2u);
    // 2.5 rounds to 2 and 3.5 to 4. The total of 4 fits targets measured from the same origin, so
    // the second call adds only two steps.
    planner.TraceLine(3.5, 0);
    EXPECT_EQ(sink.steps.size(), 4u);
}

TEST_F(PlannerTest, ArcsWithAFractionalCentreLandOnTheNearestStep)
{
    s.StepX = s.StepY = 1;
    m.EngineHeading = 45;  // the centre lies off the step grid
    for (int i = 0; i < 40; ++i) {
        planner.TurtleArcMove(i % 2 ? 1 : -1, 17.3, 77);
        planner.MoveBy(3.3, -1.7);
    }
    EXPECT_EQ(sink.pos,
              (StepPoint{std::int64_t(RoundHalfEven(m.EnginePosX)), std::int64_t(RoundHalfEven(m.EnginePosY))}));
}

TEST_F(PlannerTest, ZeroMoveMakesNoStepAndHeads180)
{
    planner.MoveBy(0, 0);
    EXPECT_TRUE(sink.steps.empty());
    EXPECT_EQ(m.EngineHeading, 180);
}

TEST_F(PlannerTest, StopInsideALineLeavesThePositionAtItsTarget)
{
    s.StepX = 1;
    // The sink raises the stop request during the fourth step, and the planner has to notice it
    // before making a fifth.
    sink.stopAfter = 4;
    planner.MoveBy(10, 0);
    EXPECT_EQ(sink.steps.size(), 4u);
    EXPECT_EQ(m.EnginePosX, 10) << "the planned position already took over the target";
}

TEST_F(PlannerTest, MovesBeyondReachOrWithoutANumberAreRefused)
{
    // The three cases are a finite distance that is too large, a NaN, which fails every ordered
    // comparison, and infinity.
    for (double dx : {1e11, std::nan(""), HUGE_VAL}) {
        m = MotionState{};
        planner.MoveBy(dx, 0);
        EXPECT_TRUE(sink.steps.empty());
        EXPECT_TRUE(m.OutOfReach);
        EXPECT_TRUE(m.StopRequested);
        // Unlike a line stopped on its way, a refused move does not take over its target.
        EXPECT_EQ(m.EnginePosX, 0);
    }
    m = MotionState{};
    planner.TurtleArcMove(1, 1e11, 90);
    EXPECT_TRUE(sink.steps.empty());
    EXPECT_TRUE(m.OutOfReach);
}

// Turtle arcs: unit steps along the circle, ending exactly where the
// drawing's geometry puts the end.
struct ArcCase {
    // +1 turns left, -1 turns right.
    int dir;
    double radius;  // steps (StepX = 1)
    double heading;
    double sweep;
    const char* why;
};

class TurtleArcTest : public PlannerTest, public ::testing::WithParamInterface<ArcCase> {};

TEST_P(TurtleArcTest, EndsExactlyAndStaysOnTheCircle)
{
    const ArcCase c = GetParam();
    s.StepX = s.StepY = 1;
    m.EngineHeading = c.heading;
    planner.TurtleArcMove(c.dir, c.radius, c.sweep);

    const PointF end = script::ArcOffset(c.dir, c.radius, c.sweep, c.heading);
    EXPECT_NEAR(m.EnginePosX, end.X, 1e-9);
    EXPECT_NEAR(m.EnginePosY, end.Y, 1e-9);
    EXPECT_EQ(sink.pos, (StepPoint{std::int64_t(RoundHalfEven(end.X)), std::int64_t(RoundHalfEven(end.Y))}))
        << "the steps end at the rounded end point";

    // The centre lies one radius from the start, at a right angle to the heading, on the side the
    // arc turns to.
    const PointF centre = script::PolarOffset(c.radius, script::NormaliseAngle(c.dir * 90.0, c.heading));
    StepPoint p;
    for (const auto& st : sink.steps) {
        ASSERT_LE(std::abs(st.sx), 1);
        ASSERT_LE(std::abs(st.sy), 1);
        ASSERT_TRUE(st.sx != 0 || st.sy != 0);
        p.X -= st.sx;
        p.Y -= st.sy;
        EXPECT_NEAR(std::hypot(p.X - centre.X, p.Y - centre.Y), c.radius, 2.0);
    }
    // 450 becomes 90, while exactly 360 stays as it is, so that a full circle keeps its whole
    // length in the bounds below.
    double sweep = c.sweep > 360 || c.sweep < 0 ? script::NormaliseAngle(c.sweep, 0) : c.sweep;
    const double length = c.radius * sweep * std::numbers::pi / 180;
    // A step covers between 1 and the square root of 2 units, which bounds the count. Radius 100
    // over 90 degrees is 157.1 long, so 108 to 161 steps pass; the slack of 4 also lets arcs of no
    // length pass without a step.
    EXPECT_LE(double(sink.steps.size()), length + 4) << c.why;
    EXPECT_GE(double(sink.steps.size()), length / std::numbers::sqrt2 - 4) << c.why;
    EXPECT_DOUBLE_EQ(m.EngineHeading, script::NormaliseAngle(c.dir * sweep, c.heading));
}

INSTANTIATE_TEST_SUITE_P(
    Arcs, TurtleArcTest,
    ::testing::Values(ArcCase{1, 100, 0, 90, "quarter left"}, ArcCase{-1, 100, 0, 90, "quarter right"},
                      ArcCase{1, 80, 45, 180, "half left from 45 degrees"},
                      ArcCase{-1, 120, 300, 270, "three quarters right"},
                      ArcCase{1, 100, 10, 360, "full circle back to the start"},
                      ArcCase{-1, 60, 0, 360, "full circle right"}, ArcCase{1, 100, 0, 450, "450 turns like 90"},
                      ArcCase{1, 200, 0, 30, "a short arc"},
                      ArcCase{1, 100, 0, 1, "shorter than the stepping's start: straight"},
                      ArcCase{1, 100, 0, 0, "no sweep: no circle"}, ArcCase{1, 3, 0, 360, "a tiny circle"},
                      ArcCase{1, 0, 0, 90, "no radius"}, ArcCase{-1, 100, 90, 359.5, "nearly a full circle"}),
    ruma::test::NameByWhy());

TEST_F(PlannerTest, FullCircleReturnsToItsStart)
{
    s.StepX = 1;
    // Exact and planned position are set together; a difference between them would be stepped out
    // as part of the move. The sink still counts from zero, so its end at (0, 0) means back at the
    // start.
    m.EnginePosX = m.PlanX = 7;
    m.EnginePosY = m.PlanY = -3;
    planner.TurtleArcMove(1, 50, 360);
    EXPECT_EQ(sink.pos, (StepPoint{0, 0}));
    EXPECT_GT(sink.steps.size(), 250u) << "it goes round, not back at once";
}

TEST_F(PlannerTest, ArcsRunAtTheMeanOfStartAndCutPeriod)
{
    s.StepX = 1;
    m.RampBaseDelay = 1000;
    // The mean of 1000 and 2001 is 1500.5 and comes out as 1500, the same for each step: an arc
    // has no ramp.
    m.StartDelay = 2001;
    planner.TurtleArcMove(1, 20, 90);
    for (const auto& st : sink.steps)
        EXPECT_EQ(st.delay, 1500u);
}

TEST_F(PlannerTest, StopInsideAnArcLeavesThePositionAndHeading)
{
    s.StepX = 1;
    m.EngineHeading = 30;
    sink.stopAfter = 10;
    planner.TurtleArcMove(-1, 100, 180);
    EXPECT_EQ(sink.steps.size(), 10u);
    // A stopped arc keeps the position and heading from before it, whereas a stopped line already
    // has its target as position.
    EXPECT_EQ(m.EnginePosX, 0);
    EXPECT_EQ(m.EnginePosY, 0);
    EXPECT_EQ(m.EngineHeading, 30);
}

TEST_F(PlannerTest, ThreePointArcEndsAtItsEndWithTheEndTangent)
{
    s.StepX = s.StepY = 0.05;
    // Start (0, 0) through (5, 5) to (10, 0): clockwise round (5, 0).
    const PointF start{0, 0}, via{5, 5}, end{10, 0};
    const PointF centre = script::CircleCentre(start, via, end);
    // The end comes before the via point here, but after it in CircleCentre. The points are in mm:
    // 10 mm at 0.05 mm per step are the 200 steps expected below.
    planner.ThreePointArcMove(start, end, via, 5, centre);
    EXPECT_EQ(sink.pos, (StepPoint{200, 0}));
    EXPECT_NEAR(m.EnginePosX, 200, 1e-9);
    EXPECT_NEAR(m.EnginePosY, 0, 1e-9);
    EXPECT_EQ(m.EngineHeading, 270) << "heading on along the drawn path";
    for (const auto& st : sink.steps)
        EXPECT_LE(std::abs(st.sx) + std::abs(st.sy), 2);
}

TEST_F(PlannerTest, HeadingsStayInAFullTurn)
{
    planner.SetHeading(450);
    EXPECT_EQ(m.EngineHeading, 90);
    planner.SetHeading(-90);
    EXPECT_EQ(m.EngineHeading, 270);
    // Turns from the 270 set just before: 270 - 450 is -180, which becomes 180.
    planner.TurnBy(-450);
    EXPECT_EQ(m.EngineHeading, 180);
}

TEST_F(PlannerTest, PointToStepsRoundsHalvesToEvenWithTheScales)
{
    s.StepX = s.StepY = 0.5;
    // In steps these are 0.5 and 1.5, which go to 0 and 2; the next pair, 2.5 and -1.5, goes to 2
    // and -2.
    EXPECT_EQ(planner.PointToSteps({0.25, 0.75}), (StepPoint{0, 2}));
    EXPECT_EQ(planner.PointToSteps({1.25, -0.75}), (StepPoint{2, -2}));
    // The scale applies before the rounding: 0.25 * 2 / 0.5 is 1, whereas scaling the rounded 0
    // would leave 0.
    planner.SetScaleX(2);
    EXPECT_EQ(planner.PointToSteps({0.25, 0}), (StepPoint{1, 0}));
}

}  // namespace
}  // namespace ruma::machine
