#include "cutrun.h"

#include "script/parser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ruma::machine {

using script::PointF;

namespace {

std::string Millimetres(double mm)
{
    if (!std::isfinite(mm))
        return "∞";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", mm);
    return buf;
}

}  // namespace

CutResult CutRun::Cut(script::TProg& prog, PointF start)
{
    CutResult r;
    StepEngine& e = m_engine;
    const TSettings& s = e.Settings();
    const MotionState& m = e.Motion();
    if (prog.Lines.empty()) {
        r.error = {TextId::NothingToCut, {}};
        return r;
    }
    if (s.MachineType == MachineKind::Controller) {
        r.error = {TextId::ControllerMachine, {}};
        return r;
    }
    e.ResetTurtle();
    m_drawing.ResetTurtle();
    m_drawing.Turtle().Position = start;
    r.drawingStart = start;
    m_drawing.Elements().clear();
    r.ready = e.Start();
    if (!r.ready) {
        r.error = e.Error();
        r.cutSpeed = s.CutSpeed;
        return r;
    }

    prog.Reset();
    // A loop that makes no command still lets a stop through.
    prog.Interrupted = [&e] { return e.PollStop(); };
    // Messages name the line of the program the user wrote.
    auto lineName = [&prog](int line) { return std::to_string(prog.OriginOf(line) + 1); };
    while (!e.PollStop() && !prog.AtEnd()) {
        script::TDrawCommand c = prog.NextCommand();
        if (prog.Error)
            break;
        script::TurtleState& t = m_drawing.Turtle();
        c.BuildOutline(t.Position, m_drawing.View());
        const PointF p0 = t.Position;
        m_drawing.Execute(c, true);
        const PointF p1 = t.Position;
        if (!std::isfinite(p1.X) || !std::isfinite(p1.Y) || !std::isfinite(t.Heading)) {
            // Overflowed numbers are no place to move to; the machine stays.
            r.errorLine = prog.OriginOf(c.LineNo);
            r.error = {TextId::NotFinite, {lineName(c.LineNo)}};
            break;
        }
        if (m_onDrawn)
            m_onDrawn(c);
        const DrawingTurtle before{p0, t.Reference, t.ScaleX, t.ScaleY, t.LastStep};
        t.Position = p0;
        e.ExecuteOnMachine(c, before);
        t.Position = p1;
        if (m.OutOfReach) {
            r.errorLine = prog.OriginOf(c.LineNo);
            r.error = {TextId::TooFar, {lineName(c.LineNo), Millimetres(m.OutOfReachMm)}};
        }
        if (m_onCommand)
            m_onCommand(c, p1);
    }
    // A stop inside the last command also leaves the program at its end;
    // only a run without a stop counts as cut.
    prog.Interrupted = nullptr;
    r.completed = prog.AtEnd() && !m.StopRequested && !prog.Error && !r.error;
    if (prog.Error) {
        const std::string line = lineName(prog.Error.line);
        r.error = prog.Error.message == TextId::TooManyCommands
                      ? MachineError{prog.Error.message, {std::to_string(prog.MaxCommands), line}}
                      : MachineError{prog.Error.message, {line}};
    }
    e.OutputsOff();
    r.cause = e.Cause();
    if (!r.error)
        r.error = e.Error();
    r.drawingEnd = m_drawing.Turtle().Position;
    // A stop inside a move leaves the motors short of the move's target:
    // the end is where they are. A completed run ends on the step the
    // planned position leads to; its fractions (sums of rounded mm) are no
    // place the motors can stand.
    // (+ 0.0: a fraction just below zero is no "-0" step.)
    r.endX = r.completed ? std::round(m.EnginePosX) + 0.0 : double(m.MachinePosX);
    r.endY = r.completed ? std::round(m.EnginePosY) + 0.0 : double(m.MachinePosY);
    r.machineEnd = {m.MachinePosX, m.MachinePosY};
    r.steps = e.StepsMade();
    r.cutSpeed = s.CutSpeed;
    return r;
}

Nanos HomeTimeLimit(const TSettings& s, std::uint32_t periodTicks)
{
    // Long enough to cross the working area one and a half times on the
    // diagonal at the home run's speed, and at least ten seconds.
    const double steps = std::max(s.MachineWidth / std::max(s.StepX, 1e-6), s.MachineHeight / std::max(s.StepY, 1e-6));
    const double seconds = 1.5 * steps * periodTicks * 1.41 / kTicksPerSecond;
    return static_cast<Nanos>(std::clamp(seconds, 10.0, 24.0 * 3600.0) * 1e9);
}

HomeResult CutRun::Home(StepPoint from, bool quick)
{
    HomeResult r;
    StepEngine& e = m_engine;
    const std::uint16_t saved = e.Settings().CutSpeed;
    RunStart start;
    start.speed = quick ? e.Settings().MaxSpeed : saved;
    start.homeCount = from;
    r.ready = e.Start(start);
    if (r.ready) {
        // The probe makes up to 20 steps at a time; a stop key, the
        // emergency input or a failure ends it too, and so does the time
        // limit when no switch closes.
        const Nanos limit = HomeTimeLimit(e.Settings(), e.Motion().TargetDelay);
        const Nanos t0 = e.Now();
        bool timedOut = false;
        while (!e.HomeProbe()) {
            if (e.Now() - t0 > limit) {
                timedOut = true;
                break;
            }
        }
        r.cause = e.Cause();
        r.error = e.Error();
        if (timedOut) {
            r.cause = StopCause::Failure;
            r.error = {TextId::HomeTimedOut, {std::to_string((limit + 999'999'999) / 1'000'000'000)}};
        }
        // Only the switches or the count say that the machine is at home:
        // a stop leaves it wherever it was when the operator stopped it.
        r.reachedHome = r.cause == StopCause::None;
        r.machineEnd = {e.Motion().MachinePosX, e.Motion().MachinePosY};
        e.OutputsOff();
    } else {
        r.error = e.Error();
    }
    e.RestoreCutSpeed(saved);
    return r;
}

}  // namespace ruma::machine
