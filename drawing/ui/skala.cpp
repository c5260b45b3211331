/*
 * Paints a ruler along one edge of the drawing area from the view it refers to, which must outlive
 * the widget. paintEvent takes its ticks from Ticks, which computes them again when zoom, scroll
 * position or height differ from the last call. The pointer line is worked out anew at each paint.
 */
#include "skala.h"

#include <QPainter>

namespace ruma::drawing {

TSkala::TSkala(Qt::Orientation orientation, const DrawingView& view, QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_view(view)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(20);
    else
        setFixedWidth(20);
}

const std::vector<RulerTick>& TSkala::Ticks()
{
    const DrawingView& v = m_view;
    const std::array<double, 4> key{v.ZoomScale, double(v.ScrollX), double(v.ScrollY), double(v.Height)};
    // The key starts as zeros, so the empty list also forces a computation; an empty result is not
    // reused.
    if (m_key != key || m_ticks.empty()) {
        m_key = key;
        m_ticks = m_orientation == Qt::Horizontal ? RulerTicksX(v) : RulerTicksY(v);
    }
    return m_ticks;
}

void TSkala::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(QPen(Qt::black, 1));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(9);
    p.setFont(f);
    // Without a callback the position is negative and no blue line is drawn.
    const script::PointI at = pointer ? pointer() : script::PointI{-1, -1};
    if (m_orientation == Qt::Horizontal) {
        p.drawLine(0, 0, width(), 0);
        for (const RulerTick& t : Ticks()) {
            // The margin keeps labels that reach into view: a tick at -10 is outside, but its
            // label starts at -7.
            if (t.pos < -40 || t.pos > width() + 40)
                continue;
            p.drawLine(t.pos, 0, t.pos, t.length);
            if (t.label >= 0)
                p.drawText(t.pos + 3, 8 + 9, QString::number(t.label));
        }
        if (at.X >= 0) {
            p.setPen(QPen(Qt::blue, 1));
            const int x = m_view.SnapPixelX(at.X);
            p.drawLine(x, 0, x, height());
        }
    } else {
        // The vertical ruler's baseline is its right edge, so ticks grow leftwards from here.
        const int r = width() - 1;
        p.drawLine(r, 0, r, height());
        for (const RulerTick& t : Ticks()) {
            if (t.pos < -40 || t.pos > height() + 40)
                continue;
            p.drawLine(r - t.length, t.pos, r, t.pos);
            if (t.label >= 0)
                p.drawText(1, t.pos + 2 + 9, QString::number(t.label));
        }
        if (at.Y >= 0) {
            p.setPen(QPen(Qt::blue, 1));
            const int y = m_view.SnapPixelY(at.Y);
            p.drawLine(0, y, width(), y);
        }
    }
}

}  // namespace ruma::drawing
