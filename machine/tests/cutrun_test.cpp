/*
 * Runs whole programs through the cut and home runs on a simulated machine and checks where the
 * motors end, how many steps they made, why the run ended and that the outputs are off. A CutRig
 * joins the engine, its simulated port, clock and operator input with a CutRun; a test sets
 * switches, emergency input or keys first, then calls Cut or Home and compares the result with
 * what the port itself counted. Further tests cover the preparation and bounds of programs and the
 * guard that forces outputs off.
 */
#include "common/translations.h"
#include "enginerig.h"
#include "machine/cutprogram.h"
#include "machine/cutrun.h"
#include "machine/outputguard.h"
#include "script/parser.h"

#include <gtest/gtest.h>
#include "testnames.h"

namespace ruma::machine {
namespace {

using test::EngineRig;
using test::MachineOfType;
using test::ShiftRegisterMachine;

script::TProg Program(const std::vector<std::string>& lines)
{
    script::TProg prog;
    for (const std::string& l : lines)
        prog.AddLine(l);
    return prog;
}

// The engine belongs to the base class, so it is built before run, which is given it, and outlives
// it. Tests that need to set limits or origins on the program skip Cut and pass their own TProg to
// run.Cut.
struct CutRig : EngineRig {
    explicit CutRig(const TSettings& settings) : EngineRig(settings), run(engine) {}
    CutResult Cut(const std::vector<std::string>& lines)
    {
        script::TProg prog = Program(lines);
        return run.Cut(prog);
    }
    CutRun run;
};

TEST(Cut, ContourRunsToItsEndAndBackToTheStart)
{
    CutRig rig(ShiftRegisterMachine());
    // At 0.05 mm a step, 1 mm is 20 steps. X goes out 20 mm, back 10 along the half circle and 10
    // more to the origin: 40 mm or 800 steps. Y rises 10, goes up and down 5 on the arc and
    // returns 10: 30 mm or 600 steps.
    const CutResult r = rig.Cut({"zp 10 0", "zp 20 0", "zp 20 10", "bo 10 10 15 15", "zp 0 0"});
    EXPECT_TRUE(r.ready);
    EXPECT_TRUE(r.completed);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.steps[0], 800u);
    EXPECT_EQ(r.steps[1], 600u);
    EXPECT_EQ(r.machineEnd, (StepPoint{0, 0}));
    EXPECT_EQ(rig.port.MotorPosition(0), 0);
    EXPECT_EQ(rig.port.MotorPosition(1), 0);
    EXPECT_EQ(rig.port.PhaseJumps(), 0u);
    EXPECT_EQ(rig.port.Output(), 0) << "coils and wire off at the end";
    EXPECT_NEAR(r.drawingEnd.X, 0, 1e-12);
}

// A whole circle ends where it starts; as prepared for the cut it is still
// cut all the way round (R 50 at 0.05 mm: 4000 steps on each axis more than
// the way in and out), and its bounds hold the whole circle.
TEST(Cut, AWholeCircleIsCutAndBoundedAllTheWayRound)
{
    // Three ways to write the same circle around (150, 100). The sweep of 720 degrees is cut as
    // one round, so the step counts below hold for it too.
    const std::vector<std::vector<std::string>> programs = {
        {"zp 150 50", "wi 0", "bl 360 50", "zu"},
        {"zp 150 50", "wi 0", "bl 720 50", "zu"},
        {"zp 150 50", "bo 150 50 150 150", "zu"},
    };
    for (const auto& lines : programs) {
        const CutProgram prepared = PrepareCutProgram(lines);
        ASSERT_FALSE(prepared.error) << lines[1];
        // Both forms are cut, because the preparation rewrites the lines and must not lose a
        // circle whose end is its start.
        for (const auto& program : {prepared.lines, lines}) {
            CutRig rig(ShiftRegisterMachine());
            const CutResult r = rig.Cut(program);
            EXPECT_TRUE(r.completed) << lines[1];
            // X needs 3000 steps in and 3000 out besides the 4000 of the circle; Y needs 1000 each
            // way, which makes 6000.
            EXPECT_NEAR(double(r.steps[0]), 10000, 8) << lines[1];
            EXPECT_NEAR(double(r.steps[1]), 6000, 8) << lines[1];
            EXPECT_EQ(r.machineEnd, (StepPoint{0, 0})) << lines[1];
        }
        const PathBounds b = BoundsOfProgram(lines);
        EXPECT_NEAR(b.maxX, 200, 1e-9) << lines[1];
        EXPECT_NEAR(b.maxY, 150, 1e-9) << lines[1];
        // The circle reaches up to 150, above the height of 140. Its start and end at 50 would
        // fit, so this fails if the bulge is left out of the bounds.
        EXPECT_FALSE(InsideWorkArea(b, 300, 140)) << lines[1];
    }
}

// Programs that no sane contour contains: each ends in a defined way, with
// the outputs off and without hanging.
struct BadCase {
    std::vector<std::string> lines;
    bool completed;
    ruma::TextId message;
    StepPoint motors;
    const char* why;
};

class BadProgramTest : public ::testing::TestWithParam<BadCase> {};

// The port's own motor count and the end that the run reports are compared with the same expected
// point, so a run that stops early but reports its target is caught.
TEST_P(BadProgramTest, EndsDefinedWithTheOutputsOff)
{
    const BadCase c = GetParam();
    CutRig rig(ShiftRegisterMachine());
    const CutResult r = rig.Cut(c.lines);
    EXPECT_EQ(r.completed, c.completed) << c.why;
    EXPECT_EQ(r.error.message, c.message) << c.why;
    EXPECT_EQ(rig.port.MotorPosition(0), c.motors.X) << c.why;
    EXPECT_EQ(rig.port.MotorPosition(1), c.motors.Y) << c.why;
    EXPECT_EQ(rig.port.Output(), 0) << c.why;
    EXPECT_EQ(r.machineEnd, c.motors) << c.why;
}

// Expected points are in steps, 20 to the millimetre: a refused second move leaves the motors at
// the end of the first, 10 mm or 200 steps. 10 times the scale of 1e308 is no longer a finite
// double, hence NotFinite. Of 450 degrees a quarter circle of radius 5 counts for the end, at (5,
// 5) or 100 steps on each axis.
INSTANTIATE_TEST_SUITE_P(
    Programs, BadProgramTest,
    ::testing::Values(
        BadCase{{"bl 90 1e11"}, false, TextId::TooFar, {0, 0}, "an infinite radius"},
        BadCase{{"zp 10 0", "mx 1e308", "ge 10 10"},
                false,
                TextId::NotFinite,
                {200, 0},
                "a move that overflows is refused, not cut as a move of 0"},
        BadCase{{"zp 10 0", "zp 1e300 0"}, false, TextId::TooFar, {200, 0}, "a point beyond reach"},
        BadCase{{"zp 0 0", "ge 0 0", "zp 0 0"}, true, ruma::TextId::None, {0, 0}, "zero-length moves"},
        BadCase{{"zp 10 0", "bo 30 0 20 0"}, true, ruma::TextId::None, {600, 0}, "a via point on the line: straight"},
        BadCase{{"zp 10 0", "bo 20 0 20 0"}, true, ruma::TextId::None, {400, 0}, "via point on the end point"},
        BadCase{{"bo 0 0 0 0"}, true, ruma::TextId::None, {0, 0}, "three equal points"},
        BadCase{{"zp 10 0", "bo 10 0 15 5"}, true, ruma::TextId::None, {200, 0}, "an arc back to its start"},
        BadCase{{"bl 360 5"}, true, ruma::TextId::None, {0, 0}, "a full turtle circle"},
        BadCase{{"bl 450 5"}, true, ruma::TextId::None, {100, 100}, "450 degrees end like 90"},
        BadCase{
            {"br -450 5"}, true, ruma::TextId::None, {-100, -100}, "a negative sweep ends where the drawing's does"},
        BadCase{{"mx 0", "zp 10 5"}, true, ruma::TextId::None, {0, 100}, "a scale of zero"},
        BadCase{
            {"vw -10"}, true, ruma::TextId::None, {-200, 0}, "a negative forward move goes where the drawing goes"}),
    ruma::test::NameByWhy());

TEST(Cut, ScaledForwardMovesFollowTheDrawing)
{
    CutRig rig(ShiftRegisterMachine());
    const CutResult r = rig.Cut({"mx 2", "wi 45", "vw 10", "rw 5"});
    ASSERT_TRUE(r.completed);
    // The end is not given as a number: the motors have to stand within one step of where the
    // drawing ends, so both must apply scale and angle alike.
    EXPECT_NEAR(rig.port.MotorPosition(0), r.drawingEnd.X / 0.05, 1.0);
    EXPECT_NEAR(rig.port.MotorPosition(1), r.drawingEnd.Y / 0.05, 1.0);
}

TEST(Cut, AStopKeyInsideAnArcEndsTheRunWhereTheMotorsAre)
{
    CutRig rig(ShiftRegisterMachine());
    // The index counts looks at the operator input, not milliseconds; 50 falls well inside the
    // half circle, whose Y travel alone is 400 steps.
    rig.input.at[50] = OperatorEvent::OtherKey;
    const CutResult r = rig.Cut({"bl 180 10"});
    EXPECT_FALSE(r.completed) << "a stop in the last command is no completed cut";
    EXPECT_EQ(r.cause, StopCause::Operator);
    EXPECT_EQ(r.steps[0] + r.steps[1] > 0, true);
    EXPECT_EQ(r.machineEnd, (StepPoint{rig.port.MotorPosition(0), rig.port.MotorPosition(1)}));
    EXPECT_EQ(r.endX, double(r.machineEnd.X)) << "a stopped arc ends where the motors are, not at its target";
    EXPECT_EQ(r.endY, double(r.machineEnd.Y));
    EXPECT_EQ(rig.port.Output(), 0);
}

TEST(Cut, EmergencyInputActiveAtTheStartMovesNothing)
{
    TSettings s = ShiftRegisterMachine();
    s.EmergencyInput = 1;
    CutRig rig(s);
    // Active from the first look, so the run has to check it before it makes a step.
    rig.port.SetEmergency([](const SimPort&) { return true; });
    const CutResult r = rig.Cut({"zp 10 0", "zp 10 10"});
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.cause, StopCause::Emergency);
    EXPECT_EQ(r.steps[0] + r.steps[1], 0u);
    EXPECT_EQ(rig.port.Output(), 0);
}

TEST(Cut, ALimitSwitchThatNeverReleasesOnlyBlocksItsAxis)
{
    TSettings s = ShiftRegisterMachine();
    s.EndSwitchesInMotion = true;
    s.LimitMaskX = 4;
    s.LimitMaskY = 8;
    CutRig rig(s);
    // The value 4 is the X mask, so X counts as being at its limit all the time while Y stays
    // free. The four moves would need 1600 X steps; fewer than 200 are made, yet the program runs
    // to its end and Y comes back to 0.
    rig.port.SetSwitches([](const SimPort&) { return std::uint8_t{4}; });
    const CutResult r = rig.Cut({"zp 20 0", "zp 0 0", "zp 20 10", "zp 0 0"});
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(rig.port.MotorPosition(1), 0);
    EXPECT_LT(r.steps[0], 200u);
    EXPECT_EQ(rig.port.Output(), 0);
}

TEST(Cut, AnhaltenWaitsForTheOperatorOnce)
{
    common::OpenTranslations(QString::fromStdString(std::string(RUMA_DATA_DIR) + "/rumacad-fl.abs"));
    CutRig rig(ShiftRegisterMachine());
    std::vector<std::string> shown;
    // The handler returns at once, which lets the run go on; a second call would add a second
    // text.
    rig.engine.SetPauseHandler([&](const std::string& text) { shown.push_back(text); });
    const CutResult r = rig.Cut({"ah"});
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(shown, std::vector<std::string>{"Programmhalt: Die Maschine wartet.\r\n\r\nWeiter mit OK."});
    EXPECT_EQ(r.steps[0] + r.steps[1], 0u);
}

TEST(Cut, AMachineThatIsNotReadyIsNotWrittenTo)
{
    TSettings s = MachineOfType(3, 3);
    CutRig rig(s);
    rig.port.SetUartStuck(true);
    const CutResult r = rig.Cut({"zp 10 0"});
    EXPECT_FALSE(r.ready);
    EXPECT_EQ(r.error.message, TextId::UartNotReady);
    EXPECT_EQ(r.steps[0], 0u);

    CutRig controller(MachineOfType(10, 10));
    EXPECT_EQ(controller.Cut({"zp 10 0"}).error.message, TextId::ControllerMachine);

    CutRig empty(ShiftRegisterMachine());
    EXPECT_EQ(empty.Cut({}).error.message, TextId::NothingToCut);
}

TEST(Home, ReturnsFromWhereAStoppedCutReallyLeftTheMachine)
{
    TSettings s = MachineOfType(8, 6);
    s.MaxSpeed = 100;
    CutRig rig(s);
    // The key is seen at look 137, after 136 steps. On the way to (20, 10) Y moves half as far as
    // X, which gives (136, 68).
    rig.input.at[137] = OperatorEvent::OtherKey;
    const CutResult r = rig.Cut({"zp 20 10", "zp 30 0"});
    ASSERT_EQ(r.cause, StopCause::Operator);
    ASSERT_EQ(r.machineEnd, (StepPoint{136, 68}));

    rig.input.at.clear();
    const Nanos t0 = rig.clock.Now();
    // Home gets the point where the motors stopped, not the target of the broken-off move; from
    // the target it would miss the origin.
    const HomeResult h = rig.run.Home(r.machineEnd, true);
    EXPECT_TRUE(h.reachedHome);
    EXPECT_EQ(rig.port.MotorPosition(0), 0);
    EXPECT_EQ(rig.port.MotorPosition(1), 0);
    EXPECT_EQ(rig.engine.Settings().CutSpeed, 70) << "the cut speed is back after a quick home run";
    // 68 diagonal and 68 straight steps at MaxSpeed: 5965 ticks each.
    EXPECT_NEAR(double(rig.clock.Now() - t0), (68 * 8410 + 68 * 5965) * 1e9 / 1193182, 200.0);
}

// Switches that never close (types 3 and 7 look at them only on steps the
// probe does not make) end the home run with an error after its time limit;
// a stop ends it too. Neither is taken for "at home".
TEST(Home, EndsWithAnErrorWhenNoSwitchClosesAndIsNotHomeWhenStopped)
{
    TSettings s = MachineOfType(3, 1);
    s.HomeSwitches = true;
    s.MachineWidth = 20;
    s.MachineHeight = 20;
    CutRig rig(s);
    const Nanos t0 = rig.clock.Now();
    const HomeResult t = rig.run.Home({}, false);
    EXPECT_FALSE(t.reachedHome);
    EXPECT_EQ(t.cause, StopCause::Failure);
    EXPECT_EQ(t.error.message, TextId::HomeTimedOut);
    const Nanos limit = HomeTimeLimit(s, rig.engine.Motion().TargetDelay);
    EXPECT_EQ(limit, Nanos(10'000'000'000)) << "short runs get ten seconds";
    EXPECT_GE(rig.clock.Now() - t0, limit);
    // The run may go past its limit by less than a second, so the time has to be checked while it
    // moves.
    EXPECT_LT(rig.clock.Now() - t0, limit + Nanos(1'000'000'000));
    EXPECT_EQ(t.error.args, std::vector<std::string>{"10"});
    EXPECT_EQ(rig.port.Output(), 0);

    CutRig stopped(s);
    // The key at look 100 leaves 99 steps made, towards negative X, where this home run looks for
    // its switch.
    stopped.input.at[100] = OperatorEvent::OtherKey;
    const HomeResult h = stopped.run.Home({}, false);
    EXPECT_FALSE(h.reachedHome) << "a stopped home run leaves the machine where it is";
    EXPECT_EQ(h.cause, StopCause::Operator);
    EXPECT_EQ(stopped.port.MotorPosition(0), -99);
    EXPECT_EQ(stopped.port.Output(), 0);

    s.EmergencyInput = -1;
    CutRig emergency(s);
    // Goes active after 10 X steps, so the emergency strikes in the middle of the home run and not
    // at its start.
    emergency.port.SetEmergency([](const SimPort& p) { return p.MotorSteps(0) >= 10; });
    const HomeResult e = emergency.run.Home({}, false);
    EXPECT_FALSE(e.reachedHome) << "the emergency input says nothing about home";
    EXPECT_EQ(e.cause, StopCause::Emergency);
}

// The simulated machine's home switches close at its origin: a home run
// by the switches ends there, on any type that has switches for it.
TEST(Home, TheSimulatedSwitchesCloseAtTheOrigin)
{
    for (const auto& [type, interface] : {std::pair{1, 1}, {2, 2}}) {
        TSettings s = MachineOfType(type, interface);
        s.HomeSwitches = true;
        CutRig rig(s);
        rig.port.PlaceMotors(140, 60);
        rig.port.HomeSwitchesAtOrigin();
        // The empty start point tells the run nothing of the 140 and 60 steps set above, so only
        // the switches can bring the motors to the origin.
        const HomeResult h = rig.run.Home({}, true);
        EXPECT_TRUE(h.reachedHome) << type;
        EXPECT_FALSE(h.error) << type;
        EXPECT_EQ(rig.port.MotorPosition(0), 0) << type;
        EXPECT_EQ(rig.port.MotorPosition(1), 0) << type;
    }
}

// --- the program as the cut takes it ------------------------------------------------

TEST(CutProgram, CollinearLinesMergeExactly)
{
    struct Case {
        std::vector<std::string> in, out;
        const char* why;
    };
    // The path starts at the origin, so the first line has a direction too: "2,5 2,5" lies on the
    // way to 10 10 and drops out. There is no tolerance, and 0.001 off the line keeps the point. A
    // comment or an arc between two lines keeps them apart.
    const Case cases[] = {
        {{"zp 10 0", "zp 20 0", "zp 25 0"}, {"zp 25 0"}, "one line to the last point"},
        {{"zp 10 0", "zp 20 0.001", "zp 30 0"}, {"zp 10 0", "zp 20 0.001", "zp 30 0"}, "not exactly collinear"},
        {{"zp 10 0", "bo 20 0 15 5", "zp 30 0"}, {"zp 10 0", "bo 20 0 15 5", "zp 30 0"}, "an arc between"},
        {{"zp 10 0", "ZP 10 0", "zp 10 10"}, {"zp 10 0", "zp 10 10"}, "a repeated line, case aside"},
        {{"zp 0 10", "zp 0 20"}, {"zp 0 20"}, "upwards from the origin"},
        {{"zumpunkt 2,5 2,5", "zp 10 10"}, {"zp 10 10"}, "long word and decimal comma"},
        {{"zp 10 0", "* note", "zp 20 0"}, {"zp 10 0", "* note", "zp 20 0"}, "a comment between"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MergeCollinearLines(c.in), c.out) << c.why;
}

TEST(CutProgram, ConvertsToAbsoluteThenMerges)
{
    // The relative moves lead to (10, 0), (20, 0) and, after the left turn, (20, 5). The first two
    // lie on one line and merge, and the turn leaves no line of its own.
    const CutProgram p = PrepareCutProgram({"ge 10 0", "vw 10", "li 90", "vw 5"});
    ASSERT_FALSE(p.error);
    EXPECT_EQ(p.lines, (std::vector<std::string>{"zumpunkt 20  0", "zumpunkt 20  5"}));
}

// A loop whose body makes no command neither runs for ever nor holds up a
// stop key: the key is looked at while no step is due.
TEST(Cut, AStopKeyEndsALoopThatMakesNoStep)
{
    CutRig rig(ShiftRegisterMachine());
    rig.input.at[300] = OperatorEvent::OtherKey;  // after the 200 steps of the first move
    // The first move accounts for about 200 looks at the input, so look 300 is reached only if the
    // empty loop looks as well.
    script::TProg prog = Program({"zp 10 0", "wh 2000000000", "we", "zp 0 0"});
    prog.MaxCommands = 1LL << 50;  // only the key can end it
    const CutResult r = rig.run.Cut(prog);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.cause, StopCause::Operator);
    EXPECT_EQ(rig.port.MotorPosition(0), 200) << "the first move was made";
    EXPECT_EQ(rig.port.Output(), 0);
}

TEST(Cut, AnEmptyLoopCountsAgainstTheCommandLimit)
{
    CutRig rig(ShiftRegisterMachine());
    // The inner loop makes no command, so its passes themselves have to count; otherwise the limit
    // of 100000 would not end two billion of them.
    script::TProg prog = Program({"zp 10 0", "wh 1", "wh 2000000000", "we", "we", "zp 0 0"});
    prog.MaxCommands = 100000;
    const CutResult r = rig.run.Cut(prog);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.error.message, TextId::TooManyCommands);
    EXPECT_EQ(rig.port.Output(), 0);
}

TEST(Cut, ErrorsNameTheLineTheProgramCameFrom)
{
    CutRig rig(ShiftRegisterMachine());
    script::TProg prog = Program({"zp 10 0", "zp 1e300 0"});
    // Origins holds the source line of each program line, counted from 0. The second line came
    // from 11, which errorLine keeps, while the message counts from 1 and says 12.
    prog.Origins = {4, 11};
    const CutResult r = rig.run.Cut(prog);
    EXPECT_EQ(r.error.message, TextId::TooFar);
    ASSERT_FALSE(r.error.args.empty());
    EXPECT_EQ(r.error.args[0], "12");
    EXPECT_EQ(r.errorLine, 11);
}

// The guard in front of the port: what a process that dies while cutting
// still writes.
TEST(OutputGuard, ForcedOffReplaysTheOffWritesAndDropsLaterOnes)
{
    TSettings s = ShiftRegisterMachine();
    SimClock clock;
    SimPort port(s, &clock, 0x378);
    port.KeepLog(true);
    OutputGuard guard(port);
    // Writes between Begin and End are remembered as the way to switch off, in their order. The
    // step written after End is not part of it and must not be replayed.
    guard.BeginOffSequence();
    guard.Write(0x378, 0);
    guard.Write(0x37A, 1);
    guard.EndOffSequence();
    guard.Write(0x378, 0x4F);  // a step with the wire on

    ForceAllOutputsOff();
    EXPECT_FALSE(guard.Forced()) << "a guard that is not armed has no live outputs";

    guard.Arm();
    // Taken just before the forced stop, so the two entries after it are the replayed writes and
    // nothing else.
    const size_t before = port.Log().size();
    ForceAllOutputsOff();
    EXPECT_TRUE(guard.Forced());
    ASSERT_EQ(port.Log().size(), before + 2);
    EXPECT_EQ(port.Log()[before].port, 0x378);
    EXPECT_EQ(port.Log()[before].value, 0);
    EXPECT_EQ(port.Log()[before + 1].port, 0x37A);
    guard.Write(0x378, 0x4F);
    EXPECT_EQ(port.Log().size(), before + 2) << "nothing switches the wire on again";
    // ForceAllOutputsOff takes no argument and reaches whichever guards are armed, so this one is
    // disarmed before it and its port go out of scope.
    guard.Disarm();
}

TEST(OutputGuard, TheEngineIsArmedOnlyWhileItRuns)
{
    CutRig rig(ShiftRegisterMachine());
    ASSERT_TRUE(rig.Start());
    rig.engine.MachineStep(1, 0);
    ForceAllOutputsOff();
    EXPECT_EQ(rig.port.Output(), 0) << "a forced stop in the middle of a run";
    // Being forced off belongs to the guard of the first rig; a new rig in the same process must
    // still be able to cut.
    CutRig second(ShiftRegisterMachine());
    EXPECT_TRUE(second.Cut({"zp 1 0"}).completed) << "a finished run left nothing armed";
}

struct BoundsCase {
    std::vector<std::string> lines;
    PathBounds want;
    const char* why;
};

TEST(CutProgram, BoundsHoldTheWholePathWithTheBulgeOfArcs)
{
    // An arc can reach beyond its end points: "bl 180 10" runs from (0, 0) to (0, 20) around (0,
    // 10) and comes out to X 10. The origin counts as part of the path, so minY is 0 for a path
    // that goes from there to (10, 5). Without a move, any stays false.
    const BoundsCase cases[] = {
        {{"zp 10 5", "zp -3 20"}, {true, -3, 0, 10, 20}, "lines from the origin"},
        {{"zp 10 0", "bo 30 0 20 10"}, {true, 0, 0, 30, 10}, "a half circle up reaches its top"},
        {{"zp 10 0", "bo 30 0 20 -10"}, {true, 0, -10, 30, 0}, "a half circle down"},
        {{"zp 10 0", "bo 10 20 0 10"}, {true, 0, 0, 10, 20}, "a half circle to the left through its leftmost point"},
        {{"bl 180 10"}, {true, 0, 0, 10, 20}, "a turtle half circle bulges to the right"},
        {{"winkel 0"}, {}, "no move"},
    };
    for (const BoundsCase& c : cases) {
        const PathBounds b = BoundsOfProgram(c.lines);
        EXPECT_EQ(b.any, c.want.any) << c.why;
        EXPECT_NEAR(b.minX, c.want.minX, 1e-6) << c.why;
        EXPECT_NEAR(b.minY, c.want.minY, 1e-6) << c.why;
        EXPECT_NEAR(b.maxX, c.want.maxX, 1e-6) << c.why;
        EXPECT_NEAR(b.maxY, c.want.maxY, 1e-6) << c.why;
    }
    // Bounds that touch the edges still fit; one millimetre below 0 does not.
    EXPECT_TRUE(InsideWorkArea({true, 0, 0, 300, 200}, 300, 200));
    EXPECT_FALSE(InsideWorkArea({true, 0, 0, 1000, 1000}, 300, 200));
    EXPECT_FALSE(InsideWorkArea({true, -1, 0, 10, 10}, 300, 200));
}

}  // namespace
}  // namespace ruma::machine
