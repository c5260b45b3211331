/*
 * Runs a program as turtle steps and, by running it, rewrites or measures it. Each pass fetches
 * commands from a TProg one at a time; Execute applies a command to the shared m_turtle and
 * reports to the observer only when asked to show. RunSilently stores the elements in m_elements,
 * which ComputeExtents and TotalLength read afterwards, so a run has to come first. MergeRun and
 * ToAbsolute collect their lines in a Writer and assign them to the program as their last step;
 * ToAbsolute merges first and then refills m_elements with absolute commands.
 */
#include "interpreter.h"

#include "script/parser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ruma::script {

Interpreter::Interpreter(const ViewTransform& view, const CommandTable& table) : m_view(&view), m_table(&table) {}

// Reference, LastStep and ArcMiddle are left alone. Because Reference stays, a program that goes
// to the reference point before setting one starts from the point an earlier run left.
void Interpreter::ResetTurtle()
{
    m_turtle.Position = {0, 0};
    m_turtle.Heading = 0;
    m_turtle.ScaleX = 1;
    m_turtle.ScaleY = 1;
}

// An infinite or NaN heading is stored unchanged, so that CheckFinite can still find it and stop
// the run.
void Interpreter::SetHeading(double h)
{
    // Headings stay in [0, 360): a direction computed from one outside that
    // range (a "winkel" of -90 or 450, a turn by more than a full circle)
    // would point the wrong way.
    if (!(h >= 0 && h < 360) && std::isfinite(h)) {
        // fmod keeps the sign of its first argument: 450 becomes 90, but -90 stays -90 and needs
        // the 360 added below to become 270.
        h = std::fmod(h, 360.0);
        if (h < 0)
            h += 360.0;
        // A tiny negative angle such as -1e-20 plus 360 rounds to exactly 360, which lies outside
        // the half-open range.
        if (h >= 360.0)
            h = 0;
    }
    m_turtle.Heading = h;
}

// The turtle moves whether or not anything is shown; the observer is told only once the position
// is already the new one.
void Interpreter::Move(TDrawCommand& c, PointF to, bool show)
{
    PointF from = m_turtle.Position;
    m_turtle.Position = to;
    if (show && m_observer) {
        m_observer->MoveDrawn(c, from, to);
        m_observer->PointMarked(to);
    }
}

// The outline must have been built from the turtle's present position beforehand, because the
// "bogen" case takes its end heading from c.Shape. StartPos and EndPos are written into c for
// every command; one that doesn't move gets the same point twice.
void Interpreter::Execute(TDrawCommand& c, bool show)
{
    TurtleState& t = m_turtle;
    c.StartPos = t.Position;
    const double headingBefore = t.Heading;
    const PointF old = t.Position;
    switch (c.Cmd) {
    case CmdGerade:
        Move(c, {old.X + c.Arg1 * t.ScaleX, old.Y + c.Arg2 * t.ScaleY}, show);
        // The heading follows the scaled move, not the arguments: 10, 10 with ScaleX 2 and ScaleY
        // 1 moves by 20, 10 and gives about 26.6 degrees, not 45.
        SetHeading(DirectionOf(old, t.Position));
        break;
    case CmdZumPunkt:
        // Absolute targets are not scaled.
        Move(c, {c.Arg1, c.Arg2}, show);
        SetHeading(DirectionOf(old, t.Position));
        break;
    case CmdVorwaerts:
    case CmdRueckwaerts: {
        t.LastStep = PolarOffset(c.Arg1, t.Heading);
        double sign = c.Cmd == CmdVorwaerts ? 1.0 : -1.0;
        Move(c, {old.X + sign * t.LastStep.X * t.ScaleX, old.Y + sign * t.LastStep.Y * t.ScaleY}, show);
        SetHeading(DirectionOf(old, t.Position));
        // The move just made points backwards, so the heading taken from it is replaced by the one
        // from before the step.
        if (c.Cmd == CmdRueckwaerts)
            SetHeading(headingBefore);
        break;
    }
    case CmdWinkel: SetHeading(c.Arg1); break;
    case CmdLinks: SetHeading(NormaliseAngle(c.Arg1, t.Heading)); break;
    case CmdRechts: SetHeading(NormaliseAngle(-c.Arg1, t.Heading)); break;
    case CmdBogenLinks:
    case CmdBogenRechts: {
        const int dir = c.Cmd == CmdBogenLinks ? 1 : -1;
        // Arg1 is the sweep and Arg2 the radius. Both offsets are measured from the start with the
        // starting heading, so half the sweep gives the arc's middle; they must be computed before
        // SetHeading below.
        PointF end = ArcOffset(dir, c.Arg2, c.Arg1, t.Heading);
        PointF mid = ArcOffset(dir, c.Arg2, c.Arg1 / 2, t.Heading);
        t.ArcMiddle = {old.X + mid.X * t.ScaleX, old.Y + mid.Y * t.ScaleY};
        PointF to{old.X + end.X * t.ScaleX, old.Y + end.Y * t.ScaleY};
        if (show && m_observer) {
            // The centre lies one radius away at a right angle to the heading, on the side the arc
            // turns to.
            PointF toCentre = PolarOffset(c.Arg2, NormaliseAngle(dir * 90.0, t.Heading));
            PointF centre{old.X + toCentre.X * t.ScaleX, old.Y + toCentre.Y * t.ScaleX};
            m_observer->ArcDrawn(c, centre, c.Arg2 * t.ScaleX, old, to, dir);
            m_observer->PointMarked(t.ArcMiddle);
            m_observer->PointMarked(to);
        }
        t.Position = to;
        SetHeading(NormaliseAngle(dir * c.Arg1, t.Heading));
        break;
    }
    case CmdMassstabX: t.ScaleX = c.Arg1; break;
    case CmdMassstabY: t.ScaleY = c.Arg1; break;
    case CmdNeuerBezugspunkt: t.Reference = t.Position; break;
    // Unlike the move to the origin, this one keeps the heading.
    case CmdZumBezugspunkt: Move(c, t.Reference, show); break;
    case CmdZumUrsprung:
        // The product is not always a plain 0: a negative scale gives -0.0, and an infinite one
        // gives NaN, which CheckFinite then reports.
        Move(c, {0 * t.ScaleX, 0 * t.ScaleY}, show);
        SetHeading(DirectionOf(old, t.Position));
        break;
    case CmdBogen: {
        PointF end{c.Arg1, c.Arg2};
        if (show && m_observer) {
            ArcInfo a = ArcThroughPoints(c.PathStart, {c.Arg3, c.Arg4}, end);
            m_observer->ArcDrawn(c, a.centre, a.radius, old, end, c.Shape.Dir);
            m_observer->PointMarked(end);
        }
        t.Position = end;
        // The tangent at the end, taken from the outline as it is drawn.
        PointI centre{c.Shape.CX, -c.Shape.CY}, endPx{c.Shape.P2.X, -c.Shape.P2.Y};
        // The tangent stands at 90 degrees to the radius, on the side of the turn: an end point at
        // angle 0 seen from the centre gives heading 90 for Dir 1 and 270 for Dir -1. Both Y
        // values are negated above to match headings that count with Y upwards.
        SetHeading(NormaliseAngle(c.Shape.Dir * 90.0, DirectionOf(centre, endPx)));
        break;
    }
    default: break;
    }
    c.EndPos = t.Position;
    if (show && m_observer)
        m_observer->CoordinatesChanged(t.Position, t.Heading);
}

// The scales are not tested themselves; a scale that is not finite shows up here once a move has
// used it.
RunError Interpreter::CheckFinite(const TDrawCommand& c, const TProg& prog) const
{
    // Numbers that overflowed would be written as "inf", read back as 0 and
    // cut as a move that never happens.
    if (std::isfinite(m_turtle.Position.X) && std::isfinite(m_turtle.Position.Y) && std::isfinite(m_turtle.Heading))
        return {};
    return {TextId::NotFinite, prog.OriginOf(c.LineNo)};
}

RunError Interpreter::CountRun(TProg& prog, long long& elements) const
{
    // The fetches alone, without outlines or turtle: a program whose loops
    // and calls multiply into millions of elements is refused before it
    // takes the memory for them, and before a caller has shown any of them.
    elements = 0;
    prog.Reset();
    while (!prog.AtEnd()) {
        const TDrawCommand c = prog.NextCommand();
        if (prog.Error)
            break;
        // Counting comes before comparing, so exactly MaxElements elements pass and the next one
        // is refused.
        if (++elements > prog.MaxElements)
            return {TextId::TooManyElements, prog.OriginOf(c.LineNo)};
    }
    // The error is copied before the Reset below, so the caller gets it whatever Reset does to
    // prog. Line -1 means that there is no error.
    const RunError e{prog.Error.message, prog.Error ? prog.OriginOf(prog.Error.line) : -1};
    prog.Reset();
    return e;
}

RunError Interpreter::RunSilently(TProg& prog, const std::function<void(const TDrawCommand&)>& afterEach)
{
    // Cleared first, so that every early return leaves the list marked as not matching a complete
    // run.
    m_listAsRun = false;
    if (prog.Lines.empty())
        return {};
    long long count = 0;
    if (RunError e = CountRun(prog, count))
        return e;
    // Clearing keeps the capacity but destroys the elements, so a reserve that has to grow moves
    // none of them.
    m_elements.clear();
    // Exactly the room the run takes: a list that grows by doubling would
    // hold the old and the new list at once.
    if (static_cast<size_t>(count) > m_elements.capacity())
        m_elements.reserve(static_cast<size_t>(count));
    ResetTurtle();
    // The program may set a new reference point; ComputeExtents needs the one the run began with
    // to tell whether a second run would start alike.
    m_referenceBeforeRun = m_turtle.Reference;
    prog.Reset();
    while (!prog.AtEnd()) {
        TDrawCommand c = prog.NextCommand();
        if (prog.Error)
            break;
        // CountRun has already passed this program; the second test keeps the list bounded should
        // this pass fetch more than the count did.
        if (static_cast<long long>(m_elements.size()) >= prog.MaxElements)
            return {TextId::TooManyElements, prog.OriginOf(c.LineNo)};
        // The order matters: the outline needs the position before the step, and Execute reads the
        // finished outline.
        c.BuildOutline(m_turtle.Position, *m_view);
        m_elements.push_back(std::move(c));
        // Executed in the list rather than on the local c, which has been moved from, so that
        // StartPos and EndPos end up in the stored element.
        Execute(m_elements.back(), false);
        if (RunError e = CheckFinite(m_elements.back(), prog))
            return e;
        if (afterEach)
            afterEach(m_elements.back());
    }
    // After an error the list holds the elements up to that point but doesn't count as a complete
    // run.
    m_listAsRun = !prog.Error;
    m_turtleAfterRun = m_turtle;
    return {prog.Error.message, prog.Error ? prog.OriginOf(prog.Error.line) : -1};
}

// Goes on from wherever prog and the turtle stand; neither is reset here. False means the end or
// an error, and prog.Error tells them apart.
bool Interpreter::StepProgram(TProg& prog, std::string* lastText)
{
    while (!prog.AtEnd()) {
        TDrawCommand c = prog.NextCommand();
        if (prog.Error)
            return false;
        c.BuildOutline(m_turtle.Position, *m_view);
        Execute(c, true);
        if (lastText)
            *lastText = FormatCommand(c, *m_table);
        bool moving =
            (c.Cmd >= 1 && c.Cmd <= 9) || c.Cmd == CmdZumBezugspunkt || c.Cmd == CmdZumUrsprung || c.Cmd == CmdBogen;
        // Already false after a last move with nothing behind it, although that move was drawn.
        // Commands that follow the last move are run by the next call, which then returns false.
        if (moving)
            return !prog.AtEnd();
    }
    return false;
}

namespace {

// The lines a rewrite produces, as a program that can be assigned back.
// Each line written remembers the line of the source it came from (through
// the source's own origins when it was rewritten itself).
struct Writer {
    // Only pointers to the table and the source program are kept, so both must outlive the Writer.
    Writer(const CommandTable& commands, const TProg& original) : out(commands), table(&commands), source(&original)
    {
        // The rewritten program keeps the guards of the one it replaces.
        out.MaxCommands = original.MaxCommands;
        out.MaxDepth = original.MaxDepth;
        out.MaxElements = original.MaxElements;
    }
    void Line(std::string text, int sourceLine)
    {
        // Lines and Origins grow together, one origin per line; adding to one alone would make
        // later errors name the wrong source line.
        out.AddLine(std::move(text));
        out.Origins.push_back(source->OriginOf(sourceLine));
    }
    void Command(const TDrawCommand& c) { Line(FormatCommand(c, *table), c.LineNo); }
    // Counts every line written, blank lines and comments included, so a rewrite can be full with
    // fewer commands than MaxElements.
    bool Full() const { return out.Count() > source->MaxElements; }
    void TrimTrailingEmpty()
    {
        // At least one line stays, even if it is empty.
        while (out.Count() > 1 && out.Lines.back().empty()) {
            out.Lines.pop_back();
            out.Origins.pop_back();
        }
        // MainEnd may now point past the removed lines, so it is pulled back; without procedures
        // the main part is the whole program.
        out.MainEnd = std::min(out.MainEnd, out.Count());
        if (out.Procedures.empty())
            out.MainEnd = out.Count();
    }
    TProg out;
    const CommandTable* table;
    const TProg* source;
};

// Tests and merges in one: when it returns true, held has already taken c in and c must not be
// written as well. Steps add up (10 then 5 gives 15), turns in the same direction are combined,
// and of two absolute headings the later one wins.
bool Mergeable(TDrawCommand& held, const TDrawCommand& c)
{
    if (held.Cmd != c.Cmd)
        return false;
    switch (c.Cmd) {
    case CmdVorwaerts:
    case CmdRueckwaerts: held.Arg1 += c.Arg1; return true;
    case CmdWinkel: held.Arg1 = c.Arg1; return true;
    case CmdLinks:
    case CmdRechts: held.Arg1 = NormaliseAngle(c.Arg1, held.Arg1); return true;
    default: return false;
    }
}

// The result of a merge is flattened: loops and calls have been followed,
// so their words would only run them a second time. A loop head written
// without its end word (which the run consumes) would not run at all.
bool NeverWritten(int cmd)
{
    return cmd == CmdProzedur || cmd == CmdProzedurEnde || cmd == CmdAusfuehren || cmd == CmdCallByName ||
           cmd == CmdWiederhole || cmd == CmdWiederholeEnde;
}

bool ArgsFinite(const TDrawCommand& c)
{
    return std::isfinite(c.Arg1) && std::isfinite(c.Arg2) && std::isfinite(c.Arg3) && std::isfinite(c.Arg4);
}

}  // namespace

// Stays one command behind: held is written only when a command arrives that can't join it. Only
// neighbours merge, so a scale change between two steps keeps them apart. Commands are not
// executed here, only their arguments combined.
RunError Interpreter::MergeRun(TProg& prog)
{
    long long count = 0;
    if (RunError e = CountRun(prog, count))
        return e;
    Writer w(*m_table, prog);
    ResetTurtle();
    prog.Reset();
    auto writeHeld = [&](const TDrawCommand& h) {
        if (h.Cmd == CmdNone)
            w.Line({}, h.LineNo);
        else if (!NeverWritten(h.Cmd))
            w.Command(h);
    };
    TDrawCommand held = prog.NextCommand();
    std::string pendingComment;
    int pendingLine = held.LineNo;
    if (!prog.LastComment.empty()) {
        if (held.Cmd == CmdNone)
            w.Line(prog.LastComment, held.LineNo);
        else
            pendingComment = prog.LastComment;
    }
    bool pendingBlank = prog.BlankLineSeen;
    while (!prog.AtEnd()) {
        TDrawCommand c = prog.NextCommand();
        if (prog.Error)
            break;
        // Empty commands and flattened words never replace held, so steps on both sides of a loop
        // head or a call can still merge.
        if (c.Cmd > 0 && !NeverWritten(c.Cmd) && !Mergeable(held, c)) {
            writeHeld(held);
            held = std::move(c);
        }
        if (!ArgsFinite(held))
            return {TextId::NotFinite, prog.OriginOf(c.LineNo)};
        // The comment belongs to the fetch before c. If c started a new command, held's line is
        // already out and the comment follows it; if c was merged, the comment lands above the
        // merged command, which is written later.
        if (!pendingComment.empty()) {
            w.Line(pendingComment, pendingLine);
            pendingComment.clear();
        }
        pendingComment = prog.LastComment;
        pendingLine = c.LineNo;
        if (pendingBlank)
            w.Line({}, c.LineNo);
        pendingBlank = prog.BlankLineSeen;
        if (w.Full())
            return {TextId::TooManyElements, prog.OriginOf(c.LineNo)};
    }
    if (prog.Error)
        return {prog.Error.message, prog.OriginOf(prog.Error.line)};
    // Removes blank lines gathered since the last text, which would otherwise stand between it and
    // the held command.
    w.TrimTrailingEmpty();
    if (held.Cmd > 0 && !NeverWritten(held.Cmd))
        w.Command(held);
    if (!pendingComment.empty())
        w.Line(pendingComment, pendingLine);
    w.TrimTrailingEmpty();
    prog.Assign(w.out);
    return {};
}

RunError Interpreter::ToAbsolute(TProg& prog, bool keepPauses)
{
    // prog is replaced by its merged form here, so an error further down leaves it merged but not
    // yet absolute.
    if (RunError e = MergeRun(prog))
        return e;
    Writer w(*m_table, prog);
    m_elements.clear();
    m_listAsRun = false;
    ResetTurtle();
    prog.Reset();
    int lastLine = 0;
    while (!prog.AtEnd()) {
        // Read before the next fetch, so the flag still belongs to the previous command and the
        // blank line goes after that command's output.
        if (prog.BlankLineSeen)
            w.Line({}, lastLine);
        TDrawCommand c = prog.NextCommand();
        if (prog.Error)
            return {prog.Error.message, prog.OriginOf(prog.Error.line)};
        lastLine = c.LineNo;
        c.BuildOutline(m_turtle.Position, *m_view);
        // Execute overwrites the heading, but the points of a full circle depend on the one at its
        // start.
        const TurtleState before = m_turtle;
        Execute(c, false);
        if (RunError e = CheckFinite(c, prog))
            return e;
        // A whole circle has no arc through three points (its end is its
        // start); it is written as two half circles.
        std::vector<TDrawCommand> halves;
        auto half = [&](PointF from, PointF via, PointF to) {
            TDrawCommand h = c;
            h.Cmd = CmdBogen;
            h.Arg1 = to.X;
            h.Arg2 = to.Y;
            h.Arg3 = via.X;
            h.Arg4 = via.Y;
            h.StartPos = from;
            halves.push_back(h);
        };
        const PointF start = c.StartPos;
        // TurtleSweep brings 720 to 360 as well, so several turns are written as one circle. A
        // radius of 0 has no circle and goes through the switch below.
        if ((c.Cmd == CmdBogenLinks || c.Cmd == CmdBogenRechts) && TurtleSweep(c.Arg1) == 360 && c.Arg2 != 0) {
            const int dir = c.Cmd == CmdBogenLinks ? 1 : -1;
            auto onArc = [&](double sweep) {
                const PointF o = ArcOffset(dir, c.Arg2, sweep, before.Heading);
                return PointF{start.X + o.X * before.ScaleX, start.Y + o.Y * before.ScaleY};
            };
            // From 0, 0 with heading 0, radius 10 and no scaling, a left circle goes via 10, 10 to
            // 0, 20 and then via -10, 10 back to 0, 0. The start itself is passed as the last end,
            // so rounding can't leave a gap.
            half(start, onArc(90), onArc(180));
            half(onArc(180), onArc(270), start);
        } else if (c.Cmd == CmdBogen && ClosesOnItself(start, {c.Arg1, c.Arg2}) &&
                   !ClosesOnItself(start, {c.Arg3, c.Arg4})) {
            const CircleHalves h = HalvesOfCircle(start, {c.Arg3, c.Arg4}, before.Heading);
            half(start, h.firstVia, h.opposite);
            half(h.opposite, h.secondVia, start);
            // Execute took the heading from the outline of the closed arc; this sets the tangent
            // at the start from the circle's own centre, for the commands that follow.
            SetHeading(NormaliseAngle(h.dir * 90.0, DirectionOf(h.centre, start)));
        }
        if (!halves.empty()) {
            for (TDrawCommand& h : halves) {
                if (!ArgsFinite(h))
                    return {TextId::NotFinite, prog.OriginOf(h.LineNo)};
                // Command and arguments differ from those fetched, so the argument kind and the
                // outline have to be made anew, each half from its own start.
                h.ArgKind = ArgKindOf(h.Cmd);
                h.BuildOutline(h.StartPos, *m_view);
                w.Command(h);
                m_elements.push_back(h);
            }
            if (!prog.LastComment.empty())
                w.Line(prog.LastComment, c.LineNo);
            if (w.Full())
                return {TextId::TooManyElements, prog.OriginOf(c.LineNo)};
            continue;
        }
        bool keep = true;
        switch (c.Cmd) {
        case CmdGerade:
        case CmdVorwaerts:
        case CmdRueckwaerts:
        case CmdZumBezugspunkt:
            // Execute has already applied heading, scales and reference point to the position, so
            // the target stands alone and the commands that set them can be dropped.
            c.Cmd = CmdZumPunkt;
            c.Arg1 = m_turtle.Position.X;
            c.Arg2 = m_turtle.Position.Y;
            c.Arg3 = c.Arg4 = 0;
            break;
        case CmdZumPunkt:
        case CmdBogen: break;
        case CmdAnhalten: keep = keepPauses; break;
        case CmdBogenLinks:
        case CmdBogenRechts:
            c.Cmd = CmdBogen;
            c.Arg1 = m_turtle.Position.X;
            c.Arg2 = m_turtle.Position.Y;
            // ArcMiddle was set by the Execute call above for this very arc, and serves as its via
            // point.
            c.Arg3 = m_turtle.ArcMiddle.X;
            c.Arg4 = m_turtle.ArcMiddle.Y;
            break;
        case CmdZumUrsprung:
            c.Cmd = CmdZumPunkt;
            c.Arg1 = c.Arg2 = c.Arg3 = c.Arg4 = 0;
            break;
        default: keep = false; break;
        }
        if (keep) {
            if (!ArgsFinite(c))
                return {TextId::NotFinite, prog.OriginOf(c.LineNo)};
            c.ArgKind = ArgKindOf(c.Cmd);
            // Built from StartPos because the turtle already stands at the end of the command.
            c.BuildOutline(c.StartPos, *m_view);
            w.Command(c);
            m_elements.push_back(c);
        }
        // A comment is kept even when its command is dropped.
        if (!prog.LastComment.empty())
            w.Line(prog.LastComment, c.LineNo);
        if (w.Full())
            return {TextId::TooManyElements, prog.OriginOf(c.LineNo)};
    }
    w.TrimTrailingEmpty();
    prog.Assign(w.out);
    return {};
}

// Only maxima are kept, and they start at 0: a drawing wholly left of and below the origin gives
// 0, 0.
Extents Interpreter::ComputeExtents()
{
    // Running the list again from a reset turtle gives what the run gave
    // when nothing changed since: the same elements, the same reference
    // point to start from. An arc's bulge needs the heading before it, so
    // the list is always run again; right after a run it starts from the
    // reference point the run started from, and the turtle is left as the
    // run left it (bit for bit: the sign of a zero changes a direction).
    const bool asRun = m_listAsRun && std::memcmp(&m_turtle, &m_turtleAfterRun, sizeof m_turtle) == 0 &&
                       std::memcmp(&m_referenceBeforeRun, &m_turtle.Reference, sizeof(PointF)) == 0;
    const TurtleState now = m_turtle;
    Extents e;
    auto raise = [&e](double x, double y) {
        e.MaxX = std::max(e.MaxX, x);
        e.MaxY = std::max(e.MaxY, y);
    };
    ResetTurtle();
    for (const TDrawCommand& element : m_elements) {
        // Works on a copy, since Execute writes StartPos and EndPos and the list must stay as it
        // is.
        TDrawCommand c = element;
        const TurtleState before = m_turtle;
        Execute(c, false);
        const PointF end = m_turtle.Position;
        switch (c.Cmd) {
        case CmdBogenLinks:
        case CmdBogenRechts: {
            const int dir = c.Cmd == CmdBogenLinks ? 1 : -1;
            const PointF o = PolarOffset(c.Arg2, NormaliseAngle(dir * 90.0, before.Heading));
            const PointF centre{before.Position.X + o.X * before.ScaleX, before.Position.Y + o.Y * before.ScaleX};
            const double sweep = TurtleSweep(c.Arg1);
            // ArcBox takes its sweep counter-clockwise, so a right turn is described from its end.
            // A right arc of 90 degrees starting at 90 seen from the centre begins at 0 and covers
            // 0 to 90.
            const double from = DirectionOf(centre, before.Position) - (dir > 0 ? 0.0 : sweep);
            // A negative radius or scale would give a negative size, hence the absolute value.
            const Box b = ArcBox(centre, std::fabs(c.Arg2 * before.ScaleX), from, sweep);
            raise(b.maxX, b.maxY);
            raise(end.X, end.Y);
            break;
        }
        case CmdBogen: {
            const PointF start = before.Position, via{c.Arg3, c.Arg4};
            if (ClosesOnItself(start, end) && !ClosesOnItself(start, via)) {
                const CircleHalves h = HalvesOfCircle(start, via, before.Heading);
                const Box b = ArcBox(h.centre, h.radius, 0, 360);
                raise(b.maxX, b.maxY);
            } else if (const ArcInfo a = ArcThroughPoints(start, via, end); a.radius < kInfinite) {
                // A clockwise arc covers the same points as a counter-clockwise one from its end
                // to its start, so its end is taken as the beginning.
                const Box b = ArcBox(a.centre, a.radius, DirectionOf(a.centre, a.ccw ? start : end), a.sweep);
                raise(b.maxX, b.maxY);
            }
            // For collinear points no box is computed, and the via and end points alone set the
            // bounds.
            raise(via.X, via.Y);
            raise(end.X, end.Y);
            break;
        }
        case CmdGerade:
        case CmdZumPunkt:
        case CmdVorwaerts:
        case CmdRueckwaerts:
        case CmdZumBezugspunkt: raise(end.X, end.Y); break;
        // A move to the origin needs no case, because 0, 0 can't raise maxima that start there.
        default: break;
        }
    }
    // If the list was changed or the turtle moved since the run, the turtle stays where this pass
    // left it.
    if (asRun)
        m_turtle = now;
    return e;
}

// Reads the list without running it, so the turtle is not touched; an empty list gives 0.
double Interpreter::TotalLength() const
{
    double sum = 0;
    for (const TDrawCommand& c : m_elements)
        sum += ElementLength(c);
    return sum;
}

}  // namespace ruma::script
