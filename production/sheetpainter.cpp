/*
 * Draws composed sheets, on a given painter or into a PDF of A4 pages. PaintSheet() maps sheet
 * units of 0.1 mm onto a target rectangle, so the same picture serves a small preview and the
 * printed page. WriteSheetsPdf() composes and paints one sheet after another into a PDF in memory
 * and writes the file only when the last is done.
 */
#include "production/sheetpainter.h"

#include "common/fileio.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPen>
#include <algorithm>

namespace ruma::production {

namespace {

// Sheet units (0.1 mm) per typographic point.
constexpr double kUnitsPerPoint = 254.0 / 72.0;

}  // namespace

void PaintSheet(QPainter& painter, const SheetPicture& picture, const QRectF& target)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(target.topLeft());
    const double k = target.width() / kSheetWidth;
    painter.scale(k, target.height() / kSheetHeight);
    // A line is at least one device pixel wide, so that thin paths stay
    // black in a small preview; on paper 0.1 mm is wider than that anyway.
    auto pen = [k](int width) {
        // At k = 0.25 a width of 1 is raised to 4 units, which is one pixel again; at 600 dpi k is
        // about 2.36 and 1 stays 1. The test on k avoids dividing by zero for an empty target.
        return QPen(Qt::black, std::max<double>(width, k > 0 ? 1 / k : width), Qt::SolidLine, Qt::RoundCap);
    };
    painter.setBrush(Qt::NoBrush);
    // The sheet's Y runs upwards from its top edge; the painter's downwards.
    for (const SheetItem& i : picture.items) {
        switch (i.kind) {
        case SheetItem::Line:
            painter.setPen(pen(i.penWidth));
            painter.drawLine(QPointF(i.x1, -i.y1), QPointF(i.x2, -i.y2));
            break;
        case SheetItem::Arc: {
            painter.setPen(pen(i.penWidth));
            // Centre x 300, y -400 and radius 50 give a square from (250, 350) with side 100. The
            // angles need no change of sign, as Qt counts them counter-clockwise as seen on the
            // page.
            const QRectF square(i.x1 - i.radius, -i.y1 - i.radius, 2 * i.radius, 2 * i.radius);
            QPainterPath path;
            // Without this move arcTo() would first draw a line from the path's origin to the arc.
            path.arcMoveTo(square, i.startAngle);
            path.arcTo(square, i.startAngle, i.spanAngle);
            painter.drawPath(path);
            break;
        }
        case SheetItem::Text: {
            QFont font(i.family);
            font.setStyleHint(i.family.contains(QLatin1String("courier"), Qt::CaseInsensitive) ? QFont::Monospace
                                                                                               : QFont::SansSerif);
            // The painter is scaled, so a font pixel is one sheet unit: 10 points give 35.
            font.setPixelSize(qRound(i.pointSize * kUnitsPerPoint));
            font.setBold(i.bold);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(i.x1, -i.y1, kSheetWidth, kSheetHeight),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, i.text);
            break;
        }
        }
    }
    painter.restore();
}

PdfResult WriteSheetsPdf(const std::string& path, const PrintDocument& doc, const QDateTime& now)
{
    PdfResult r;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and its painter end with this block, so the PDF is complete before the buffer
        // is read below.
        QPdfWriter pdf(&buffer);
        pdf.setTitle(QStringLiteral("RumaCAD - ") + doc.fileName);
        pdf.setCreator(QStringLiteral("RumaCAD 2"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        pdf.setResolution(600);
        QPainter painter;
        if (!painter.begin(&pdf)) {
            r.reason = "the PDF could not be started";
            return r;
        }
        const int count = SheetCount(doc);
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                pdf.newPage();
            ComposedSheet sheet = ComposeSheet(doc, i, now);
            // A later sheet's error replaces an earlier one, and the sheet is painted all the
            // same.
            if (sheet.runError)
                r.runError = sheet.runError;
            // The page without margins is the whole sheet.
            PaintSheet(painter, sheet.picture, QRectF(QPointF(0, 0), QSizeF(pdf.width(), pdf.height())));
            ++r.pages;
        }
        painter.end();
    }
    const QByteArray& bytes = buffer.data();
    r.ok = common::WriteFileAtomically(path, std::string_view(bytes.constData(), bytes.size()), &r.reason);
    return r;
}

}  // namespace ruma::production
