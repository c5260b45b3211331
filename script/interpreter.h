// Runs a program as a turtle and rewrites programs by running them.
#pragma once
#include "script/bulkallocator.h"
#include "script/drawcommand.h"
#include "script/prog.h"

#include <functional>
#include <vector>

namespace ruma::script {

// What a run shows. The drawing window is one observer, tests record; with
// no observer nothing is drawn. Called on the thread that runs the program.
class TurtleObserver {
public:
    virtual ~TurtleObserver() = default;
    // A straight move; absolute moves ("zumpunkt") carry their outline in c.
    virtual void MoveDrawn(const TDrawCommand& c, PointF from, PointF to) = 0;
    // An arc around centre from one point to another; dir 1 left, -1 right.
    virtual void ArcDrawn(const TDrawCommand& c, PointF centre, double radius, PointF from, PointF to, int dir) = 0;
    virtual void PointMarked(PointF p) = 0;
    virtual void CoordinatesChanged(PointF position, double heading) = 0;
};

struct TurtleState {
    PointF Position;
    double Heading = 0;
    double ScaleX = 1;
    double ScaleY = 1;
    PointF LastStep;   // offset of the last "vorwärts"/"rückwärts" before scaling
    PointF Reference;  // survives runs
    PointF ArcMiddle;  // middle of the last turtle arc, after scaling
};

// The elements of one run in execution order.
using ElementList = std::vector<TDrawCommand, BulkAllocator<TDrawCommand>>;

inline constexpr long long kMaxElements = static_cast<long long>(kMaxElementBytes / sizeof(TDrawCommand));

struct Extents {
    double MaxX = 0;
    double MaxY = 0;
};

class Interpreter {
public:
    explicit Interpreter(const ViewTransform& view = DefaultView(), const CommandTable& table = Vocabulary());

    void SetObserver(TurtleObserver* observer) { m_observer = observer; }
    const ViewTransform& View() const { return *m_view; }
    TurtleState& Turtle() { return m_turtle; }
    const TurtleState& Turtle() const { return m_turtle; }
    ElementList& Elements()
    {
        m_listAsRun = false;  // the caller may change elements
        return m_elements;
    }
    const ElementList& Elements() const { return m_elements; }

    void ResetTurtle();
    // One turtle step; with show the move is reported to the observer.
    void Execute(TDrawCommand& c, bool show);

    // Runs the whole program into the element list. afterEach (optional)
    // sees each element right after it ran, with the turtle as it left it.
    // Errors of runs and rewrites name lines through prog.OriginOf.
    RunError RunSilently(TProg& prog, const std::function<void(const TDrawCommand&)>& afterEach = {});
    // Runs with drawing up to and including the next moving command; false
    // once the program is at its end. lastText receives the command's text.
    bool StepProgram(TProg& prog, std::string* lastText = nullptr);

    // Rewrites prog with consecutive like commands merged (flattened: loops
    // and calls are followed).
    RunError MergeRun(TProg& prog);
    // Rewrites prog into "zumpunkt" and "bogen" commands only.
    // keepPauses: "anhalten" stays in its place, for controllers that pause
    // where the program says so.
    RunError ToAbsolute(TProg& prog, bool keepPauses = false);

    // Of the element list as it stands (run the program first).
    Extents ComputeExtents();
    double TotalLength() const;

private:
    // Runs the fetches of the whole program without building anything:
    // how many elements a run makes, or the error that stops it (then also
    // TextId::TooManyElements beyond prog.MaxElements). prog is reset after.
    RunError CountRun(TProg& prog, long long& elements) const;
    // The run error for a turtle that is no longer at a finite place.
    RunError CheckFinite(const TDrawCommand& c, const TProg& prog) const;
    void SetHeading(double h);
    void Move(TDrawCommand& c, PointF to, bool show);

    const ViewTransform* m_view;
    const CommandTable* m_table;
    TurtleObserver* m_observer = nullptr;
    TurtleState m_turtle;
    ElementList m_elements;
    // The list is as the last complete run left it (no one had it to change
    // since), with the turtle's state before and after that run; its
    // extents can then be read from the elements' end points.
    bool m_listAsRun = false;
    PointF m_referenceBeforeRun;
    TurtleState m_turtleAfterRun;
};

}  // namespace ruma::script
