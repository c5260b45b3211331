#include "common/commandicons.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ruma::common {

void UseBundledIconTheme(const QString& iconFolder)
{
    const QString folder = QDir::cleanPath(iconFolder);
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(folder)) {
        // Behind the system's folders: a desktop theme of the same name wins.
        paths.append(folder);
        QIcon::setThemeSearchPaths(paths);
    }
    QIcon::setFallbackThemeName(QStringLiteral("rumacad"));
    // Without a desktop (a bare X server, a kiosk session) Qt names no theme,
    // and a fallback alone is not searched.
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("rumacad"));
}

QIcon ThemeIcon(const char* name) { return QIcon::fromTheme(QString::fromLatin1(name)); }

namespace {

// The drawings share the colours of the program icon: the dark tile blue,
// the foam's light blue and the glow of the hot wire.
const QColor kInk(38, 58, 84);
const QColor kFoam(150, 205, 240);
const QColor kWire(230, 90, 20);
const QColor kGlow(255, 190, 60);

void DrawHome(QPainter& p)
{
    // A house over the cross of the machine's zero point.
    QPainterPath house;
    house.moveTo(16, 4);
    house.lineTo(28, 15);
    house.lineTo(25, 15);
    house.lineTo(25, 27);
    house.lineTo(7, 27);
    house.lineTo(7, 15);
    house.lineTo(4, 15);
    house.closeSubpath();
    p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kFoam);
    p.drawPath(house);
    p.setPen(QPen(kWire, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 16), QPointF(16, 25));
    p.drawLine(QPointF(11.5, 20.5), QPointF(20.5, 20.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kGlow);
    p.drawEllipse(QPointF(16, 20.5), 1.8, 1.8);
}

void DrawCut(QPainter& p)
{
    // The bow holding the wire that runs through a foam block, the kerf
    // glowing behind the wire and the run going on ahead of it.
    p.setPen(QPen(kInk, 1.4));
    p.setBrush(kFoam);
    p.drawRect(QRectF(2, 12, 19, 13));
    p.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath bow;
    bow.moveTo(10, 4);
    bow.lineTo(27, 4);
    bow.lineTo(27, 29);
    bow.lineTo(10, 29);
    p.drawPath(bow);
    p.setPen(QPen(kGlow, 2.6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(2.5, 18.5), QPointF(10, 18.5));
    p.setPen(QPen(kWire, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 4), QPointF(10, 29));
    p.setPen(Qt::NoPen);
    p.setBrush(kWire);
    p.drawPolygon(QPolygonF({QPointF(13, 14.5), QPointF(19.5, 18.5), QPointF(13, 22.5)}));
}

void DrawSend(QPainter& p)
{
    // A program sheet with an arrow leaving towards the cutting computer.
    QPainterPath sheet;
    sheet.moveTo(4, 4);
    sheet.lineTo(15, 4);
    sheet.lineTo(19, 8);
    sheet.lineTo(19, 27);
    sheet.lineTo(4, 27);
    sheet.closeSubpath();
    p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.setPen(QPen(kInk, 1.2));
    for (int y : {11, 15, 19, 23})
        p.drawLine(QPointF(7, y), QPointF(15, y));
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kWire);
    QPolygonF arrow({QPointF(13, 13), QPointF(21, 13), QPointF(21, 8), QPointF(30, 16.5), QPointF(21, 25),
                     QPointF(21, 20), QPointF(13, 20)});
    p.drawPolygon(arrow);
}

}  // namespace

QImage DrawMachineIcon(MachineIcon which, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    switch (which) {
    case MachineIcon::Home: DrawHome(p); break;
    case MachineIcon::Cut: DrawCut(p); break;
    case MachineIcon::Send: DrawSend(p); break;
    }
    return img;
}

QIcon MachineCommandIcon(MachineIcon which)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        const QPixmap pm = QPixmap::fromImage(DrawMachineIcon(which, size));
        icon.addPixmap(pm, QIcon::Normal);
        // A disabled button shows the drawing faded, as the themed icons do.
        QImage faded = DrawMachineIcon(which, size);
        QPainter fp(&faded);
        fp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        fp.fillRect(faded.rect(), QColor(0, 0, 0, 90));
        fp.end();
        icon.addPixmap(QPixmap::fromImage(faded), QIcon::Disabled);
    }
    return icon;
}

}  // namespace ruma::common
