#include "stepengine.h"

#include "common/translations.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ruma::machine {

using script::PointF;

namespace {

// A scale of 0 makes the drawing stand still on that axis; dividing by it
// would make the machine's move no number at all.
double Unscale(double v, double scale) { return scale == 0 ? 0.0 : v / scale; }

}  // namespace

StepEngine::StepEngine(const TSettings& settings, PortIO& port, StepClock& clock, OperatorInput& input)
    : m_s(settings),
      m_port(port),
      m_clock(clock),
      m_input(input),
      m_row(RowOf(settings.MachineType)),
      m_board(MakeBoard(m_s, m_port)),
      m_planner(m_s, m_m, *this),
      m_layout(PhaseLayoutFor(settings.MachineType, settings.InterfaceType))
{
    m_r.LimitMaskX = m_s.LimitMaskX;
    m_r.LimitMaskY = m_s.LimitMaskY;
    m_speedShown = m_s.CutSpeed;
}

void StepEngine::Stop(StopCause cause, MachineError e)
{
    m_m.StopRequested = true;
    if (m_cause == StopCause::None) {
        m_cause = cause;
        m_error = std::move(e);
    }
}

bool StepEngine::CheckFailure()
{
    if (MachineError e = m_board->Failure()) {
        Stop(StopCause::Failure, e);
        return true;
    }
    return false;
}

// --- readiness and start ------------------------------------------------------

bool StepEngine::Start(const RunStart& start)
{
    if (start.speed != 0)
        m_s.CutSpeed = start.speed;
    m_m.TargetDelay = m_planner.SpeedToDelay(m_s.CutSpeed);
    const std::uint16_t base = InterfaceBase(m_s);
    if (!RunReady(base))
        return false;
    MachineStart(base);
    BeginRun();
    // Steps outside a move (the home probe, single steps) go at the cut
    // speed; a move sets its own start period.
    m_m.CurrentDelay = m_m.TargetDelay;
    m_r.HomeCountX = start.homeCount.X;
    m_r.HomeCountY = start.homeCount.Y;
    return true;
}

bool StepEngine::RunReady(std::uint16_t base)
{
    m_ready = false;
    m_error = {};
    const int type = ToNumber(m_s.MachineType);
    switch (m_row.readiness) {
    case Readiness::FindParallelPort:
        if (m_s.LptUnknown)
            m_board->FindPort();
        m_ready = m_s.LptBase != 0;
        if (!m_ready)
            m_error = {TextId::NoFischerPort, {}};
        break;
    case Readiness::PrepareBoard:
        if (m_row.needsInterface && m_s.InterfaceType != *m_row.needsInterface) {
            m_error = {TextId::WrongInterface,
                       {std::to_string(type), std::to_string(ToNumber(*m_row.needsInterface)),
                        std::to_string(ToNumber(m_s.InterfaceType))}};
            break;
        }
        m_board->Prepare(base);
        m_ready = true;
        break;
    case Readiness::NoStepDrive:
        // Its serial interface has neither coil patterns nor switch rules;
        // stepping it would send nothing a machine could follow.
        m_error = {TextId::MachineType6, {}};
        break;
    case Readiness::Controller: m_ready = true; return true;
    case Readiness::Off: m_error = {TextId::MachineOff, {}}; break;
    }
    if (m_ready && m_s.EmergencyInput != 0 && m_s.LptBase == 0) {
        // The emergency input is read on the parallel port; without one it
        // would be read from a port that is something else entirely.
        m_ready = false;
        m_error = {TextId::EmergencyNoPort, {}};
    }
    if (m_ready && m_board->Failure()) {
        m_ready = false;
        m_error = m_board->Failure();
    }
    m_r.DiagonalSlowdown = true;
    m_planner.PrepareRamp();
    // An interface that is not ready is not written to: it may be another
    // device, or none.
    if (m_ready)
        OutputsOff();
    return m_ready;
}

void StepEngine::MachineStart(std::uint16_t base)
{
    m_r.PhaseX = m_r.PhaseY = 0;
    m_m.EnginePosX = m_m.EnginePosY = 0;
    m_m.PlanX = m_m.PlanY = 0;
    m_m.MachinePosX = m_m.MachinePosY = 0;
    m_posXShown.store(0, std::memory_order_relaxed);
    m_posYShown.store(0, std::memory_order_relaxed);
    m_stepsMade = {0, 0};
    const auto& only = m_row.startOnlyWith;
    if (m_row.startsBoard && (only.empty() || std::find(only.begin(), only.end(), m_s.InterfaceType) != only.end()))
        m_board->Start(base);
    CheckFailure();
}

void StepEngine::BeginRun()
{
    // From here the outputs may be on until OutputsOff.
    m_port.Arm();
    m_r.LimitBlockX = m_r.LimitBlockY = 0;
    m_r.LimitDebounceX = m_r.LimitDebounceY = 10;
    m_m.StopRequested = false;
    m_m.OutOfReach = false;
    m_cause = StopCause::None;
    m_error = {};
    m_stopRequest.store(false, std::memory_order_relaxed);
    Reschedule();
    CheckFailure();
}

void StepEngine::SetPauseHandler(std::function<void(const std::string&)> h)
{
    m_pause = std::move(h);
    m_pauseText = common::TextUtf8(TextId::PauseMachineWaits) + "\r\n\r\n" + common::TextUtf8(TextId::PauseContinue);
}

bool StepEngine::PollStop()
{
    if (m_m.StopRequested)
        return true;
    if (m_stopRequest.load(std::memory_order_relaxed)) {
        Stop(StopCause::Operator);
        return true;
    }
    // Between commands that make no step (or inside a loop that makes
    // none) the keys and the emergency input are looked at as often as
    // between steps, so a stop never waits for the next step.
    // A clock that only moves with the waits (the simulation) is helped by
    // a count of the calls; looking more often costs next to nothing.
    const Nanos now = m_clock.Now();
    if (now - m_lastLook < StepNanos(m_m.CurrentDelay ? m_m.CurrentDelay : m_m.TargetDelay) && ++m_pollsSinceLook < 16)
        return false;
    m_pollsSinceLook = 0;
    m_lastLook = now;
    std::uint64_t period = m_m.CurrentDelay;
    if (!TakeInput(period))
        return true;
    if (m_board->EmergencyActive())
        Stop(StopCause::Emergency);
    return m_m.StopRequested;
}

void StepEngine::Reschedule() { m_ideal = m_lastWrite = m_clock.Now(); }

void StepEngine::OutputsOff()
{
    m_r.OutputByte = 0;
    // Recorded each time, so that a process that dies in the next run
    // replays exactly these writes (see outputguard.h).
    m_port.BeginOffSequence();
    m_board->WriteOutputs(0);
    m_port.EndOffSequence();
    m_port.Disarm();
}

// --- the step routine ---------------------------------------------------------

void StepEngine::Advance(int motor, int d)
{
    if ((d != 1 && d != -1) || m_layout.table.empty())
        return;
    const int n = static_cast<int>(m_layout.table.size());
    std::int8_t& phase = motor == 0 ? m_r.PhaseX : m_r.PhaseY;
    int p = phase + d;
    if (p >= n)
        p = 0;
    else if (p < 0)
        p = n - 1;
    phase = static_cast<std::int8_t>(p);
    const int shift = motor == 0 ? m_layout.shift1 : m_layout.shift2;
    const auto field = static_cast<std::uint8_t>(m_layout.fieldMask << shift);
    m_r.OutputByte =
        static_cast<std::uint8_t>((m_r.OutputByte & ~field & ~m_layout.clearMask) | (m_layout.table[p] << shift));
}

// A switch hit blocks the axis; the blocked steps are counted and the axis
// moves again once the path has come back by as many. For the next 25
// steps after that an active switch does not block again.
void StepEngine::LimitRule(int& s, std::int32_t& block, std::int32_t& debounce, std::uint8_t mask, std::uint8_t in)
{
    if (block == 0) {
        if (s != 0 && (in & mask)) {
            if (debounce == 0) {
                block = s;
                s = 0;
            } else {
                --debounce;
            }
        }
    } else if (s != 0) {
        block += s;
        if (block == 0)
            debounce = 25;
        s = 0;
    }
}

void StepEngine::MachineStep(int sx, int sy)
{
    if (m_m.StopRequested)
        return;
    std::uint64_t period = m_m.CurrentDelay;
    if (m_r.DiagonalSlowdown && sx != 0 && sy != 0)
        period = static_cast<std::uint64_t>(std::trunc(double(m_m.CurrentDelay) * 1.41));

    if (m_s.InvertX)
        sx = -sx;
    if (m_s.InvertY)
        sy = -sy;
    if (m_s.SwapAxes)
        std::swap(sx, sy);

    if (m_s.EndSwitchesInMotion) {
        const std::uint8_t in = m_board->ReadInputs();
        if (CheckFailure())
            return;
        LimitRule(sx, m_r.LimitBlockX, m_r.LimitDebounceX, m_r.LimitMaskX, in);
        LimitRule(sy, m_r.LimitBlockY, m_r.LimitDebounceY, m_r.LimitMaskY, in);
    }

    if (sx != 0)
        Advance(0, sx);
    if (sy != 0)
        Advance(1, sy);

    if (m_board->EmergencyActive()) {
        Stop(StopCause::Emergency);
        return;
    }

    if (!Wait(period))
        return;

    if (m_row.wireInHighNibble)
        m_r.OutputByte = static_cast<std::uint8_t>((m_r.OutputByte & 0x0F) | m_s.WireBitMask);
    m_r.OutputByte |= m_s.WireBitMask;
    m_board->WriteOutputs(m_r.OutputByte);
    const Nanos written = m_clock.Now();
    if (CheckFailure())
        return;

    // Where the motors went, back in the frame of the planned position.
    if (!m_layout.table.empty()) {
        if (sx != 0)
            ++m_stepsMade[0];
        if (sy != 0)
            ++m_stepsMade[1];
        auto unit = [](int v) { return v == 1 || v == -1 ? v : 0; };
        int mx = unit(sx), my = unit(sy);
        if (m_s.SwapAxes)
            std::swap(mx, my);
        if (m_s.InvertX)
            mx = -mx;
        if (m_s.InvertY)
            my = -my;
        // A direction value of +1 lowers the coordinate.
        m_m.MachinePosX -= mx;
        m_m.MachinePosY -= my;
        m_posXShown.store(m_m.MachinePosX, std::memory_order_relaxed);
        m_posYShown.store(m_m.MachinePosY, std::memory_order_relaxed);
    }

    const Nanos step = StepNanos(period);
    const Nanos ideal = m_ideal + step;
    if (m_timing)
        m_timing->StepWritten(ideal, m_due, written);
    // A late step is caught up at no more than 4/3 of the speed (see Wait),
    // so a job ends on time after the stalls a busy system has. After a
    // stall of more than a quarter of a second (and ten periods) the
    // schedule starts anew instead: catching that up would cut too fast for
    // too long.
    m_ideal = written - ideal > std::max<Nanos>(10 * step, 250'000'000) ? written : ideal;
    m_lastWrite = written;

    if (m_s.AnimatedCursor && ++m_r.CursorTick > 20) {
        m_r.CursorIndex = static_cast<std::uint8_t>(m_r.CursorIndex % 4 + 1);
        m_r.CursorTick = 0;
        m_cursorShown.store(m_r.CursorIndex, std::memory_order_relaxed);
    }
}

Nanos StepEngine::StepNanos(std::uint64_t periodTicks) const
{
    const int repeat = std::max(1, m_m.DelayRepeat);
    double ns = double(periodTicks) * 1e9 / kTicksPerSecond * repeat;
    const double minimum = std::max(0.0, m_s.MinStepPeriod) * 1e6;
    ns = std::min(std::max(ns, minimum), 3600e9);
    return static_cast<Nanos>(ns);
}

void StepEngine::ApplySpeed(std::uint16_t v)
{
    m_s.CutSpeed = v;
    m_m.TargetDelay = m_m.StartDelay = m_m.CurrentDelay = m_planner.SpeedToDelay(v);
    m_speedShown.store(v, std::memory_order_relaxed);
}

void StepEngine::ChangeSpeed(int delta)
{
    const int speed = m_s.CutSpeed;
    if (delta > 0 && speed < int(m_s.MaxSpeed) - 5)
        ApplySpeed(static_cast<std::uint16_t>(speed + 5));
    else if (delta < 0 && speed > int(m_s.MinSpeed) + 5)
        ApplySpeed(static_cast<std::uint16_t>(speed - 5));
}

// One look at the operator per wait. False when the run is to stop.
bool StepEngine::TakeInput(std::uint64_t& periodTicks)
{
    m_lastLook = m_clock.Now();
    if (m_stopRequest.load(std::memory_order_relaxed)) {
        Stop(StopCause::Operator);
        return false;
    }
    if (m_holdRequest.load(std::memory_order_relaxed) && !Hold())
        return false;
    const std::uint16_t before = m_s.CutSpeed;
    if (std::uint16_t v = m_speedRequest.exchange(0, std::memory_order_relaxed); v != 0 && v != before)
        ApplySpeed(v);
    switch (m_input.Poll()) {
    case OperatorEvent::SpeedUp: ChangeSpeed(+1); break;
    case OperatorEvent::SpeedDown: ChangeSpeed(-1); break;
    case OperatorEvent::OtherKey:
    case OperatorEvent::RightButtonUp: Stop(StopCause::Operator); return false;
    case OperatorEvent::LeftButtonUp:
    case OperatorEvent::None: break;
    }
    if (m_s.CutSpeed != before)
        periodTicks = m_m.CurrentDelay;
    return true;
}

// The operator's pause: no step until released. False when the run is to
// stop (a stop asked for, the emergency input, a wait that failed).
bool StepEngine::Hold()
{
    constexpr Nanos kLook = 20'000'000;
    m_holding.store(true, std::memory_order_relaxed);
    bool go = true;
    while (m_holdRequest.load(std::memory_order_relaxed)) {
        if (m_stopRequest.load(std::memory_order_relaxed)) {
            Stop(StopCause::Operator);
            go = false;
            break;
        }
        if (m_board->EmergencyActive()) {
            Stop(StopCause::Emergency);
            go = false;
            break;
        }
        std::string why;
        if (!m_clock.WaitUntil(m_clock.Now() + kLook, &why)) {
            Stop(StopCause::Failure, {TextId::WaitFailed, {why}});
            go = false;
            break;
        }
    }
    // A stop releases the hold too: it must not let one more step out.
    if (go && m_stopRequest.load(std::memory_order_relaxed)) {
        Stop(StopCause::Operator);
        go = false;
    }
    m_holding.store(false, std::memory_order_relaxed);
    // The steps go on at their pace from now, without catching up the pause.
    Reschedule();
    return go;
}

// Waits until the step's time; a speed key changes periodTicks to the new
// period. The deadlines are absolute, so time spent
// planning and writing does not add up; a step never comes sooner than
// three quarters of its period after the one before, so a late step is
// caught up without a burst.
bool StepEngine::Wait(std::uint64_t& periodTicks)
{
    int repeat = std::max(1, m_m.DelayRepeat);
    Nanos step = StepNanos(periodTicks);
    for (int j = 0; j < repeat;) {
        const std::uint64_t before = periodTicks;
        if (!TakeInput(periodTicks))
            return false;
        if (periodTicks != before) {
            // The new speed counts from the step before, and the waits of
            // this step begin again.
            repeat = std::max(1, m_m.DelayRepeat);
            step = StepNanos(periodTicks);
            m_ideal = m_lastWrite;
            j = 0;
        }
        Nanos deadline = m_ideal + step * (j + 1) / repeat;
        if (j == repeat - 1)
            deadline = std::max(deadline, m_lastWrite + step * 3 / 4);
        m_due = deadline;
        std::string why;
        if (!m_clock.WaitUntil(deadline, &why)) {
            Stop(StopCause::Failure, {TextId::WaitFailed, {why}});
            return false;
        }
        ++j;
    }
    return true;
}

// --- commands -------------------------------------------------------------------

void StepEngine::ExecuteOnMachine(script::TDrawCommand& c, const DrawingTurtle& d)
{
    using namespace script;
    c.StartPos = d.Position;
    const double headingBefore = m_m.EngineHeading;
    const double X = d.Position.X, Y = d.Position.Y, sx = d.ScaleX, sy = d.ScaleY;
    switch (c.Cmd) {
    case CmdGerade: m_planner.MoveBy(c.Arg1, c.Arg2); break;
    case CmdZumPunkt: m_planner.MoveBy(c.Arg1 - Unscale(X, sx), c.Arg2 - Unscale(Y, sy)); break;
    case CmdVorwaerts:
        // The drawing's own step: a negative length or a scale that bends
        // the direction moves the machine as it moved the drawing.
        m_planner.MoveBy(d.LastStep.X, d.LastStep.Y);
        break;
    case CmdRueckwaerts:
        m_planner.MoveBy(-d.LastStep.X, -d.LastStep.Y);
        if (!m_m.StopRequested)
            m_m.EngineHeading = headingBefore;
        break;
    case CmdWinkel: m_planner.SetHeading(c.Arg1); break;
    case CmdLinks: m_planner.TurnBy(c.Arg1); break;
    case CmdRechts: m_planner.TurnBy(-c.Arg1); break;
    case CmdBogenLinks: m_planner.TurtleArcMove(1, c.Arg2, c.Arg1); break;
    case CmdBogenRechts: m_planner.TurtleArcMove(-1, c.Arg2, c.Arg1); break;
    case CmdMassstabX: m_planner.SetScaleX(c.Arg1); break;
    case CmdMassstabY: m_planner.SetScaleY(c.Arg1); break;
    case CmdNeuerBezugspunkt: break;  // the drawing keeps the reference point
    case CmdZumBezugspunkt: m_planner.MoveBy(Unscale(d.Reference.X - X, sx), Unscale(d.Reference.Y - Y, sy)); break;
    case CmdZumUrsprung: m_planner.MoveBy(-Unscale(X, sx), -Unscale(Y, sy)); break;
    case CmdBogen: {
        const PointF start{X, Y}, end{c.Arg1, c.Arg2}, via{c.Arg3, c.Arg4};
        const PointF centre = CircleCentre(start, via, end);
        const double radius = DistanceTol(start, centre.X, centre.Y);
        const bool arc = NotCollinear(start, via, end) && std::isfinite(radius) && radius < kInfinite &&
                         std::isfinite(centre.X) && std::isfinite(centre.Y);
        if (ClosesOnItself(start, end) && !ClosesOnItself(start, via)) {
            // A whole circle, the via point opposite the start: two halves.
            const CircleHalves h = HalvesOfCircle(start, via, headingBefore);
            m_planner.ThreePointArcMove(start, h.opposite, h.firstVia, h.radius, h.centre);
            if (!m_m.StopRequested)
                m_planner.ThreePointArcMove(h.opposite, start, h.secondVia, h.radius, h.centre);
        } else if (arc) {
            m_planner.ThreePointArcMove(start, end, via, radius, centre);
        } else {
            // Three points on a line (the via point dragged onto the path)
            // are drawn as a straight line; so they are cut.
            m_planner.MoveBy(c.Arg1 - Unscale(X, sx), c.Arg2 - Unscale(Y, sy));
        }
        break;
    }
    case CmdAnhalten:
        if (m_pause) {
            m_pause(m_pauseText);
            Reschedule();
        }
        break;
    default: break;
    }
    if (m_m.OutOfReach)
        Stop(StopCause::OutOfReach);
}

// --- home -----------------------------------------------------------------------

void StepEngine::HomeLimitCheck(int& sx, int& sy)
{
    const std::uint8_t in = m_board->ReadInputs();
    // Without home switches in the settings the machine counts its way home
    // from where the cuts left it, whatever switches its type could have.
    switch (m_s.HomeSwitches ? m_row.home : HomeSense::Count) {
    case HomeSense::Switches: {
        // A switch clears the direction it acts on when it reads active.
        auto check = [in](int& s, const std::array<HomeSwitch, 2>& switches) {
            for (const HomeSwitch& sw : switches) {
                const bool set = ((in >> sw.bit) & 1) != 0;
                if (sw.direction != 0 && (sw.direction > 0 ? s > 0 : s < 0) && set != sw.activeLow) {
                    s = 0;
                    return;
                }
            }
        };
        check(sx, m_row.homeX);
        check(sy, m_row.homeY);
        break;
    }
    case HomeSense::Count:
        if (m_r.HomeCountX <= 0)
            sx = 0;
        else
            --m_r.HomeCountX;
        if (m_r.HomeCountY <= 0)
            sy = 0;
        else
            --m_r.HomeCountY;
        break;
    case HomeSense::None: break;
    }
    CheckFailure();
}

bool StepEngine::HomeProbe()
{
    m_m.StopRequested = false;
    m_m.CurrentDelay = m_m.TargetDelay;
    int sx = 1, sy = 1;
    for (int i = 0; i < 20; ++i) {
        HomeLimitCheck(sx, sy);
        if ((sx == 0 && sy == 0) || m_m.StopRequested)
            return true;
        MachineStep(sx, sy);
        if (m_m.StopRequested)
            return true;
    }
    return false;
}

bool StepEngine::AtHomeBySwitches()
{
    int sx = 1, sy = 1;
    HomeLimitCheck(sx, sy);
    return sx == 0 && sy == 0;
}

}  // namespace ruma::machine
