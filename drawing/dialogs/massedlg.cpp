/*
 * Draws a block with its width and height dimensioned and puts it in a dialog that has a single OK
 * button. Each paint asks figure() for the geometry again at the widget's current size, so a
 * resize rescales the picture and there is no cached figure to refresh. The faces are filled in
 * the order front, top, side, and PaintDimension then adds the two dimension lines over them.
 */
#include "drawing/dialogs/massedlg.h"

#include "common/translations.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <QVBoxLayout>

namespace ruma::drawing {

using common::Text;

namespace {

QPointF Q(script::PointF p) { return {p.X, p.Y}; }

template <size_t N>
QPolygonF Polygon(const std::array<script::PointF, N>& points)
{
    QPolygonF poly;
    for (const script::PointF& p : points)
        poly << Q(p);
    return poly;
}

void PaintDimension(QPainter& p, const DimensionLine& d)
{
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(Q(d.extension1[0]), Q(d.extension1[1]));
    p.drawLine(Q(d.extension2[0]), Q(d.extension2[1]));
    p.drawLine(Q(d.from), Q(d.to));
    p.setBrush(Qt::black);
    p.drawPolygon(Polygon(d.arrow1));
    p.drawPolygon(Polygon(d.arrow2));
    // Confines the shift and the turn to the label. Without the restore, the next dimension line
    // would be drawn in moved coordinates.
    p.save();
    p.translate(Q(d.labelCentre));
    if (d.vertical)
        p.rotate(-90);
    const QString label = QString::fromStdString(d.label);
    // Only the size of this box is used: a box of 50 by 14 becomes a rectangle from (-25, -7),
    // centred on labelCentre. Its white fill covers the dimension line behind the text.
    const QRectF box = p.fontMetrics().boundingRect(label).adjusted(-1, 0, 1, 0);
    const QRectF centred(-box.width() / 2, -box.height() / 2, box.width(), box.height());
    p.fillRect(centred, Qt::white);
    p.drawText(centred, Qt::AlignCenter, label);
    p.restore();
}

}  // namespace

TMassePaintBox::TMassePaintBox(double maxX, double maxY, QWidget* parent) : QWidget(parent), m_maxX(maxX), m_maxY(maxY)
{
    setObjectName(QStringLiteral("PaintBox2"));
    setMinimumSize(460, 360);
    // The palette's white is painted before paintEvent only while this flag is set.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void TMassePaintBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont title(Text(TextId::TitleFont));
    title.setPointSize(12);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::black);
    p.drawText(QRectF(10, 2, width() - 20, 30), Qt::AlignLeft | Qt::AlignTop, Text(TextId::DimensionsTitle));

    const DimensionsFigure f = figure();
    // PaintDimension measures its labels with the painter's font, so the bold title font must be
    // gone by then.
    p.setFont(font());
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0xE2, 0xE2, 0xE2));
    p.drawPolygon(Polygon(f.front));
    p.setBrush(QColor(0xAC, 0xAC, 0xAC));
    p.drawPolygon(Polygon(f.top));
    p.setBrush(QColor(0xF5, 0xF5, 0xF5));
    p.drawPolygon(Polygon(f.side));
    PaintDimension(p, f.widthLine);
    PaintDimension(p, f.heightLine);
}

TMasseDlg::TMasseDlg(double maxX, double maxY, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Text(TextId::WorkpieceSizeCaption));
    PaintBox2 = new TMassePaintBox(maxX, maxY, this);
    OKBtn = new QPushButton(Text(TextId::DialogOk), this);
    OKBtn->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PaintBox2, 1);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace ruma::drawing
