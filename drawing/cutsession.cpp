#include "cutsession.h"

#include "machine/kerfcut.h"
#include "machine/monotonicclock.h"
#include "machine/portaccess.h"
#include "script/commandtable.h"

#include <algorithm>
#include <cmath>

namespace ruma::drawing {

using machine::MachineKind;
using machine::OperatorEvent;

CutMachine OpenCutMachine(const machine::TSettings& s)
{
    CutMachine m;
    m.clock = std::make_unique<machine::MonotonicClock>();
    machine::PortAccess access = machine::OpenPortAccess(s, m.clock.get());
    m.port = std::move(access.port);
    m.sim = access.sim;
    // The simulated machine has its home switches at the origin, so that a
    // home run by the switches ends on it as on a real machine.
    if (m.sim)
        m.sim->HomeSwitchesAtOrigin();
    m.error = access.error;
    // The simulation needs no real-time thread.
    m.realtime = access.sim == nullptr;
    return m;
}

CutSession::CutSession(machine::TSettings& settings) : m_s(settings) {}

CutSession::~CutSession() { Abort(); }

bool CutSession::MachineAvailable(const machine::TSettings& s)
{
    return s.ProductionMode && s.MachineType != MachineKind::Off;
}

bool CutSession::HomeNeeded() const
{
    if (!m_s.ProductionMode)
        return false;
    if (OnController() || m_s.HomeSwitches)
        return true;
    return !m_atHome;
}

void CutSession::ResetToHome()
{
    m_resumeProgram.clear();
    m_lastPos = {};
    m_lastSteps = {};
    m_simMotors = {};  // a simulated machine at home stands at its origin
}

int CutSession::Speed() const
{
    // The engine shows its speed from the start of the run on; a speed
    // asked for shows until the engine has taken it.
    if (m_engine && m_worker) {
        const int v = m_engine->CurrentSpeed();
        if (m_requested != 0 && v != m_requested)
            return m_requested;
        m_requested = 0;
        if (v > 0)
            return v;
    }
    return m_s.CutSpeed;
}

bool CutSession::ChangeSpeed(int delta)
{
    const int v = Speed() + delta;
    if (v <= 0 || v >= m_s.MaxSpeed)
        return false;
    m_s.CutSpeed = static_cast<std::uint16_t>(v);
    if (m_engine && m_worker) {
        m_engine->RequestSpeed(m_s.CutSpeed);
        m_requested = m_s.CutSpeed;
    }
    return true;
}

bool CutSession::Begin()
{
    m_startError = {};
    if (m_worker || !MachineAvailable(m_s))
        return false;
    if (OnController()) {
        // The controller moves by itself; its cut and home do not come here.
        m_startError = {TextId::ControllerMachine, {}};
        return false;
    }
    m_machine = openMachine(m_s);
    if (m_machine.error || !m_machine.port || !m_machine.clock) {
        m_startError = m_machine.error ? m_machine.error : machine::MachineError{TextId::ProductionOff, {}};
        m_machine = {};
        return false;
    }
    // A simulated machine opened for this run stands where the last run left it.
    if (m_machine.sim)
        m_machine.sim->PlaceMotors(m_simMotors.X, m_simMotors.Y);
    {
        std::lock_guard lock(m_mutex);
        m_commands.clear();
        m_pausePending = false;
        m_abort = false;
    }
    m_requested = 0;
    m_hold = false;
    m_drawn.store(0, std::memory_order_relaxed);
    m_input = std::make_unique<machine::InputQueue>();
    m_engine = std::make_unique<machine::StepEngine>(m_s, *m_machine.port, *m_machine.clock, *m_input);
    m_engine->SetTimingObserver(timing);
    // Runs on the stepping thread: the window shows the question and answers.
    m_engine->SetPauseHandler([this](const std::string& text) {
        std::unique_lock lock(m_mutex);
        if (m_abort)
            return;
        m_pauseText = text;
        m_pausePending = true;
        m_wake.wait(lock, [this] { return !m_pausePending || m_abort; });
        m_pausePending = false;
    });
    m_run = std::make_unique<machine::CutRun>(*m_engine);
    m_run->OnCommandDrawn([this](const script::TDrawCommand& c) {
        // The empty command past the last line shows nothing.
        if (c.Cmd == 0)
            return;
        m_drawn.fetch_add(1, std::memory_order_relaxed);
        std::lock_guard lock(m_mutex);
        m_commands.push_back(c);
    });
    m_worker = std::make_unique<machine::CutWorker>(*m_run, *m_engine, m_machine.realtime);
    return true;
}

bool CutSession::StartCut(const std::vector<std::string>& lines) { return StartProgram(lines, {}); }

bool CutSession::StartResume()
{
    if (m_resumeProgram.empty())
        return false;
    const std::vector<std::string> lines = m_resumeProgram;
    const std::vector<int> origin = m_resumeLines;
    return StartProgram(lines, m_resumeFrom, origin);
}

bool CutSession::StartProgram(const std::vector<std::string>& lines, script::PointF start,
                              const std::vector<int>& origin)
{
    if (lines.empty()) {
        m_startError = {TextId::NothingToCut, {}};
        return false;
    }
    if (!Begin())
        return false;
    // Any cut moves the machine away from where the last one stopped.
    m_resumeProgram.clear();
    script::TProg prog;
    // The wire path when the start dialog switched compensation on.
    prog.AddLines(machine::LinesForCut(lines, m_s));
    m_kind = Outcome::Cut;
    m_runStart = start;
    m_follow = machine::CutFollow(machine::FollowPath(lines, false, start));
    if (!origin.empty())
        m_follow.Relabel(origin);
    m_worker->StartCut(std::move(prog), {}, start);
    return true;
}

machine::FollowReading CutSession::Read(std::int64_t nowMs)
{
    machine::FollowReading r;
    r.nowMs = nowMs;
    r.speedMmPerS = Speed() / 10.0;
    if (!m_engine || m_kind != Outcome::Cut)
        return r;
    const int drawn = m_drawn.load(std::memory_order_relaxed);
    if (drawn == 0)
        return r;
    r.element = drawn - 1;
    const machine::StepPoint p = m_engine->MachinePosition();
    r.position = script::PointF{m_runStart.X + p.X * m_s.StepX, m_runStart.Y + p.Y * m_s.StepY};
    return r;
}

std::optional<double> CutSession::HomeRemainingMm() const
{
    if (!m_engine || m_kind != Outcome::Home)
        return std::nullopt;
    // The probe steps towards smaller coordinates: each axis is home when
    // its count from the start is used up.
    const machine::StepPoint p = m_engine->MachinePosition();
    const double x = std::max<std::int64_t>(m_homeFrom.X + p.X, 0) * m_s.StepX;
    const double y = std::max<std::int64_t>(m_homeFrom.Y + p.Y, 0) * m_s.StepY;
    if (x <= 0 && y <= 0)
        return std::nullopt;
    return std::hypot(x, y);
}

void CutSession::SetHold(bool on)
{
    m_hold = on;
    if (m_engine && m_worker)
        m_engine->RequestHold(on);
}

bool CutSession::StartHome(bool quick)
{
    if (!HomeNeeded() || !Begin())
        return false;
    m_resumeProgram.clear();
    m_kind = Outcome::Home;
    // Machines without switches count their way home from where the cuts
    // since the last home run left the motors.
    m_homeFrom = m_atHome ? machine::StepPoint{} : m_lastSteps;
    m_worker->StartHome(m_homeFrom, quick);
    return true;
}

void CutSession::Post(OperatorEvent e)
{
    if (m_input)
        m_input->Post(e);
}

void CutSession::Stop()
{
    if (m_engine && m_worker) {
        m_engine->RequestStop();
        // A held wire is released into the stop.
        m_engine->RequestHold(false);
    }
    m_hold = false;
}

std::vector<script::TDrawCommand> CutSession::TakeCommands()
{
    std::lock_guard lock(m_mutex);
    std::vector<script::TDrawCommand> out;
    out.swap(m_commands);
    return out;
}

std::optional<std::string> CutSession::PendingPause() const
{
    std::lock_guard lock(m_mutex);
    if (!m_pausePending)
        return std::nullopt;
    return m_pauseText;
}

void CutSession::AnswerPause()
{
    {
        std::lock_guard lock(m_mutex);
        m_pausePending = false;
    }
    m_wake.notify_all();
}

CutSession::Outcome CutSession::Finish()
{
    Outcome o;
    if (!m_worker)
        return o;
    m_worker->Join();
    o.kind = m_kind;
    o.memoryLockFailure = m_worker->MemoryLockFailure();
    if (m_kind == Outcome::Cut) {
        o.cut = m_worker->LastCut();
        const machine::CutResult& r = o.cut;
        if (r.ready) {
            // A cut starts where the machine stands, so its end adds to the
            // way back home.
            if (m_atHome) {
                m_lastPos = {};
                m_lastSteps = {};
            }
            m_atHome = false;
            // A stop inside a move leaves the drawing at the move's end and
            // the motors short of it: the motors tell where the machine is.
            if (r.completed)
                m_lastPos = {m_lastPos.X + r.drawingEnd.X - r.drawingStart.X,
                             m_lastPos.Y + r.drawingEnd.Y - r.drawingStart.Y};
            else
                m_lastPos = {m_lastPos.X + r.machineEnd.X * m_s.StepX, m_lastPos.Y + r.machineEnd.Y * m_s.StepY};
            m_lastSteps = {m_lastSteps.X + r.machineEnd.X, m_lastSteps.Y + r.machineEnd.Y};
            // Where the motors stopped, on the path: the last reading.
            const int drawn = m_drawn.load(std::memory_order_relaxed);
            machine::FollowReading last;
            last.element = std::max(drawn - 1, 0);
            last.position =
                script::PointF{m_runStart.X + r.machineEnd.X * m_s.StepX, m_runStart.Y + r.machineEnd.Y * m_s.StepY};
            if (drawn > 0)
                m_follow.Update(last);
            m_follow.Finish(r.completed);
            if (!r.completed && drawn > 0) {
                m_resumeProgram = m_follow.ResumeProgram();
                m_resumeLines = m_follow.ResumeLines();
                m_resumeFrom = *last.position;
            }
        } else {
            m_follow.Finish(false);
        }
        // The speed keys' speed stays in force after the run.
        if (r.cutSpeed > 0)
            m_s.CutSpeed = r.cutSpeed;
    } else if (m_kind == Outcome::Home) {
        o.home = m_worker->LastHome();
        if (o.home.ready && o.home.reachedHome) {
            m_atHome = true;
            m_lastPos = {};
            m_lastSteps = {};
        } else if (o.home.ready) {
            // A home run that did not arrive left the machine where it
            // stopped: no longer at home, and that much nearer to it.
            if (m_atHome) {
                m_lastPos = {};
                m_lastSteps = {};
            }
            m_atHome = false;
            const machine::StepPoint& moved = o.home.machineEnd;
            m_lastSteps = {m_lastSteps.X + moved.X, m_lastSteps.Y + moved.Y};
            m_lastPos = {m_lastPos.X + moved.X * m_s.StepX, m_lastPos.Y + moved.Y * m_s.StepY};
        }
    }
    if (m_machine.sim)
        m_simMotors = {m_machine.sim->MotorPosition(0), m_machine.sim->MotorPosition(1)};
    // Nothing of the run outlives it but the simulated port's record.
    m_worker.reset();
    m_run.reset();
    m_engine.reset();
    m_input.reset();
    m_kind = Outcome::None;
    {
        std::lock_guard lock(m_mutex);
        m_pausePending = false;
    }
    return o;
}

void CutSession::Abort()
{
    if (!m_worker)
        return;
    m_engine->RequestStop();
    {
        std::lock_guard lock(m_mutex);
        m_abort = true;
    }
    m_wake.notify_all();
    Finish();
}

}  // namespace ruma::drawing
