// The simulated controller with the stream of the cut, in simulated time:
// the protocol's rules hold against a controller that keeps GRBL's.
#include "simgrbl.h"

#include "machine/gcode/grblstream.h"

#include <gtest/gtest.h>

using namespace ruma::machine;
using ruma::gcodesim::SimGrbl;
using ruma::gcodesim::SimOptions;

namespace {

// The result of one simulated cut. The wire text keeps the bytes in the order they were sent, so
// tests can check which realtime bytes came last and how often one occurs.
struct Outcome {
    GrblEnd end = GrblEnd::None;
    std::vector<std::string> events;
    std::string wire;  // every byte the stream wrote
    double seconds = 0;
};

std::vector<std::string> Zigzag(int n, double step = 0.5)
{
    // Odd points lie at y = 1 and even ones at y = 0: Zigzag(3) visits (0.5, 1), (1, 0) and (1.5,
    // 1). An even n therefore ends at y = 0, and n = 100 reaches x = 50.
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i)
        lines.push_back("zumpunkt " + std::to_string(i * step) + " " + std::to_string(i % 2 ? 1 : 0));
    return lines;
}

// Both ends in one loop with a millisecond tick; act(now, stream) may press keys.
template <typename Act>
Outcome Drive(const GcodeProgram& program, SimGrbl& sim, GrblStreamOptions so, Act act, int limitMs = 600'000)
{
    Outcome r;
    GrblStream stream(program, so);
    std::int64_t now = 0;
    stream.Start(now);
    // The limit counts simulated milliseconds, so a stream that never finishes leaves the loop
    // instead of hanging the test run.
    while (!stream.Finished() && now < limitMs) {
        const std::string out = stream.TakeOutput();
        r.wire += out;
        // The stream counts milliseconds and the simulator microseconds, hence the factor 1000.
        // Replies to the new bytes come before those of the tick, and the stream reads both within
        // the same millisecond.
        std::string in = sim.Receive(out, now * 1000);
        in += sim.Tick(now * 1000);
        stream.Receive(in, now);
        stream.Tick(now);
        // Keys are pressed after the stream has read its replies; the bytes they cause leave with
        // the next TakeOutput.
        act(now, stream);
        for (std::string& e : sim.TakeEvents())
            r.events.push_back(std::move(e));
        ++now;
    }
    // A stream that finishes inside the loop still holds the bytes of its last pass, such as the
    // hold and reset after an error. Without this delivery they would be missing from the wire and
    // the simulator would never act on them.
    const std::string last = stream.TakeOutput();
    r.wire += last;
    sim.Receive(last, now * 1000);
    for (std::string& e : sim.TakeEvents())
        r.events.push_back(std::move(e));
    r.end = stream.End();
    r.seconds = now / 1000.0;
    return r;
}

Outcome Drive(const GcodeProgram& program, SimGrbl& sim, GrblStreamOptions so = {})
{
    return Drive(program, sim, so, [](std::int64_t, GrblStream&) {});
}

GcodeProgram Write(const std::vector<std::string>& lines)
{
    GcodeOptions o;
    o.feed = 600;
    o.preheatSeconds = 0.5;
    return WriteGcode(lines, o);
}

}  // namespace

TEST(SimGrbl, AProgramStreamsToItsEndWithoutOverflowOrError)
{
    std::vector<std::string> lines = Zigzag(400);
    lines.push_back("bogen 0 0 100 100");  // collinear: a line
    lines.push_back("bogen 20 0 10 10");
    const GcodeProgram g = Write(lines);
    SimOptions o;
    o.speedup = 20;
    SimGrbl sim(o);
    const Outcome r = Drive(g, sim);
    EXPECT_EQ(r.end, GrblEnd::Completed);
    EXPECT_EQ(sim.Stats().overflows, 0);
    EXPECT_EQ(sim.Stats().errors, 0);
    // The controller must have counted as many lines as the program holds, so a line lost or sent
    // twice fails here.
    EXPECT_EQ(sim.Stats().lines, static_cast<long long>(g.LineCount()));
    EXPECT_FALSE(sim.HeatOn());
    EXPECT_NEAR(sim.Position()[0], 20, 1e-6);
    EXPECT_NEAR(sim.Position()[1], 0, 1e-6);
    // The planner stays fed: with 15 ms a segment a line takes no time here.
    EXPECT_LT(sim.Stats().emptySeconds, 0.01 * sim.Stats().streamSeconds + 0.01);
}

TEST(SimGrbl, FaultsEndTheCutWithTheHeatOff)
{
    const GcodeProgram g = Write(Zigzag(100));
    {
        SimOptions o;
        o.speedup = 50;
        o.errorAtLine = 30;
        o.errorCode = 20;
        SimGrbl sim(o);
        const Outcome r = Drive(g, sim);
        EXPECT_EQ(r.end, GrblEnd::LineError);
        EXPECT_FALSE(sim.HeatOn());
        // In GRBL "!" is the feed hold and 0x18 the soft reset. Nothing may follow the reset.
        EXPECT_TRUE(r.wire.ends_with("!\x18"));
    }
    {
        SimOptions o;
        o.speedup = 50;
        o.failAfter = 20;
        SimGrbl sim(o);
        const Outcome r = Drive(g, sim);
        EXPECT_EQ(r.end, GrblEnd::Silent);
        EXPECT_GE(r.seconds, 3.0);
    }
    {
        SimOptions o;
        o.speedup = 50;
        // Zigzag(100) runs to x = 50, far beyond a travel of 20, so the cut must end in an alarm.
        o.travel[0] = 20;
        o.travel[1] = 20;
        SimGrbl sim(o);
        const Outcome r = Drive(g, sim);
        EXPECT_EQ(r.end, GrblEnd::Alarm);
        EXPECT_FALSE(sim.HeatOn());
    }
    {
        // Homing enabled: locked until $H; without it the first line is refused.
        SimOptions o;
        o.speedup = 50;
        o.homing = true;
        SimGrbl sim(o);
        EXPECT_EQ(Drive(g, sim).end, GrblEnd::LineError);
        SimGrbl homed(o);
        GrblStreamOptions so;
        so.homing = true;
        EXPECT_EQ(Drive(g, homed, so).end, GrblEnd::Completed);
    }
}

// The program's pause: the hold, the heat off while it lasts, the heat
// back before the motion goes on. The operator's stop: hold, reset, heat off.
TEST(SimGrbl, PauseCoolsTheWireAndStopResets)
{
    std::vector<std::string> lines = Zigzag(40);
    lines.insert(lines.begin() + 20, "anhalten");
    const GcodeProgram g = Write(lines);
    SimOptions o;
    o.speedup = 10;
    SimGrbl sim(o);
    std::int64_t pausedAt = -1;
    bool heatWhilePaused = false;
    const Outcome r = Drive(g, sim, {}, [&](std::int64_t now, GrblStream& s) {
        if (s.PausedByProgram()) {
            if (pausedAt < 0)
                pausedAt = now;
            // The heat is sampled from the sixth millisecond of the pause on, and one sample with
            // the heat on is enough to set the flag for good.
            if (now - pausedAt > 5)  // the spindle stop on its way
                heatWhilePaused |= sim.HeatOn();
            if (now - pausedAt > 100)
                s.Resume(now);
        }
    });
    EXPECT_EQ(r.end, GrblEnd::Completed);
    EXPECT_GE(pausedAt, 0);
    EXPECT_FALSE(heatWhilePaused);
    // 0x9e is GRBL's toggle for the spindle stop during a hold. It may be sent once only: resuming
    // brings the heat back without a second toggle.
    EXPECT_EQ(std::count(r.wire.begin(), r.wire.end(), '\x9e'), 1);
    const std::vector<std::string> heat = {"heat on S1000", "heat off", "heat on S1000", "heat off"};
    std::vector<std::string> seen;
    for (const std::string& e : r.events)
        if (e.starts_with("heat"))
            seen.push_back(e);
    EXPECT_EQ(seen, heat);

    SimGrbl stopped(o);
    const Outcome s = Drive(g, stopped, {}, [&](std::int64_t now, GrblStream& st) {
        if (now == 300)
            st.Stop(now);
    });
    EXPECT_EQ(s.end, GrblEnd::Stopped);
    EXPECT_FALSE(stopped.HeatOn());
    EXPECT_TRUE(s.wire.ends_with("\x18"));
    ASSERT_NE(s.wire.rfind('!'), std::string::npos);
    // Other bytes may stand between the hold and the reset, so only their order is checked.
    EXPECT_LT(s.wire.rfind('!'), s.wire.rfind('\x18'));
}
