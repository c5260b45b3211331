// The machine's own turtle in motor steps and the timing of its steps.
#pragma once
#include <cstdint>

namespace ruma::machine {

// A timer tick: the step periods are counted in 1/1193182 s.
inline constexpr double kTicksPerSecond = 1193182.0;

struct MotionState {
    // Position in motor steps relative to where the run started, with
    // fractions; the planned position, which a stopped move has already
    // taken over (see MachinePosX).
    double EnginePosX = 0;
    double EnginePosY = 0;
    double EngineHeading = 0;  // degrees, 0 = +X, counter-clockwise, in [0, 360)
    // The whole step the planned steps have led to: after every finished
    // move the step nearest EnginePosX/Y. Moves count their steps from here,
    // so fractions of steps never add up to a drift.
    std::int64_t PlanX = 0;
    std::int64_t PlanY = 0;
    double EngineScaleX = 1.0;
    double EngineScaleY = 1.0;

    // Step periods in timer ticks. 32 bits: slow speeds with fine steps
    // give periods beyond 65535 ticks (0.3 mm/s at 0.05 mm is 198863).
    std::uint32_t TargetDelay = 0;    // at the cut speed
    std::uint32_t RampBaseDelay = 0;  // TargetDelay when the ramp was prepared
    std::uint32_t StartDelay = 0;     // at the start speed
    std::uint32_t CurrentDelay = 0;   // of the next step
    std::uint32_t RampIncrement = 0;  // change of CurrentDelay per ramp step
    std::uint32_t RampLength = 0;     // ramp steps (copy of RampSteps)
    std::int32_t DelayRepeat = 1;     // waits per step: 1, or 100 for very slow speeds

    bool StopRequested = false;

    // Where the motors really are, in whole steps of the same frame as
    // EnginePosX/Y: counted by the step routine for every step it wrote, so
    // it stays true after a stop inside a move and leaves out steps that a
    // limit switch blocked.
    std::int64_t MachinePosX = 0;
    std::int64_t MachinePosY = 0;

    // Set with StopRequested when a move would take the machine beyond its
    // reach (or its numbers are no numbers); nothing of that move is made.
    bool OutOfReach = false;
    double OutOfReachMm = 0;  // the distance asked for, from the run's start
};

}  // namespace ruma::machine
