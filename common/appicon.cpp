#include "common/appicon.h"

#include <QPainter>
#include <QPainterPath>

namespace ruma::common {

QImage DrawAppIcon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 64-unit grid; thin strokes get a floor so that 16 pixels
    // still show the bow and the wire.
    p.scale(size / 64.0, size / 64.0);
    const double minStroke = 64.0 / size;

    QPainterPath tile;
    tile.addRoundedRect(QRectF(2, 2, 60, 60), 11, 11);
    p.fillPath(tile, QColor(38, 58, 84));

    // The foam block with the contour already cut into its top.
    QPainterPath block;
    block.moveTo(10, 54);
    block.lineTo(10, 38);
    block.lineTo(22, 38);
    block.cubicTo(25, 48, 35, 48, 38, 38);
    block.lineTo(54, 38);
    block.lineTo(54, 54);
    block.closeSubpath();
    p.fillPath(block, QColor(150, 205, 240));
    p.setPen(QPen(QColor(235, 245, 252), qMax(1.2, minStroke)));
    p.drawPath(block);

    // The bow holding the wire, open towards the block.
    p.setPen(QPen(QColor(205, 212, 222), qMax(4.0, 2 * minStroke), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath bow;
    bow.moveTo(40, 10);
    bow.lineTo(56, 10);
    bow.lineTo(56, 30);
    p.drawPath(bow);

    // The hot wire, glowing where it cuts.
    p.setPen(QPen(QColor(255, 120, 40), qMax(2.4, minStroke), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(42, 10), QPointF(36.6, 43));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 90));
    p.drawEllipse(QPointF(36.6, 43), 3.0, 3.0);
    return img;
}

QIcon AppIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(DrawAppIcon(size)));
    return icon;
}

}  // namespace ruma::common
