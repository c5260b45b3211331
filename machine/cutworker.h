// Runs a cut or a home run on a thread of its own, so that windows stay
// responsive while the machine moves. The window keeps talking to the
// engine through its thread-safe calls (RequestStop, RequestSpeed, the
// InputQueue) and learns of the end through the done callback, which is
// called on the stepping thread.
#pragma once
#include "machine/cutrun.h"
#include "machine/monotonicclock.h"

#include <atomic>
#include <thread>

namespace ruma::machine {

class CutWorker {
public:
    // realtime: try the FIFO real-time policy for the stepping thread (see
    // PrepareSteppingThread); the run goes on without it when not allowed.
    CutWorker(CutRun& run, StepEngine& engine, bool realtime = false)
        : m_run(run), m_engine(engine), m_realtime(realtime)
    {
    }
    ~CutWorker() { Join(); }
    CutWorker(const CutWorker&) = delete;
    CutWorker& operator=(const CutWorker&) = delete;

    // False when a run is still going on.
    // start: the drawing's position where the machine stands (CutRun::Cut).
    bool StartCut(script::TProg prog, std::function<void(const CutResult&)> done = {}, script::PointF start = {});
    bool StartHome(StepPoint from, bool quick, std::function<void(const HomeResult&)> done = {});

    void Stop() { m_engine.RequestStop(); }
    bool Finished() const { return m_finished.load(std::memory_order_acquire); }
    // Waits for the run to end (returns at once when none was started).
    void Join();

    // Valid once Finished.
    const CutResult& LastCut() const { return m_cut; }
    const HomeResult& LastHome() const { return m_home; }
    bool Realtime() const { return m_stepping.realtime; }
    bool MemoryLocked() const { return m_stepping.memoryLocked; }
    // Why the memory of a real-time run could not be locked; empty, or
    // already given by an earlier run of the process.
    const std::string& MemoryLockFailure() const { return m_stepping.lockFailure; }
    // CPU time of the stepping thread during the last run.
    Nanos CpuTime() const { return m_cpu; }

private:
    bool Begin();

    CutRun& m_run;
    StepEngine& m_engine;
    bool m_realtime;
    std::thread m_thread;
    std::atomic<bool> m_finished{true};
    script::TProg m_prog;
    CutResult m_cut;
    HomeResult m_home;
    SteppingThread m_stepping;
    Nanos m_cpu = 0;
};

}  // namespace ruma::machine
