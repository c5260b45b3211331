/*
 * Drives the step engine on a simulated port and compares the bytes written, the time passed and
 * the motor positions with worked values. A test shapes a TSettings, builds a rig or an engine
 * from it and calls Start, which has to succeed before MachineStep or HomeProbe is used. Keys,
 * switches, the emergency input and faults are scripted on the input, the port and the clock.
 * Stops show up in the engine's state, as StopRequested, Cause or Error, and not as a result of
 * MachineStep.
 */
#include "enginerig.h"

#include <gtest/gtest.h>
#include "testnames.h"

#include <functional>

namespace ruma::machine {
namespace {

using test::EngineRig;
using test::MachineOfType;
using test::ShiftRegisterMachine;

constexpr Nanos kMs = 1'000'000;

// --- coil patterns ---------------------------------------------------------

struct PatternCase {
    int machineType;
    int interfaceType;
    std::uint8_t wire;
    std::vector<std::uint8_t> bytes;  // after each of the steps below
    const char* why;
};

class PatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternTest, EachStepWritesTheMotorsPhasesAndTheWireBit)
{
    const PatternCase c = GetParam();
    TSettings s = MachineOfType(c.machineType, c.interfaceType);
    s.WireBitMask = c.wire;
    EngineRig rig(s);
    ASSERT_TRUE(rig.Start());
    // Two steps forward in X, one back in Y, both axes against each other, then both forward. For
    // type 1 the X half of the byte goes 2, 6, 6, 2, 6 and the Y half 0, 0, 8, A, 2: a step back
    // returns to the pattern before it, and an axis at rest keeps its own.
    const std::pair<int, int> steps[] = {{1, 0}, {1, 0}, {0, -1}, {-1, 1}, {1, 1}};
    ASSERT_EQ(c.bytes.size(), std::size(steps));
    for (size_t i = 0; i < std::size(steps); ++i) {
        rig.engine.MachineStep(steps[i].first, steps[i].second);
        EXPECT_EQ(rig.port.Output(), c.bytes[i]) << c.why << ", step " << i + 1;
    }
    EXPECT_EQ(rig.port.PhaseJumps(), 0u);
}

// The wire mask is part of each byte of its case: 0x10 is set in all five for type 2 and 0x40 for
// type 3, so stepping never drops the wire output. The bytes of type 8 are those of type 1 with
// the two halves exchanged.
INSTANTIATE_TEST_SUITE_P(
    MachineTypes, PatternTest,
    ::testing::Values(PatternCase{1, 1, 0, {0x20, 0x60, 0x68, 0x2A, 0x62}, "half steps, X in bits 4-7"},
                      PatternCase{2, 2, 0x10, {0x12, 0x13, 0x17, 0x12, 0x1B}, "2-bit patterns, bits 4-7 the wire mask"},
                      PatternCase{3, 4, 0x40, {0x50, 0x70, 0x78, 0x50, 0x74}, "2-bit patterns in bits 4-5 and 2-3"},
                      PatternCase{8, 6, 0, {0x02, 0x06, 0x86, 0xA2, 0x26}, "half steps, X in bits 0-3"}),
    ruma::test::NameByWhy());

TEST(StepRoutine, InversionAndSwapApplyBeforeThePatterns)
{
    struct Case {
        bool invertX, invertY, swap;
        int sx, sy;
        std::uint8_t byte;
    };
    // From rest a step of +1 gives 2 in the axis's half of the byte and -1 gives 8. Inverted X
    // therefore writes 0x80, swapped axes put the X step into the Y half as 0x02, and both
    // together give 0x08, as the inversion belongs to the program's axis and is applied before the
    // swap. A step of 2 is no single step and leaves output and position at 0.
    for (Case c : {Case{true, false, false, 1, 0, 0x80}, Case{false, false, true, 1, 0, 0x02},
                   Case{true, false, true, 1, 0, 0x08}, Case{false, true, false, 0, 1, 0x08},
                   Case{false, false, false, 2, 0, 0x00}}) {
        TSettings s = ShiftRegisterMachine();
        s.InvertX = c.invertX;
        s.InvertY = c.invertY;
        s.SwapAxes = c.swap;
        EngineRig rig(s);
        ASSERT_TRUE(rig.Start());
        rig.engine.MachineStep(c.sx, c.sy);
        EXPECT_EQ(rig.port.Output(), c.byte) << c.invertX << c.invertY << c.swap << " " << c.sx << "," << c.sy;
        // The real position is in the frame of the program, not the motors'.
        EXPECT_EQ(rig.engine.Motion().MachinePosX, c.sx == 1 ? -1 : 0);
        // The position counts against the sign of the step: +1 takes it from 0 to -1, with or
        // without inversion and swap.
        EXPECT_EQ(rig.engine.Motion().MachinePosY, c.sy == 1 ? -1 : 0);
    }
}

// --- timing ----------------------------------------------------------------

TEST(StepRoutine, StepsComeAtThePeriodOfTheSpeedWithoutRounding)
{
    // 0.05 mm at 7 mm/s takes 7.143 ms, and 1193182 ticks make a second, which gives 8522 whole
    // ticks or 7.142 ms.
    EngineRig rig(ShiftRegisterMachine());  // 7 mm/s at 0.05 mm: 8522 ticks
    ASSERT_TRUE(rig.Start());
    const Nanos t0 = rig.clock.Now();
    rig.engine.MachineStep(1, 0);
    EXPECT_NEAR(double(rig.clock.Now() - t0), 8522e9 / 1193182, 1.0);
    const Nanos t1 = rig.clock.Now();
    rig.engine.MachineStep(1, 1);
    EXPECT_NEAR(double(rig.clock.Now() - t1), 12016e9 / 1193182, 1.0) << "diagonal steps take 1.41 times as long";
    for (int i = 0; i < 1000; ++i)
        rig.engine.MachineStep(-1, 0);
    // The 1002 steps may be off by 1 ns each; waits rounded to whole milliseconds would miss by
    // 0.142 ms per step, over 140 ms in all.
    EXPECT_NEAR(double(rig.clock.Now() - t0), (1001 * 8522 + 12016) * 1e9 / 1193182, 1002.0)
        << "no drift from rounding to whole milliseconds";
}

TEST(StepRoutine, ShortPeriodsWaitTheMinimumStepPeriod)
{
    TSettings s = ShiftRegisterMachine();
    s.CutSpeed = 350;  // 1704 ticks, 1.43 ms
    EngineRig rig(s);
    ASSERT_TRUE(rig.Start());
    Nanos t = rig.clock.Now();
    rig.engine.MachineStep(1, 0);
    // The computed 1.43 ms lies under the minimum of 2 ms, so the longer time is waited; with the
    // minimum at 0.5 ms below, the computed period is used unchanged.
    EXPECT_EQ(rig.clock.Now() - t, 2 * kMs);

    s.MinStepPeriod = 0.5;
    EngineRig fast(s);
    ASSERT_TRUE(fast.Start());
    t = fast.clock.Now();
    fast.engine.MachineStep(1, 0);
    EXPECT_NEAR(double(fast.clock.Now() - t), 1704e9 / 1193182, 1.0);
}

TEST(StepRoutine, VerySlowStepsAreAHundredWaitsEachLookingAtTheOperator)
{
    TSettings s = ShiftRegisterMachine();
    s.StepX = 0.1;
    // 0.1 mm at 0.4 mm/s is 250 ms or 298295 ticks, which is divided into 100 waits of 2982 ticks.
    // One poll per wait means that a key is noticed after about 2.5 ms instead of a quarter of a
    // second.
    s.CutSpeed = 4;
    EngineRig rig(s);
    ASSERT_TRUE(rig.Start());
    ASSERT_EQ(rig.engine.Motion().DelayRepeat, 100);
    const Nanos t = rig.clock.Now();
    rig.engine.MachineStep(1, 0);
    EXPECT_NEAR(double(rig.clock.Now() - t), 100 * 2982e9 / 1193182, 100.0);
    EXPECT_EQ(rig.input.polls, 100u);
}

// A clock whose waits end late by the given amounts, one per wait.
class LateClock final : public StepClock {
public:
    Nanos Now() override { return now; }
    bool WaitUntil(Nanos deadline, std::string*) override
    {
        const Nanos late = waits < lateness.size() ? lateness[waits] : 0;
        ++waits;
        now = std::max(now, deadline + late);
        return true;
    }
    std::vector<Nanos> lateness;
    size_t waits = 0;
    Nanos now = 0;
};

struct Written : StepTimingObserver {
    void StepWritten(Nanos, Nanos, Nanos actual) override { times.push_back(actual); }
    std::vector<Nanos> times;
};

TEST(StepRoutine, LateStepsAreCaughtUpGentlyAndLongStallsRestartTheSchedule)
{
    TSettings s = ShiftRegisterMachine();
    s.CutSpeed = 350;  // the 2 ms minimum period
    LateClock clock;
    clock.lateness = {0, 1 * kMs, 0, 0, 300 * kMs, 0, 0};
    SimPort port(s, &clock);
    test::ScriptedInput input;
    StepEngine engine(s, port, clock, input);
    Written written;
    engine.SetTimingObserver(&written);
    ASSERT_TRUE(engine.Start());
    for (int i = 0; i < 7; ++i)
        engine.MachineStep(1, 0);
    // With a period of 2 ms, 3/4 of it is 1.5 ms: after the late step at 5 the next may come at
    // 6.5 and the one after at 8, which is its due time again. The step due at 10 ends at 310, and
    // the lost time is then given up; winning it back at 0.5 ms per step would hurry 600 steps.
    const std::vector<Nanos> expected = {
        2 * kMs,
        5 * kMs,      // 1 ms late
        6500 * 1000,  // ideal 6 ms, but not sooner than 3/4 period after the late one
        8 * kMs,      // back on the schedule
        310 * kMs,    // a stall of 300 ms
        312 * kMs,    // the schedule starts anew from the stalled step
        314 * kMs,
    };
    EXPECT_EQ(written.times, expected);

    // A stall of 60 ms is caught up: the job ends on time, and no step
    // comes sooner than 3/4 of the period after the one before.
    clock.lateness.assign(3, 0);
    clock.lateness.push_back(60 * kMs);
    clock.waits = 0;
    written.times.clear();
    engine.Reschedule();
    const Nanos start = clock.Now();
    for (int i = 0; i < 200; ++i)
        engine.MachineStep(1, 0);
    ASSERT_EQ(written.times.size(), 200u);
    // The fourth wait ends 60 ms late and each following step may win back 0.5 ms, so the schedule
    // is reached after about 120 steps, well inside the 200.
    EXPECT_EQ(written.times.back() - start, 200 * 2 * kMs);
    for (size_t i = 1; i < written.times.size(); ++i)
        EXPECT_GE(written.times[i] - written.times[i - 1], 1500 * 1000) << i;
}

// --- operator --------------------------------------------------------------

TEST(SpeedKeys, ChangeTheSpeedByHalfAMillimetreWithinItsBounds)
{
    struct Case {
        std::uint16_t speed;
        OperatorEvent key;
        std::uint16_t after;
    };
    // A key changes the speed by 5 tenths, and only if the result lies strictly between MinSpeed
    // and MaxSpeed: 344 goes to 349, but 345 would reach 350 and stays, and 8 would reach 3 and
    // stays. The speed is left alone in that case, not moved to the bound.
    for (Case c : {Case{344, OperatorEvent::SpeedUp, 349}, Case{345, OperatorEvent::SpeedUp, 345},
                   Case{70, OperatorEvent::SpeedDown, 65}, Case{9, OperatorEvent::SpeedDown, 4},
                   Case{8, OperatorEvent::SpeedDown, 8}}) {
        TSettings s = ShiftRegisterMachine();
        s.CutSpeed = c.speed;  // MaxSpeed 350, MinSpeed 3
        EngineRig rig(s);
        ASSERT_TRUE(rig.Start());
        // The index is the number of the poll, counted from 1, so the key arrives while the first
        // step waits.
        rig.input.at[1] = c.key;
        rig.engine.MachineStep(1, 0);
        EXPECT_EQ(rig.engine.Settings().CutSpeed, c.after) << c.speed;
        EXPECT_EQ(rig.engine.CurrentSpeed(), c.after);
    }
}

TEST(SpeedKeys, TheNewPeriodCountsFromTheStepBeforeAndKeepsTheRamp)
{
    TSettings s = ShiftRegisterMachine();
    s.CutSpeed = 70;
    s.RampSteps = 10;
    s.StartSpeedPercent = 50;
    EngineRig rig(s);
    ASSERT_TRUE(rig.Start());
    const MotionState& m = rig.engine.Motion();
    const std::uint32_t base = m.RampBaseDelay, increment = m.RampIncrement;
    rig.engine.MachineStep(1, 0);
    const Nanos first = rig.clock.Now();
    rig.input.at[2] = OperatorEvent::SpeedUp;
    rig.engine.MachineStep(1, 0);
    const std::uint32_t period = rig.engine.Planner().DelayFor(75);
    // The key sets the three working delays to the new period at once, so this step is not ramped,
    // while the ramp's base and increment keep their values.
    EXPECT_EQ(m.TargetDelay, period);
    EXPECT_EQ(m.StartDelay, period);
    EXPECT_EQ(m.CurrentDelay, period);
    EXPECT_EQ(m.RampBaseDelay, base);
    EXPECT_EQ(m.RampIncrement, increment);
    EXPECT_NEAR(double(rig.clock.Now() - first), period * 1e9 / 1193182, 1.0)
        << "the step waits the new period, never less";
    const Nanos second = rig.clock.Now();
    rig.engine.MachineStep(1, 0);
    EXPECT_NEAR(double(rig.clock.Now() - second), period * 1e9 / 1193182, 1.0) << "and so does the next";
}

TEST(SpeedKeys, OtherKeysAndTheRightButtonStopBeforeTheStepIsWritten)
{
    for (OperatorEvent key : {OperatorEvent::OtherKey, OperatorEvent::RightButtonUp}) {
        EngineRig rig(ShiftRegisterMachine());
        ASSERT_TRUE(rig.Start());
        // The key meets the third step while it waits, so two steps were written; the stop holds,
        // and the remaining calls of MachineStep change nothing.
        rig.input.at[3] = key;
        for (int i = 0; i < 5; ++i)
            rig.engine.MachineStep(1, 0);
        EXPECT_EQ(rig.port.MotorSteps(0), 2u);
        EXPECT_TRUE(rig.engine.Motion().StopRequested);
        EXPECT_EQ(rig.engine.Cause(), StopCause::Operator);
        EXPECT_EQ(rig.engine.Motion().MachinePosX, -2);
    }
    EngineRig rig(ShiftRegisterMachine());
    ASSERT_TRUE(rig.Start());
    rig.input.at[2] = OperatorEvent::LeftButtonUp;
    for (int i = 0; i < 5; ++i)
        rig.engine.MachineStep(1, 0);
    EXPECT_EQ(rig.port.MotorSteps(0), 5u) << "a left click does nothing";
}

// --- emergency input ---------------------------------------------------------

TEST(EmergencyInput, StopsAtTheStepWhereItIsActiveInEitherPolarity)
{
    struct Case {
        int setting;
        std::uint64_t activeAfter;  // motor steps
        std::uint64_t steps;
    };
    // The sign of the setting picks the polarity and 0 turns the input off. The input may be
    // active from the outset: Start still succeeds and the first step is the one refused. With 0
    // all six steps are made although the input is active.
    for (Case c : {Case{1, 0, 0}, Case{-1, 0, 0}, Case{1, 3, 3}, Case{-1, 4, 4}, Case{0, 0, 6}}) {
        TSettings s = ShiftRegisterMachine();
        s.EmergencyInput = c.setting;
        EngineRig rig(s);
        rig.port.SetEmergency([&](const SimPort& p) { return p.MotorSteps(0) >= c.activeAfter; });
        ASSERT_TRUE(rig.Start());
        const std::uint64_t taken = rig.port.OutputsTaken();
        for (int i = 0; i < 6; ++i)
            rig.engine.MachineStep(1, 0);
        EXPECT_EQ(rig.port.MotorSteps(0), c.steps) << "setting " << c.setting << " after " << c.activeAfter;
        if (c.setting != 0) {
            EXPECT_EQ(rig.engine.Cause(), StopCause::Emergency);
            EXPECT_EQ(rig.port.OutputsTaken(), taken + c.steps) << "the stopping step writes nothing";
        }
    }
}

// --- limit switches while moving ---------------------------------------------

TEST(LimitSwitches, BlockTheAxisUntilThePathComesBackToTheSwitch)
{
    TSettings s = ShiftRegisterMachine();
    s.EndSwitchesInMotion = true;
    s.LimitMaskX = 4;
    s.LimitMaskY = 8;
    EngineRig rig(s);
    rig.port.SetSwitches([](const SimPort& p) { return std::uint8_t(p.MotorPosition(0) >= 20 ? 4 : 0); });
    ASSERT_TRUE(rig.Start());
    // Lifts the grace steps at the start of a run, so the switch counts from the first step on.
    rig.Run().LimitDebounceX = 0;
    auto steps = [&](int n, int sx) {
        for (int i = 0; i < n; ++i)
            rig.engine.MachineStep(sx, 0);
    };
    steps(20, -1);
    EXPECT_EQ(rig.port.MotorPosition(0), 20);
    // The step on which the switch is seen is blocked as well: 1 + 30 steps are held back and
    // LimitBlockX counts them as -31.
    steps(31, -1);  // the hit and 30 more to the right
    EXPECT_EQ(rig.port.MotorPosition(0), 20);
    EXPECT_EQ(rig.Run().LimitBlockX, -31);
    // These steps only count the block back to 0; the motor stays at 20 the whole time. It still
    // stands on the switch then, so 25 steps of grace are set, or the axis would be blocked again
    // at once.
    steps(31, 1);  // back to the switch point
    EXPECT_EQ(rig.port.MotorPosition(0), 20);
    EXPECT_EQ(rig.Run().LimitDebounceX, 25);
    steps(5, 1);
    EXPECT_EQ(rig.port.MotorPosition(0), 15);
    EXPECT_EQ(rig.engine.Motion().MachinePosX, 15) << "blocked steps are not counted as made";
    EXPECT_FALSE(rig.engine.Motion().StopRequested) << "a limit switch only blocks its axis";
}

TEST(LimitSwitches, AreIgnoredForTheFirstStepsOfARun)
{
    TSettings s = ShiftRegisterMachine();
    s.EndSwitchesInMotion = true;
    s.LimitMaskX = 4;
    EngineRig rig(s);
    rig.port.SetSwitches([](const SimPort&) { return std::uint8_t{4}; });
    ASSERT_TRUE(rig.Start());
    for (int i = 0; i < 15; ++i)
        rig.engine.MachineStep(-1, 0);
    EXPECT_EQ(rig.port.MotorPosition(0), 10);
}

// --- home ----------------------------------------------------------------------

struct HomeCase {
    int machineType;
    int interfaceType;
    std::function<std::uint8_t(const SimPort&)> switches;
    StepPoint count;  // home count (types 8, 9)
    int probes;       // HomeProbe calls allowed
    bool reached;
    StepPoint motors;  // simulated motor positions at the end
    const char* why;
};

TEST(HomeProbe, EndsByTheSwitchesOrCountsOfEachMachineType)
{
    auto at = [](int x, int y, std::uint8_t bx, std::uint8_t by) {
        return [=](const SimPort& p) {
            return std::uint8_t((p.MotorPosition(0) <= x ? bx : 0) | (p.MotorPosition(1) <= y ? by : 0));
        };
    };
    // Two probes that find no end move both motors by 40, so one probe makes up to 20 steps, and Y
    // reaches -45 in the third. Each axis stops by itself: X of type 1 waits at -30 meanwhile. For
    // type 4 the input drops from 0x30 to 0x20 at -12, which clears bit 4 and ends X, while Y runs
    // on for 5 * 20 = 100 steps.
    const HomeCase cases[] = {
        {1, 1, at(-30, -45, 0x01, 0x02), {}, 10, true, {-30, -45}, "type 1: bits 0 and 1"},
        {2, 2, at(-25, -5, 0x80, 0x40), {}, 10, true, {-25, -5}, "type 2: bits 7 and 6"},
        {4,
         4,
         [](const SimPort& p) { return std::uint8_t(p.MotorPosition(0) <= -12 ? 0x20 : 0x30); },
         {},
         5,
         false,
         {-12, -100},
         "type 4: X stops when bit 4 goes low; Y only clears on -1 steps"},
        {3, 4, at(-1, -1, 0xFF, 0xFF), {}, 2, false, {-40, -40}, "type 3 clears only on -1 steps"},
        {7, 5, at(-1, -1, 0xFF, 0xFF), {}, 2, false, {-40, -40}, "type 7 likewise"},
        {8, 6, {}, {15, 7}, 10, true, {-15, -7}, "type 8: the home count"},
        {9, 7, {}, {3, 33}, 10, true, {-3, -33}, "type 9: the home count"},
    };
    for (const HomeCase& c : cases) {
        TSettings s = MachineOfType(c.machineType, c.interfaceType);
        s.HomeSwitches = true;
        EngineRig rig(s);
        if (c.switches)
            rig.port.SetSwitches(c.switches);
        RunStart start;
        start.homeCount = c.count;
        ASSERT_TRUE(rig.Start(start)) << c.why;
        bool reached = false;
        for (int i = 0; i < c.probes && !reached; ++i)
            reached = rig.engine.HomeProbe();
        EXPECT_EQ(reached, c.reached) << c.why;
        EXPECT_EQ(rig.port.MotorPosition(0), c.motors.X) << c.why;
        EXPECT_EQ(rig.port.MotorPosition(1), c.motors.Y) << c.why;
    }
}

// Without home switches in the settings every type counts its way home
// from where the cuts left it; its switches are not looked at.
TEST(HomeProbe, WithoutHomeSwitchesInTheSettingsEveryTypeCounts)
{
    for (const int type : {1, 2, 3, 4}) {
        TSettings s = MachineOfType(type, type == 1 ? 1 : type == 2 ? 2 : 4);
        s.HomeSwitches = false;
        EngineRig rig(s);
        rig.port.SetSwitches([](const SimPort&) { return std::uint8_t(0xFF); });
        RunStart start;
        // All switch bits are on, yet X goes its 25 steps, which takes a second probe, and Y stops
        // at its 8.
        start.homeCount = {25, 8};
        ASSERT_TRUE(rig.Start(start)) << type;
        bool reached = false;
        for (int i = 0; i < 5 && !reached; ++i)
            reached = rig.engine.HomeProbe();
        EXPECT_TRUE(reached) << type;
        EXPECT_EQ(rig.port.MotorPosition(0), -25) << type;
        EXPECT_EQ(rig.port.MotorPosition(1), -8) << type;
    }
}

TEST(HomeProbe, AtHomeBySwitchesNeedsBothSwitches)
{
    // The switch function captures this by reference, so the new value below takes effect on the
    // same rig. Bit 0 alone is one switch; home needs bits 0 and 1.
    std::uint8_t in = 0x01;
    TSettings s = ShiftRegisterMachine();
    s.HomeSwitches = true;
    EngineRig rig(s);
    rig.port.SetSwitches([&](const SimPort&) { return in; });
    ASSERT_TRUE(rig.Start());
    EXPECT_FALSE(rig.engine.AtHomeBySwitches());
    in = 0x03;
    EXPECT_TRUE(rig.engine.AtHomeBySwitches());
}

TEST(HomeProbe, AStopEndsTheProbe)
{
    TSettings s = MachineOfType(3, 4);
    s.HomeSwitches = true;
    EngineRig rig(s);
    ASSERT_TRUE(rig.Start());
    rig.input.at[5] = OperatorEvent::OtherKey;
    // The probe also returns true when the run was stopped: the key at the fifth poll leaves four
    // steps made and no home found. A caller has to look at the stop as well before it takes true
    // for home.
    EXPECT_TRUE(rig.engine.HomeProbe());
    EXPECT_EQ(rig.port.MotorSteps(0), 4u);
}

// --- readiness -------------------------------------------------------------------

TEST(RunReady, RefusesWithAMessageAndWritesNothing)
{
    struct Case {
        TSettings s;
        ruma::TextId message;
        std::vector<std::string> args;
        std::uint16_t fischer;
    };
    TSettings type0 = ShiftRegisterMachine();
    type0.MachineType = MachineKind::Off;
    TSettings unknown = MachineOfType(12, 1);  // a number without a row behaves like 0
    TSettings type6 = MachineOfType(6, 8);
    TSettings type8 = MachineOfType(8, 7);
    TSettings type9 = MachineOfType(9, 6);
    TSettings lost = ShiftRegisterMachine();
    lost.LptBase = 0;
    lost.LptUnknown = true;
    TSettings emergency = MachineOfType(4, 4);
    emergency.LptBase = 0;
    emergency.EmergencyInput = 1;
    // The arguments of WrongInterface are the machine type, the interface it needs and the one
    // set: type 8 needs 6 and has 7.
    const Case cases[] = {
        {type0, TextId::MachineOff, {}, 0x378},
        {unknown, TextId::MachineOff, {}, 0x378},
        {type6, TextId::MachineType6, {}, 0x378},
        {type8, TextId::WrongInterface, {"8", "6", "7"}, 0x378},
        {type9, TextId::WrongInterface, {"9", "7", "6"}, 0x378},
        {lost, TextId::NoFischerPort, {}, 0},
        {emergency, TextId::EmergencyNoPort, {}, 0x378},
    };
    for (const Case& c : cases) {
        EngineRig rig(c.s, c.fischer);
        EXPECT_FALSE(rig.Start());
        EXPECT_EQ(rig.engine.Error().message, c.message);
        EXPECT_EQ(rig.engine.Error().args, c.args);
        if (c.message != TextId::NoFischerPort && c.message != TextId::EmergencyNoPort) {
            EXPECT_EQ(rig.port.Writes(), 0u) << c.message;
        }
    }
}

TEST(RunReady, FindsTheShiftRegisterBoardAndSwitchesTheOutputsOff)
{
    TSettings s = ShiftRegisterMachine();
    s.LptBase = 0;
    s.LptUnknown = true;
    EngineRig rig(s, 0x3BC);
    ASSERT_TRUE(rig.Start());
    EXPECT_EQ(rig.engine.Settings().LptBase, 0x3BC);
    EXPECT_EQ(rig.port.Output(), 0);
    EXPECT_TRUE(rig.Run().DiagonalSlowdown);
}

// --- failures --------------------------------------------------------------------

class FailingClock final : public StepClock {
public:
    Nanos Now() override { return 0; }
    bool WaitUntil(Nanos, std::string* why) override
    {
        *why = "Invalid argument";
        return false;
    }
};

TEST(Failures, AFailedWaitEndsTheRunWithoutWriting)
{
    TSettings s = ShiftRegisterMachine();
    FailingClock clock;
    SimPort port(s, &clock);
    test::ScriptedInput input;
    StepEngine engine(s, port, clock, input);
    ASSERT_TRUE(engine.Start());
    const std::uint64_t writes = port.Writes();
    engine.MachineStep(1, 0);
    EXPECT_EQ(port.Writes(), writes);
    EXPECT_EQ(engine.Cause(), StopCause::Failure);
    EXPECT_EQ(engine.Error().message, TextId::WaitFailed);
    EXPECT_EQ(engine.Error().args, std::vector<std::string>{"Invalid argument"});
}

TEST(Failures, APortThatGoesAwayEndsTheRun)
{
    EngineRig rig(ShiftRegisterMachine());
    ASSERT_TRUE(rig.Start());
    // The port works for 40 more writes. A step on this board takes more than ten of them, so at
    // most three of the ten steps get out.
    rig.port.FailFrom(rig.port.Writes() + 40);
    for (int i = 0; i < 10; ++i)
        rig.engine.MachineStep(1, 0);
    EXPECT_EQ(rig.engine.Cause(), StopCause::Failure);
    EXPECT_EQ(rig.engine.Error().message, TextId::PortFailed);
    EXPECT_LE(rig.port.MotorSteps(0), 3u);
}

TEST(Cursor, AdvancesEveryTwentyOneSteps)
{
    TSettings s = ShiftRegisterMachine();
    s.AnimatedCursor = true;
    EngineRig rig(s);
    ASSERT_TRUE(rig.Start());
    std::vector<int> images;
    // The image number goes round from 4 to 1, so five rounds of 21 steps show the whole cycle and
    // its restart.
    for (int i = 1; i <= 5 * 21; ++i) {
        rig.engine.MachineStep(1, 0);
        if (i % 21 == 0)
            images.push_back(rig.engine.CursorImage());
    }
    EXPECT_EQ(images, (std::vector<int>{1, 2, 3, 4, 1}));
}

}  // namespace
}  // namespace ruma::machine
