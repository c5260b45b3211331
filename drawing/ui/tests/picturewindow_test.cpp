// The background picture in the drawing window as a user handles it: the
// picture dialog (file, clipboard, lettering), moving, cropping, and the
// lettering dialog's bar.
#include "screenshot.h"
#include "common/translations.h"
#include "drawing/letteringcontour.h"
#include "drawing/ui/bilddlg.h"
#include "drawing/ui/cutdlg.h"
#include "drawing/ui/grafikwinaccess.h"
#include "drawing/ui/drawingcanvas.h"
#include "drawing/ui/skala.h"
#include "drawing/ui/pastellform.h"
#include "drawing/ui/textdlg.h"
#include "machine/settings.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QPainterPath>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace ruma;
using namespace ruma::drawing;

namespace {

using ruma::test::Screenshot;

// Every pixel its own colour, so that a crop shows which pixels it kept.
QImage Pattern(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, QColor(x * 4 % 256, y * 6 % 256, (x + y) % 2 ? 40 : 220));
    return img;
}

void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

class PictureWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<GrafikWinAccess> access;
    TGrafikWin* win = nullptr;
    QStringList messages;
    QString patternFile;

    void ShowDrawing()
    {
        drawing::DrawingRequest r;
        r.program = {"zumpunkt 60 40"};
        r.title = QStringLiteral("/home/anna/bild.rmp");
        r.group = QStringLiteral("konstruktion");
        access->EnterDrawingMode(r);
        QVERIFY(win->isVisible());
    }

    // The screen pixel of a picture pixel at offset (0, 0), view factor 1.
    QPoint ScreenOf(int x, int y) const
    {
        const int h = win->Picture().Image().height();
        return {x, win->PaintBox1->height() - 1 - h + y};
    }

    // The lettering dialog as a user goes through it: colour, bar, text
    // edited in place, then taken.
    void UseLetteringDialog(TTextDlg& t, int& barTop, int& barBottom, QColor& barColour)
    {
        t.show();
        QCOMPARE(t.FontNameCombo->currentText(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(t.FontSizeCombo->currentText(), QStringLiteral("40"));
        QVERIFY(t.fettbtn->isChecked());
        t.chooseColour = [](const QColor&) { return QColor(0xB0, 0xFF, 0xB0); };
        QTest::mouseClick(t.FarbBtn, Qt::LeftButton);
        QTest::mouseClick(t.unterstrichbtn, Qt::LeftButton);
        // The first bar: 20 pixels high, from 10 past the blank to the text's end.
        const QFontMetrics fm(t.LetterFont());
        QCOMPARE(t.Bar().bottom - t.Bar().top, 20);
        QCOMPARE(t.Bar().left, fm.horizontalAdvance(QLatin1Char(' ')) + 10);
        QCOMPARE(t.Bar().right, fm.horizontalAdvance(QStringLiteral(" RumaCAD2")));
        // Edit the text in place: a release on the letters.
        Mouse(t.PaintBox1, QEvent::MouseButtonRelease, {60, 20});
        QVERIFY(t.InPlaceEd->isVisible());
        t.InPlaceEd->setText(QStringLiteral("Schaum"));
        QTest::keyClick(t.InPlaceEd, Qt::Key_Return);
        QVERIFY(!t.InPlaceEd->isVisible());
        QVERIFY(t.isVisible());  // Return takes the text and cancels nothing
        QCOMPARE(t.LetterText(), QStringLiteral("Schaum"));
        QCOMPARE(t.Bar().right, fm.horizontalAdvance(QStringLiteral(" Schaum")));
        barTop = t.Bar().top;
        barBottom = t.Bar().bottom;
        Screenshot(t, "lettering-dialog.png");
        QTest::mouseClick(t.UebernehmenBtn, Qt::LeftButton);
        barColour = t.LetterColour();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(common::OpenTranslations(QStringLiteral(RUMA_DATA_DIR "/rumacad-fl.abs")));
        access = std::make_unique<GrafikWinAccess>();
        win = &access->Window();
        win->showMessage = [this](const QString& t, int) { messages << t; };
        // No grid over the picture's pixels.
        machine::Settings().GridSpacing = 0;
        patternFile = dir.filePath(QStringLiteral("muster.png"));
        QVERIFY(Pattern(60, 40).save(patternFile));
        ShowDrawing();
    }

    void cleanupTestCase()
    {
        access.reset();
        common::CloseTranslations();
    }

    void opensAPictureFileAndPaintsItUnderTheDrawing()
    {
        win->runPictureDialog = [this](TBildDlg& d) {
            d.OpenFile(patternFile);
            return d.Shown() && d.FileName() == patternFile;
        };
        QTest::mouseClick(win->PictureBtn, Qt::LeftButton);
        QCOMPARE(win->Picture().File(), patternFile);
        QVERIFY(win->Picture().Shown());
        QVERIFY(win->verschiebenbtn->isEnabled());
        QVERIFY(win->Schnittbtn->isEnabled());
        win->Picture().SetOffset({0, 0});
        win->Render();
        // One picture pixel per screen pixel at the origin's corner (view factor 1).
        const QImage& shown = win->DrawingImage();
        const double dpr = shown.devicePixelRatio();
        // Points away from the drawing's line from the origin.
        for (QPoint p : {QPoint(58, 38), QPoint(2, 2), QPoint(30, 30)}) {
            const QPoint s = ScreenOf(p.x(), p.y()) * dpr;
            QCOMPARE(shown.pixelColor(s), Pattern(60, 40).pixelColor(p));
        }

        // A file that is no picture: said, and the picture stays.
        const QString broken = dir.filePath(QStringLiteral("kaputt.png"));
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kein Bild");
        f.close();
        messages.clear();
        win->runPictureDialog = [&](TBildDlg& d) {
            d.showError = [&](const QString& t) { messages << t; };
            d.OpenFile(broken);
            return true;
        };
        QTest::mouseClick(win->PictureBtn, Qt::LeftButton);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains(QStringLiteral("kaputt.png")));
        QCOMPARE(win->Picture().File(), patternFile);
        QCOMPARE(win->Picture().Image().size(), QSize(60, 40));
    }

    void clipboardPictureWinsOverAFileOfTheUntitledName()
    {
        // A file of the untitled name in the current folder must not replace it.
        const QString before = QDir::currentPath();
        QDir::setCurrent(dir.path());
        QVERIFY(Pattern(5, 5).save(QStringLiteral("namenlos.bmp")));
        QImage clip(17, 9, QImage::Format_RGB32);
        clip.fill(QColor(200, 0, 0));
        QGuiApplication::clipboard()->setImage(clip);
        win->runPictureDialog = [](TBildDlg& d) {
            if (!d.ClipboardBtn->isEnabled())
                return false;
            QTest::mouseClick(d.ClipboardBtn, Qt::LeftButton);
            return d.FromClipboard() && d.PictureNameEd->text() == QLatin1String("fromclipboard.bmp");
        };
        QTest::mouseClick(win->PictureBtn, Qt::LeftButton);
        QDir::setCurrent(before);
        QCOMPARE(win->Picture().File(), QStringLiteral("namenlos.bmp"));
        QCOMPARE(win->Picture().Image().size(), QSize(17, 9));
        QCOMPARE(win->Picture().Image().pixelColor(4, 4), QColor(200, 0, 0));

        // The hide button: the picture stays but is not shown, and cannot be moved.
        win->runPictureDialog = [](TBildDlg& d) {
            QTest::mouseClick(d.SpeedButton3, Qt::LeftButton);
            return true;
        };
        QTest::mouseClick(win->PictureBtn, Qt::LeftButton);
        QVERIFY(!win->Picture().Shown());
        QVERIFY(!win->verschiebenbtn->isEnabled());
        // Cancel changes nothing.
        win->runPictureDialog = [](TBildDlg& d) {
            d.OpenFile(d.FileName());
            return false;
        };
        QTest::mouseClick(win->PictureBtn, Qt::LeftButton);
        QVERIFY(!win->Picture().Shown());
    }

    void movesThePictureByDragAndByTheButtonsPresses()
    {
        win->runPictureDialog = [this](TBildDlg& d) {
            d.OpenFile(patternFile);
            return true;
        };
        QTest::mouseClick(win->PictureBtn, Qt::LeftButton);
        win->Picture().SetOffset({5, 5});
        // A left press nudges 1 mm to the left, and the click starts moving.
        QTest::mouseClick(win->verschiebenbtn, Qt::LeftButton);
        QCOMPARE(win->Picture().Offset(), (PictureOffset{4, 5}));
        QVERIFY(win->Picture().panMode);
        win->Render();
        // While moving, the drawing's line darkens the picture (bitwise AND).
        const script::PointI on = win->View().ModelToPixel({30, 20});
        const double dpr = win->DrawingImage().devicePixelRatio();
        bool darkened = false;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const QColor c = win->DrawingImage().pixelColor(QPoint(on.X + dx, on.Y + dy) * dpr);
                darkened = darkened || (c.red() == 0 && c.blue() > 0);
            }
        QVERIFY(darkened);

        const double zoom = win->View().ZoomScale;
        Mouse(win->PaintBox1, QEvent::MouseButtonPress, {200, 150});
        Mouse(win->PaintBox1, QEvent::MouseMove, {244, 128});
        Mouse(win->PaintBox1, QEvent::MouseButtonRelease, {244, 128});
        // Measured from the press, not added to the offset before.
        QCOMPARE(win->Picture().Offset(), (PictureOffset{int(std::lround(44 / zoom)), int(std::lround(-22 / zoom))}));
        QVERIFY(!win->Picture().panMode);
        QVERIFY(!win->verschiebenbtn->isChecked());

        // The right button nudges to the right without starting a move.
        const PictureOffset o = win->Picture().Offset();
        QTest::mousePress(win->verschiebenbtn, Qt::RightButton);
        QTest::mouseRelease(win->verschiebenbtn, Qt::RightButton);
        QCOMPARE(win->Picture().Offset(), (PictureOffset{o.x + 1, o.y}));
        QVERIFY(!win->Picture().panMode);
    }

    void cropKeepsExactlyTheChosenPixels()
    {
        win->runPictureDialog = [this](TBildDlg& d) {
            d.OpenFile(patternFile);
            return true;
        };
        QTest::mouseClick(win->PictureBtn, Qt::LeftButton);
        win->Picture().SetOffset({7, 3});
        const QImage before = win->Picture().Image();
        bool asked = false;
        win->askCrop = [&](TCutDlg& d) {
            asked = d.windowTitle() == common::Text(ruma::TextId::CropCaption);
            return true;
        };
        QTest::mouseClick(win->Schnittbtn, Qt::LeftButton);
        QVERIFY(win->Picture().cropMode);
        QCOMPARE(win->Picture().Offset(), (PictureOffset{0, 0}));
        QCOMPARE(win->ViewFactor(), 1.0);
        // The rectangle's first corner lies one pixel up and left of the press.
        Mouse(win->PaintBox1, QEvent::MouseButtonPress, ScreenOf(6, 4));
        Mouse(win->PaintBox1, QEvent::MouseMove, ScreenOf(20, 10));
        Mouse(win->PaintBox1, QEvent::MouseMove, ScreenOf(26, 14));
        Mouse(win->PaintBox1, QEvent::MouseButtonRelease, ScreenOf(26, 14));
        QVERIFY(asked);
        QCOMPARE(win->Picture().Image().size(), QSize(21, 11));
        QCOMPARE(win->Picture().Image().convertToFormat(QImage::Format_RGB32), before.copy(5, 3, 21, 11));
        QVERIFY(!win->Picture().cropMode);
        QVERIFY(!win->Schnittbtn->isChecked());
        QCOMPARE(win->Tools().CurrentTool(), int(ToolLine));

        // "No" keeps the picture.
        win->askCrop = [](TCutDlg&) { return false; };
        QTest::mouseClick(win->Schnittbtn, Qt::LeftButton);
        Mouse(win->PaintBox1, QEvent::MouseButtonPress, ScreenOf(2, 2));
        Mouse(win->PaintBox1, QEvent::MouseMove, ScreenOf(6, 6));
        Mouse(win->PaintBox1, QEvent::MouseButtonRelease, ScreenOf(6, 6));
        QCOMPARE(win->Picture().Image().size(), QSize(21, 11));
    }

    void letteringWithABarBecomesThePicture()
    {
        win->LetterFont = QFont(QStringLiteral("DejaVu Sans"));
        win->LetterFont.setPointSize(40);
        win->LetterFont.setBold(true);
        QColor barColour;
        int barTop = 0, barBottom = 0;
        win->runPictureDialog = [&](TBildDlg& d) {
            d.runLettering = [&](TTextDlg& t) {
                UseLetteringDialog(t, barTop, barBottom, barColour);
                return t.result() == QDialog::Accepted;
            };
            QTest::mouseClick(d.SchriftBtn, Qt::LeftButton);
            return d.result() == QDialog::Accepted;
        };
        win->LetterText = QStringLiteral("RumaCAD2");
        QTest::mouseClick(win->PictureBtn, Qt::LeftButton);
        QCOMPARE(win->LetterText, QStringLiteral("Schaum"));
        QVERIFY(win->Picture().Shown());
        const QImage pic = win->Picture().Image();
        QVERIFY(!pic.isNull());
        QCOMPARE(pic, QGuiApplication::clipboard()->image().convertToFormat(pic.format()));
        // The bar runs under the letters in the letter colour.
        const int barRow = (barTop + barBottom) / 2;
        QCOMPARE(pic.pixelColor(pic.width() / 2, barRow), barColour);

        // Cancelling the lettering closes the picture dialog and changes nothing.
        const qint64 key = pic.cacheKey();
        win->runPictureDialog = [](TBildDlg& d) {
            d.runLettering = [](TTextDlg& t) {
                t.InPlaceEd->setText(QStringLiteral("verworfen"));
                return false;
            };
            QTest::mouseClick(d.SchriftBtn, Qt::LeftButton);
            return d.result() == QDialog::Accepted;
        };
        QTest::mouseClick(win->PictureBtn, Qt::LeftButton);
        QCOMPARE(win->LetterText, QStringLiteral("Schaum"));
        QCOMPARE(win->Picture().Image().cacheKey(), key);
    }

    void contourFromLetteringReplacesTheDrawing()
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(60);
        font.setBold(true);
        win->LetterFont = font;
        win->LetterText = QStringLiteral("RumaCAD");
        std::vector<std::string> editor;  // what the main window's editor receives
        const auto link = QObject::connect(access.get(), &drawing::DrawingWindowAccess::ProgramChanged, this,
                                           [&](std::vector<std::string> l) { editor = std::move(l); });
        win->runLettering = [](TTextDlg& t) {
            QTest::mouseClick(t.UebernehmenBtn, Qt::LeftButton);
            return t.result() == QDialog::Accepted;
        };
        win->Model().Reload({});
        win->KonturAusSchriftzug1->trigger();
        QObject::disconnect(link);
        const std::vector<std::string>& lines = win->Model().Lines();
        QVERIFY(editor == lines);
        QVERIFY(lines.size() > 50);
        QCOMPARE(QString::fromStdString(lines.back()).simplified(), QStringLiteral("zumpunkt 0 0"));
        // The dialog's font, bold and bar, at the height a 60 point capital prints.
        LetteringOptions same;
        same.text = QStringLiteral("RumaCAD");
        same.family = QStringLiteral("DejaVu Sans");
        same.bold = true;
        same.bar = true;
        same.capHeight = 0.72 * 60 * 25.4 / 72;
        QCOMPARE(lines.size(), ContourProgram(MakeLetteringContour(same)).size());

        // For the picture of the documentation: the lettering as the picture
        // under its own contour, both at the picture's scale.
        TTextDlg t(font, win->LetterText);
        t.mitSpaceChk->setChecked(false);
        QTest::mouseClick(t.unterstrichbtn, Qt::LeftButton);
        const QImage pic = t.Picture();
        win->Picture().SetImage(pic, QStringLiteral("namenlos.bmp"));
        win->SetPictureShown(true);
        const double mmPerPixel = win->ViewFactor() / win->View().ZoomScale;
        QPainterPath h;
        h.addText(0, 0, font, QStringLiteral("H"));
        LetteringOptions o;
        o.text = win->LetterText;
        o.family = font.family();
        o.bold = true;
        o.capHeight = h.boundingRect().height() * mmPerPixel;
        const LetteringContour c = MakeLetteringContour(o);
        QVERIFY(c.ok);
        win->Model().Reload(ContourProgram(c));
        // Letters' left ink and baseline in the picture, in mm from its bottom-left corner.
        QPainterPath letters;
        letters.addText(10, QFontMetrics(font).ascent(), font, win->LetterText);
        const double inkLeft = letters.boundingRect().left() * mmPerPixel;
        const double baseline = (pic.height() - QFontMetrics(font).ascent()) * mmPerPixel;
        win->Picture().SetOffset({int(std::lround(o.margin - inkLeft)), int(std::lround(baseline - o.margin))});
        win->InvalidateAll();
        Screenshot(*win, "drawing-traced-picture.png");
    }

    void paletteSelectsAndKeepsUserColours()
    {
        const QString file = dir.filePath(QStringLiteral("htmlcolors.pal"));
        {
            TPastellForm p(file, true, nullptr);
            QVERIFY(QFileInfo(file).isFile());  // started from the defaults
            QVERIFY(!p.dunkelBtn->isVisibleTo(&p));
            p.chooseColour = [](const QColor&) { return QColor(0x12, 0x34, 0x56); };
            p.FieldClicked(35 + 2, true);
            QCOMPARE(p.SelectedColour(), QColor(0x12, 0x34, 0x56));
            p.accept();
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readLine().contains("$00563412"));
        f.close();
        TPastellForm again(file, false, nullptr);
        QCOMPARE(again.Users()[2], 0x123456u);
        again.FieldClicked(5 * 1 + 3, false);  // green, row 4
        QCOMPARE(again.SelectedColour(), QColor(0xD8, 0xFF, 0xD8));
        again.SetDark(true);
        QCOMPARE(again.SelectedIndex(), 8);
        QCOMPARE(again.SelectedColour(), QColor(0xC0, 0xFF, 0xC0));
        QTest::mouseClick(again.defaultColorsBtn, Qt::LeftButton);
        QCOMPARE(again.Users()[2], DefaultUserColours()[2]);
    }
};

QTEST_MAIN(PictureWindowTest)
#include "picturewindow_test.moc"
