/*
 * Builds a new arc over two presses and releases, with m_stage carrying the progress between
 * events. The first press takes the drawing's end as the start, and its release fixes the end
 * point. After that each move shifts the via point, and the second release fixes it. The program
 * changes only in that second release, and only if CheckNewArc accepts the arc.
 */
#include "arctool.h"

#include "script/geometry.h"

namespace ruma::drawing {

using namespace ruma::script;

void ArcTool::SetPreview()
{
    m_ctx.overlay.Clear();
    TCanvasLine a;
    a.Kind = ShapeArc;
    a.Valid = 1;
    a.P1 = m_bandStart;
    a.P2 = m_bandEnd;
    if (m_stage == 1) {
        // The half circle over the chord.
        a.CX = (m_bandStart.X + m_bandEnd.X) / 2;
        a.CY = (m_bandStart.Y + m_bandEnd.Y) / 2;
        a.Dir = 1;
        // Half the chord, turned by a quarter turn and added to the centre, gives a point on the
        // half circle. For a chord from (0,0) to (100,0) the centre is (50,0) and P3 becomes
        // (50,50), as far from the centre as both ends.
        a.P3 = {a.CX - (m_bandEnd.Y - m_bandStart.Y) / 2, a.CY + (m_bandEnd.X - m_bandStart.X) / 2};
    } else {
        a.P3 = m_via;
        PointF c = CircleCentre({double(m_bandStart.X), double(m_bandStart.Y)}, {double(m_via.X), double(m_via.Y)},
                                {double(m_bandEnd.X), double(m_bandEnd.Y)});
        a.CX = RoundClamped(c.X);
        a.CY = RoundClamped(c.Y);
        a.Dir = TurnsClockwise(m_bandStart, m_via, m_bandEnd) ? -1 : 1;
    }
    m_ctx.overlay.bands.push_back(a);
}

void ArcTool::Press(const PointerEvent& e)
{
    // The press of the second round falls through here on purpose: in stage 2 the release does the
    // work, and restarting would lose the chosen end point.
    if (m_stage != 0)
        return;
    m_ctx.started = true;
    m_stage = 1;
    m_ctx.anchor = m_ctx.TurtlePixel();
    m_bandStart = m_ctx.anchor;
    m_bandEnd = e.pos;
    m_ctx.StartRun(Id());
    SetPreview();
    m_ctx.RefreshPanel(e.pos);
}

void ArcTool::Move(const PointerEvent& e)
{
    const DrawingView& v = m_ctx.model.View();
    if (m_stage == 1 && e.buttonDown) {
        m_bandEnd = v.SnapPixel(e.pos);
        SetPreview();
    } else if (m_stage == 2) {
        m_via = v.SnapPixel(e.pos);
        SetPreview();
        m_ctx.editText = m_ctx.ArcText(v.PixelToModel(m_bandEnd), v.PixelToModel(m_via));
    }
}

void ArcTool::Release(const PointerEvent& e)
{
    DrawingModel& model = m_ctx.model;
    const DrawingView& v = model.View();
    if (m_stage == 1) {
        m_bandEnd = v.SnapPixel(e.pos);
        m_ctx.lastPoint = m_bandEnd;
        // Until the first move of stage 2 the via point coincides with the end point.
        m_via = m_bandEnd;
        m_stage = 2;
        m_ctx.running = false;
        return;
    }
    if (m_stage != 2)
        return;
    m_via = v.SnapPixel(e.pos);
    m_ctx.overlay.Clear();
    // The stage is reset before the check, so a refused arc is dropped too and the next press
    // starts afresh.
    m_stage = 0;
    const PointF end = v.PixelToModel(m_bandEnd), via = v.PixelToModel(m_via);
    const std::string text = m_ctx.ArcText(end, via);
    // The start is read from the model again instead of from m_bandStart, so edits made between
    // the two stages count.
    if (model.CheckNewArc(model.EndPoint(), end, via)) {
        m_ctx.editText = text;
        model.AppendArc(text);
        m_ctx.editFocus = true;
    } else {
        model.Notify();
    }
    m_ctx.RefreshPanel(e.pos);
}

void ArcTool::FillPanel(PointI /*pointer*/)
{
    if (m_stage == 0)
        return;
    const DrawingView& v = m_ctx.model.View();
    const PointF s = v.PixelToModel(m_bandStart), e = v.PixelToModel(m_bandEnd);
    // In stage 1 the values follow from the half circle: a chord of length 80 gives radius 40 and
    // a sweep of 180.
    const Measure m = m_stage == 2 ? ArcMeasure(s, v.PixelToModel(m_via), e) : Measure{Distance(s, e) / 2, 180};
    constexpr TextId D = CoordinatePanel::kDashes;
    m_ctx.SetPanel(PanelArc, kLabelRadius, kLabelDirection, D, D, m, {});
}

}  // namespace ruma::drawing
