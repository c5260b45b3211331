// The machine side of a cut on the step-driven machines (types 1 to 9):
// readiness and start of the interface, the step routine (direction
// settings, limit switches, coil patterns, emergency input, timing, output),
// the machine operation of each program command and the home probe.
//
// One thread runs the engine (the stepping thread); it waits on absolute
// deadlines of its StepClock and polls the OperatorInput once per wait.
// Other threads talk to it only through RequestStop, RequestSpeed and the
// read-only atomics (CurrentSpeed, CursorImage).
#pragma once
#include "machine/board.h"
#include "machine/motionplanner.h"
#include "machine/operatorinput.h"
#include "machine/outputguard.h"
#include "machine/phaselayout.h"
#include "machine/settings.h"
#include "machine/stepclock.h"
#include "script/drawcommand.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace ruma::machine {

namespace test {
struct EngineRig;
}

struct RunState {
    bool DiagonalSlowdown = false;  // steps on both axes take 1.41 times the period
    std::uint8_t OutputByte = 0;    // the pattern last written
    std::int8_t PhaseX = 0;
    std::int8_t PhaseY = 0;
    std::int32_t LimitBlockX = 0;  // 0 free, else steps owed since the switch hit
    std::int32_t LimitBlockY = 0;
    std::int32_t LimitDebounceX = 0;  // steps for which an active switch is ignored
    std::int32_t LimitDebounceY = 0;
    std::uint8_t LimitMaskX = 0;
    std::uint8_t LimitMaskY = 0;
    std::int64_t HomeCountX = 0;  // steps still allowed towards home (HomeSense::Count)
    std::int64_t HomeCountY = 0;
    std::uint8_t CursorTick = 0;
    std::uint8_t CursorIndex = 0;
};

// Why the engine stopped moving.
enum class StopCause : std::uint8_t {
    None,
    Operator,    // a stop key, the right mouse button, RequestStop
    Emergency,   // the emergency input
    OutOfReach,  // a move beyond the machine's reach was refused
    Failure,     // the port, a board or the wait failed (see Error)
};

// What the drawing knows when a command reaches the machine: its turtle
// before the command, and what the command did to it.
struct DrawingTurtle {
    script::PointF Position;   // before the command (mm)
    script::PointF Reference;  // the reference point
    double ScaleX = 1.0;
    double ScaleY = 1.0;
    // Offset of the last "vorwaerts"/"rueckwaerts" before scaling, as the
    // drawing moved by it.
    script::PointF LastStep;
};

// How a run starts.
struct RunStart {
    // The cut speed of the run (tenths of mm/s); 0: the settings' CutSpeed.
    std::uint16_t speed = 0;
    // Machines that find home by counting: the steps the last cut ended
    // away from home.
    StepPoint homeCount;
};

// Told the times of every step written (benchmarks): ideal on the step
// schedule, due when the engine waited for (later than ideal while a late
// step is caught up gently), and actual.
class StepTimingObserver {
public:
    virtual ~StepTimingObserver() = default;
    virtual void StepWritten(Nanos ideal, Nanos due, Nanos actual) = 0;
};

class StepEngine final : public StepSink {
public:
    // The engine works on its own copy of the settings; the speed keys
    // change its CutSpeed (read it back with CurrentSpeed after a run).
    StepEngine(const TSettings& settings, PortIO& port, StepClock& clock, OperatorInput& input);

    // --- the operations of the cut run -------------------------------------
    // The start of every run (cut, home run, tests): the speed's step
    // period, RunReady, MachineStart and the start of the step schedule.
    // False, with the reason in Error, when the machine cannot run; then
    // nothing has been written.
    bool Start(const RunStart& start = {});
    // The engine's turtle at the start of a cut: scale 1, heading 0.
    void ResetTurtle()
    {
        m_m.EngineScaleX = m_m.EngineScaleY = 1.0;
        m_m.EngineHeading = 0;
    }
    void MachineStep(int sx, int sy);
    void OutputsOff();
    void ExecuteOnMachine(script::TDrawCommand& c, const DrawingTurtle& drawing);
    void HomeLimitCheck(int& sx, int& sy);
    bool HomeProbe();
    bool AtHomeBySwitches();

    // Between commands that make no steps: takes a stop asked for by
    // another thread, and looks at the keys and the emergency input once a
    // step period; true when the run is to stop.
    bool PollStop();
    // Restarts the step schedule now (after a pause of the run).
    void Reschedule();

    // --- from other threads ------------------------------------------------
    void RequestStop() { m_stopRequest.store(true, std::memory_order_relaxed); }
    // A new cut speed (tenths of mm/s), taken at the next wait like a speed
    // key's.
    void RequestSpeed(std::uint16_t v) { m_speedRequest.store(v, std::memory_order_relaxed); }
    std::uint16_t CurrentSpeed() const { return m_speedShown.load(std::memory_order_relaxed); }
    // Holds the wire where it is at the next wait, until released or
    // stopped; the outputs stay as they are, as in the pause of "anhalten",
    // and the emergency input is watched meanwhile.
    void RequestHold(bool on) { m_holdRequest.store(on, std::memory_order_relaxed); }
    bool Holding() const { return m_holding.load(std::memory_order_relaxed); }
    // Where the motors stand (MachinePosX/Y), as the last step left them.
    StepPoint MachinePosition() const
    {
        return {m_posXShown.load(std::memory_order_relaxed), m_posYShown.load(std::memory_order_relaxed)};
    }
    // The cursor image (1..4) of the animated cursor, 0 before the first.
    int CursorImage() const { return m_cursorShown.load(std::memory_order_relaxed); }

    // --- on the stepping thread -------------------------------------------
    // Called by "anhalten" with the message to show; returns when the
    // operator has answered. Without a handler the run goes on at once.
    // Set it on the thread that owns the translations: the message is
    // looked up here, not on the stepping thread.
    void SetPauseHandler(std::function<void(const std::string&)> h);
    void SetTimingObserver(StepTimingObserver* o) { m_timing = o; }

    // The run's own settings (CutSpeed as the speed keys left it).
    const TSettings& Settings() const { return m_s; }
    const MotionState& Motion() const { return m_m; }
    const RunState& Run() const { return m_r; }
    const MotionPlanner& Planner() const { return m_planner; }
    // A home run puts the cut speed back to what it was before it.
    void RestoreCutSpeed(std::uint16_t v) { m_s.CutSpeed = v; }
    bool Ready() const { return m_ready; }
    // The run's clock (a home run's time limit).
    Nanos Now() const { return m_clock.Now(); }
    StopCause Cause() const { return m_cause; }
    // The failure that ended the run, or why RunReady refused.
    const MachineError& Error() const { return m_error; }
    // Motor steps written per motor (1 = X, 2 = Y) since MachineStart.
    const std::array<std::uint64_t, 2>& StepsMade() const { return m_stepsMade; }

    // StepSink: the planner's steps go through the step routine.
    void Step(int sx, int sy) override { MachineStep(sx, sy); }

private:
    // Tests set the limit and home counters of a started run.
    friend struct test::EngineRig;

    bool RunReady(std::uint16_t base);
    void MachineStart(std::uint16_t base);
    // Clears the stop state and the limit bookkeeping for a new run, and
    // starts the step schedule now.
    void BeginRun();
    void Stop(StopCause cause, MachineError e = {});
    void Advance(int motor, int d);
    void LimitRule(int& s, std::int32_t& block, std::int32_t& debounce, std::uint8_t mask, std::uint8_t in);
    bool Wait(std::uint64_t& periodTicks);
    bool TakeInput(std::uint64_t& periodTicks);
    bool Hold();
    void ChangeSpeed(int delta);
    void ApplySpeed(std::uint16_t v);
    Nanos StepNanos(std::uint64_t periodTicks) const;
    bool CheckFailure();

    TSettings m_s;
    // Every byte reaches the port through the guard (declared before the
    // board, which writes through it).
    OutputGuard m_port;
    StepClock& m_clock;
    OperatorInput& m_input;
    MotionState m_m;
    RunState m_r;
    const MachineRow& m_row;
    std::unique_ptr<Board> m_board;
    MotionPlanner m_planner;
    const PhaseLayout& m_layout;

    bool m_ready = false;
    StopCause m_cause = StopCause::None;
    MachineError m_error;
    std::array<std::uint64_t, 2> m_stepsMade{0, 0};

    // The step schedule: the ideal time of the last step and when it was
    // really written.
    Nanos m_ideal = 0;
    Nanos m_lastWrite = 0;
    Nanos m_due = 0;       // the deadline of the last wait
    Nanos m_lastLook = 0;  // when the operator input was last looked at
    unsigned m_pollsSinceLook = 0;

    std::function<void(const std::string&)> m_pause;
    std::string m_pauseText;
    StepTimingObserver* m_timing = nullptr;

    std::atomic<bool> m_stopRequest{false};
    std::atomic<std::uint16_t> m_speedRequest{0};
    std::atomic<std::uint16_t> m_speedShown{0};
    std::atomic<int> m_cursorShown{0};
    std::atomic<bool> m_holdRequest{false};
    std::atomic<bool> m_holding{false};
    std::atomic<std::int64_t> m_posXShown{0};
    std::atomic<std::int64_t> m_posYShown{0};
};

}  // namespace ruma::machine
