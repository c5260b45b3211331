// Turns straight moves, turtle arcs and three-point arcs into single motor
// steps, with the step period of each step (cut speed, start ramp, arc
// speed). Pure: it reads the settings, keeps MotionState and hands every step
// to a StepSink; waiting and writing happen there.
#pragma once
#include "machine/motionstate.h"
#include "machine/settings.h"
#include "script/geometry.h"

#include <cstdint>

namespace ruma::machine {

// Receives each planned step. Direction values per axis are -1, 0, +1,
// where +1 moves towards smaller coordinates. The sink sets StopRequested in
// the MotionState to end the move; CurrentDelay holds the step's period.
class StepSink {
public:
    virtual ~StepSink() = default;
    virtual void Step(int sx, int sy) = 0;
};

struct StepPoint {
    std::int64_t X = 0;
    std::int64_t Y = 0;
    friend bool operator==(const StepPoint&, const StepPoint&) = default;
};

// Nearest whole number, halves to the even neighbour (as the former program
// rounded step counts).
double RoundHalfEven(double x);

class MotionPlanner {
public:
    MotionPlanner(const TSettings& settings, MotionState& state, StepSink& sink)
        : m_s(settings), m_m(state), m_sink(sink)
    {
    }

    // No machine is taken farther than this from the run's start point, in
    // either axis: a larger number is a typing error or an "infinite" radius
    // (1e11), and would keep the machine stepping for days.
    static constexpr double kMaxTravelMm = 10000.0;

    // v in tenths of mm/s; also sets DelayRepeat.
    std::uint32_t SpeedToDelay(std::uint16_t v);
    // The same period without changing DelayRepeat (given in *repeat).
    std::uint32_t DelayFor(std::uint16_t v, int* repeat = nullptr) const;
    void PrepareRamp();
    // After the i-th (from 1) of n steps of a straight move.
    void RampStep(std::int64_t i, std::int64_t n);

    void MoveBy(double dx, double dy);               // mm
    void TraceLine(double targetX, double targetY);  // steps
    // start and end in steps relative to the centre; R whole. A full circle
    // passes its start as the end.
    void TraceArc(script::PointF start, script::PointF end, int dir, double R, bool fullCircle = false);
    void TurtleArcMove(int dir, double radius, double sweep);
    void ThreePointArcMove(script::PointF start, script::PointF end, script::PointF via, double radius,
                           script::PointF centre);

    void SetHeading(double a);
    void TurnBy(double d);
    void SetScaleX(double f) { m_m.EngineScaleX = f; }
    void SetScaleY(double f) { m_m.EngineScaleY = f; }
    StepPoint PointToSteps(script::PointF mm) const;

    MotionState& State() { return m_m; }

private:
    bool Stopped() const { return m_m.StopRequested; }
    // False (and the move refused) when a point in steps is no number or
    // lies beyond kMaxTravelMm.
    bool WithinReach(double xSteps, double ySteps);
    void Unit(std::int64_t& c, int d, double& e, int& change);
    // Hands a step to the sink and follows it with PlanX/PlanY.
    void Emit(int sx, int sy);
    // TraceArc round centre to end (steps, absolute) from PlanX/PlanY.
    void TraceArcFromPlan(script::PointF centre, script::PointF end, int dir, double R, bool fullCircle);

    const TSettings& m_s;
    MotionState& m_m;
    StepSink& m_sink;
};

}  // namespace ruma::machine
