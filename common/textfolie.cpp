/*
 * Paints the stored lines one below the other. The setters store a value and ask for a repaint,
 * and paintEvent works out the whole layout anew from those values.
 */
#include "textfolie.h"

#include <QPainter>

namespace ruma::common {

TTextfolie::TTextfolie(QWidget* parent) : QWidget(parent) {}

void TTextfolie::setLines(const QStringList& lines)
{
    m_lines = lines;
    update();
}

void TTextfolie::setLineHeight(int px)
{
    m_lineHeight = px;
    update();
}

void TTextfolie::setMargins(int left, int top)
{
    m_left = left;
    m_top = top;
    update();
}

void TTextfolie::setAlignment(Qt::Alignment a)
{
    m_align = a;
    update();
}

void TTextfolie::setWordWrap(bool on)
{
    m_wrap = on;
    update();
}

void TTextfolie::setHighlightedLine(int index)
{
    m_highlight = index;
    update();
}

void TTextfolie::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    int y = m_top;
    // The left margin is kept free on the right side too.
    const int width = this->width() - 2 * m_left;
    for (int i = 0; i < m_lines.size(); ++i) {
        int flags = int(m_align) | Qt::AlignVCenter | (m_wrap ? Qt::TextWordWrap : 0);
        int h = m_lineHeight;
        if (m_wrap) {
            // The height of 10000 only gives wrapped text room to grow. With a line height of 18,
            // a text needing 40 gets a row of 40, a shorter one stays at 18.
            QRect need = p.boundingRect(QRect(m_left, y, width, 10000), flags, m_lines[i]);
            h = std::max(m_lineHeight, need.height());
        }
        QRect r(m_left, y, width, h);
        // The pen is set in both branches because the painter keeps it from the row before.
        if (i == m_highlight) {
            p.fillRect(r, palette().highlight());
            p.setPen(palette().highlightedText().color());
        } else {
            p.setPen(palette().windowText().color());
        }
        p.drawText(r, flags, m_lines[i]);
        y += h;
    }
}

}  // namespace ruma::common
