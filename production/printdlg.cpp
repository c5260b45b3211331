/*
 * Shows a print document sheet by sheet in an A4 preview and prints all its sheets as one job.
 * showPage has a sheet composed from m_doc and hands the picture to the panel, while PrintBtnClick
 * composes the sheets again for the printer. Both outputs go through PaintSheet, which fits the
 * same kind of picture into the given rectangle. The date is set when the dialog is shown, so
 * composing for the preview starts there and not in the constructor.
 */
#include "production/printdlg.h"

#include "common/messagedlg.h"
#include "common/translations.h"
#include "machine/settings.h"
#include "production/sheetpainter.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ruma::production {

using common::Text;

TPreviewPanel::TPreviewPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Preview"));
    setMinimumSize(220, 300);
}

void TPreviewPanel::setPicture(SheetPicture picture)
{
    m_picture = std::move(picture);
    update();
}

// Tries the full width first and falls back to the full height. A panel of 410 by 310 leaves 400
// by 300; A4 at width 400 would be about 566 high, so the height rules and the sheet becomes 212
// by 300 at (99, 5).
QRect TPreviewPanel::sheetRect() const
{
    const double w = width() - 10, h = height() - 10;
    double sw = w, sh = w * kSheetHeight / kSheetWidth;
    if (sh > h) {
        sh = h;
        sw = h * kSheetWidth / kSheetHeight;
    }
    return QRect(qRound((width() - sw) / 2), qRound((height() - sh) / 2), qRound(sw), qRound(sh));
}

void TPreviewPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect sheet = sheetRect();
    p.fillRect(sheet, Qt::white);
    p.setPen(Qt::gray);
    // A one-pixel pen draws the right and bottom edges just outside the rectangle, hence the one
    // pixel less.
    p.drawRect(sheet.adjusted(0, 0, -1, -1));
    PaintSheet(p, m_picture, sheet);
}

TPrintDlg::TPrintDlg(PrintDocument doc, QWidget* parent)
    : QDialog(parent), m_doc(std::move(doc)), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(Text(TextId::PrintPreviewCaption));
    Preview = new TPreviewPanel(this);
    PrintBtn = new QPushButton(Text(TextId::PrintButton), this);
    PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
    SpeedButton2 = new QPushButton(Text(TextId::CloseButton), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    PrevBtn = new QPushButton(Text(TextId::PreviewPrevious), this);
    NextBtn = new QPushButton(Text(TextId::PreviewNext), this);
    PageLbl = new QLabel(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PrevBtn);
    buttons->addWidget(PageLbl);
    buttons->addWidget(NextBtn);
    buttons->addStretch();
    buttons->addWidget(PrintBtn);
    buttons->addWidget(SpeedButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Preview, 1);
    layout->addLayout(buttons);
    resize(800, 600);

    connect(PrintBtn, &QPushButton::clicked, this, &TPrintDlg::PrintBtnClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::reject);
    // Both buttons may ask for a page out of range, as showPage clamps the index.
    connect(PrevBtn, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(NextBtn, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });

    m_printer->setFullPage(true);
    m_printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    // doc has been moved from by now, so the name must come from m_doc.
    m_printer->setDocName(QStringLiteral("RumaCAD - ") + m_doc.fileName);
    choosePrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    showError = [this](const QString& text) { common::ShowMessageDlg(text, common::MsgError, common::BtnOk, this); };
}

TPrintDlg::~TPrintDlg() = default;

void TPrintDlg::showEvent(QShowEvent* event)
{
    // The whole screen but 32 pixels (or the size of the settings), centred
    // at the top; today's date in the title block.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->availableGeometry();
        int w = screen->geometry().width() - 32, h = screen->geometry().height() - 32;
        const machine::TSettings& s = machine::Settings();
        // The settings count only when both are positive; one alone is ignored.
        if (s.ScreenMaxX > 0 && s.ScreenMaxY > 0) {
            w = s.ScreenMaxX;
            h = s.ScreenMaxY;
        }
        // The lower bound comes first, so the available area wins on a small screen. With 1920 by
        // 1080 and 40 pixels taken by a task bar, 1888 by 1048 becomes 1888 by 1040, placed 16
        // pixels from the left.
        w = std::min(std::max(w, 400), g.width());
        h = std::min(std::max(h, 400), g.height());
        resize(w, h);
        move(g.x() + (g.width() - w) / 2, g.y());
    }
    m_doc.date = PrintDate(QDate::currentDate());
    showPage(m_page);
    QDialog::showEvent(event);
}

// Clamps the index, so with three pages -1 shows the first and 5 the last. SheetCount is at least
// 1 even for an empty listing, which keeps the upper bound from going negative.
void TPrintDlg::showPage(int index)
{
    const int count = SheetCount(m_doc);
    m_page = std::max(0, std::min(index, count - 1));
    ComposedSheet sheet = ComposeSheet(m_doc, m_page, QDateTime::currentDateTime());
    m_runError = sheet.runError;
    Preview->setPicture(std::move(sheet.picture));
    PageLbl->setText(Text(TextId::PreviewPageOf).arg(m_page + 1).arg(count));
    const bool pages = count > 1;
    PrevBtn->setVisible(pages);
    NextBtn->setVisible(pages);
    PageLbl->setVisible(pages);
    PrevBtn->setEnabled(m_page > 0);
    NextBtn->setEnabled(m_page + 1 < count);
}

bool TPrintDlg::PrintBtnClick()
{
    if (!choosePrinter(*m_printer))
        return false;
    // The sheets are composed anew: the title block shows the time of
    // printing. One job with a page per sheet, so that a PDF file chosen as
    // printer holds all of them.
    m_printer->setDocName(QStringLiteral("RumaCAD - ") + m_doc.fileName);
    m_printer->setFullPage(true);
    QPainter painter;
    if (!painter.begin(m_printer.get())) {
        showError(Text(TextId::PrintJobRefused));
        return false;
    }
    const QRectF paper = m_printer->paperRect(QPrinter::DevicePixel);
    const int count = SheetCount(m_doc);
    // Taken once, so all sheets carry the same time even if composing them passes a full minute.
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i) {
        // begin has already opened the first page; asking for one at i = 0 would put out a blank
        // sheet.
        if (i > 0 && !m_printer->newPage()) {
            painter.end();
            showError(Text(TextId::PrintJobRefused));
            return false;
        }
        // In full-page mode the origin is the corner of the paper, so the target starts at (0, 0).
        PaintSheet(painter, ComposeSheet(m_doc, i, now).picture, QRectF(QPointF(0, 0), paper.size()));
    }
    if (!painter.end()) {
        showError(Text(TextId::PrintJobRefused));
        return false;
    }
    return true;
}

}  // namespace ruma::production
