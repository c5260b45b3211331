// Draws the step pictures of the start wizard: makepictures OUTPUT_FOLDER;
// with --icons, the program's icon as hicolor PNGs: makepictures --icons FOLDER.
// Simple illustrations of a two-axis hot-wire cutter, made for this project
// and written as the BMP files the wizard shows ("bitmaps/b2_..." and so on).
// Shapes only, no text: the pictures are the same in every language.
#include "common/appicon.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cstdio>
#include <functional>

namespace {

constexpr int kW = 320, kH = 240;
const QColor kBack(250, 249, 242), kFrame(70, 78, 90), kRail(150, 158, 168), kWire(215, 40, 30), kFoam(120, 190, 235),
    kFoamEdge(60, 130, 185), kMark(240, 140, 20), kTable(196, 170, 130), kOk(40, 150, 60);

// The machine seen from the front: table, the X rail at the back, the column
// (Y axis) on its carriage, the arm reaching over the table and the bow
// whose wire hangs down to the lower guide. x is the carriage position,
// y the height of the arm.
struct Machine {
    double x = 70, y = 60;
    bool markArm = false, markBow = false;
};

void Arrow(QPainter& p, QPointF a, QPointF b, const QColor& c, double width = 3)
{
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
    QLineF l(b, a);
    QLineF h1 = l, h2 = l;
    h1.setLength(12);
    h2.setLength(12);
    h1.setAngle(l.angle() + 28);
    h2.setAngle(l.angle() - 28);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({b, h1.p2(), h2.p2()}));
}

void DrawMachine(QPainter& p, const Machine& m)
{
    // Table and its legs.
    p.setPen(QPen(kFrame, 2));
    p.setBrush(kTable);
    p.drawRect(QRectF(20, 196, 280, 14));
    p.setBrush(kFrame);
    p.drawRect(QRectF(30, 210, 10, 22));
    p.drawRect(QRectF(280, 210, 10, 22));
    // X rail behind the table.
    p.setBrush(kRail);
    p.drawRect(QRectF(20, 186, 280, 8));
    // Carriage and column.
    const double cx = m.x;
    p.setBrush(kFrame);
    p.drawRect(QRectF(cx - 18, 178, 36, 12));
    p.setBrush(QColor(110, 118, 130));
    p.drawRect(QRectF(cx - 7, 20, 14, 160));
    // The arm at height y, and the bow hanging from its end.
    const double armY = m.y, armEnd = cx + 120;
    p.setPen(QPen(m.markArm ? kMark : kFrame, 2));
    p.setBrush(m.markArm ? kMark : QColor(130, 138, 150));
    p.drawRect(QRectF(cx - 10, armY - 6, armEnd - cx + 10, 12));
    p.setPen(QPen(m.markBow ? kMark : kFrame, m.markBow ? 5 : 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath bow;
    bow.moveTo(armEnd - 30, armY + 6);
    bow.lineTo(armEnd - 30, armY + 18);
    bow.lineTo(armEnd + 30, armY + 18);
    bow.lineTo(armEnd + 30, armY + 6);
    p.drawPath(bow);
    // The hot wire between the bow's ends, stretched downwards to the guide.
    p.setPen(QPen(kWire, 2));
    p.drawLine(QPointF(armEnd, armY + 18), QPointF(armEnd, 192));
    p.setPen(QPen(kFrame, 1));
    p.setBrush(kWire);
    p.drawEllipse(QPointF(armEnd, armY + 18), 3, 3);
}

void Block(QPainter& p, QRectF r)
{
    p.setPen(QPen(kFoamEdge, 2));
    p.setBrush(kFoam);
    p.drawRect(r);
    // A few pores, so it reads as foam.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 230, 250));
    for (int i = 0; i < 14; ++i)
        p.drawEllipse(
            QPointF(r.left() + 8 + (i * 37) % int(r.width() - 14), r.top() + 8 + (i * 23) % int(r.height() - 14)), 2.5,
            2.5);
}

void Grundposition(QPainter& p)
{
    Machine m;
    m.x = 40;
    m.y = 60;
    DrawMachine(p, m);
    // Where the wire stands in base position: bottom left of the work area.
    const QPointF home(160, 192);
    p.setPen(QPen(kOk, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(home, 11, 11);
    p.drawLine(home + QPointF(-18, 0), home + QPointF(18, 0));
    p.drawLine(home + QPointF(0, -18), home + QPointF(0, 18));
    p.setPen(QPen(kMark, 2, Qt::DashLine));
    p.drawLine(QPointF(270, 70), QPointF(178, 175));
    Arrow(p, QPointF(215, 133), QPointF(176, 177), kMark);
}

void Armstellung(QPainter& p)
{
    Machine m;
    m.markArm = true;
    m.y = 90;
    DrawMachine(p, m);
    // The arm is set at the height of the marks on the column.
    p.setPen(QPen(kFrame, 1));
    for (int y = 30; y <= 170; y += 20)
        p.drawLine(QPointF(m.x + 8, y), QPointF(m.x + 16, y));
    Arrow(p, QPointF(40, 90), QPointF(40, 40), kMark);
    Arrow(p, QPointF(40, 90), QPointF(40, 140), kMark);
}

void Buegelstellung(QPainter& p)
{
    Machine m;
    m.markBow = true;
    DrawMachine(p, m);
    // The wire stands at a right angle to the table.
    const double wx = m.x + 120;
    p.setPen(QPen(kOk, 2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(wx, 176), QPointF(wx + 16, 176));
    p.drawLine(QPointF(wx + 16, 176), QPointF(wx + 16, 192));
    p.drawEllipse(QPointF(wx + 9, 184), 1.5, 1.5);
    Arrow(p, QPointF(wx + 70, 50), QPointF(wx + 38, 74), kMark);
}

void Halbzeuge(QPainter& p)
{
    // Blocks of foam of several sizes, with the width and height to check.
    Block(p, QRectF(30, 150, 120, 60));
    Block(p, QRectF(40, 95, 100, 50));
    Block(p, QRectF(180, 70, 110, 140));
    p.setPen(QPen(kFrame, 2));
    Arrow(p, QPointF(235, 225), QPointF(182, 225), kFrame, 2);
    Arrow(p, QPointF(235, 225), QPointF(288, 225), kFrame, 2);
    Arrow(p, QPointF(305, 140), QPointF(305, 72), kFrame, 2);
    Arrow(p, QPointF(305, 140), QPointF(305, 208), kFrame, 2);
}

void Einspannen(QPainter& p)
{
    Machine m;
    m.x = 50;
    DrawMachine(p, m);
    // The block lies beside the wire, which cuts into it from the left.
    Block(p, QRectF(185, 120, 110, 76));
    // Two clamps press the block onto the table.
    for (double x : {199.0, 281.0}) {
        p.setPen(QPen(kFrame, 2));
        p.setBrush(kMark);
        p.drawRect(QRectF(x - 6, 100, 12, 20));
        p.setBrush(kFrame);
        p.drawRect(QRectF(x - 12, 96, 24, 6));
        Arrow(p, QPointF(x, 70), QPointF(x, 94), kMark);
    }
}

void Werkstoffe(QPainter& p)
{
    // Three samples: fine beads, a smooth sheet, an open-celled slab.
    p.setPen(QPen(kFoamEdge, 2));
    p.setBrush(QColor(245, 245, 245));
    p.drawRect(QRectF(20, 60, 80, 120));
    p.setPen(QPen(QColor(200, 200, 200), 1));
    p.setBrush(Qt::NoBrush);
    for (int y = 68; y < 176; y += 9)
        for (int x = 28 + (y / 9 % 2) * 4; x < 96; x += 9)
            p.drawEllipse(QPointF(x, y), 4, 4);
    p.setPen(QPen(QColor(40, 110, 170), 2));
    p.setBrush(QColor(120, 190, 240));
    p.drawRect(QRectF(120, 60, 80, 120));
    p.setPen(QPen(QColor(170, 215, 245), 2));
    p.drawLine(QPointF(130, 75), QPointF(190, 75));
    p.setPen(QPen(QColor(180, 140, 40), 2));
    p.setBrush(QColor(240, 210, 110));
    p.drawRect(QRectF(220, 60, 80, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 170, 70));
    for (int i = 0; i < 30; ++i)
        p.drawEllipse(QPointF(228 + (i * 29) % 64, 68 + (i * 41) % 104), 3 + i % 3, 2 + i % 2);
    // The wire cuts each at its own speed.
    p.setPen(QPen(kWire, 2));
    p.drawLine(QPointF(10, 200), QPointF(310, 200));
    Arrow(p, QPointF(60, 215), QPointF(90, 215), kMark, 2);
    Arrow(p, QPointF(150, 215), QPointF(170, 215), kMark, 2);
    Arrow(p, QPointF(250, 215), QPointF(262, 215), kMark, 2);
}

}  // namespace

// FOLDER/<n>x<n>/apps/rumacad2.png, the layout of an icon theme.
int WriteIcons(const QString& folder)
{
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const QString path = dir + QStringLiteral("/rumacad2.png");
        if (!QDir().mkpath(dir) || !ruma::common::DrawAppIcon(size).save(path, "PNG")) {
            std::fprintf(stderr, "ruma-makepictures: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 3 && QLatin1String(argv[1]) == QLatin1String("--icons"))
        return WriteIcons(QString::fromLocal8Bit(argv[2]));
    if (argc != 2) {
        std::fprintf(stderr, "usage: ruma-makepictures OUTPUT_FOLDER | --icons FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "ruma-makepictures: cannot create %s\n", argv[1]);
        return 1;
    }
    const std::pair<const char*, std::function<void(QPainter&)>> pictures[] = {
        {"b2_Grundposition.bmp", Grundposition},   {"b4_Armstellung.bmp", Armstellung},
        {"b5_Buegelstellung.bmp", Buegelstellung}, {"b6_Halbzeuge.bmp", Halbzeuge},
        {"b7_Einspannen.bmp", Einspannen},         {"b8_Werkstoffe.bmp", Werkstoffe},
    };
    for (const auto& [name, draw] : pictures) {
        QImage img(kW, kH, QImage::Format_RGB32);
        img.fill(kBack);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            draw(p);
        }
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        if (!img.save(path, "BMP")) {
            std::fprintf(stderr, "ruma-makepictures: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
