/*
 * Turns pointer events into drawing edits: Handle adjusts each event and passes it to the press,
 * move and release code of the selected tool. A gesture lives in shared state (m_running,
 * m_runningTool, m_arcStage, the grabbed indices and the saved element) while m_overlay shows it
 * as rubber bands in pixels. Moves change just the overlay, the panel and, for drag and bend, the
 * element list's copies. The program text is written at the end of a gesture, after the model's
 * validity checks, and a refused drag or bend rebuilds the list. The panel is refreshed from the
 * same state, so it must be updated after the bands.
 */
#include "drawingtools.h"

#include "script/geometry.h"

#include <cmath>

namespace ruma::drawing {

using namespace ruma::script;

namespace {

constexpr TextId kLabelLength = TextId::PanelLength;
constexpr TextId kLabelDirection = TextId::PanelAngle;
constexpr TextId kLabelRadius = TextId::PanelRadius;
constexpr TextId kLabelDy = TextId::PanelDy;
constexpr TextId kLabelDx = TextId::PanelDx;

double Hundredths(double v) { return std::round(v * 100) / 100; }

// Both command kinds keep their end point in Arg1 and Arg2. Arg3 and Arg4 are a via point just for
// CmdBogen, so ask for ViaOf after checking Cmd.
PointF EndOf(const TDrawCommand& c) { return {c.Arg1, c.Arg2}; }
PointF ViaOf(const TDrawCommand& c) { return {c.Arg3, c.Arg4}; }

}  // namespace

DrawingTools::DrawingTools(DrawingModel& model) : m_model(model) { ResetPointer(); }

// Switching tools does not end a gesture: m_running and m_runningTool stay as the press left them.
// That is why the move and release code compares m_runningTool before it touches the bands.
void DrawingTools::SelectTool(int tool)
{
    m_tool = tool;
    RefreshPanel(m_pointer);
}

PointI DrawingTools::TurtlePixel() const { return m_model.View().ModelToPixel(m_model.EndPoint()); }

void DrawingTools::Cancel()
{
    // Must be worked out before m_running is cleared, or the reshaped copies would stay in the
    // element list.
    const bool reshaped = m_running && (m_runningTool == ToolDrag || m_runningTool == ToolBend);
    m_running = false;
    m_arcStage = 0;
    m_overlay.Clear();
    m_deleteSel = -1;
    // A drag or bend reshapes the element list's copies; the program still
    // holds the element as it was.
    if (reshaped)
        m_model.Rebuild();
    RefreshPanel(m_pointer);
}

void DrawingTools::ResetPointer()
{
    m_pointer = {0, 0};
    m_lastPoint = m_model.View().ModelToPixel({0, 0});
}

void DrawingTools::AfterRepaint()
{
    // The panel's Dx and Dy count from m_lastPoint. The end of the drawing may lie at another
    // pixel after a repaint, so the point is taken afresh from the turtle.
    m_lastPoint = TurtlePixel();
    RefreshPanel(m_pointer);
}

// Every line a tool writes has the text form of its command, as the
// conversion to absolute commands writes it: the numbers keep the precision
// they were snapped to, and a later conversion leaves the line as it is.
std::string DrawingTools::PointText(PointF p) const
{
    TDrawCommand c;
    c.Cmd = CmdZumPunkt;
    c.Arg1 = p.X;
    c.Arg2 = p.Y;
    return m_model.ShowElementText(c);
}

std::string DrawingTools::ArcText(PointF end, PointF via) const
{
    TDrawCommand c;
    c.Cmd = CmdBogen;
    c.Arg1 = end.X;
    c.Arg2 = end.Y;
    c.Arg3 = via.X;
    c.Arg4 = via.Y;
    return m_model.ShowElementText(c);
}

PointF DrawingTools::ReleasedPoint(PointI p) const
{
    // Released points are cut to hundredths before they are checked or written, so the check sees
    // the same numbers as the program line.
    PointF m = m_model.View().PixelToModel(p);
    return {Hundredths(m.X), Hundredths(m.Y)};
}

TCanvasLine DrawingTools::LineBand(PointI from, PointI to) const
{
    TCanvasLine l;
    // Kind 2 is a straight outline and 17 an arc; the hit tests below tell them apart by these
    // numbers.
    l.Kind = 2;
    l.Valid = 1;
    l.P1 = from;
    l.P2 = to;
    return l;
}

// ---------------------------------------------------------------- events

void DrawingTools::Handle(PointerEvent e)
{
    if (e.type == PointerEvent::DoubleClick) {
        // The first click of the pair has done its work; the release that
        // follows belongs to the double click.
        m_ignoreRelease = true;
        return;
    }
    // Shift keeps the pointer horizontal, vertical or diagonal from where
    // the main rubber band starts; the mark tool reads Shift as "range".
    if (e.shift && m_tool != ToolMark)
        e.pos = SnapDirection(m_tool == ToolLine ? TurtlePixel() : m_anchor, e.pos);
    // Moves and releases can come from outside the window, so they are held at the left and bottom
    // edges: (-5, 30) becomes (0, 30). A press is passed on unchanged.
    if (e.type != PointerEvent::Press) {
        if (e.pos.X < 0)
            e.pos.X = 0;
        if (e.pos.Y > m_model.View().Height)
            e.pos.Y = m_model.View().Height;
    }
    switch (e.type) {
    case PointerEvent::Press:
        m_editFocus = false;
        Press(e);
        break;
    case PointerEvent::Move:
        Move(e);
        break;
    case PointerEvent::Release:
        // The return comes before m_editFocus is reset, so a focus request made by the first click
        // survives the double click.
        if (m_ignoreRelease) {
            m_ignoreRelease = false;
            return;
        }
        m_editFocus = false;
        Release(e);
        break;
    default:
        break;
    }
}

void DrawingTools::Press(const PointerEvent& e)
{
    switch (m_tool) {
    case ToolLine: LinePress(e.pos); break;
    case ToolArc: ArcPress(e.pos); break;
    case ToolDrag: DragPress(e.pos); break;
    case ToolDelete: DeletePress(e.pos); break;
    case ToolBend: BendPress(e.pos); break;
    case ToolMark: MarkPress(e); break;
    default: break;
    }
}

void DrawingTools::Move(const PointerEvent& e)
{
    m_pointer = e.pos;
    switch (m_tool) {
    case ToolLine: LineMove(e.pos); break;
    case ToolArc: ArcMove(e.pos, e.buttonDown); break;
    case ToolDrag: DragMove(e.pos); break;
    case ToolBend: BendMove(e.pos); break;
    default: break;
    }
    // m_started is set by the first press of the line or arc tool. Until then the panel keeps
    // showing the end of the drawing and ignores pointer moves.
    if (m_started)
        RefreshPanel(e.pos);
}

void DrawingTools::Release(const PointerEvent& e)
{
    m_pointer = e.pos;
    switch (m_tool) {
    case ToolLine: LineRelease(e.pos); break;
    case ToolArc: ArcRelease(e.pos); break;
    case ToolDrag: DragRelease(e.pos); break;
    case ToolDelete: DeleteRelease(e.pos); break;
    case ToolBend: BendRelease(e.pos); break;
    default: break;
    }
}

// ---------------------------------------------------------------- hit tests

DrawingTools::PointHit DrawingTools::HitPoint(PointI p) const
{
    // The first match in list order wins, and within one element the end point goes before the via
    // point. Start points are not tested, because a start is normally the end of the element
    // before. In the result, kind 3 means the end point and kind 2 an arc's via point; the drag
    // and delete tools branch on these values. PointSize is inclusive: with 4, a point 4 pixels
    // away still hits.
    const int size = m_model.View().PointSize;
    const ElementList& list = m_model.Elements();
    for (size_t i = 0; i < list.size(); ++i) {
        const TCanvasLine& s = list[i].Shape;
        if (s.Kind != 2 && s.Kind != 17)
            continue;  // no outline: nothing to grab (comments, the element after the last line)
        if (PixelDistance(s.P2, p) <= size)
            return {static_cast<int>(i), 3, s.P2};
        if (s.Kind == 17 && PixelDistance(s.P3, p) <= size)
            return {static_cast<int>(i), 2, s.P3};
    }
    return {};
}

int DrawingTools::HitBody(PointI p) const
{
    // Where elements cross, the one with the lowest index is returned. Callers that also care
    // about end points ask HitPoint first.
    const ElementList& list = m_model.Elements();
    for (size_t i = 0; i < list.size(); ++i) {
        const TCanvasLine& s = list[i].Shape;
        if (s.Kind == 2 && OnSegment(s.P1, p, s.P2))
            return static_cast<int>(i);
        if (s.Kind == 17 && OnArc(p, s.P1, s.P3, {s.CX, s.CY}, s.P2))
            return static_cast<int>(i);
    }
    return -1;
}

// ---------------------------------------------------------------- line tool

void DrawingTools::LinePress(PointI p)
{
    m_started = true;
    // The band starts where the drawing ends, not where the button went down, because an appended
    // line continues from the turtle.
    m_anchor = TurtlePixel();
    m_bandStart = m_anchor;
    m_bandEnd = p;
    m_overlay.Clear();
    m_overlay.bands.push_back(LineBand(m_bandStart, m_bandEnd));
    m_running = true;
    m_runningTool = m_tool;
    RefreshPanel(p);
}

void DrawingTools::LineMove(PointI p)
{
    // Ignores moves without a press, and moves that belong to a gesture another tool began.
    if (!m_running || m_runningTool != ToolLine)
        return;
    m_bandEnd = m_model.View().SnapPixel(p);
    m_overlay.Clear();
    m_overlay.bands.push_back(LineBand(m_bandStart, m_bandEnd));
    PointF m = m_model.View().PixelToModel(p);
    // With an effective snap of 0 the text shown during the move has whole numbers, such as 12 for
    // 12.34. LineRelease works out its own text in hundredths.
    if (m_model.View().EffectiveSnap() == 0)
        m = {std::round(m.X), std::round(m.Y)};
    m_editText = PointText(m);
}

void DrawingTools::LineRelease(PointI p)
{
    m_running = false;
    m_lastPoint = p;
    m_overlay.Clear();
    const PointF end = ReleasedPoint(p);
    const std::string text = PointText(end);
    // Checked against where the drawing really ends, whatever the last
    // program line is.
    if (m_model.CheckStraightLine(m_model.EndPoint(), end) == LineAccepted) {
        m_editText = text;
        m_model.AppendLine(text);
        m_editFocus = true;
    } else {
        // Nothing was appended here, but the main window is still told, so the editor copies the
        // unchanged program again.
        m_model.Notify();
    }
    RefreshPanel(p);
}

// ---------------------------------------------------------------- arc tool

void DrawingTools::SetArcPreview()
{
    m_overlay.Clear();
    TCanvasLine a;
    a.Kind = 17;
    a.Valid = 1;
    a.P1 = m_bandStart;
    a.P2 = m_bandEnd;
    if (m_arcStage == 1) {
        // The half circle over the chord.
        a.CX = (m_bandStart.X + m_bandEnd.X) / 2;
        a.CY = (m_bandStart.Y + m_bandEnd.Y) / 2;
        a.Dir = 1;
        // The third point is the centre moved by half the chord turned through a right angle. For
        // a chord from (0,0) to (10,0) the centre is (5,0) and the point (5,5), which lies on the
        // circle of radius 5.
        a.P3 = {a.CX - (m_bandEnd.Y - m_bandStart.Y) / 2, a.CY + (m_bandEnd.X - m_bandStart.X) / 2};
    } else {
        a.P3 = m_via;
        // The circle is computed in doubles from the pixel points. Nearly collinear points put its
        // centre very far away, so it goes back to pixels through RoundClamped and not through a
        // plain cast.
        PointF c = CircleCentre({double(m_bandStart.X), double(m_bandStart.Y)}, {double(m_via.X), double(m_via.Y)},
                                {double(m_bandEnd.X), double(m_bandEnd.Y)});
        a.CX = RoundClamped(c.X);
        a.CY = RoundClamped(c.Y);
        a.Dir = TurnsClockwise(m_bandStart, m_via, m_bandEnd) ? -1 : 1;
    }
    m_overlay.bands.push_back(a);
}

// An arc takes two clicks. The first press and drag set the chord (stage 1), its release moves to
// stage 2, free moves then bend the arc, and the second release writes it. The second press
// arrives in stage 2 and is ignored here, so the chord survives it.
void DrawingTools::ArcPress(PointI p)
{
    if (m_arcStage != 0)
        return;
    m_started = true;
    m_arcStage = 1;
    m_anchor = TurtlePixel();
    m_bandStart = m_anchor;
    m_bandEnd = p;
    m_running = true;
    m_runningTool = m_tool;
    SetArcPreview();
    RefreshPanel(p);
}

void DrawingTools::ArcMove(PointI p, bool buttonDown)
{
    // The chord follows the pointer just while the button is held; the via point in stage 2
    // follows it with or without a button.
    if (m_arcStage == 1 && buttonDown) {
        m_bandEnd = m_model.View().SnapPixel(p);
        SetArcPreview();
    } else if (m_arcStage == 2) {
        m_via = m_model.View().SnapPixel(p);
        SetArcPreview();
        const DrawingView& v = m_model.View();
        m_editText = ArcText(v.PixelToModel(m_bandEnd), v.PixelToModel(m_via));
    }
}

void DrawingTools::ArcRelease(PointI p)
{
    if (m_arcStage == 1) {
        m_bandEnd = m_model.View().SnapPixel(p);
        m_lastPoint = m_bandEnd;
        // Until the next move the via point equals the end, so a panel refresh in stage 2 does not
        // read the via point of an earlier arc.
        m_via = m_bandEnd;
        m_arcStage = 2;
        // From here on m_arcStage alone carries the gesture; m_running covers just the part with
        // the button down.
        m_running = false;
        return;
    }
    if (m_arcStage != 2)
        return;
    m_via = m_model.View().SnapPixel(p);
    m_overlay.Clear();
    m_arcStage = 0;
    const DrawingView& v = m_model.View();
    // Both points come from snapped pixels, the end from the first release and the via point from
    // this one, so the arc written is the one last previewed.
    const PointF end = v.PixelToModel(m_bandEnd), via = v.PixelToModel(m_via);
    const std::string text = ArcText(end, via);
    if (m_model.CheckNewArc(m_model.EndPoint(), end, via)) {
        m_editText = text;
        m_model.AppendArc(text);
        m_editFocus = true;
    } else {
        m_model.Notify();
    }
    RefreshPanel(p);
}

// ---------------------------------------------------------------- drag tool

void DrawingTools::DragPress(PointI p)
{
    // A press on an end or via point grabs that point. A press on the body of a straight line
    // first splits the line there and then drags the new vertex; the body of an arc cannot be
    // grabbed.
    PointHit hit = HitPoint(p);
    // Releasing rewrites the whole program line, which would also change other commands that share
    // it.
    if (hit.element >= 0 && !m_model.Editable(hit.element))
        return;
    if (hit.element < 0) {
        const int body = HitBody(p);
        if (body < 0 || !m_model.Editable(body) || m_model.Elements()[size_t(body)].Shape.Kind != 2)
            return;
        // The new vertex must lie inside the line, or one half has no length.
        const TDrawCommand& line = m_model.Elements()[size_t(body)];
        const PointF at = ReleasedPoint(p);
        if (m_model.SamePoint(at, line.PathStart) || m_model.SamePoint(at, EndOf(line)))
            return;
        // The reference "line" points into the element list, which the split may rebuild, so it
        // must not be read after this call.
        m_model.SplitLine(body, at);
        // After the split the first half keeps the index "body" and ends at the new vertex, so the
        // drag goes on as an ordinary end point drag.
        hit = {body, 3, m_model.View().ModelToPixel(at)};
    }
    m_dragIndex = hit.element;
    m_hitKind = hit.kind;
    // The copy must be taken before the first MoveArcPoint below, since that reshapes the list's
    // element. The release computes from this copy and the undo record stores it.
    m_saved.CopyFrom(m_model.Elements()[size_t(m_dragIndex)]);
    m_savedText = m_model.Lines()[size_t(m_model.LineOf(m_dragIndex))];
    // Moving an end point also moves the start of the next drawn element. A via point concerns its
    // own arc alone, so there is no neighbour then.
    m_nextIndex = hit.kind == 3 ? m_model.NextPathElement(m_dragIndex) : -1;
    m_anchor = m_saved.Shape.P1;
    m_running = true;
    m_runningTool = m_tool;
    m_band1 = m_saved.Shape;
    if (hit.kind == 3) {
        if (m_saved.Cmd == CmdBogen && m_model.MoveArcPoint(m_dragIndex, ArcEnd, hit.at))
            m_band1 = m_model.Elements()[size_t(m_dragIndex)].Shape;
        // Set even when the arc refused the move, so the band still meets the square under the
        // pointer.
        m_band1.P2 = hit.at;
        if (m_nextIndex >= 0) {
            const TDrawCommand& next = m_model.Elements()[size_t(m_nextIndex)];
            m_band2 = next.Shape;
            if (next.Cmd == CmdBogen && m_model.MoveArcPoint(m_nextIndex, ArcStart, hit.at))
                m_band2 = m_model.Elements()[size_t(m_nextIndex)].Shape;
            m_band2.P1 = hit.at;
        }
    } else {
        m_model.MoveArcPoint(m_dragIndex, ArcVia, hit.at);
        m_band1 = m_model.Elements()[size_t(m_dragIndex)].Shape;
    }
    m_overlay.Clear();
    m_overlay.square = true;
    m_overlay.squareAt = hit.at;
    m_overlay.bands.push_back(m_band1);
    if (m_nextIndex >= 0)
        m_overlay.bands.push_back(m_band2);
    DragPanel();
}

bool DrawingTools::Dragging(int tool) const
{
    // The flag survives tool changes; the press that set it names the tool,
    // and the elements it grabbed must still be there.
    if (!m_running || m_runningTool != tool)
        return false;
    // An m_nextIndex of -1, meaning no neighbour, passes this test.
    const int n = m_model.ElementCount();
    return m_dragIndex >= 0 && m_dragIndex < n && m_nextIndex < n;
}

void DrawingTools::DragMove(PointI p)
{
    if (!Dragging(ToolDrag))
        return;
    const PointI sp = m_model.View().SnapPixel(p);
    m_overlay.squareAt = sp;
    if (m_hitKind == 3) {
        const bool arcI = m_saved.Cmd == CmdBogen;
        const bool arcNext = m_nextIndex >= 0 && m_model.Elements()[size_t(m_nextIndex)].Cmd == CmdBogen;
        bool ok = true;
        if (arcI)
            ok = m_model.MoveArcPoint(m_dragIndex, ArcEnd, sp) && ok;
        // The call stands left of "&& ok" on purpose: the next arc must be moved even when the
        // first one has just refused.
        if (arcNext)
            ok = m_model.MoveArcPoint(m_nextIndex, ArcStart, sp) && ok;
        // If either arc refuses the position, both bands keep their last valid shape and stay
        // joined, while the square goes on following the pointer.
        if (ok) {
            if (arcI)
                m_band1 = m_model.Elements()[size_t(m_dragIndex)].Shape;
            m_band1.P2 = sp;
            if (m_nextIndex >= 0) {
                if (arcNext)
                    m_band2 = m_model.Elements()[size_t(m_nextIndex)].Shape;
                m_band2.P1 = sp;
            }
        }
    } else if (m_model.MoveArcPoint(m_dragIndex, ArcVia, sp)) {
        m_band1 = m_model.Elements()[size_t(m_dragIndex)].Shape;
    }
    m_overlay.bands.clear();
    m_overlay.bands.push_back(m_band1);
    if (m_nextIndex >= 0 && m_hitKind == 3)
        m_overlay.bands.push_back(m_band2);
    DragPanel();
}

// Decides from the saved element and the release point, not from the reshaped copies, whether the
// result is a line or an arc. It then checks the result, records the undo and rewrites the line.
void DrawingTools::DragRelease(PointI p)
{
    if (!Dragging(ToolDrag)) {
        // The grabbed elements are gone, so this drag is over. A gesture started by another tool
        // is left running.
        if (m_runningTool == ToolDrag)
            m_running = false;
        return;
    }
    m_running = false;
    m_overlay.Clear();
    const int i = m_dragIndex;
    const int line = m_model.LineOf(i);
    const PointF P = ReleasedPoint(p);
    const PointF start = m_saved.PathStart, end = EndOf(m_saved), via = ViaOf(m_saved);
    const bool arc = m_saved.Cmd == CmdBogen;
    bool straight = true;
    PointF lineEnd = P;
    PointF arcEnd = end, arcVia = via;
    if (m_hitKind == 3 && arc) {
        // If the joint landed on the next arc's via point, that arc would start at its own via
        // point. In that case the dragged arc becomes a straight line to its old end and the joint
        // stays put.
        bool nextViaDiffers = true;
        if (m_nextIndex >= 0) {
            const TDrawCommand& n = m_model.Elements()[size_t(m_nextIndex)];
            nextViaDiffers = n.Cmd != CmdBogen || !m_model.SamePoint(P, ViaOf(n));
        }
        // Example: an arc from (0,0) via (5,5) to (10,0) whose end is dropped on (5,5) becomes the
        // straight line from (0,0) to (10,0).
        if (m_model.SamePoint(P, via)) {
            lineEnd = end;  // the arc collapses into a line
        } else if (nextViaDiffers) {
            straight = false;
            arcEnd = P;
        } else {
            lineEnd = end;
        }
    } else if (m_hitKind == 2) {
        // A via point dropped on either end of its arc no longer defines a circle, so both cases
        // give a straight line; elsewhere it becomes the new via point.
        if (m_model.SamePoint(P, end)) {
            lineEnd = P;
        } else if (!m_model.SamePoint(P, start)) {
            straight = false;
            arcVia = P;
        } else {
            lineEnd = end;
        }
    }
    std::string text;
    int result;
    if (straight) {
        text = PointText(lineEnd);
        result = m_model.CheckStraightLine(start, lineEnd, m_nextIndex);
    } else {
        TDrawCommand c;
        c.CopyFrom(m_saved);
        c.Arg1 = arcEnd.X;
        c.Arg2 = arcEnd.Y;
        c.Arg3 = arcVia.X;
        c.Arg4 = arcVia.Y;
        text = m_model.ShowElementText(c);
        // An invalid arc gives 0 and not LineRefused: 0 abandons the drag, while LineRefused means
        // zero length and deletes the element.
        result = m_model.CheckNewArc(start, arcEnd, arcVia) ? LineAccepted : 0;
    }
    if (result == 0 || line < 0) {
        m_model.Rebuild();  // drop the reshaped copies of the drag
        return;
    }
    // Recorded before the program changes and not chained, so it opens a new undo step that the
    // deletions below can chain onto.
    m_model.PushUndo(UndoChanged, line, false, m_saved, m_savedText);
    if (result == LineRefused) {
        // Zero length: the dragged element goes; one undo step brings back
        // the whole drag.
        m_model.Rebuild();
        m_model.DeleteElement(i, true);
        return;
    }
    m_editText = text;
    m_model.ReplaceLine(line, text);
    // NextPathElement below reads the element list, so the list has to match the rewritten line
    // first.
    m_model.Rebuild();
    // Example: the joint at (10,0) between lines ending at (10,0) and (20,0) is dropped on (20,0).
    // The second line then has no length and is deleted within the same undo step.
    if (result == LineFollowingCollapses)
        m_model.DeleteElement(m_model.NextPathElement(i), true);
    else
        m_model.Notify();
}

void DrawingTools::DragPanel()
{
    if (m_dragIndex < 0)
        return;
    RefreshPanel(m_overlay.squareAt);
}

// ---------------------------------------------------------------- delete tool

void DrawingTools::DeleteRelease(PointI p)
{
    // Deleting takes two clicks: this release selects and highlights, and the next press on the
    // same element deletes. For an end point the following element is highlighted too, because its
    // start will change.
    m_overlay.Clear();
    const PointHit hit = HitPoint(p);
    if (hit.element < 0 || !m_model.Editable(hit.element)) {
        m_deleteSel = -1;
        return;
    }
    m_overlay.square = true;
    m_overlay.squareAt = hit.at;
    m_overlay.highlights.push_back(m_model.Elements()[size_t(hit.element)].Shape);
    if (hit.kind == 3) {
        const int next = m_model.NextPathElement(hit.element);
        if (next >= 0)
            m_overlay.highlights.push_back(m_model.Elements()[size_t(next)].Shape);
    }
    m_deleteSel = hit.element;
    m_deleteKind = hit.kind;
}

void DrawingTools::DeletePress(PointI p)
{
    if (m_deleteSel < 0)
        return;
    m_overlay.Clear();
    const PointHit hit = HitPoint(p);
    // A press on something else deletes nothing; the release that follows makes the new selection.
    if (hit.element != m_deleteSel)
        return;
    const int i = m_deleteSel;
    // Cleared before the edits, because they can shift the indices and the selection would then
    // name another element.
    m_deleteSel = -1;
    if (hit.kind == 3) {
        const int next = m_model.NextPathElement(i);
        bool straightened = false;
        if (next >= 0 && m_model.Editable(next)) {
            // Straightened before the deletion, while "next" is still a valid index. Its start
            // moves back to the start of the deleted element.
            m_model.ConvertToLine(next);
            straightened = true;
        }
        // Chained only onto the straightening, never onto an older edit.
        m_model.DeleteElement(i, straightened);
    } else {
        // Removing a via point keeps the element and turns the arc into a straight line.
        m_model.ConvertToLine(i);
    }
}

// ---------------------------------------------------------------- bend tool

void DrawingTools::BendPress(PointI p)
{
    const int i = HitBody(p);
    if (i < 0 || !m_model.Editable(i))
        return;
    m_dragIndex = i;
    m_saved.CopyFrom(m_model.Elements()[size_t(i)]);
    m_savedText = m_model.Lines()[size_t(m_model.LineOf(i))];
    TDrawCommand& e = m_model.ElementForDrag(i);
    // Only the list's copy becomes an arc; the program keeps its line until the release. Command,
    // argument kind, outline kind and via point must all describe an arc before MoveArcPoint works
    // on it.
    e.Cmd = CmdBogen;
    e.ArgKind = ArgKindOf(CmdBogen);
    e.Shape.Kind = 17;
    const PointF via = m_model.View().PixelToModel(p);
    e.Arg3 = via.X;
    e.Arg4 = via.Y;
    // The press lies on the element itself, where an arc may be refused, so the result is not
    // tested; later moves give the shape.
    m_model.MoveArcPoint(i, ArcVia, p);
    m_band1 = e.Shape;
    m_overlay.Clear();
    m_overlay.square = true;
    m_overlay.squareAt = p;
    m_overlay.bands.push_back(m_band1);
    m_anchor = m_saved.Shape.P1;
    // A bend acts like the drag of a via point: one element, no neighbour, one set of measures in
    // the panel.
    m_hitKind = 2;
    m_nextIndex = -1;
    m_running = true;
    m_runningTool = m_tool;
}

void DrawingTools::BendMove(PointI p)
{
    if (!Dragging(ToolBend))
        return;
    const PointI sp = m_model.View().SnapPixel(p);
    m_overlay.squareAt = sp;
    // At a refused position the band keeps its last valid shape.
    if (m_model.MoveArcPoint(m_dragIndex, ArcVia, sp))
        m_band1 = m_model.Elements()[size_t(m_dragIndex)].Shape;
    m_overlay.bands.assign(1, m_band1);
    RefreshPanel(sp);
}

void DrawingTools::BendRelease(PointI p)
{
    if (!Dragging(ToolBend)) {
        if (m_runningTool == ToolBend)
            m_running = false;
        return;
    }
    m_running = false;
    m_overlay.Clear();
    const int i = m_dragIndex;
    const int line = m_model.LineOf(i);
    const PointF via = m_model.View().PixelToModel(p);
    // Released on the line itself (or on an end) the "arc" would have an
    // endless radius: the line stays as it was.
    if (line < 0 || !m_model.CheckNewArc(m_saved.PathStart, EndOf(m_saved), via)) {
        m_model.Rebuild();
        return;
    }
    TDrawCommand arc;
    // The copy must be taken before the rebuild below, which replaces the reshaped element with
    // the one from the program.
    arc.CopyFrom(m_model.Elements()[size_t(i)]);
    m_model.PushUndo(UndoChanged, line, false, m_saved, m_savedText);
    // Chained onto the record before it, so the dragged arc and the original line belong to one
    // undo step.
    m_model.PushUndo(UndoChanged, line, true, arc, m_model.ShowElementText(arc));
    arc.Arg3 = via.X;
    arc.Arg4 = via.Y;
    m_editText = m_model.ShowElementText(arc);
    m_model.ReplaceLine(line, m_editText);
    m_model.Rebuild();
    m_model.Notify();
}

// ---------------------------------------------------------------- mark tool

void DrawingTools::MarkPress(const PointerEvent& e)
{
    // A plain click starts a new selection, so it clears the marks even when it hits nothing.
    if (!e.ctrl && !e.shift)
        m_model.ClearMarks();
    int i = HitPoint(e.pos).element;
    if (i < 0)
        i = HitBody(e.pos);
    if (i < 0)
        return;
    if (e.ctrl || e.shift) {
        const bool added = m_model.ToggleMark(i);
        // Shift fills the gap between the last marked element and this one. With 2 marked last and
        // 6 clicked, 3, 4 and 5 are marked if they draw. Neighbours have no gap, and removing a
        // mark fills nothing.
        if (added && e.shift && m_lastMarked >= 0 && std::abs(m_lastMarked - i) > 1) {
            const int lo = std::min(m_lastMarked, i), hi = std::max(m_lastMarked, i);
            for (int j = lo + 1; j < hi; ++j)
                if (m_model.IsPathElement(j))
                    m_model.Mark(j);
        }
        // Removing a mark with Ctrl keeps the old start for the next range; Shift moves the start
        // in either case.
        if (added || e.shift)
            m_lastMarked = i;
        return;
    }
    m_model.Mark(i);
    m_lastMarked = i;
    const TDrawCommand& c = m_model.Elements()[size_t(i)];
    // The number is the element index, which can differ from the program line.
    m_editText = std::to_string(i) + ":  " + m_model.ShowElementText(c);
    PanelForElement(i, c.Cmd == CmdBogen ? PanelMarkedArc : PanelMarkedLine);
}

// ---------------------------------------------------------------- panel

namespace {

// One half of the panel: a is a length or radius, b a direction or an arc's sweep.
struct Measure {
    double a = 0, b = 0;
};

Measure LineMeasure(PointF s, PointF e) { return {PanelLineLength(s, e), DirectionOf(s, e)}; }

Measure ArcMeasure(PointF s, PointF via, PointF e)
{
    ArcInfo a = ArcThroughPoints(s, via, e);
    // Points without a finite circle show as zeros instead of a huge radius.
    if (a.radius >= kInfinite)
        return {0, 0};
    return {PanelArcRadius(s, a.centre), a.sweep};
}

}  // namespace

// Fills the relative fields from the stored element; the pointer position in x and y stays as it
// was.
void DrawingTools::PanelForElement(int element, int state)
{
    const TDrawCommand& c = m_model.Elements()[size_t(element)];
    const bool arc = c.Cmd == CmdBogen;
    Measure m = arc ? ArcMeasure(c.PathStart, ViaOf(c), EndOf(c)) : LineMeasure(c.PathStart, EndOf(c));
    m_panel.state = state;
    m_panel.labels[0] = arc ? kLabelRadius : kLabelLength;
    m_panel.labels[1] = kLabelDirection;
    m_panel.labels[2] = m_panel.labels[3] = CoordinatePanel::kDashes;
    m_panel.rel1x = PanelNumber(m.a);
    m_panel.rel1y = PanelNumber(m.b);
    m_panel.rel2x = m_panel.rel2y = PanelNumber(0);
}

// The position is updated on each call. Labels and relative values change just while a gesture
// runs, so otherwise they keep their last contents, such as those of a marked element.
void DrawingTools::RefreshPanel(PointI pointer)
{
    const DrawingView& v = m_model.View();
    const PointF at = m_started ? v.PixelToModel(pointer) : m_model.EndPoint();
    m_panel.x = PanelNumber(at.X);
    m_panel.y = PanelNumber(at.Y);
    auto set = [&](int state, TextId l1, TextId l2, TextId l3, TextId l4, Measure m1, Measure m2) {
        m_panel.state = state;
        m_panel.labels[0] = l1;
        m_panel.labels[1] = l2;
        m_panel.labels[2] = l3;
        m_panel.labels[3] = l4;
        m_panel.rel1x = PanelNumber(m1.a);
        m_panel.rel1y = PanelNumber(m1.b);
        m_panel.rel2x = PanelNumber(m2.a);
        m_panel.rel2y = PanelNumber(m2.b);
    };
    constexpr TextId D = CoordinatePanel::kDashes;
    if (m_tool == ToolLine && m_running && m_runningTool == ToolLine) {
        const PointF s = v.PixelToModel(m_bandStart), e = v.PixelToModel(m_bandEnd);
        // Length and direction follow the snapped band, while Dx and Dy run from the last released
        // point to the pointer.
        const PointF last = v.PixelToModel(m_lastPoint), p = v.PixelToModel(pointer);
        set(PanelLine, kLabelLength, kLabelDirection, kLabelDx, kLabelDy, LineMeasure(s, e), {p.X - last.X, p.Y - last.Y});
    } else if (m_tool == ToolArc && m_arcStage > 0) {
        const PointF s = v.PixelToModel(m_bandStart), e = v.PixelToModel(m_bandEnd);
        // In stage 1 the preview is a half circle, so the radius is half the chord and the sweep
        // 180: a chord of 10 shows 5 and 180.
        Measure m = m_arcStage == 2 ? ArcMeasure(s, v.PixelToModel(m_via), e) : Measure{Distance(s, e) / 2, 180};
        set(PanelArc, kLabelRadius, kLabelDirection, D, D, m, {});
    } else if ((m_tool == ToolDrag || m_tool == ToolBend) && Dragging(m_tool)) {
        const TDrawCommand& c = m_model.Elements()[size_t(m_dragIndex)];
        const bool arcI = c.Cmd == CmdBogen;
        const PointF p = v.PixelToModel(pointer);
        // An arc's list copy is reshaped during the drag and can be measured directly. A straight
        // line's copy is not, so its end is taken from the pointer.
        Measure mi = arcI ? ArcMeasure(c.PathStart, ViaOf(c), EndOf(c)) : LineMeasure(c.PathStart, p);
        if (m_hitKind != 3 || m_nextIndex < 0) {
            if (arcI)
                set(PanelArc, kLabelRadius, kLabelDirection, D, D, mi, {});
            else
                set(PanelLine, kLabelLength, kLabelDirection, D, D, mi, {});
            return;
        }
        const TDrawCommand& n = m_model.Elements()[size_t(m_nextIndex)];
        const bool arcN = n.Cmd == CmdBogen;
        // For the same reason a straight neighbour is measured from the pointer to its end. Its
        // angle is 0 because no label shows it.
        Measure mn = arcN ? ArcMeasure(n.PathStart, ViaOf(n), EndOf(n)) : Measure{PanelLineLength(p, EndOf(n)), 0};
        // Two straight lines show the angle at their joint in place of the first line's direction.
        if (!arcI && !arcN)
            set(PanelLineLine, kLabelLength, kLabelDirection, kLabelLength, D,
                {mi.a, PanelJointAngle(c.PathStart, p, EndOf(n))}, mn);
        else if (!arcI)
            set(PanelLineArc, kLabelLength, D, kLabelRadius, kLabelDirection, {mi.a, 0}, mn);
        else if (!arcN)
            set(PanelArcLine, kLabelRadius, kLabelDirection, kLabelLength, D, mi, mn);
        else
            set(PanelArcArc, kLabelRadius, kLabelDirection, kLabelRadius, kLabelDirection, mi, mn);
    }
}

}  // namespace ruma::drawing
