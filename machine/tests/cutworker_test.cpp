/*
 * Runs cuts and a home run on a worker thread against a simulated port, then tries the real clock
 * and the set-up of a stepping thread. In the two cut tests a gate clock stops the stepping thread
 * at a numbered wait; the test waits for that, acts from its own thread, releases the gate and
 * joins before it reads the result. This order makes the outcome independent of how the threads
 * are scheduled. The clock tests use real time, and the memory lock test skips itself where it has
 * nothing to check.
 */
#include "enginerig.h"
#include "machine/cutworker.h"
#include "machine/monotonicclock.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace ruma::machine {
namespace {

using test::ShiftRegisterMachine;

// A simulated clock that holds the stepping thread at a chosen wait until
// the test lets it go on, so that the test can act while a cut is moving.
class GateClock final : public StepClock {
public:
    explicit GateClock(std::uint64_t holdAt) : m_holdAt(holdAt) {}
    Nanos Now() override { return m_now.load(); }
    bool WaitUntil(Nanos deadline, std::string*) override
    {
        std::unique_lock lock(m_mutex);
        // Waits count from 1, so with 50 the first 49 pass straight through. While wait_for blocks
        // it gives up the mutex, which lets WaitUntilHeld and Release in.
        if (++m_waits == m_holdAt) {
            m_held = true;
            m_cv.notify_all();
            // Never longer than a minute, so a broken test cannot hang.
            m_cv.wait_for(lock, std::chrono::minutes(1), [&] { return m_released; });
        }
        // Time jumps to the deadline, and a deadline already past leaves it alone, so it cannot
        // run backwards.
        if (deadline > m_now.load())
            m_now = deadline;
        return true;
    }
    void WaitUntilHeld()
    {
        std::unique_lock lock(m_mutex);
        // The flag is tested before blocking, so a hold that came before this call is not missed.
        m_cv.wait_for(lock, std::chrono::minutes(1), [&] { return m_held; });
    }
    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_cv.notify_all();
    }

private:
    // Atomic because Now reads it without taking the mutex.
    std::atomic<Nanos> m_now{0};
    std::uint64_t m_holdAt;
    std::uint64_t m_waits = 0;
    bool m_held = false;
    bool m_released = false;
    std::mutex m_mutex;
    std::condition_variable m_cv;
};

// Members are built in the order of their declaration and later ones are handed earlier ones, so
// the order must stay.
struct WorkerRig {
    explicit WorkerRig(std::uint64_t holdAt)
        : s(ShiftRegisterMachine()),
          clock(holdAt),
          port(s, &clock),
          engine(s, port, clock, input),
          run(engine),
          worker(run, engine)
    {
    }
    TSettings s;
    GateClock clock;
    SimPort port;
    InputQueue input;
    StepEngine engine;
    CutRun run;
    CutWorker worker;
};

script::TProg LongProgram()
{
    script::TProg prog;
    prog.AddLine("zp 100 0");
    prog.AddLine("zp 0 0");
    return prog;
}

TEST(CutWorker, AStopFromAnotherThreadEndsTheCutWithTheOutputsOff)
{
    WorkerRig rig(50);
    bool doneCalled = false;
    ASSERT_TRUE(rig.worker.StartCut(LongProgram(), [&](const CutResult&) { doneCalled = true; }));
    rig.clock.WaitUntilHeld();
    EXPECT_FALSE(rig.worker.Finished());
    EXPECT_FALSE(rig.worker.StartCut(LongProgram())) << "one run at a time";
    // Stop comes before Release, so the request is already there when the thread wakes; the other
    // way round it could make further steps and the count of 50 would vary.
    rig.worker.Stop();
    rig.clock.Release();
    rig.worker.Join();
    ASSERT_TRUE(rig.worker.Finished());
    const CutResult& r = rig.worker.LastCut();
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.cause, StopCause::Operator);
    EXPECT_EQ(r.steps[0], 50u);
    EXPECT_EQ(rig.port.Output(), 0);
    EXPECT_TRUE(doneCalled);
}

TEST(CutWorker, KeysAndSpeedReachTheSteppingThread)
{
    WorkerRig rig(20);
    ASSERT_TRUE(rig.worker.StartCut(LongProgram()));
    rig.clock.WaitUntilHeld();
    // Both changes are made while the thread is held: 120 plus 5 for one key gives 125.
    rig.engine.RequestSpeed(120);
    rig.input.Post(OperatorEvent::SpeedUp);
    rig.clock.Release();
    rig.worker.Join();
    const CutResult& r = rig.worker.LastCut();
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.cutSpeed, 125) << "the requested speed, then one key up";
    EXPECT_EQ(rig.engine.CurrentSpeed(), 125);
}

TEST(CutWorker, HomeRunOnItsThread)
{
    TSettings s = test::MachineOfType(8, 6);
    SimClock clock;
    SimPort port(s, &clock);
    NoInput input;
    StepEngine engine(s, port, clock, input);
    CutRun run(engine);
    CutWorker worker(run, engine);
    ASSERT_TRUE(worker.StartHome({12, 5}, false));
    worker.Join();
    EXPECT_TRUE(worker.LastHome().reachedHome);
    // The run starts 12 and 5 from home, and the simulated motors count from 0, so they end at the
    // negative distances.
    EXPECT_EQ(port.MotorPosition(0), -12);
    EXPECT_EQ(port.MotorPosition(1), -5);
}

TEST(MonotonicClock, NeverReturnsBeforeTheDeadline)
{
    MonotonicClock clock;
    for (Nanos wait : {Nanos(0), Nanos(30'000), Nanos(3'000'000)}) {
        const Nanos deadline = clock.Now() + wait;
        std::string why;
        ASSERT_TRUE(clock.WaitUntil(deadline, &why)) << why;
        EXPECT_GE(clock.Now(), deadline);
    }
    std::string why;
    EXPECT_TRUE(clock.WaitUntil(clock.Now() - 1'000'000, &why)) << "a past deadline returns at once";
}

TEST(MonotonicClock, SpinsBrieflyWhateverTheSystemDoes)
{
    MonotonicClock clock;
    for (int i = 0; i < 200; ++i) {
        std::string why;
        ASSERT_TRUE(clock.WaitUntil(clock.Now() + 100'000, &why)) << why;
        // Checked after each wait, so a margin that exceeds the limit only for a while fails too.
        EXPECT_LE(clock.SpinMargin(), MonotonicClock::kMaxSpin) << "wait " << i;
    }
}

TEST(SteppingThread, AMemoryLockThatFailsIsReportedOncePerProcess)
{
    SteppingThread got[2];
    for (SteppingThread& g : got) {
        std::thread t([&g] {
            g = PrepareSteppingThread(true);
            EndSteppingThread(g);
        });
        // Joining inside the loop runs the threads one after the other, which makes got[0] the
        // first report.
        t.join();
    }
    if (!got[0].realtime)
        GTEST_SKIP() << "no real-time rights here";
    if (got[0].memoryLocked)
        GTEST_SKIP() << "the memory was locked: nothing to report";
    EXPECT_FALSE(got[0].lockFailure.empty());
    EXPECT_FALSE(got[1].memoryLocked);
    EXPECT_TRUE(got[1].lockFailure.empty()) << "said once is enough";
}

}  // namespace
}  // namespace ruma::machine
