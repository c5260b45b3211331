// The print dialog, offscreen: preview, pages, printing into a PDF.
#include "common/translations.h"
#include "production/printdlg.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace ruma::production;

namespace {

void Screenshot(QWidget& w, const char* name)
{
    // Under xvfb-run with RUMA_SCREENSHOTS=docs/screenshots the pictures of
    // the documentation are taken from the same walk.
    const QByteArray dir = qgetenv("RUMA_SCREENSHOTS");
    // Without the variable no picture is taken and the tests run just the same.
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
}

// A document with every title field filled and the given number of program lines. The trailing
// comment numbers them from 1, while the coordinates repeat.
PrintDocument Listing(int lines)
{
    PrintDocument doc = PresetDocument();
    doc.fileName = QStringLiteral("/home/max/Teile/fl\u00fcgel.rmp");
    doc.version = QStringLiteral("2.85");
    doc.versionDate = QStringLiteral("28.04.11");
    doc.author = doc.user = QStringLiteral("Max");
    doc.group = QStringLiteral("Werkstatt");
    for (int i = 0; i < lines; ++i)
        doc.lines.push_back("zumpunkt " + std::to_string(10 + i % 40) + " " + std::to_string(20 + i % 25) +
                            "   * Kante " + std::to_string(i + 1));
    return doc;
}

int PdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = f.readAll();
    // The search for "/Type /Page" also hits every "/Type /Pages", the nodes of the page tree, so
    // those are taken off again: two pages under one node give 3 - 1 = 2. A file that cannot be
    // opened gives -1, which matches no expected count.
    return int(pdf.count("/Type /Page") - pdf.count("/Type /Pages"));
}

}  // namespace

class PrintDlgTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(ruma::common::OpenTranslations(QStringLiteral(RUMA_DATA_DIR "/rumacad-fl.abs"))); }

    void previewShowsTheSheetsOneByOne()
    {
        // 61 lines make two sheets, 57 lines on the first and 4 on the second.
        TPrintDlg dlg(Listing(61));
        dlg.show();
        // The sizes and isVisible() checked below mean something only once the window is really
        // shown.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.windowTitle(), ruma::common::Text(ruma::TextId::PrintPreviewCaption));
        // Today's date replaces the preset.
        QCOMPARE(dlg.document().date, PrintDate(QDate::currentDate()));
        const QRect sheet = dlg.Preview->sheetRect();
        // The previewed sheet keeps the A4 proportion of 210 to 297; one pixel is allowed for
        // rounding.
        QVERIFY(std::abs(sheet.height() * 210.0 / 297.0 - sheet.width()) <= 1.0);
        QVERIFY(sheet.height() <= dlg.Preview->height() - 10 || sheet.width() <= dlg.Preview->width() - 10);
        QVERIFY(dlg.PageLbl->isVisible());
        // The label counts sheets from 1, whereas page() counts from 0 and returns 1 for the
        // second sheet.
        QCOMPARE(dlg.PageLbl->text(), ruma::common::Text(ruma::TextId::PreviewPageOf).arg(1).arg(2));
        QVERIFY(!dlg.PrevBtn->isEnabled());
        Screenshot(dlg, "printdlg.png");
        QTest::mouseClick(dlg.NextBtn, Qt::LeftButton);
        QCOMPARE(dlg.page(), 1);
        QVERIFY(!dlg.NextBtn->isEnabled());
        int listed = 0;
        // Courier New marks the program lines, as opposed to the texts of the title block, so this
        // counts the 4 lines left for the second sheet.
        for (const SheetItem& i : dlg.Preview->picture().items)
            listed += i.family == QStringLiteral("courier new");
        QCOMPARE(listed, 4);
        QTest::mouseClick(dlg.SpeedButton2, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    void printsEverySheetIntoOneJob()
    {
        QTemporaryDir dir;
        // 117 lines fill two sheets, with 57 and 60 lines.
        TPrintDlg dlg(Listing(117));
        int asked = 0;
        const QString out = dir.filePath(QStringLiteral("listing.pdf"));
        // Takes the place of the printer choice, which would wait for a user. It sends the output
        // to a PDF file whose pages can be counted.
        dlg.choosePrinter = [&](QPrinter& printer) {
            ++asked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            return true;
        };
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::mouseClick(dlg.PrintBtn, Qt::LeftButton);
        // The printer is asked for once, not once per sheet.
        QCOMPARE(asked, 1);
        QCOMPARE(PdfPages(out), 2);
        QVERIFY(dlg.isVisible());
    }

    void cancelledPrinterChoicePrintsNothing()
    {
        TPrintDlg dlg(Listing(10));
        // Returning false means the user cancelled; PrintBtnClick then returns false as well.
        dlg.choosePrinter = [](QPrinter&) { return false; };
        QVERIFY(!dlg.PrintBtnClick());
    }

    void refusedPrinterIsReportedAndTheDialogStays()
    {
        TPrintDlg dlg(Listing(10));
        QString shown;
        // Catches the message so that no modal box stops the test.
        dlg.showError = [&](const QString& text) { shown = text; };
        dlg.choosePrinter = [](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            // The folder does not exist, so the printer cannot begin its job.
            printer.setOutputFileName(QStringLiteral("/nonexistent-folder/x.pdf"));
            return true;
        };
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(!dlg.PrintBtnClick());
        QCOMPARE(shown, ruma::common::Text(ruma::TextId::PrintJobRefused));
        QVERIFY(dlg.isVisible());
    }

    void drawingSheetPreview()
    {
        PrintDocument doc = Listing(0);
        doc.mode = PrintMode::Drawing;
        doc.lines = {"zp 0 20", "zp 200 20", "bl 90 20", "zp 220 80", "bo 150 100 180 110", "zp 0 100", "zu"};
        // The extents match the program above: its largest x is 220 and its largest y is 110.
        ChooseDrawingScale(doc, {220, 110});
        TPrintDlg dlg(doc);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // A drawing takes a single sheet, so there is no page to count.
        QVERIFY(!dlg.PageLbl->isVisible());
        int arcs = 0;
        for (const SheetItem& i : dlg.Preview->picture().items)
            arcs += i.kind == SheetItem::Arc;
        // One arc comes from the "bl" line and one from the "bo" line; the others draw none.
        QCOMPARE(arcs, 2);
        Screenshot(dlg, "printdlg-zeichnung.png");
    }
};

QTEST_MAIN(PrintDlgTest)
#include "printdlg_test.moc"
