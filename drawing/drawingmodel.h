// The drawing window's model without the window: the drawing program, its
// element list and turtle, the mark list, the undo history and every edit
// the tools, the script exchange and the transform dialogs make.
//
// The program text is the model; the element list is derived from it by a
// run and rebuilt after every change, so hit tests between changes read it
// without running anything.
#pragma once
#include "drawing/drawingview.h"
#include "drawing/undolist.h"
#include "script/interpreter.h"
#include "script/parser.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ruma::drawing {

enum class DisplayMode { View, Direct, Drawing };

// What the main window is told, in place of the window messages of the
// former program. Called synchronously on the caller's thread.
struct DrawingCallbacks {
    std::function<void()> programChanged;               // 1203: the editor copies the drawing program
    std::function<void(bool dialog)> stretchRequested;  // 1209: dialog, or by InverseStretchFactor()
    std::function<void()> moveRequested;                // 1210
    std::function<void()> userDataRequested;            // 1215
};

// Straight-line check: refused, accepted, or accepted while the following
// line then has zero length and is to be deleted.
enum LineCheck : int { LineRefused = -1, LineAccepted = 1, LineFollowingCollapses = 2 };

// A marked element's outline as it was when marked, and which element it is.
struct MarkedOutline : script::TCanvasLine {
    std::int32_t Index = 0;
};

// Which point of an arc MoveArcPoint moves.
enum ArcPoint : int { ArcStart = 1, ArcVia = 2, ArcEnd = 3 };

class DrawingModel {
public:
    static constexpr double kMaxArcLength = script::kMaxArcLength;      // mm, a new arc
    static constexpr double kMaxDraggedRadius = script::kMaxArcRadius;  // mm, an arc being dragged

    explicit DrawingModel(script::CommandTable& table = script::Vocabulary());

    DrawingCallbacks callbacks;
    DisplayMode Mode = DisplayMode::View;

    DrawingView& View() { return m_view; }
    const DrawingView& View() const { return m_view; }
    const script::CommandTable& Table() const { return *m_table; }

    // Programs.
    const std::vector<std::string>& Lines() const { return m_prog.Lines; }
    // Whoever takes the program to change it makes the next rebuild run it.
    script::TProg& DrawingProgram() { return Edit(); }
    // Replaces the program as it stands (view and direct mode) and rebuilds.
    void Load(const std::vector<std::string>& lines);
    // "New": no program, no elements, turtle reset; the history stays.
    void Clear();
    void SetTemplate(const std::vector<std::string>& lines);
    const script::TProg* TemplateProgram() const { return m_template.get(); }

    // The element list of the last run.
    void Rebuild();
    const script::ElementList& Elements() const { return m_interp.Elements(); }
    int ElementCount() const { return static_cast<int>(Elements().size()); }
    script::RunError LastRunError() const { return m_runError; }
    const script::TurtleState& Turtle() const { return m_interp.Turtle(); }
    // Where the drawing ends: the turtle after the run.
    script::PointF EndPoint() const { return Turtle().Position; }
    void ResetTurtle() { m_interp.ResetTurtle(); }

    // Element index to program line: -1 when the element stands for no line
    // of its own (the empty element after the last line).
    int LineOf(int element) const;
    // The element is the only command of its line, so editing the line edits
    // just this element.
    bool Editable(int element) const;
    // The next element that draws (line or arc), skipping comment and blank
    // lines between; -1 when the element is the last one.
    int NextPathElement(int element) const;
    bool IsPathElement(int element) const;

    // Checks of Part "validity". Points are compared as the numbers that
    // would be written, so 12.3004 and 12.3 are the same point.
    bool SamePoint(script::PointF a, script::PointF b) const;
    // A straight line from start to end; following: the element after the
    // edited one, or -1 (no following-line test).
    int CheckStraightLine(script::PointF start, script::PointF end, int following = -1) const;
    // A new arc from start through via to end.
    bool CheckNewArc(script::PointF start, script::PointF end, script::PointF via) const;
    // An arc while it is dragged.
    static bool ArcDragValid(script::PointF start, script::PointF via, script::PointF end);

    // Edits. Indices are element indices unless they say "line".
    void AppendLine(const std::string& text);
    void AppendArc(const std::string& text) { AppendLine(text); }
    void ReplaceLine(int line, const std::string& text);
    void DeleteElement(int element, bool chained = false);
    void ReinsertElement(int line, const script::TDrawCommand& command, const std::string& text = {});
    void ConvertToLine(int element);
    void SplitLine(int element, script::PointF at);
    // Reshapes the element list's copy of an arc (not the program) while it
    // is dragged; false when the arc would not be valid there.
    bool MoveArcPoint(int element, int which, script::PointI pixel);
    // The element list's copy, for a tool that reshapes it while dragging.
    script::TDrawCommand& ElementForDrag(int element) { return m_interp.Elements()[static_cast<size_t>(element)]; }

    // Undo.
    void PushUndo(int kind, int line, bool chained, const script::TDrawCommand& element, std::string savedText = {});
    void Undo();
    // Takes back the last undo step, as long as no new edit came after it.
    void Redo();
    void ClearUndo()
    {
        m_undo.Clear();
        m_redo.clear();
    }
    const TUndoList& UndoHistory() const { return m_undo; }
    bool UndoEnabled() const { return !m_undo.Empty(); }
    bool RedoEnabled() const { return !m_redo.empty(); }
    // A stretch done by the main window, to be undone by the inverse factor.
    void RecordStretch(double factor);
    double InverseStretchFactor() const { return m_inverseStretch; }

    // Measures of the element list as it stands.
    script::Extents Extents();
    double TotalLength() const { return m_interp.TotalLength(); }

    // The mark list: one outline copy per marked element.
    const std::vector<MarkedOutline>& MarkList() const { return m_marks; }
    bool IsMarked(int element) const;
    // Adds or removes the mark; true when it was added.
    bool ToggleMark(int element);
    void Mark(int element);
    void ClearMarks() { m_marks.clear(); }
    // Deletes every marked element as one undo step; false when none is.
    bool DeleteMarked();

    // Exchange with the script editor.
    // Every non-empty, non-comment line starts with the ZumPunkt or Bogen word.
    static bool IsAbsoluteProgram(const std::vector<std::string>& lines, const script::CommandTable& table);
    struct Entry {
        enum Outcome { Entered, Declined, CheckFailed, ExpandFailed, RunFailed } outcome = Entered;
        script::ProgramCheck check;
        int expandError = 0;
        script::RunError runError;
    };
    // The main window's draw command: asks (when the program is not absolute
    // yet) whether to convert, prepares the editor lines, switches to drawing
    // mode, clears the history and converts to absolute commands.
    Entry EnterDrawingMode(const std::vector<std::string>& editorLines, const std::function<bool()>& askConvert,
                           const script::NameWords& words = {});
    // Reload after the main window changed the program (stretch, move).
    Entry Reload(const std::vector<std::string>& editorLines, const script::NameWords& words = {});
    // Rewrites into absolute commands in drawing mode; else only the point
    // marks go off (ShowPoints is the tools' business, so nothing here).
    script::RunError ToAbsolute();
    // Joins exactly collinear consecutive lines; true when the program changed.
    bool MergeCollinearLines();
    // "Einstieg wählen": each contour reached by a channel or lead is
    // entered at its best corner (script::ChooseEntries), in absolute
    // commands; undone in one step. True when the program changed.
    bool ChooseEntries();
    // Before a cut: absolute, merged, editor told, element list current.
    // Returns the cutting speed of the settings.
    double PrepareForCut();
    std::string ShowElementText(const script::TDrawCommand& c) const { return script::FormatCommand(c, *m_table); }

    // Menu requests the main window answers.
    void RequestStretch()
    {
        if (callbacks.stretchRequested)
            callbacks.stretchRequested(true);
    }
    void RequestMove()
    {
        if (callbacks.moveRequested)
            callbacks.moveRequested();
    }
    void RequestUserData()
    {
        if (callbacks.userDataRequested)
            callbacks.userDataRequested();
    }
    void Notify()
    {
        if (callbacks.programChanged)
            callbacks.programChanged();
    }

    // Direct mode: a typed command line.
    struct Typed {
        bool ok = false;
        TextId message = TextId::None;  // translation text: the check error, the loop error, or 381
        int errPos = 0, errLen = 0;
        bool loopFailed = false;  // shown in a message dialog, not the pad
    };
    Typed TypeCommand(std::string text, const script::NameWords& words = {});
    // Deletes the last line; returns what the edit field shows afterwards.
    std::string DeleteLastLine();
    // View mode, step by step: the run starts over, then each Step runs up
    // to and including the next moving command; false at the end.
    void StartStepping();
    bool Step(std::string* text = nullptr);
    void SetObserver(script::TurtleObserver* o) { m_interp.SetObserver(o); }

private:
    void Changed();  // rebuild and tell the main window
    script::TProg& Edit()
    {
        ++m_version;
        return m_prog;
    }
    void Remember();
    void Replay();
    // Runs only the line just appended, on from the end of the last run;
    // false (and the element list then to be rebuilt) when it cannot.
    bool RunAppendedLine(int line);
    std::string LineText(int line) const;

    script::CommandTable* m_table;
    DrawingView m_view;
    script::Interpreter m_interp;
    script::TProg m_prog;
    std::unique_ptr<script::TProg> m_template;
    script::RunError m_runError;
    // The commands the last run fetched, without what executing them added,
    // for the text of version m_sequenceVersion.
    std::vector<script::TDrawCommand> m_sequence;
    unsigned long long m_version = 1, m_sequenceVersion = 0;
    std::vector<std::int32_t> m_commandsOnLine;  // per program line, commands (Cmd != 0) that ran from it
    std::vector<MarkedOutline> m_marks;          // ordered by Index
    TUndoList m_undo;
    // One entry per undo step taken: the program before it and its records.
    struct RedoStep {
        std::vector<std::string> lines;
        std::vector<TUndoRec> records;  // in the order they were taken off
    };
    std::vector<RedoStep> m_redo;
    double m_inverseStretch = 1;
};

}  // namespace ruma::drawing
