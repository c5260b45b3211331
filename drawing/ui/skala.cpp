/*
 * Draws a ruler at the edge of the drawing area, horizontal or vertical. A repaint takes the tick
 * list, skips ticks well outside the widget, places the numbers and adds a blue line where the
 * pointer callback reports a pixel. The list is built anew when the view or the machine size
 * differs from the last time. The view is held by reference, so it must outlive the ruler.
 */
#include "skala.h"

#include "machine/settings.h"

#include <QFontMetrics>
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
    const machine::TSettings& s = machine::Settings();
    const int extent = m_orientation == Qt::Horizontal ? s.MachineWidth : s.MachineHeight;
    // Whatever else the ticks come to depend on must join this key, or the ruler goes on showing
    // old ones.
    const std::array<double, 5> key{v.ZoomScale, double(v.ScrollX), double(v.ScrollY), double(v.Height),
                                    double(extent)};
    if (m_key != key || m_ticks.empty()) {
        m_key = key;
        m_ticks = m_orientation == Qt::Horizontal ? RulerTicksX(v, extent) : RulerTicksY(v, extent);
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
    const QFontMetrics fm(f);
    const script::PointI at = pointer ? pointer() : script::PointI{-1, -1};
    if (m_orientation == Qt::Horizontal) {
        p.drawLine(0, 0, width(), 0);
        for (const RulerTick& t : Ticks()) {
            if (t.pos < -40 || t.pos > width() + 40)
                continue;
            p.drawLine(t.pos, 0, t.pos, t.length);
            // A negative label marks a tick without a number.
            if (t.label < 0)
                continue;
            const QString text = QString::number(t.label);
            if (const auto x = LabelStart(t.pos, fm.horizontalAdvance(text), width()))
                p.drawText(*x, 8 + 9, text);
        }
        if (at.X >= 0) {
            p.setPen(QPen(Qt::blue, 1));
            const int x = m_view.SnapPixelX(at.X);
            p.drawLine(x, 0, x, height());
        }
    } else {
        const int r = width() - 1;
        p.drawLine(r, 0, r, height());
        for (const RulerTick& t : Ticks()) {
            if (t.pos < -40 || t.pos > height() + 40)
                continue;
            p.drawLine(r - t.length, t.pos, r, t.pos);
            if (t.label < 0)
                continue;
            // Below the tick as a rule, above it at the bottom end; numbers
            // wider than the ruler get a smaller font.
            const QString text = QString::number(t.label);
            QFont lf = f;
            // With a width of 20, 18 pixels are free: a number 24 pixels wide gets size 9 * 18 /
            // 24 = 6, one 20 wide gets 8. The size stays at 6 or above.
            if (fm.horizontalAdvance(text) > width() - 2)
                lf.setPixelSize(std::max(6, 9 * (width() - 2) / std::max(fm.horizontalAdvance(text), 1)));
            p.setFont(lf);
            if (const auto y = LabelStart(t.pos - 1, fm.ascent(), height()))
                p.drawText(1, *y + fm.ascent(), text);
            // Back to the normal font, since a smaller one was meant for this number alone.
            p.setFont(f);
        }
        if (at.Y >= 0) {
            p.setPen(QPen(Qt::blue, 1));
            const int y = m_view.SnapPixelY(at.Y);
            p.drawLine(0, y, width(), y);
        }
    }
}

}  // namespace ruma::drawing
