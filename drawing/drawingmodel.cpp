#include "drawingmodel.h"

#include "common/stringhelpers.h"
#include "common/textcodec.h"
#include "drawing/collinearmerge.h"
#include "machine/kerfcut.h"
#include "machine/settings.h"

#include <algorithm>
#include <cmath>

namespace ruma::drawing {

using namespace ruma::script;

// Only the table's address is kept, so the table must outlive the model.
DrawingModel::DrawingModel(CommandTable& table) : m_table(&table), m_interp(m_view, table), m_prog(table) {}

void DrawingModel::Load(const std::vector<std::string>& lines)
{
    Edit().Clear();
    // The origins map lines to those of an earlier source and would misname the lines loaded now.
    m_prog.Origins.clear();
    Edit().AddLines(lines);
    Rebuild();
}

// Empties the text, the elements and the error directly, without a run and without notifying
// anyone.
void DrawingModel::Clear()
{
    Edit().Clear();
    m_interp.Elements().clear();
    m_commandsOnLine.clear();
    m_runError = {};
    m_interp.ResetTurtle();
}

void DrawingModel::SetTemplate(const std::vector<std::string>& lines)
{
    // An empty list removes the template. Otherwise the lines go into a program of their own,
    // apart from the drawing.
    if (lines.empty()) {
        m_template.reset();
        return;
    }
    m_template = std::make_unique<TProg>(*m_table);
    for (const std::string& l : lines)
        m_template->AddLine(common::DecimalPoint(l));
}

void DrawingModel::Rebuild()
{
    const size_t lines = m_prog.Lines.size();
    if (lines == 0) {
        // The interpreter leaves the list of an earlier run alone when there
        // is nothing to run; an empty drawing has no elements.
        m_interp.Elements().clear();
        m_interp.ResetTurtle();
        m_runError = {};
        m_commandsOnLine.clear();
        m_sequence.clear();
        m_sequenceVersion = m_version;
        return;
    }
    // A replay is allowed only for unchanged text whose last run ended without error. After an
    // error the text is run in full again, which also renews m_runError.
    if (m_sequenceVersion == m_version && !m_runError) {
        Replay();
    } else {
        m_runError = m_interp.RunSilently(m_prog);
        Remember();
    }
    // Outlines are taken back to model points with the program's scales.
    m_view.ScaleX = Turtle().ScaleX != 0 ? Turtle().ScaleX : 1;
    m_view.ScaleY = Turtle().ScaleY != 0 ? Turtle().ScaleY : 1;
}

namespace {

// The command as the fetch gave it, without what executing it added.
TDrawCommand Fetched(const TDrawCommand& c)
{
    // A field that the fetch fills must be copied here, or a replay would execute the command with
    // that field's default.
    TDrawCommand s;
    s.Cmd = c.Cmd;
    s.ArgKind = c.ArgKind;
    s.Arg1 = c.Arg1;
    s.Arg2 = c.Arg2;
    s.Arg3 = c.Arg3;
    s.Arg4 = c.Arg4;
    s.LineNo = c.LineNo;
    s.Name = c.Name;
    return s;
}

}  // namespace

void DrawingModel::Remember()
{
    // Which commands a run fetches, and in which order, depends on the text
    // alone (loops and calls do not look at the turtle); what the turtle
    // makes of them depends on the view as well (an arc's end heading is
    // taken from its outline). So the fetched commands are kept, and while
    // the text stays the same a repaint only executes them again.
    const ElementList& list = m_interp.Elements();
    m_sequence.resize(list.size());
    const int lines = m_prog.Count();
    m_commandsOnLine.assign(static_cast<size_t>(lines), 0);
    for (size_t i = 0; i < list.size(); ++i) {
        const TDrawCommand& c = list[i];
        m_sequence[i] = Fetched(c);
        // Counts executed commands, not written ones: a line with one command inside a loop that
        // runs three times gets 3, and Editable then refuses it. Empty elements and lines outside
        // the text do not count.
        if (c.Cmd != CmdNone && c.LineNo >= 0 && c.LineNo < lines)
            ++m_commandsOnLine[static_cast<size_t>(c.LineNo)];
    }
    m_sequenceVersion = m_version;
}

void DrawingModel::Replay()
{
    ElementList& list = m_interp.Elements();
    list.resize(m_sequence.size());
    // Each outline starts where the turtle stands, so the turtle has to be back at its start
    // before the first command.
    m_interp.ResetTurtle();
    for (size_t i = 0; i < m_sequence.size(); ++i) {
        TDrawCommand& c = list[i];
        c = m_sequence[i];
        // The outline comes before Execute, because it needs the position the command starts from
        // and Execute moves the turtle on.
        c.BuildOutline(m_interp.Turtle().Position, m_view);
        m_interp.Execute(c, false);
    }
}

int DrawingModel::LineOf(int element) const
{
    // The result is -1 for a bad index and also for an element whose line is not in the text, such
    // as the empty one that closes a run at line Count().
    if (element < 0 || element >= ElementCount())
        return -1;
    const int line = Elements()[static_cast<size_t>(element)].LineNo;
    return line >= 0 && line < m_prog.Count() ? line : -1;
}

bool DrawingModel::Editable(int element) const
{
    // An element can be edited only if its line yielded exactly one command. Rewriting a line that
    // made several would change the others as well. A valid line from LineOf also proves that the
    // index is in range for the accesses below.
    const int line = LineOf(element);
    return line >= 0 && Elements()[static_cast<size_t>(element)].Cmd != CmdNone &&
           m_commandsOnLine[static_cast<size_t>(line)] == 1;
}

bool DrawingModel::IsPathElement(int element) const
{
    if (element < 0 || element >= ElementCount())
        return false;
    const std::int32_t kind = Elements()[static_cast<size_t>(element)].Shape.Kind;
    return kind == ShapeLine || kind == ShapeArc;
}

// Steps over empty elements only. From the first of line, empty, arc it returns the arc, but if
// another command stands in the middle it returns -1.
int DrawingModel::NextPathElement(int element) const
{
    for (int j = element + 1; j < ElementCount(); ++j) {
        if (IsPathElement(j))
            return j;
        if (Elements()[static_cast<size_t>(j)].Cmd != CmdNone)
            return -1;  // some other command stands between: no joint
    }
    return -1;
}

bool DrawingModel::SamePoint(PointF a, PointF b) const
{
    // Compares the numbers as they would be written in the program. With two decimals, 1.001 and
    // 1.004 are the same coordinate, though the doubles differ.
    const std::string& pic = m_table->NumberPicture();
    return FormatNumber(a.X, pic) == FormatNumber(b.X, pic) && FormatNumber(a.Y, pic) == FormatNumber(b.Y, pic);
}

int DrawingModel::CheckStraightLine(PointF start, PointF end, int following) const
{
    if (SamePoint(start, end))
        return LineRefused;
    if (following >= 0 && following < ElementCount()) {
        const TDrawCommand& n = Elements()[static_cast<size_t>(following)];
        // The next line would shrink to nothing if it already ends at the new end. With a new line
        // from (0, 0) to (10, 0), a following line to (10, 0) gives LineFollowingCollapses. An
        // index outside the list, such as -1, skips this test.
        if (n.Cmd == CmdZumPunkt && SamePoint({n.Arg1, n.Arg2}, end))
            return LineFollowingCollapses;
    }
    return LineAccepted;
}

bool DrawingModel::CheckNewArc(PointF start, PointF end, PointF via) const
{
    // Comes first, because a via point on either end does not determine a circle.
    if (SamePoint(via, end) || SamePoint(via, start))
        return false;
    ArcInfo a = ArcThroughPoints(start, via, end);
    // Three points on one line make no arc (the radius stands for infinity).
    if (a.radius >= kInfinite)
        return false;
    return ArcLength(a.radius, a.sweep) <= kMaxArcLength;
}

// The test used while dragging differs from CheckNewArc: points are compared exactly and not as
// written, and the limit is on the radius and not on the arc's length.
bool DrawingModel::ArcDragValid(PointF start, PointF via, PointF end)
{
    if (via == start || via == end)
        return false;
    return ArcThroughPoints(start, via, end).radius <= kMaxDraggedRadius;
}

void DrawingModel::Changed()
{
    Rebuild();
    Notify();
}

std::string DrawingModel::LineText(int line) const
{
    return line >= 0 && line < m_prog.Count() ? m_prog.Lines[static_cast<size_t>(line)] : std::string();
}

namespace {

// A line whose commands only move or turn the turtle: appended, it runs on
// from where the drawing ended, whatever came before it.
bool RunsOnItsOwn(std::string_view line, const CommandTable& table)
{
    // Cuts off a comment. Without a "*" find gives npos, and min keeps the whole line.
    line = line.substr(0, std::min(line.size(), line.find('*')));
    int pos = 0;
    for (;;) {
        const std::string_view word = NextWord(line, pos);
        if (word.empty())
            return true;
        // Each word is looked up, numbers included. Loop, procedure and call words depend on other
        // parts of the text, so one of them is enough to demand a full run. An empty line or a
        // bare comment passes.
        const std::int32_t code = table.LookupCommand(word).code;
        if (code == CmdWiederhole || code == CmdWiederholeEnde || code == CmdProzedur || code == CmdProzedurEnde ||
            code == CmdAusfuehren || code == CmdCallByName)
            return false;
    }
}

}  // namespace

bool DrawingModel::RunAppendedLine(int line)
{
    // The run ended at the end of the text with an empty element for the
    // line after the last one, which the appended line now is.
    ElementList& list = m_interp.Elements();
    // The two lists are shortened and extended in pairs below, which works only if they start at
    // equal length.
    if (list.empty() || m_sequence.size() != list.size())
        return false;
    const TDrawCommand& end = list.back();
    // A reference to the live turtle: after each Execute below, t.Position is already the new
    // position.
    const TurtleState& t = m_interp.Turtle();
    // The last element must be the empty one for this very line, and the turtle must still stand
    // there. Otherwise the new commands would start from the wrong place.
    if (end.Cmd != CmdNone || end.LineNo != line || !(end.StartPos == t.Position) || !(end.EndPos == t.Position))
        return false;
    list.pop_back();
    m_sequence.pop_back();
    m_prog.ResumeAtLast();
    // Gives the new line a count of 0 and keeps the counts of the lines before it.
    m_commandsOnLine.resize(static_cast<size_t>(m_prog.Count()), 0);
    while (!m_prog.AtEnd()) {
        TDrawCommand c = m_prog.NextCommand();
        // Giving up here leaves the lists partly extended. That is allowed only because AppendLine
        // answers false with a full run, which builds them anew.
        if (m_prog.Error || static_cast<long long>(list.size()) >= m_prog.MaxElements)
            return false;
        c.BuildOutline(t.Position, m_view);
        list.push_back(std::move(c));
        // Executed in the list, so what Execute adds stays with the element, while m_sequence gets
        // only the fetched part.
        m_interp.Execute(list.back(), false);
        if (!std::isfinite(t.Position.X) || !std::isfinite(t.Position.Y))
            return false;
        m_sequence.push_back(Fetched(list.back()));
        const TDrawCommand& c2 = list.back();
        if (c2.Cmd != CmdNone && c2.LineNo >= 0 && c2.LineNo < m_prog.Count())
            ++m_commandsOnLine[static_cast<size_t>(c2.LineNo)];
    }
    m_sequenceVersion = m_version;
    m_view.ScaleX = t.ScaleX != 0 ? t.ScaleX : 1;
    m_view.ScaleY = t.ScaleY != 0 ? t.ScaleY : 1;
    return true;
}

void DrawingModel::AppendLine(const std::string& text)
{
    // A line appended to a drawing that ran to its end without error runs
    // on its own: drawing line after line costs one line each, not a run
    // of the whole drawing.
    const bool onItsOwn = m_sequenceVersion == m_version && !m_runError && m_prog.Count() > 0 &&
                          m_prog.Procedures.empty() && RunsOnItsOwn(text, *m_table);
    const int line = Edit().AddLine(text);
    if (!onItsOwn || !RunAppendedLine(line)) {
        // Anything unexpected: the whole run, as after any other edit.
        ++m_version;
        Rebuild();
    }
    TDrawCommand added;
    const ElementList& list = Elements();
    for (size_t i = list.size(); i-- > 0 && list[i].LineNo >= line;)
        if (list[i].LineNo == line && list[i].Cmd != CmdNone) {
            added.CopyFrom(list[i]);
            break;
        }
    PushUndo(UndoAdded, line, false, added);
    Notify();
}

// Changes the text only. The caller records the undo before and calls Changed after. A line
// outside the text is ignored.
void DrawingModel::ReplaceLine(int line, const std::string& text)
{
    if (line < 0 || line >= m_prog.Count())
        return;
    Edit().DeleteLine(line);
    Edit().InsertLine(line, text);
}

void DrawingModel::DeleteElement(int element, bool chained)
{
    if (!Editable(element))
        return;
    const int line = LineOf(element);
    // Comes before the deletion, because both the element and its text are gone afterwards.
    PushUndo(UndoDeleted, line, chained, Elements()[static_cast<size_t>(element)], LineText(line));
    Edit().DeleteLine(line);
    Changed();
}

void DrawingModel::ReinsertElement(int line, const TDrawCommand& command, const std::string& text)
{
    // The saved text is preferred, since it brings the line back exactly as it was written. The
    // command is formatted anew only when no text was saved. The clamp puts a line number past the
    // end at the end.
    Edit().InsertLine(std::clamp(line, 0, m_prog.Count()), text.empty() ? FormatCommand(command, *m_table) : text);
    Changed();
}

void DrawingModel::ConvertToLine(int element)
{
    if (!Editable(element))
        return;
    const int line = LineOf(element);
    TDrawCommand c;
    c.CopyFrom(Elements()[static_cast<size_t>(element)]);
    // Records the command while c still holds the old one. The lines below overwrite it.
    PushUndo(UndoChanged, line, false, c, LineText(line));
    c.Cmd = CmdZumPunkt;
    c.ArgKind = ArgKindOf(CmdZumPunkt);
    // Arg1 and Arg2 hold the end point and are kept, while Arg3 and Arg4 are an arc's via point
    // and mean nothing to a line.
    c.Arg3 = c.Arg4 = 0;
    ReplaceLine(line, FormatCommand(c, *m_table));
    Changed();
}

void DrawingModel::SplitLine(int element, PointF at)
{
    if (!Editable(element))
        return;
    const int line = LineOf(element);
    TDrawCommand c;
    c.CopyFrom(Elements()[static_cast<size_t>(element)]);
    c.Cmd = CmdZumPunkt;
    c.ArgKind = ArgKindOf(CmdZumPunkt);
    c.Arg1 = at.X;
    c.Arg2 = at.Y;
    c.Arg3 = c.Arg4 = 0;
    Edit().InsertLine(line, FormatCommand(c, *m_table));
    PushUndo(UndoAdded, line, false, c);
    Changed();
}

bool DrawingModel::MoveArcPoint(int element, int which, PointI pixel)
{
    if (element < 0 || element >= ElementCount())
        return false;
    TDrawCommand& target = m_interp.Elements()[static_cast<size_t>(element)];
    if (target.Cmd != CmdBogen)
        return false;
    TDrawCommand copy;
    copy.CopyFrom(target);
    const PointF p = m_view.PixelToModel(pixel);
    switch (which) {
    case ArcStart: copy.PathStart = p; break;
    case ArcVia:
        copy.Arg3 = p.X;
        copy.Arg4 = p.Y;
        break;
    case ArcEnd:
        copy.Arg1 = p.X;
        copy.Arg2 = p.Y;
        break;
    default: return false;
    }
    copy.BuildOutline(copy.PathStart, m_view);
    if (!ArcDragValid(copy.PathStart, {copy.Arg3, copy.Arg4}, {copy.Arg1, copy.Arg2}))
        return false;
    target.CopyFrom(copy);
    return true;
}

void DrawingModel::PushUndo(int kind, int line, bool chained, const TDrawCommand& element, std::string savedText)
{
    TUndoRec r;
    r.SavedCommand.CopyFrom(element);
    r.UndoKind = kind;
    r.ElementIndex = line;
    r.Chained = chained ? 1 : 0;
    r.SavedText = std::move(savedText);
    m_undo.Push(std::move(r));
    m_redo.clear();  // a new edit: what was undone stays undone
}

void DrawingModel::Undo()
{
    if (m_undo.Empty())
        return;
    RedoStep step{m_prog.Lines, {}};
    bool more = true;
    while (more && !m_undo.Empty()) {
        TUndoRec r = m_undo.Pop();
        step.records.push_back(r);
        more = r.Chained == 1;
        switch (r.UndoKind) {
        case UndoAdded:
            Edit().DeleteLine(r.ElementIndex);
            Changed();
            break;
        case UndoDeleted: ReinsertElement(r.ElementIndex, r.SavedCommand, r.SavedText); break;
        case UndoChanged:
            Edit().DeleteLine(r.ElementIndex);
            ReinsertElement(r.ElementIndex, r.SavedCommand, r.SavedText);
            break;
        case UndoStretched:
            m_inverseStretch = r.SavedCommand.Arg1 != 0 ? 1.0 / r.SavedCommand.Arg1 : 1.0;
            if (callbacks.stretchRequested)
                callbacks.stretchRequested(false);
            break;
        case UndoRewritten:
            Edit().Clear();
            Edit().AddLines(r.SavedLines);
            Changed();
            break;
        default: break;
        }
    }
    m_redo.push_back(std::move(step));
}

void DrawingModel::Redo()
{
    if (m_redo.empty())
        return;
    RedoStep step = std::move(m_redo.back());
    m_redo.pop_back();
    // The program as it stood before the undo, with the records that undo
    // it again on top of the history.
    Edit().Clear();
    Edit().AddLines(step.lines);
    for (auto r = step.records.rbegin(); r != step.records.rend(); ++r)
        m_undo.Push(std::move(*r));
    Changed();
}

bool DrawingModel::DeleteMarked()
{
    std::vector<int> marked;
    for (const MarkedOutline& m : m_marks)
        if (Editable(m.Index))
            marked.push_back(m.Index);
    if (marked.empty())
        return false;
    // From the last, so the indices before stay valid; chained, so that one
    // undo brings them all back.
    std::sort(marked.rbegin(), marked.rend());
    m_marks.clear();
    for (size_t i = 0; i < marked.size(); ++i)
        DeleteElement(marked[i], i > 0);
    return true;
}

void DrawingModel::RecordStretch(double factor)
{
    // The factor travels in Arg1 of an otherwise empty command, where Undo reads it. The line
    // number 0 is not used for this kind.
    TDrawCommand c;
    c.Arg1 = factor;
    PushUndo(UndoStretched, 0, false, c);
}

script::Extents DrawingModel::Extents()
{
    script::Extents e = m_interp.ComputeExtents();
    return e;
}

bool DrawingModel::IsMarked(int element) const
{
    return std::any_of(m_marks.begin(), m_marks.end(), [&](const MarkedOutline& m) { return m.Index == element; });
}

void DrawingModel::Mark(int element)
{
    if (element < 0 || element >= ElementCount() || IsMarked(element))
        return;
    // The mark holds a copy of the outline as it is now, not a reference to the element.
    MarkedOutline copy{Elements()[static_cast<size_t>(element)].Shape, element};
    // Keeps the marks sorted by element: with 2, 5 and 9 marked, 7 goes in before 9. Duplicates
    // were turned away above.
    auto at = std::lower_bound(m_marks.begin(), m_marks.end(), element,
                               [](const MarkedOutline& m, int i) { return m.Index < i; });
    m_marks.insert(at, copy);
}

bool DrawingModel::ToggleMark(int element)
{
    auto it = std::find_if(m_marks.begin(), m_marks.end(), [&](const MarkedOutline& m) { return m.Index == element; });
    if (it != m_marks.end()) {
        m_marks.erase(it);
        return false;
    }
    Mark(element);
    // Mark ignores an element that does not exist, so the answer is asked for and not assumed to
    // be true.
    return IsMarked(element);
}

bool DrawingModel::IsAbsoluteProgram(const std::vector<std::string>& lines, const CommandTable& table)
{
    auto startsWithWord = [](std::string_view line, const std::string& lowerWord) {
        return common::StartsWithIgnoreCase(line, lowerWord) &&
               (line.size() == lowerWord.size() || line[lowerWord.size()] == ' ');
    };
    for (const std::string& raw : lines) {
        std::string_view l(raw);
        while (!l.empty() && l.front() == ' ')
            l.remove_prefix(1);
        if (l.empty() || l.front() == '*')
            continue;
        if (!startsWithWord(l, table.LowerLongWord(CmdZumPunkt)) &&
            !startsWithWord(l, table.LowerShortWord(CmdZumPunkt)) &&
            !startsWithWord(l, table.LowerLongWord(CmdBogen)) && !startsWithWord(l, table.LowerShortWord(CmdBogen)))
            return false;
    }
    return true;
}

DrawingModel::Entry DrawingModel::EnterDrawingMode(const std::vector<std::string>& editorLines,
                                                   const std::function<bool()>& askConvert, const NameWords& words)
{
    Entry e;
    if (!IsAbsoluteProgram(editorLines, *m_table) && !(askConvert && askConvert())) {
        e.outcome = Entry::Declined;
        return e;
    }
    PreparedProgram p = PrepareProgram(editorLines, *m_table, words);
    if (!p.check.ok) {
        e.outcome = Entry::CheckFailed;
        e.check = p.check;
        return e;
    }
    if (p.expandError != ExpandOk) {
        e.outcome = Entry::ExpandFailed;
        e.expandError = p.expandError;
        return e;
    }
    Mode = DisplayMode::Drawing;
    ClearUndo();
    Edit().Clear();
    Edit().AddLines(p.lines);
    m_prog.Origins = p.origins;  // errors name the lines of the editor
    if (script::RunError r = ToAbsolute()) {
        e.outcome = Entry::RunFailed;
        e.runError = r;
    }
    return e;
}

DrawingModel::Entry DrawingModel::Reload(const std::vector<std::string>& editorLines, const NameWords& words)
{
    Entry e;
    PreparedProgram p = PrepareProgram(editorLines, *m_table, words);
    if (!p.ok()) {
        e.outcome = p.check.ok ? Entry::ExpandFailed : Entry::CheckFailed;
        e.check = p.check;
        e.expandError = p.expandError;
        return e;
    }
    // Records of the program before refer to lines that have moved.
    ClearUndo();
    Edit().Clear();
    Edit().AddLines(p.lines);
    m_prog.Origins = p.origins;  // errors name the lines of the editor
    if (Mode == DisplayMode::Drawing) {
        if (script::RunError r = ToAbsolute()) {
            e.outcome = Entry::RunFailed;
            e.runError = r;
        }
    } else {
        Rebuild();
    }
    return e;
}

script::RunError DrawingModel::ToAbsolute()
{
    if (Mode != DisplayMode::Drawing)
        return {};
    const std::vector<std::string> before = m_prog.Lines;
    script::RunError e = m_interp.ToAbsolute(Edit());
    if (e) {
        // A run that cannot end leaves the program as it was.
        Edit().Clear();
        Edit().AddLines(before);
        Rebuild();
        return e;
    }
    // Undo records name lines of the program before; after a wholesale
    // rewrite they would hit the wrong lines.
    if (m_prog.Lines != before)
        ClearUndo();
    // The editor receives these very lines: its line numbers are theirs.
    m_prog.Origins.clear();
    Changed();
    return {};
}

bool DrawingModel::MergeCollinearLines()
{
    std::vector<std::string> merged = drawing::MergeCollinearLines(m_prog.Lines, *m_table);
    if (merged == m_prog.Lines)
        return false;
    // One step undoes the whole merge, so the records beneath it find the
    // lines they name again.
    TUndoRec r;
    r.UndoKind = UndoRewritten;
    r.SavedLines = m_prog.Lines;
    m_undo.Push(std::move(r));
    m_redo.clear();
    Edit().Clear();
    Edit().AddLines(merged);
    Rebuild();
    return true;
}

bool DrawingModel::ChooseEntries()
{
    if (!IsAbsoluteProgram(m_prog.Lines, *m_table) && ToAbsolute())
        return false;
    const std::vector<script::ContourElement> path = machine::PathOfProgram(m_prog.Lines, *m_table);
    const std::vector<script::ContourElement> chosen = script::ChooseEntries(path);
    const auto same = [](const script::ContourElement& a, const script::ContourElement& b) {
        return a.arc == b.arc && a.from == b.from && a.to == b.to && (!a.arc || a.via == b.via);
    };
    if (path.empty() || std::equal(path.begin(), path.end(), chosen.begin(), chosen.end(), same))
        return false;
    TUndoRec r;
    r.UndoKind = UndoRewritten;
    r.SavedLines = m_prog.Lines;
    m_undo.Push(std::move(r));
    Edit().Clear();
    Edit().AddLines(machine::ProgramOfPath(chosen, *m_table));
    Changed();
    return true;
}

double DrawingModel::PrepareForCut()
{
    // A program of absolute commands only would merely be written again,
    // and the conversion puts a blank line after a leading comment each
    // time: the program would grow and the history be lost at every cut.
    if (!IsAbsoluteProgram(m_prog.Lines, *m_table))
        ToAbsolute();
    MergeCollinearLines();
    Notify();
    // The rebuild comes after the notification, so the elements match the text when the caller
    // goes on.
    Rebuild();
    return machine::Settings().CutSpeed;
}

DrawingModel::Typed DrawingModel::TypeCommand(std::string text, const NameWords& words)
{
    Typed t;
    // Comes first, so that the text checked is the text stored.
    text = common::DecimalPoint(text);
    script::LineCheck c = CheckLine(text, *m_table, words);
    if (!c.ok) {
        t.message = c.message;
        t.errPos = c.errPos;
        t.errLen = c.errLen;
        return t;
    }
    // The expansion serves only as a test. The line is added as typed, with its loops, and no undo
    // record is made for it.
    LineExpansion x = ExpandLineLoops(text, *m_table);
    if (!x.ok) {
        t.loopFailed = true;
        t.message = x.message;
        // A failed loop sends a notification, while a failed check above returns without one. The
        // program is unchanged in both cases.
        Notify();
        return t;
    }
    t.ok = true;
    t.message = TextId::LineOk;
    Edit().AddLine(text);
    Changed();
    return t;
}

// Returns the line that is last after the deletion, or an empty text when none is left. The
// deletion is not recorded for Undo.
std::string DrawingModel::DeleteLastLine()
{
    std::string shown;
    if (m_prog.Count() > 0) {
        Edit().DeleteLine(m_prog.Count() - 1);
        Rebuild();
        if (m_prog.Count() > 0)
            shown = m_prog.Lines.back();
        else
            m_interp.ResetTurtle();
    }
    Notify();
    return shown;
}

// To be called before the first Step: the turtle and the program's reading position go back to the
// start together, or commands would run from the wrong place.
void DrawingModel::StartStepping()
{
    m_interp.ResetTurtle();
    m_prog.Reset();
}

bool DrawingModel::Step(std::string* text) { return m_interp.StepProgram(m_prog, text); }

}  // namespace ruma::drawing
