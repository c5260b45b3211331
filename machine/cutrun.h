// A cut and a home run on the step-driven machines, in the order the
// drawing window runs them: the drawing's turtle executes each command
// first, then the machine moves by it. Runs on the stepping thread (see
// cutworker.h to run it beside a window).
#pragma once
#include "machine/stepengine.h"
#include "script/interpreter.h"
#include "script/prog.h"

#include <functional>

namespace ruma::machine {

struct CutResult {
    bool ready = false;      // the interface could be used
    bool completed = false;  // the program ran to its end without a stop
    StopCause cause = StopCause::None;
    MachineError error;                        // why it was not ready or ended early
    int errorLine = -1;                        // 0-based program line of a refused move
    script::PointF drawingStart;               // where the drawing began (mm)
    script::PointF drawingEnd;                 // the drawing's position at the end (mm)
    double endX = 0, endY = 0;                 // EnginePosX/Y at the end (steps)
    StepPoint machineEnd;                      // where the motors really are (steps)
    std::array<std::uint64_t, 2> steps{0, 0};  // motor steps per motor
    std::uint16_t cutSpeed = 0;                // after the speed keys
};

struct HomeResult {
    bool ready = false;
    bool reachedHome = false;  // the switches or the count ended the probe
    StepPoint machineEnd;      // where the motors stopped, from where the run began (steps)
    StopCause cause = StopCause::None;
    MachineError error;
};

// How long a home run may take before it ends with an error: no switch
// closed (period: the step period of the home run's speed, in ticks).
Nanos HomeTimeLimit(const TSettings& s, std::uint32_t periodTicks);

class CutRun {
public:
    explicit CutRun(StepEngine& engine) : m_engine(engine) {}

    // The drawing's interpreter; its observer sees every command as drawn.
    script::Interpreter& Drawing() { return m_drawing; }
    // Called on the stepping thread after the machine made each command.
    void OnCommand(std::function<void(const script::TDrawCommand&, script::PointF position)> f)
    {
        m_onCommand = std::move(f);
    }
    // Called on the stepping thread when the drawing has executed a command
    // and before the machine moves by it, so a window shows each command
    // as the motors start on it (and all of them before an "anhalten").
    void OnCommandDrawn(std::function<void(const script::TDrawCommand&)> f) { m_onDrawn = std::move(f); }

    // The program as prepared for cutting (PrepareCutProgram). start: the
    // drawing's position where the machine stands (a cut that goes on
    // after a stop); the machine moves by the differences from there.
    CutResult Cut(script::TProg& prog, script::PointF start = {});

    // Back to the home position from where the last cut left the machine
    // (its real position, StepEngine's MachinePosX/Y, in steps). quick runs
    // at MaxSpeed. The cut speed is the same afterwards.
    HomeResult Home(StepPoint from, bool quick);

private:
    StepEngine& m_engine;
    script::Interpreter m_drawing;
    std::function<void(const script::TDrawCommand&, script::PointF)> m_onCommand;
    std::function<void(const script::TDrawCommand&)> m_onDrawn;
};

}  // namespace ruma::machine
