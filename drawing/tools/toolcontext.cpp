/*
 * Provides what the tools share: hit tests, rounding, command texts, the line band and the panel.
 * Hit tests compare pixels with the shapes in the element list, while texts and measures use model
 * coordinates. RefreshPanel writes the position and then lets the active tool add its measures,
 * for which the tools call SetPanel.
 */
#include "toolcontext.h"

#include "script/geometry.h"

#include <cmath>

namespace ruma::drawing {

using namespace ruma::script;

// Unless a tool overrides this, Shift works from the anchor that the latest press left in the
// context.
std::optional<PointI> Tool::ShiftOrigin() const { return m_ctx.anchor; }

Measure LineMeasure(PointF s, PointF e) { return {PanelLineLength(s, e), DirectionOf(s, e)}; }

Measure ArcMeasure(PointF s, PointF via, PointF e)
{
    ArcInfo a = ArcThroughPoints(s, via, e);
    // Points on or nearly on a straight line have no usable radius, so the panel gets zeros.
    if (a.radius >= kInfinite)
        return {0, 0};
    return {PanelArcRadius(s, a.centre), a.sweep};
}

PointHit ToolContext::HitPoint(PointI p) const
{
    const int size = model.View().PointSize;
    const ElementList& list = model.Elements();
    // The first match in list order wins, so of two points at the same place the earlier element's
    // is returned. Start points are not tested; a joint is found as the end of the element before
    // it.
    for (size_t i = 0; i < list.size(); ++i) {
        const TCanvasLine& s = list[i].Shape;
        if (s.Kind != ShapeLine && s.Kind != ShapeArc)
            continue;  // no outline: nothing to grab (comments, the element after the last line)
        // The limit is inclusive: with a PointSize of 4, a distance of 4 still hits.
        if (PixelDistance(s.P2, p) <= size)
            return {static_cast<int>(i), HitKind::End, s.P2};
        if (s.Kind == ShapeArc && PixelDistance(s.P3, p) <= size)
            return {static_cast<int>(i), HitKind::Via, s.P3};
    }
    return {};
}

// Returns the first line or arc whose outline passes under the pixel, or -1 if there is none, so
// callers must test the result before using it as an index.
int ToolContext::HitBody(PointI p) const
{
    const ElementList& list = model.Elements();
    for (size_t i = 0; i < list.size(); ++i) {
        const TCanvasLine& s = list[i].Shape;
        if (s.Kind == ShapeLine && OnSegment(s.P1, p, s.P2))
            return static_cast<int>(i);
        if (s.Kind == ShapeArc && OnArc(p, s.P1, s.P3, {s.CX, s.CY}, s.P2))
            return static_cast<int>(i);
    }
    return -1;
}

PointF ToolContext::ReleasedPoint(PointI p) const
{
    PointF m = model.View().PixelToModel(p);
    // Rounds to hundredths: 12.346 becomes 1234.6, then 1235, and finally 12.35.
    return {std::round(m.X * 100) / 100, std::round(m.Y * 100) / 100};
}

// Every line a tool writes has the text form of its command, as the
// conversion to absolute commands writes it: the numbers keep the precision
// they were snapped to, and a later conversion leaves the line as it is.
std::string ToolContext::PointText(PointF p) const
{
    TDrawCommand c;
    c.Cmd = CmdZumPunkt;
    c.Arg1 = p.X;
    c.Arg2 = p.Y;
    return model.ShowElementText(c);
}

std::string ToolContext::ArcText(PointF end, PointF via) const
{
    TDrawCommand c;
    c.Cmd = CmdBogen;
    // The end point goes into the first two arguments and the via point into the last two, the
    // order in which the drag tool fills them as well.
    c.Arg1 = end.X;
    c.Arg2 = end.Y;
    c.Arg3 = via.X;
    c.Arg4 = via.Y;
    return model.ShowElementText(c);
}

TCanvasLine ToolContext::LineBand(PointI from, PointI to)
{
    TCanvasLine l;
    l.Kind = ShapeLine;
    l.Valid = 1;
    l.P1 = from;
    l.P2 = to;
    return l;
}

void ToolContext::RefreshPanel(PointI at)
{
    // Until a line or arc press sets started, the panel shows the drawing's end instead of the
    // pointer.
    const PointF p = started ? model.View().PixelToModel(at) : model.EndPoint();
    panel.x = PanelNumber(p.X);
    panel.y = PanelNumber(p.Y);
    if (active)
        active->FillPanel(at);
}

void ToolContext::SetPanel(int state, TextId l1, TextId l2, TextId l3, TextId l4, Measure m1, Measure m2)
{
    panel.state = state;
    panel.labels[0] = l1;
    panel.labels[1] = l2;
    panel.labels[2] = l3;
    panel.labels[3] = l4;
    // The first measure belongs to the first two labels and the second to the last two. Callers
    // with a single measure pass dashes and an empty second one.
    panel.rel1x = PanelNumber(m1.a);
    panel.rel1y = PanelNumber(m1.b);
    panel.rel2x = PanelNumber(m2.a);
    panel.rel2y = PanelNumber(m2.b);
}

}  // namespace ruma::drawing
