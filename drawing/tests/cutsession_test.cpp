// The drawing window's cut and home runs without the window, on the
// simulated port and clock: what the window is told while the machine
// moves, the pause, the operator's keys, the speed limits and where the
// machine stands afterwards.
#include "drawing/cutsession.h"
#include "machine/tests/enginerig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace ruma::drawing {
namespace {

using machine::MachineKind;
using machine::OperatorEvent;
using machine::SimClock;
using machine::SimPort;
using machine::TSettings;

// One simulated machine for all runs of a session, so that the motors keep
// their place from one run to the next as a real machine's do.
class SharedPort final : public machine::PortIO {
public:
    explicit SharedPort(SimPort& sim) : m_sim(sim) {}
    std::uint8_t Read(std::uint16_t port) override { return m_sim.Read(port); }
    void Write(std::uint16_t port, std::uint8_t value) override { m_sim.Write(port, value); }

private:
    SimPort& m_sim;
};

TSettings Machine(int type = 1, int interfaceType = 1)
{
    TSettings s = machine::test::MachineOfType(type, interfaceType);
    s.ProductionMode = true;
    s.CutSpeed = 100;
    s.MaxSpeed = 350;
    return s;
}

struct Rig {
    explicit Rig(const TSettings& settings) : s(settings), sim(s, &clock)
    {
        sim.KeepLog(true);
        // Home switches (bits 0 and 1 of the shift-register board) at the
        // motors' home position.
        sim.SetSwitches([](const SimPort& p) {
            return std::uint8_t((p.MotorPosition(0) <= 0 ? 1 : 0) | (p.MotorPosition(1) <= 0 ? 2 : 0));
        });
        session.openMachine = [this](const TSettings&) {
            CutMachine m;
            m.clock = std::make_unique<SimClock>();
            m.port = std::make_unique<SharedPort>(sim);
            m.realtime = false;
            ++opened;
            return m;
        };
    }
    // Waits (at most ten seconds) until the run pauses or ends.
    bool WaitFor(const std::function<bool()>& f)
    {
        for (int i = 0; i < 10000; ++i) {
            if (f())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    CutSession::Outcome RunToEnd()
    {
        EXPECT_TRUE(WaitFor([&] { return session.Finished(); }));
        return session.Finish();
    }

    TSettings s;
    SimClock clock;
    SimPort sim;
    CutSession session{s};
    int opened = 0;
};

std::vector<int> Codes(const std::vector<script::TDrawCommand>& cs)
{
    std::vector<int> out;
    for (const auto& c : cs)
        out.push_back(c.Cmd);
    return out;
}

TEST(CutSession, OffersTheMachineOnlyWithAMachineAndMachineOperation)
{
    struct Case {
        int type;
        bool production, homeSwitches, atHome;
        bool available, homeNeeded;
    } cases[] = {
        {1, false, false, false, false, false},  // no machine operation: nothing moves
        {0, true, false, false, false, true},    // no machine
        {1, true, false, false, true, true},    {1, true, false, true, true, false},  // at home after a home run
        {1, true, true, true, true, true},                                            // the switches decide
        {10, true, false, true, true, true},                                          // the controller is never at home
    };
    for (const Case& c : cases) {
        TSettings s = Machine(c.type);
        s.ProductionMode = c.production;
        s.HomeSwitches = c.homeSwitches;
        CutSession session(s);
        if (c.atHome && c.type != 10) {
            // Reach home the way a user does: one home run.
            Rig rig(s);
            ASSERT_TRUE(rig.session.StartHome(false));
            rig.RunToEnd();
            EXPECT_TRUE(rig.session.AtHome());
            EXPECT_EQ(rig.session.HomeNeeded(), c.homeNeeded) << "type " << c.type;
            continue;
        }
        EXPECT_EQ(CutSession::MachineAvailable(s), c.available) << "type " << c.type;
        EXPECT_EQ(session.HomeNeeded(), c.homeNeeded) << "type " << c.type;
    }
    // The controller's runs are not the step engine's.
    TSettings controller = Machine(10, 10);
    CutSession c(controller);
    EXPECT_FALSE(c.StartCut({"zp 10 0"}));
    EXPECT_EQ(c.StartError().message, TextId::ControllerMachine);
}

TEST(CutSession, ReportsEachCommandBeforeThePauseAndTakesKeysDuringIt)
{
    Rig rig(Machine());
    ASSERT_TRUE(rig.session.StartCut({"zp 10 0", "anhalten", "zp 10 10"}));
    ASSERT_TRUE(rig.WaitFor([&] { return rig.session.PendingPause().has_value(); }));
    // Everything up to the pause is on the screen; nothing after it.
    EXPECT_EQ(Codes(rig.session.TakeCommands()), (std::vector<int>{script::CmdZumPunkt, script::CmdAnhalten}));
    EXPECT_EQ(rig.sim.MotorPosition(0), 200);
    EXPECT_NE(rig.sim.Output(), 0) << "the wire stays hot during the pause";
    rig.session.Post(OperatorEvent::SpeedUp);
    rig.session.AnswerPause();
    const CutSession::Outcome o = rig.RunToEnd();
    EXPECT_EQ(Codes(rig.session.TakeCommands()), (std::vector<int>{script::CmdZumPunkt}));
    ASSERT_EQ(o.kind, CutSession::Outcome::Cut);
    EXPECT_TRUE(o.cut.completed);
    EXPECT_EQ(rig.sim.Output(), 0) << "outputs off at the end";
    EXPECT_EQ(rig.sim.MotorPosition(1), 200);
    EXPECT_EQ(rig.s.CutSpeed, 105) << "the speed key's speed stays in force";
    EXPECT_FALSE(rig.session.AtHome());
    EXPECT_DOUBLE_EQ(rig.session.LastMachinePos().X, 10);
    EXPECT_DOUBLE_EQ(rig.session.LastMachinePos().Y, 10);
}

TEST(CutSession, StopKeyAndAbortEndTheRunWithTheOutputsOff)
{
    {
        Rig rig(Machine());
        ASSERT_TRUE(rig.session.StartCut({"anhalten", "zp 100 0", "zp 100 100"}));
        ASSERT_TRUE(rig.WaitFor([&] { return rig.session.PendingPause().has_value(); }));
        rig.session.Post(OperatorEvent::OtherKey);
        rig.session.AnswerPause();
        const CutSession::Outcome o = rig.RunToEnd();
        EXPECT_FALSE(o.cut.completed);
        EXPECT_EQ(o.cut.cause, machine::StopCause::Operator);
        EXPECT_EQ(rig.sim.Output(), 0);
        EXPECT_LT(rig.sim.MotorPosition(0), 2000);
        EXPECT_EQ(rig.sim.MotorPosition(1), 0);
    }
    {
        // The window closes while the run waits at a pause.
        Rig rig(Machine());
        ASSERT_TRUE(rig.session.StartCut({"zp 10 0", "anhalten", "zp 10 10"}));
        ASSERT_TRUE(rig.WaitFor([&] { return rig.session.PendingPause().has_value(); }));
        rig.session.Abort();
        EXPECT_FALSE(rig.session.Running());
        EXPECT_EQ(rig.sim.Output(), 0);
        EXPECT_EQ(rig.sim.MotorPosition(1), 0);
    }
    {
        // The right mouse button stops as well; the session may be dropped
        // with the run going on.
        auto rig = std::make_unique<Rig>(Machine());
        ASSERT_TRUE(rig->session.StartCut({"anhalten", "zp 100 0"}));
        ASSERT_TRUE(rig->WaitFor([&] { return rig->session.PendingPause().has_value(); }));
        rig->session.Post(OperatorEvent::RightButtonUp);
        rig->session.AnswerPause();
        ASSERT_TRUE(rig->WaitFor([&] { return rig->session.Finished(); }));
        EXPECT_FALSE(rig->session.Finish().cut.completed);
    }
}

TEST(CutSession, PauseHoldsTheWireWhereItIsUntilContinuedOrStopped)
{
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped while held" : "continued");
        Rig rig(Machine());
        ASSERT_TRUE(rig.session.StartCut({"zp 10 0", "anhalten", "zp 10 20"}));
        ASSERT_TRUE(rig.WaitFor([&] { return rig.session.PendingPause().has_value(); }));
        rig.session.SetHold(true);
        rig.session.AnswerPause();
        ASSERT_TRUE(rig.WaitFor([&] { return rig.session.Holding(); }));
        EXPECT_EQ(rig.sim.MotorPosition(0), 200);
        EXPECT_EQ(rig.sim.MotorPosition(1), 0);
        EXPECT_NE(rig.sim.Output(), 0) << "the outputs stay as the pause of anhalten leaves them";
        rig.session.UpdateFollow(0);
        EXPECT_EQ(rig.session.Follow().Element(), 2);
        EXPECT_NEAR(rig.session.Follow().Wire().X, 10, 1e-9);
        if (stop)
            rig.session.Stop();
        else
            rig.session.SetHold(false);
        const CutSession::Outcome o = rig.RunToEnd();
        EXPECT_EQ(o.cut.completed, !stop);
        EXPECT_EQ(rig.sim.Output(), 0) << "outputs off at the end";
        EXPECT_EQ(rig.sim.MotorPosition(1), stop ? 0 : 400);
        EXPECT_EQ(rig.session.Follow().Ended(),
                  stop ? machine::CutFollow::State::Stopped : machine::CutFollow::State::Completed);
        EXPECT_EQ(rig.session.CanResume(), stop);
    }
}

TEST(CutSession, AStoppedCutGoesOnFromWhereItStoppedAndEndsWhereTheProgramEnds)
{
    Rig rig(Machine());
    const std::vector<std::string> program{"zp 10 0", "anhalten", "zp 10 20", "zp 0 0"};
    ASSERT_TRUE(rig.session.StartCut(program));
    ASSERT_TRUE(rig.WaitFor([&] { return rig.session.PendingPause().has_value(); }));
    // One event per wait: forty waits into the rise, then the stop key.
    for (int i = 0; i < 40; ++i)
        rig.session.Post(OperatorEvent::LeftButtonUp);
    rig.session.Post(OperatorEvent::OtherKey);
    rig.session.AnswerPause();
    CutSession::Outcome o = rig.RunToEnd();
    ASSERT_FALSE(o.cut.completed);
    const machine::CutFollow& f = rig.session.Follow();
    EXPECT_EQ(f.Ended(), machine::CutFollow::State::Stopped);
    EXPECT_EQ(f.Element(), 2);
    const int stoppedY = rig.sim.MotorPosition(1);
    EXPECT_GT(stoppedY, 0);
    EXPECT_LT(stoppedY, 400);
    EXPECT_NEAR(f.Wire().Y, stoppedY * rig.s.StepY, 1e-9);
    const std::optional<machine::ResumePoint> r = f.Resume();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->line, 2);
    ASSERT_TRUE(rig.session.CanResume());

    ASSERT_TRUE(rig.session.StartResume());
    EXPECT_FALSE(rig.session.CanResume());
    // The way back is the first element of the new cut; its elements name
    // the lines of the first program.
    EXPECT_NEAR(rig.session.Follow().TotalMm(), stoppedY * rig.s.StepY + 20 + std::hypot(10.0, 20.0), 1e-6);
    ASSERT_EQ(rig.session.Follow().Path().size(), 3u);
    EXPECT_EQ(rig.session.Follow().Path()[0].line, 2);
    EXPECT_EQ(rig.session.Follow().Path()[1].line, 2);
    EXPECT_EQ(rig.session.Follow().Path()[2].line, 3);
    o = rig.RunToEnd();
    EXPECT_TRUE(o.cut.completed);
    EXPECT_EQ(rig.session.Follow().Ended(), machine::CutFollow::State::Completed);
    EXPECT_EQ(rig.sim.MotorPosition(0), 0);
    EXPECT_EQ(rig.sim.MotorPosition(1), 0);
    EXPECT_EQ(rig.sim.Output(), 0);
    EXPECT_NEAR(rig.session.LastMachinePos().X, 0, 1e-9);
    EXPECT_NEAR(rig.session.LastMachinePos().Y, 0, 1e-9);
    EXPECT_FALSE(rig.session.CanResume());

    // A home run in between moves the machine away from the stop.
    ASSERT_TRUE(rig.session.StartCut({"zp 0 50"}));
    rig.session.Stop();
    rig.RunToEnd();
    ASSERT_TRUE(rig.session.StartHome(false));
    rig.RunToEnd();
    EXPECT_FALSE(rig.session.CanResume());
}

TEST(CutSession, SpeedControlsStayStrictlyBetweenZeroAndMaxSpeed)
{
    struct Case {
        int from, delta, to;
    } cases[] = {
        {340, +5, 345},
        {345, +5, 345},  // 350 would be MaxSpeed itself
        {10, -5, 5},
        {5, -5, 5},  // 0 is no speed
    };
    for (const Case& c : cases) {
        TSettings s = Machine();
        s.CutSpeed = static_cast<std::uint16_t>(c.from);
        CutSession session(s);
        EXPECT_EQ(session.ChangeSpeed(c.delta), c.from != c.to) << c.from << " " << c.delta;
        EXPECT_EQ(s.CutSpeed, c.to);
        EXPECT_EQ(session.Speed(), c.to);
    }
    // During a run the engine takes the new speed at its next wait.
    Rig rig(Machine());
    ASSERT_TRUE(rig.session.StartCut({"anhalten", "zp 10 0"}));
    ASSERT_TRUE(rig.WaitFor([&] { return rig.session.PendingPause().has_value(); }));
    EXPECT_TRUE(rig.session.ChangeSpeed(-5));
    rig.session.AnswerPause();
    EXPECT_EQ(rig.RunToEnd().cut.cutSpeed, 95);
    EXPECT_EQ(rig.s.CutSpeed, 95);
}

TEST(CutSession, HomeRunsFromWhereTheCutsLeftTheMachineAndOnlyOnce)
{
    // PROVIS counts its way home; two cuts without a home run between them
    // leave the machine at the sum of their ends.
    TSettings s = Machine(8, 6);
    s.CardBase = 0x378;
    Rig rig(s);
    ASSERT_TRUE(rig.session.StartCut({"zp 10 5"}));
    ASSERT_TRUE(rig.RunToEnd().cut.completed);
    ASSERT_TRUE(rig.session.StartCut({"zp 5 5"}));
    ASSERT_TRUE(rig.RunToEnd().cut.completed);
    EXPECT_EQ(rig.sim.MotorPosition(0), 300);
    EXPECT_DOUBLE_EQ(rig.session.LastMachinePos().X, 15);
    EXPECT_DOUBLE_EQ(rig.session.LastMachinePos().Y, 10);

    ASSERT_TRUE(rig.session.StartHome(true));
    const CutSession::Outcome h = rig.RunToEnd();
    ASSERT_EQ(h.kind, CutSession::Outcome::Home);
    EXPECT_TRUE(h.home.reachedHome);
    EXPECT_EQ(rig.sim.MotorPosition(0), 0);
    EXPECT_EQ(rig.sim.MotorPosition(1), 0);
    EXPECT_EQ(rig.sim.Output(), 0);
    EXPECT_EQ(rig.s.CutSpeed, 100) << "a quick home run leaves the cutting speed";
    EXPECT_TRUE(rig.session.AtHome());
    EXPECT_DOUBLE_EQ(rig.session.LastMachinePos().X, 0);

    // The second press finds the machine at home and opens no port.
    const int opened = rig.opened;
    EXPECT_FALSE(rig.session.StartHome(false));
    EXPECT_EQ(rig.opened, opened);
}

TEST(CutSession, APortThatCannotBeUsedStartsNothingAndKeepsThePosition)
{
    Rig rig(Machine());
    ASSERT_TRUE(rig.session.StartCut({"zp 10 0"}));
    rig.RunToEnd();
    rig.session.openMachine = [](const TSettings&) {
        CutMachine m;
        m.error = {TextId::ParportOpen, {"/dev/parport0", "Permission denied"}};
        return m;
    };
    EXPECT_FALSE(rig.session.StartCut({"zp 20 0"}));
    EXPECT_EQ(rig.session.StartError().message, TextId::ParportOpen);
    EXPECT_FALSE(rig.session.Running());
    EXPECT_DOUBLE_EQ(rig.session.LastMachinePos().X, 10);
    EXPECT_FALSE(rig.session.StartCut({}));
    EXPECT_EQ(rig.session.StartError().message, TextId::NothingToCut);
}

}  // namespace
}  // namespace ruma::drawing
