#include "heftseite.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

namespace ruma::common {

namespace {

constexpr int kMargin = 34;  // the red margin line, from the left edge

// Fills each line with words until the next would exceed width. A single word wider than that
// stays whole on its own line. An empty paragraph still yields one empty line, so blank lines keep
// their row.
QStringList Wrap(const QString& paragraph, const QFontMetrics& fm, int width)
{
    QStringList out;
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width) {
            out << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    out << line;
    return out;
}

}  // namespace

THeftSeite::THeftSeite(QWidget* parent) : QWidget(parent) { setAutoFillBackground(false); }

void THeftSeite::setText(const QString& text) { setLines(text.split(QRegularExpression(QStringLiteral("\r\n|\n")))); }

void THeftSeite::setLines(const QStringList& paragraphs)
{
    m_paragraphs = paragraphs;
    // Text ending in a line break splits into a last empty paragraph, which is dropped here.
    while (!m_paragraphs.isEmpty() && m_paragraphs.back().isEmpty())
        m_paragraphs.removeLast();
    update();
}

void THeftSeite::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void THeftSeite::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 253, 240));
    p.setPen(QColor(160, 160, 160));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const int top = m_lineHeight + 6;
    p.setPen(QColor(170, 200, 235));
    for (int y = top; y < height() - 2; y += m_lineHeight)
        p.drawLine(1, y, width() - 2, y);
    p.setPen(QColor(230, 120, 120));
    p.drawLine(kMargin, 1, kMargin, height() - 2);

    QFontMetrics fm(font());
    // Text starts 6 pixels right of the margin line and ends 6 before the edge: a width of 300
    // leaves 254.
    const int textWidth = width() - kMargin - 12;
    int y = top;
    p.setPen(QColor(20, 30, 90));
    if (!m_title.isEmpty()) {
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(kMargin + 6, y - 5, m_title);
        p.setFont(font());
        y += m_lineHeight;
    }
    for (const QString& para : m_paragraphs) {
        for (const QString& line : Wrap(para, fm, textWidth)) {
            p.drawText(kMargin + 6, y - 5, line);
            y += m_lineHeight;
        }
    }
}

}  // namespace ruma::common
