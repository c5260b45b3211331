/*
 * Runs one cut or home run at a time on a fresh thread. Begin refuses while m_finished is false,
 * and the thread sets it only after result and CPU time are stored, so a reader that sees it true
 * also sees them.
 */
#include "cutworker.h"

namespace ruma::machine {

bool CutWorker::Begin()
{
    if (!m_finished.load(std::memory_order_acquire))
        return false;
    // The old thread may still be in its done callback, which reads the stored result. Assigning
    // over a joinable std::thread would also terminate the process.
    Join();
    m_finished.store(false, std::memory_order_release);
    return true;
}

void CutWorker::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool CutWorker::StartCut(script::TProg prog, std::function<void(const CutResult&)> done, script::PointF start)
{
    if (!Begin())
        return false;
    m_prog = std::move(prog);
    m_thread = std::thread([this, start, done = std::move(done)] {
        m_stepping = PrepareSteppingThread(m_realtime);
        const Nanos cpu0 = ThreadCpuTime();
        m_cut = m_run.Cut(m_prog, start);
        m_cpu = ThreadCpuTime() - cpu0;
        EndSteppingThread(m_stepping);
        m_finished.store(true, std::memory_order_release);
        if (done)
            done(m_cut);
    });
    return true;
}

bool CutWorker::StartHome(StepPoint from, bool quick, std::function<void(const HomeResult&)> done)
{
    if (!Begin())
        return false;
    m_thread = std::thread([this, from, quick, done = std::move(done)] {
        m_stepping = PrepareSteppingThread(m_realtime);
        const Nanos cpu0 = ThreadCpuTime();
        m_home = m_run.Home(from, quick);
        m_cpu = ThreadCpuTime() - cpu0;
        EndSteppingThread(m_stepping);
        m_finished.store(true, std::memory_order_release);
        if (done)
            done(m_home);
    });
    return true;
}

}  // namespace ruma::machine
