// A cut or home run started from the drawing window, without the window:
// which machine commands are offered, which home run a press of the home
// button makes, the speed limits of the window's speed controls, the pause
// of an "anhalten" command, and where the machine stands afterwards
// (AtHome, LastMachinePos).
//
// The machine moves on a stepping thread of its own (CutWorker). The window
// polls the session from its own thread: the commands the drawing executed
// since the last poll (to paint them), a pause waiting for the operator,
// and the end of the run; it hands the operator's keys and buttons to the
// run through Post. Whatever ends the run, the engine switches the outputs
// off; a session destroyed while a run goes on stops it first.
#pragma once
#include "machine/cutfollow.h"
#include "machine/cutrun.h"
#include "machine/cutworker.h"
#include "machine/portio.h"
#include "machine/settings.h"
#include "machine/simport.h"
#include "machine/stepclock.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ruma::drawing {

// The port and clock of one run.
struct CutMachine {
    std::unique_ptr<machine::StepClock> clock;
    std::unique_ptr<machine::PortIO> port;
    machine::SimPort* sim = nullptr;  // the port itself when it is the simulation
    machine::MachineError error;      // the port cannot be used
    bool realtime = true;             // the stepping thread asks for the real-time policy
};

// The settings' port on the system's clock (PORTACCESS: simulation, ppdev
// or direct access).
CutMachine OpenCutMachine(const machine::TSettings& s);

class CutSession final : public machine::FollowSource {
public:
    // speed: the settings record whose CutSpeed the speed controls and keys
    // change (the program's one record in the window).
    explicit CutSession(machine::TSettings& settings);
    ~CutSession() override;
    CutSession(const CutSession&) = delete;
    CutSession& operator=(const CutSession&) = delete;

    // Tests give the run a simulated port and clock.
    std::function<CutMachine(const machine::TSettings&)> openMachine = OpenCutMachine;
    // Told the time of every step of the next runs (benchmarks).
    machine::StepTimingObserver* timing = nullptr;

    // --- what is offered ------------------------------------------------
    // The machine menu, cut and home: a machine and machine operation on.
    static bool MachineAvailable(const machine::TSettings& s);
    bool OnController() const { return m_s.MachineType == machine::MachineKind::Controller; }
    // Does a press of the home button move anything? Never without machine
    // operation; always on the controller (it is never taken as at home);
    // with home switches the probe decides (it ends at once at the
    // switches); otherwise only when the last home run was not followed by
    // nothing but home runs.
    bool HomeNeeded() const;

    // --- where the machine stands ------------------------------------------
    bool AtHome() const { return m_atHome; }
    // The drawing's position at the end of the cuts since the last home run
    // (mm): where the machine stands, the start of the next home run.
    script::PointF LastMachinePos() const { return m_lastPos; }
    // The main window shows: the machine is taken to stand at home.
    void ResetToHome();
    // The controller went home by itself.
    void ControllerWentHome() { ResetToHome(); }

    // --- speed ----------------------------------------------------------------
    // The speed shown (tenths of mm/s): the run's while one goes on.
    int Speed() const;
    // +5 or -5 from the window's speed controls; refused unless the result
    // stays strictly between 0 and MaxSpeed. A run takes it at its next wait.
    bool ChangeSpeed(int delta);

    // --- runs -------------------------------------------------------------------
    // Starts a cut of a prepared program (absolute, merged) on a step-driven
    // machine. False when nothing was started: a run goes on, the machine is
    // not offered, the program is empty, or the port cannot be used (then
    // error() says why).
    bool StartCut(const std::vector<std::string>& lines);
    // After a cut that stopped inside the program, while the machine
    // stands where it stopped: cuts on from the element it stopped in (the
    // wire first goes back along that element to its start).
    bool CanResume() const { return !m_resumeProgram.empty(); }
    bool StartResume();
    // Forgets the point to go on from (the machine was moved by other means).
    void ForgetResume() { m_resumeProgram.clear(); }
    // Where a resumed cut starts: the machine's place on the path (mm).
    script::PointF ResumeFrom() const { return m_resumeFrom; }
    // While a home run goes on: how far the machine still is from home
    // (mm), or nothing once that way is gone and it looks for its switches.
    std::optional<double> HomeRemainingMm() const;
    // The home run: at the cutting speed, or at MaxSpeed when quick.
    bool StartHome(bool quick);
    const machine::MachineError& StartError() const { return m_startError; }
    bool Running() const { return m_worker != nullptr; }
    bool Finished() const { return m_worker && m_worker->Finished(); }

    // From the window thread while a run goes on.
    void Post(machine::OperatorEvent e);
    void Stop();
    // The pause of the cut screen: the wire stays where it is.
    void SetHold(bool on);
    bool HoldRequested() const { return m_hold; }
    bool Holding() const { return m_engine && m_engine->Holding(); }

    // --- following the cut ----------------------------------------------------
    // The path of the cut being made (of the last one once it ended), fed
    // by UpdateFollow and, at the end, by Finish.
    const machine::CutFollow& Follow() const { return m_follow; }
    // A reading of the engine: the element being cut, where the motors
    // stand in the path's frame and the speed.
    machine::FollowReading Read(std::int64_t nowMs) override;
    void UpdateFollow(std::int64_t nowMs) { m_follow.Update(Read(nowMs)); }
    // Commands the drawing executed since the last call, in order.
    std::vector<script::TDrawCommand> TakeCommands();
    // The text of an "anhalten" waiting for the operator; the run goes on
    // after AnswerPause.
    std::optional<std::string> PendingPause() const;
    void AnswerPause();

    struct Outcome {
        enum Kind { None, Cut, Home } kind = None;
        machine::CutResult cut;
        machine::HomeResult home;
        std::string memoryLockFailure;  // real-time run without locked memory (once per process)
    };
    // Once Finished: waits for the stepping thread, does the bookkeeping
    // (speed, AtHome, LastMachinePos) and tells how the run ended.
    Outcome Finish();
    // Ends a run now, whatever it waits for (the window closes, the program
    // ends): stop, release a pause, wait, bookkeeping.
    void Abort();

    // The simulated port of the last run (tests and the trace), else null.
    machine::SimPort* Sim() const { return m_machine.sim; }

private:
    bool Begin();
    bool StartProgram(const std::vector<std::string>& lines, script::PointF start, const std::vector<int>& origin = {});

    machine::TSettings& m_s;
    bool m_atHome = false;
    script::PointF m_lastPos;
    machine::StepPoint m_lastSteps;  // where the motors stand, since the last home run
    machine::MachineError m_startError;

    CutMachine m_machine;
    machine::StepPoint m_simMotors;  // where a simulated machine's motors stand
    std::unique_ptr<machine::InputQueue> m_input;
    std::unique_ptr<machine::StepEngine> m_engine;
    std::unique_ptr<machine::CutRun> m_run;
    std::unique_ptr<machine::CutWorker> m_worker;
    Outcome::Kind m_kind = Outcome::None;
    machine::CutFollow m_follow;
    script::PointF m_runStart;    // the path's point where the motors stood at the start
    std::atomic<int> m_drawn{0};  // commands the drawing has executed in this run
    bool m_hold = false;
    std::vector<std::string> m_resumeProgram;
    std::vector<int> m_resumeLines;  // the first program's line of each resume line
    machine::StepPoint m_homeFrom;   // where the home run began, from home (steps)
    script::PointF m_resumeFrom;
    mutable int m_requested = 0;  // a speed asked for that the engine has not shown yet

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<script::TDrawCommand> m_commands;
    bool m_pausePending = false;
    bool m_abort = false;
    std::string m_pauseText;
};

}  // namespace ruma::drawing
