/*
 * Turns an executed command into an outline in view pixels, a line of text and the length in mm
 * that it cuts. BuildOutline stores the start point in PathStart, and ElementLength later measures
 * from there, to EndPos where the arguments do not hold the target. Procedure names live in one
 * process-wide table behind a lock, and a command carries just the number of its name.
 */
#include "drawcommand.h"

#include <cmath>
#include <deque>
#include <mutex>
#include <numbers>
#include <ostream>
#include <unordered_map>

namespace ruma::script {

PointI FixedView::ToPixel(PointF mm) const
{
    // Model Y runs up and pixel Y down, hence the minus: (12.34, 5) mm becomes (123, -50).
    return {RoundClamped(mm.X * kPixelsPerMm), RoundClamped(-mm.Y * kPixelsPerMm)};
}

PointF FixedView::ToModel(PointI px) const { return {px.X / kPixelsPerMm, -px.Y / kPixelsPerMm}; }

const ViewTransform& DefaultView()
{
    static const FixedView view;
    return view;
}

namespace {

// Names by number: number n is names[n - 1]. A deque keeps every text where
// it is while more are added. Programs are parsed on more than one thread
// (the window, a cut), so both ways through the table take the lock; names
// are rare, so it is seldom taken.
struct NameTable {
    std::mutex lock;
    std::deque<std::string> names;
    // The keys are views into the texts in names, so a text must not be changed or removed once it
    // is entered.
    std::unordered_map<std::string_view, std::uint32_t> numbers;
};

NameTable& Names()
{
    static NameTable table;
    return table;
}

}  // namespace

void CommandName::assign(std::string_view text)
{
    if (text.empty()) {
        m_number = 0;
        return;
    }
    NameTable& t = Names();
    std::lock_guard<std::mutex> guard(t.lock);
    if (auto it = t.numbers.find(text); it != t.numbers.end()) {
        m_number = it->second;
        return;
    }
    const std::string& kept = t.names.emplace_back(text);
    // Taken after the append, so the first name gets 1 and 0 stays free for no name. The key below
    // views the kept copy, since the caller's text may not live as long.
    m_number = static_cast<std::uint32_t>(t.names.size());
    t.numbers.emplace(kept, m_number);
}

CommandName::operator std::string_view() const
{
    if (m_number == 0)
        return {};
    NameTable& t = Names();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.names[m_number - 1];
}

std::ostream& operator<<(std::ostream& o, const CommandName& n) { return o << std::string_view(n); }

void TDrawCommand::CopyFrom(const TDrawCommand& o)
{
    Cmd = o.Cmd;
    ArgKind = o.ArgKind;
    Arg1 = o.Arg1;
    Arg2 = o.Arg2;
    Arg3 = o.Arg3;
    Arg4 = o.Arg4;
    // Carries PathStart along, because both share one place in the union.
    StartPos = o.StartPos;
    LineNo = o.LineNo;
    Shape = o.Shape;
    EndPos = o.EndPos;
}

void TDrawCommand::BuildOutline(PointF start, const ViewTransform& view)
{
    switch (Cmd) {
    case CmdWiederhole:
    case CmdWiederholeEnde:
    case CmdProzedur:
    case CmdProzedurEnde:
    case CmdAusfuehren: return;
    default: break;
    }
    PathStart = start;
    Shape.P1 = view.ToPixel(start);
    Shape.P2 = view.ToPixel({Arg1, Arg2});
    Shape.P3 = view.ToPixel({Arg3, Arg4});
    Shape.Kind = Cmd == CmdZumPunkt ? ShapeLine : Cmd == CmdBogen ? ShapeArc : ShapeNone;
    if (Cmd == CmdBogen) {
        PointF end{Arg1, Arg2}, via{Arg3, Arg4};
        PointI c = view.ToPixel(CircleCentre(start, via, end));
        Shape.CX = c.X;
        Shape.CY = c.Y;
        // The test is true when its second point lies clockwise of its third as seen from the
        // first, hence end before via. From (0,0) over (5,5) to (10,0) the end lies at 0 degrees
        // and the via point at 45, so Dir is -1.
        Shape.Dir = TurnsClockwise(start, end, via) ? -1 : 1;
    }
    Shape.Valid = 1;
}

std::string FormatCommand(const TDrawCommand& c, const CommandTable& table)
{
    if (c.Cmd < 1 || c.Cmd > kCommandCount)
        return {};
    std::string out = table.LongWord(c.Cmd);
    out += ' ';
    const std::string& pic = table.NumberPicture();
    auto numbers = [&](int count) {
        const double args[4] = {c.Arg1, c.Arg2, c.Arg3, c.Arg4};
        for (int i = 0; i < count; ++i) {
            if (i)
                out += "  ";
            out += FormatNumber(args[i], pic);
        }
    };
    switch (c.Cmd) {
    case CmdGerade:
    case CmdZumPunkt:
    case CmdBogenLinks:
    case CmdBogenRechts: numbers(2); break;
    case CmdVorwaerts:
    case CmdRueckwaerts:
    case CmdWinkel:
    case CmdLinks:
    case CmdRechts:
    case CmdMassstabX:
    case CmdMassstabY:
    case CmdWiederhole: numbers(1); break;
    case CmdBogen: numbers(4); break;
    case CmdProzedur:
    case CmdAusfuehren: out += c.Name; break;
    // Commands without arguments keep the space after the word.
    default: break;
    }
    return out;
}

double ElementLength(const TDrawCommand& c)
{
    switch (c.Cmd) {
    case CmdVorwaerts:
    case CmdRueckwaerts: return std::fabs(c.Arg1);
    case CmdBogenLinks:
    case CmdBogenRechts:
        // As far as the arc really turns: 720 is one whole circle, 450 a
        // quarter, -90 three quarters.
        return std::fabs(c.Arg2) * 2 * std::numbers::pi * TurtleSweep(c.Arg1) / 360.0;
    case CmdBogen: {
        // Must come before ArcThroughPoints: with equal ends both slopes match, the points count
        // as collinear and the length would be 0. The via point is taken as opposite the start, so
        // its distance is the diameter.
        if (ClosesOnItself(c.PathStart, {c.Arg1, c.Arg2}))
            return std::numbers::pi * Distance(c.PathStart, {c.Arg3, c.Arg4});  // a whole circle
        ArcInfo a = ArcThroughPoints(c.PathStart, {c.Arg3, c.Arg4}, {c.Arg1, c.Arg2});
        // Three collinear points: the cut runs straight from start to end.
        if (a.radius >= kInfinite)
            return Distance(c.PathStart, {c.Arg1, c.Arg2});
        return ArcLength(a.radius, a.sweep);
    }
    case CmdZumPunkt:
    case CmdZumUrsprung: return Distance(c.PathStart, {c.Arg1, c.Arg2});
    case CmdGerade:
    case CmdZumBezugspunkt: return Distance(c.PathStart, c.EndPos);
    default: return 0;
    }
}

}  // namespace ruma::script
