/*
 * Paints each tool's symbol with QPainter onto a transparent 32 x 32 pixmap, in one set of shapes
 * for both pointer and button icon. ToolCursor asks Draw for the symbol with a crosshair and wraps
 * it in a cursor, while ToolImage asks for it alone and larger. Nothing is cached, so each of
 * these pictures is painted afresh.
 */
#include "toolcursors.h"

#include "drawing/drawingtools.h"

#include <QPainter>
#include <QPainterPath>

namespace ruma::drawing {

namespace {

constexpr int kSize = 32;

// A small crosshair whose centre is the hot spot, so that the point the
// tool takes is where the user looks.
void Cross(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1));
    // The arms stop two pixels short of (8, 8), so the spot being aimed at stays uncovered.
    p.drawLine(0, 8, 6, 8);
    p.drawLine(10, 8, 16, 8);
    p.drawLine(8, 0, 8, 6);
    p.drawLine(8, 10, 8, 16);
}

QPixmap Draw(int tool, bool withCross)
{
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (withCross)
        Cross(p);
    const int o = withCross ? 12 : 4;  // the picture stands beside the crosshair
    // Side of the square the symbol is laid out in: 32 - 12 - 2 = 18 beside the crosshair, 32 - 4
    // - 2 = 26 without it.
    const int s = kSize - o - 2;
    QPen pen(QColor(0, 0, 200), 2);
    p.setPen(pen);
    switch (tool) {
    case ToolLine:
        p.drawLine(o, o + s, o + s, o);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(o - 2, o + s - 2, 4, 4);
        p.drawRect(o + s - 2, o - 2, 4, 4);
        break;
    // Qt counts angles in sixteenths of a degree, so this is the upper half of an ellipse; the box
    // is twice the square's height so that this half fills it.
    case ToolArc: p.drawArc(QRect(o, o, s, s * 2), 0, 180 * 16); break;
    case ToolDrag: {
        QPainterPath a;
        a.moveTo(o, o);
        a.lineTo(o + s * 0.8, o + s * 0.45);
        a.lineTo(o + s * 0.45, o + s * 0.55);
        a.lineTo(o + s * 0.3, o + s * 0.9);
        a.closeSubpath();
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawPath(a);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::red, 1));
        p.drawRect(o + s - 7, o + s - 7, 6, 6);
        break;
    }
    case ToolDelete:
        p.setPen(QPen(Qt::red, 3));
        p.drawLine(o, o, o + s, o + s);
        p.drawLine(o, o + s, o + s, o);
        break;
    case ToolBend:
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawLine(o, o + s, o + s, o + s);
        p.setPen(pen);
        // In the cursor the box starts at y = 18 and is 24 high, so the half arc ends at its
        // middle, y = 30, on the dotted line.
        p.drawArc(QRect(o, o + s / 3, s, s * 4 / 3), 0, 180 * 16);
        break;
    case ToolMark:
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(o, o + s, o + s, o + s / 3);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(o, o + s / 2, o + s / 2, o);
        break;
    case 7:  // crop: scissors
        p.setPen(QPen(Qt::black, 2));
        p.drawEllipse(QRect(o, o + s - 8, 7, 7));
        p.drawEllipse(QRect(o + s - 8, o + s - 8, 7, 7));
        p.drawLine(o + 5, o + s - 8, o + s - 4, o);
        p.drawLine(o + s - 5, o + s - 8, o + 4, o);
        break;
    default: break;
    }
    return pm;
}

}  // namespace

QCursor ToolCursor(int tool)
{
    switch (tool) {
    case ToolLine:
    case ToolArc:
    case ToolDrag:
    case ToolDelete:
    case ToolBend:
    // The hot spot has to match the centre used in Cross; move one and the other must follow.
    case 7: return QCursor(Draw(tool, true), 8, 8);
    default: return QCursor(Qt::ArrowCursor);
    }
}

QPixmap ToolImage(int tool) { return Draw(tool, false); }

}  // namespace ruma::drawing
