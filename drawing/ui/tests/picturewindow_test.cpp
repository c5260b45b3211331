// The background picture in the drawing window as a user handles it: the
// picture dialog (file, clipboard, lettering), moving, cropping, and the
// lettering dialog's bar.
#include "screenshot.h"
#include "common/translations.h"
#include "drawing/letteringcontour.h"
#include "drawing/picturegeometry.h"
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
    // This format stores no alpha, so every pixel reads back as an opaque colour.
    QImage img(w, h, QImage::Format_RGB32);
    // Red repeats after 64 columns and green after 128 rows, so pixels stay distinct up to that
    // size. Pixel (5, 3) is (20, 18, 220), as 5 + 3 is even.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, QColor(x * 4 % 256, y * 6 % 256, (x + y) % 2 ? 40 : 220));
    return img;
}

// Delivers one mouse event straight to the widget. The position is in the widget's own logical
// pixels.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // Qt's buttons() gives the state after the event: a release has none left, while a move still
    // holds the left button. Handlers that tell dragging from hovering depend on this.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    // sendEvent runs the handler before it returns and does not take the event over, so a local
    // event is enough and the result can be checked on the next line.
    QApplication::sendEvent(w, &e);
}

}  // namespace

class PictureWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Has to outlive every use of win, which is fetched from it once and not owned here.
    std::unique_ptr<GrafikWinAccess> access;
    TGrafikWin* win = nullptr;
    // Collects what the window and the picture dialog report. Clear it before a step whose
    // messages are counted.
    QStringList messages;
    QString patternFile;

    // Loads a drawing with a single line from the origin to (60, 40). The tests count on this
    // course when they pick points on the line or away from it. A failing check in here leaves
    // only this helper, not the calling slot.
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
        // Picture rows count from the top, while the picture stands on the bottom edge of the
        // paint box. With 40 rows, row 39 lies at height - 2 and row 0 at height - 41. The height
        // is read on each call, so the result still fits after a crop.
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
        // Comes before the window is made, because dialogs fetch their captions from the
        // translations while they are constructed.
        QVERIFY(common::OpenTranslations(QStringLiteral(RUMA_DATA_DIR "/rumacad-fl.abs")));
        access = std::make_unique<GrafikWinAccess>();
        win = &access->Window();
        // Messages go into the list instead of a box that would wait for a click.
        win->showMessage = [this](const QString& t, int) { messages << t; };
        // No grid over the picture's pixels.
        machine::Settings().GridSpacing = 0;
        patternFile = dir.filePath(QStringLiteral("muster.png"));
        QVERIFY(Pattern(60, 40).save(patternFile));
        ShowDrawing();
    }

    void cleanupTestCase()
    {
        // The window goes while the translations are still open.
        access.reset();
        common::CloseTranslations();
    }

    void opensAPictureFileAndPaintsItUnderTheDrawing()
    {
        // The callback takes the place of the user in the picture dialog: true stands for
        // accepting it, false for cancelling. The window calls it during the click below, so the
        // checks can follow at once.
        win->runPictureDialog = [this](TBildDlg& d) {
            d.OpenFile(patternFile);
            return d.Shown() && d.FileName() == patternFile;
        };
        QTest::mouseClick(win->PictureBtn, Qt::LeftButton);
        QCOMPARE(win->Picture().File(), patternFile);
        QVERIFY(win->Picture().Shown());
        QVERIFY(win->verschiebenbtn->isEnabled());
        QVERIFY(win->Schnittbtn->isEnabled());
        // ScreenOf is only right for this offset, and the image has to be rendered again before
        // its pixels are read.
        win->Picture().SetOffset({0, 0});
        win->Render();
        // One picture pixel per screen pixel at the origin's corner (view factor 1).
        const QImage& shown = win->DrawingImage();
        // The rendered image can have more pixels than the widget has logical ones. At a ratio of
        // 2, the logical point (2, 10) is read at (4, 20).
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
        // Leaves only what the broken file brings, so the count of one also shows that the error
        // is not reported twice.
        messages.clear();
        win->runPictureDialog = [&](TBildDlg& d) {
            d.showError = [&](const QString& t) { messages << t; };
            d.OpenFile(broken);
            // The dialog is accepted in spite of the failed file, so it is not a cancel that saves
            // the old picture.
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
        // The name below is relative, so the current folder decides where the file lands. Its 5 by
        // 5 pixels tell it apart from the 17 by 9 of the clipboard.
        QDir::setCurrent(dir.path());
        QVERIFY(Pattern(5, 5).save(QStringLiteral("namenlos.bmp")));
        QImage clip(17, 9, QImage::Format_RGB32);
        clip.fill(QColor(200, 0, 0));
        QGuiApplication::clipboard()->setImage(clip);
        win->runPictureDialog = [](TBildDlg& d) {
            // Without a usable clipboard the dialog is cancelled, and the checks after the click
            // then fail on the old picture.
            if (!d.ClipboardBtn->isEnabled())
                return false;
            QTest::mouseClick(d.ClipboardBtn, Qt::LeftButton);
            // Inside the dialog the picture has this name; once taken over, the window lists it
            // under the untitled name checked below.
            return d.FromClipboard() && d.PictureNameEd->text() == QLatin1String("fromclipboard.bmp");
        };
        QTest::mouseClick(win->PictureBtn, Qt::LeftButton);
        // Restored ahead of the checks, since a failing one returns at once and would leave the
        // later tests in the temporary folder.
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
            // The dialog may change its own state as it likes; after false, the window must still
            // hold the hidden picture of the step before.
            d.OpenFile(d.FileName());
            return false;
        };
        QTest::mouseClick(win->PictureBtn, Qt::LeftButton);
        QVERIFY(!win->Picture().Shown());
    }

    void movesThePictureByDragAndByTheButtonsPresses()
    {
        // The test before left the picture hidden and the move button disabled. Opening the file
        // again brings both back.
        win->runPictureDialog = [this](TBildDlg& d) {
            d.OpenFile(patternFile);
            return true;
        };
        QTest::mouseClick(win->PictureBtn, Qt::LeftButton);
        win->Picture().SetOffset({5, 5});
        // A left press nudges 1 mm to the left, and the click starts moving.
        QTest::mouseClick(win->verschiebenbtn, Qt::LeftButton);
        // The inner parentheses are needed because the macro would otherwise split its arguments
        // at the comma between the braces.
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
                // In the pattern red is 0 only in the first column, and blue is 40 or 220. Red 0
                // with some blue left therefore marks the line mixed with the picture, while a
                // plain black line would leave no blue.
                darkened = darkened || (c.red() == 0 && c.blue() > 0);
            }
        QVERIFY(darkened);

        // Pixels per millimetre, needed to turn the drag into an offset.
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
        // The step is relative to the offset the drag left, and y stays as it was.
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
        // An offset other than zero, so that the return to (0, 0) at the start of cropping can be
        // seen.
        win->Picture().SetOffset({7, 3});
        // QImage shares its data and copies on change, so this keeps the uncropped pixels to
        // compare with.
        const QImage before = win->Picture().Image();
        bool asked = false;
        win->askCrop = [&](TCutDlg& d) {
            // Stays false if the question is not asked, or if the dialog comes with another
            // caption.
            asked = d.windowTitle() == common::Text(ruma::TextId::CropCaption);
            return true;
        };
        // Cropping starts with the picture at the origin and a view factor of 1, which makes
        // ScreenOf valid for the mouse points below.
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
        // Pressed at (6, 4), the corner is (5, 3); released at (26, 14), this gives 26 - 5 = 21
        // columns and 14 - 3 = 11 rows, so column 26 and row 14 are no longer included.
        QCOMPARE(win->Picture().Image().size(), QSize(21, 11));
        // Comparing images also compares their formats, so the crop is converted first.
        QCOMPARE(win->Picture().Image().convertToFormat(QImage::Format_RGB32), before.copy(5, 3, 21, 11));
        QVERIFY(!win->Picture().cropMode);
        QVERIFY(!win->Schnittbtn->isChecked());
        QCOMPARE(win->Tools().CurrentTool(), int(ToolLine));

        // "No" keeps the picture.
        win->askCrop = [](TCutDlg&) { return false; };
        QTest::mouseClick(win->Schnittbtn, Qt::LeftButton);
        // ScreenOf now works with the cropped height of 11, so row 2 lies at height - 10.
        Mouse(win->PaintBox1, QEvent::MouseButtonPress, ScreenOf(2, 2));
        Mouse(win->PaintBox1, QEvent::MouseMove, ScreenOf(6, 6));
        Mouse(win->PaintBox1, QEvent::MouseButtonRelease, ScreenOf(6, 6));
        QCOMPARE(win->Picture().Image().size(), QSize(21, 11));
    }

    void letteringWithABarBecomesThePicture()
    {
        // The window hands this font to the lettering dialog, where UseLetteringDialog expects
        // exactly these values.
        win->LetterFont = QFont(QStringLiteral("DejaVu Sans"));
        win->LetterFont.setPointSize(40);
        win->LetterFont.setBold(true);
        QColor barColour;
        int barTop = 0, barBottom = 0;
        win->runPictureDialog = [&](TBildDlg& d) {
            // The lettering dialog opens from within the picture dialog, so its callback is set on
            // that dialog while it runs. The captured locals are still alive, as all of it happens
            // during one click.
            d.runLettering = [&](TTextDlg& t) {
                UseLetteringDialog(t, barTop, barBottom, barColour);
                return t.result() == QDialog::Accepted;
            };
            QTest::mouseClick(d.SchriftBtn, Qt::LeftButton);
            // Accepting the lettering is meant to close the picture dialog as well, so its own
            // result is returned and not simply true.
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
                // The editor is never opened here, so its text is not taken when the dialog
                // closes, and the window keeps its own text in any case.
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
        // The dialog's picture is the background, and the contour lies on
        // its letters and bar: the same size and place at every zoom.
        QVERIFY(win->Picture().Shown());
        const QImage pic = win->Picture().Image();
        QRect ink;  // the letters' and the bar's pixels, half covered or more
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x)
                if (qGray(pic.pixel(x, y)) < 220)
                    ink = ink.united(QRect(x, y, 1, 1));
        QVERIFY(!ink.isEmpty());
        auto contourBox = [&] {
            QRectF box;
            for (const script::TDrawCommand& e : win->Model().Elements())
                if (e.Cmd != 0 && !(e.EndPos.X == 0 && e.EndPos.Y == 0))
                    for (script::PointF p : {e.StartPos, e.EndPos})
                        if (p.X != 0 || p.Y != 0)
                            box = box.united(QRectF(p.X, p.Y, 1e-9, 1e-9));
            return box;
        };
        const QRectF contour = contourBox();
        for (int steps : {0, 3, 7}) {
            win->FitArea();
            for (int i = 0; i < steps; ++i)
                win->ZoomIn();
            const double m = win->ViewFactor() / win->View().ZoomScale;  // mm per picture pixel
            const PictureOffset off = win->Picture().Offset();
            // The ink in mm, from the picture's bottom-left corner.
            const QRectF inkMm(off.x + ink.left() * m, -off.y + (pic.height() - ink.bottom() - 1) * m, ink.width() * m,
                               ink.height() * m);
            const double tol = 0.1 + 0.5 * m;  // and half a pixel of the raster
            QVERIFY2(std::abs(contour.left() - inkMm.left()) <= tol, qPrintable(QString::number(steps)));
            QVERIFY2(std::abs(contour.right() - inkMm.right()) <= tol, qPrintable(QString::number(steps)));
            QVERIFY2(std::abs(contour.top() - inkMm.top()) <= tol, qPrintable(QString::number(steps)));
            QVERIFY2(std::abs(contour.bottom() - inkMm.bottom()) <= tol, qPrintable(QString::number(steps)));
            // Where the window paints the picture, the view puts those millimetres.
            PictureViewParams v;
            v.zoomScale = win->View().Zoom();
            v.viewFactor = win->ViewFactor();
            v.scrollX = win->View().ScrollX;
            v.scrollY = win->View().ScrollY;
            v.height = win->View().Height;
            const PixelRect r = PictureTarget(off, pic.width(), pic.height(), v);
            QVERIFY(std::abs(r.left - win->View().ModelToPixelX(off.x)) <= 1);
            QVERIFY(std::abs(r.bottom - win->View().ModelToPixelY(-off.y)) <= 1);
            QVERIFY(std::abs(r.right - win->View().ModelToPixelX(off.x + pic.width() * m)) <= 1);
        }
        QCOMPARE(contourBox(), contour);  // zooming changes no program
        // The bar reaches over the baseline into the letters' feet, in the
        // picture and in the contour made from it.
        win->FitArea();
        TTextDlg t(font, win->LetterText);
        QTest::mouseClick(t.unterstrichbtn, Qt::LeftButton);
        const TTextDlg::Layout l = t.PictureLayout();
        QVERIFY(!l.bar.isEmpty());
        QCOMPARE(l.bar.top(), l.origin.y() - kBarOverlap);
        LetteringOptions again;
        again.text = l.written;
        again.bar = true;
        again.picture = LetteringOptions::OnPicture{l.font, l.origin, l.bar, l.size.height(), 0.3, {0, 0}};
        const LetteringContour joined = MakeLetteringContour(again);
        QVERIFY(joined.ok);
        // Y up: the bar's upper edge above the letters' lowest points.
        QVERIFY(joined.bar.bottom() > joined.outline.boundingRect().top() + 0.5);
        QVERIFY(joined.bar.top() < joined.outline.boundingRect().top());
        Screenshot(*win, "drawing-traced-picture.png");
    }

    void paletteSelectsAndKeepsUserColours()
    {
        const QString file = dir.filePath(QStringLiteral("htmlcolors.pal"));
        {
            // The folder is new, so no palette file exists yet. The inner block ends the first
            // form before the file is read.
            TPastellForm p(file, true, nullptr);
            QVERIFY(QFileInfo(file).isFile());  // started from the defaults
            QVERIFY(!p.dunkelBtn->isVisibleTo(&p));
            p.chooseColour = [](const QColor&) { return QColor(0x12, 0x34, 0x56); };
            // The user's own colours begin at field 35, so this is the third of them, the one read
            // back below as Users()[2].
            p.FieldClicked(35 + 2, true);
            QCOMPARE(p.SelectedColour(), QColor(0x12, 0x34, 0x56));
            p.accept();
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file writes blue first and red last, so red 12, green 34 and blue 56 appear as
        // 563412.
        QVERIFY(f.readLine().contains("$00563412"));
        f.close();
        TPastellForm again(file, false, nullptr);
        QCOMPARE(again.Users()[2], 0x123456u);
        // There are five shades to a colour, so the fourth shade of the second colour has index 8.
        again.FieldClicked(5 * 1 + 3, false);  // green, row 4
        QCOMPARE(again.SelectedColour(), QColor(0xD8, 0xFF, 0xD8));
        again.SetDark(true);
        // Switching to dark keeps the selected field and changes only its shade.
        QCOMPARE(again.SelectedIndex(), 8);
        QCOMPARE(again.SelectedColour(), QColor(0xC0, 0xFF, 0xC0));
        QTest::mouseClick(again.defaultColorsBtn, Qt::LeftButton);
        QCOMPARE(again.Users()[2], DefaultUserColours()[2]);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class lives in this source file.
QTEST_MAIN(PictureWindowTest)
#include "picturewindow_test.moc"
