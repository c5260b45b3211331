/*
 * Draws a short text into a ruled row of square cells. setText stores a changed text and asks for
 * a repaint, and paintEvent then draws grid and characters afresh.
 */
#include "mathline.h"

#include "common/translations.h"

#include <QPainter>

namespace ruma::drawing {

namespace {
constexpr int kCell = 16;
}

TMathLine::TMathLine(QWidget* parent, int cells) : QWidget(parent), m_cells(cells)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TMathLine::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

// The extra pixel holds the closing border line: 4 cells need 65 by 17 pixels.
QSize TMathLine::sizeHint() const { return {m_cells * kCell + 1, kCell + 1}; }

void TMathLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(170, 200, 230));
    for (int i = 0; i <= m_cells; ++i)
        p.drawLine(i * kCell, 0, i * kCell, kCell);
    p.drawLine(0, 0, m_cells * kCell, 0);
    p.drawLine(0, kCell, m_cells * kCell, kCell);
    QFont f = font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    int cell = 0;
    // The decimal mark of the window language sits on the border before the next cell.
    const QString mark =
        common::TranslationsLanguage() == QLatin1String("de") ? QStringLiteral(",") : QStringLiteral(".");
    for (QChar c : m_text) {
        // A mark uses up no cell: in "000,0" it is centred on x = 48, and the last 0 goes into
        // cell 3.
        if (c == ',' || c == '.') {
            p.drawText(QRect(cell * kCell - 4, 2, 8, kCell), Qt::AlignCenter, mark);
            continue;
        }
        // Checked after the mark, so one behind the last cell is still drawn; further characters
        // are cut off.
        if (cell >= m_cells)
            break;
        p.drawText(QRect(cell * kCell, 0, kCell, kCell), Qt::AlignCenter, QString(c));
        ++cell;
    }
}

}  // namespace ruma::drawing
