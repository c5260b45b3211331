// The main window with the real drawing window: its draw, direct and show
// commands open the window, and what the user draws arrives in the editor.
#include "copyfolder.h"
#include "xwdscreen.h"
#include "common/screencolormap.h"
#include "common/messagedlg.h"
#include "common/translations.h"
#include "drawing/ui/bilddlg.h"
#include "drawing/ui/grafikwinaccess.h"
#include "drawing/ui/drawingcanvas.h"
#include "drawing/ui/skala.h"
#include "machine/settings.h"
#include "mainwindow/importdlg.h"
#include "mainwindow/rumascriptform.h"
#include "production/benutzerdlg.h"
#include "startwizard/startform.h"
#include "startwizard/startprofidlg.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace ruma;
using Lines = std::vector<std::string>;

namespace {

using ruma::test::CopyFolder;

}  // namespace

// The tests share one main window, one drawing window and their hooks, and Qt Test runs them in
// the order they are declared. What one leaves behind, such as a visible window or a replaced
// hook, meets the next, so most set the editor's lines first and several end by hiding the drawing
// window.
class MainWindowDrawingTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // The form is given plain pointers to access and controller. Members are destroyed in reverse
    // order, so these two stand before it and outlive it.
    std::unique_ptr<drawing::GrafikWinAccess> access;
    std::unique_ptr<drawing::NoController> controller;
    std::unique_ptr<mainwindow::TRumaScriptForm> form;
    // Borrowed from access: valid from initTestCase() until access is reset.
    drawing::TGrafikWin* win = nullptr;

    // Another start of the program beside the fixture's; its drawing window
    // is made when first needed.
    struct SecondStart {
        // Must stay before second, which gets its address on construction and has to be destroyed
        // first.
        drawing::GrafikWinAccess lazy;
        mainwindow::TRumaScriptForm second;
        SecondStart(mainwindow::TRumaScriptForm& like, drawing::NoController* controller, bool followMain = true)
            : second(mainwindow::MainWindowOptions{like.ProgramFolder(), QString()}, &lazy, controller)
        {
            // With the fixture's answers copied over, this start asks no user either; they are in
            // place before the window shows and before the caller runs StartUp().
            second.showMessage = like.showMessage;
            second.askLogin = like.askLogin;
            if (followMain)
                lazy.FollowMainWindow(&second);
            second.show();
        }
    };

    // Clicks at a point given in the drawing's coordinates, not in pixels. sendEvent() delivers at
    // once, so when this returns the press and the release have been handled and the editor can be
    // compared straight away.
    void Click(double x, double y)
    {
        const script::PointI p = win->View().ModelToPixel({x, y});
        const QPointF at(p.X, p.Y);
        QMouseEvent press(QEvent::MouseButtonPress, at, win->PaintBox1->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(win->PaintBox1, &press);
        // The button argument names what changed, the buttons argument what is still held: after
        // the release that is nothing.
        QMouseEvent release(QEvent::MouseButtonRelease, at, win->PaintBox1->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(win->PaintBox1, &release);
    }

private slots:
    void initTestCase()
    {
        // The slash at the end is needed, since file names are appended to the folder as they are,
        // as in the next lines.
        const QString folder = dir.filePath(QStringLiteral("home")) + '/';
        QVERIFY(CopyFolder(QStringLiteral(RUMA_DATA_DIR), folder));
        // Opened before the first window is made and closed only after the last one is gone.
        QVERIFY(common::OpenTranslations(folder + QStringLiteral("rumacad-fl.abs")));
        access = std::make_unique<drawing::GrafikWinAccess>();
        win = &access->Window();
        controller = std::make_unique<drawing::NoController>();
        form = std::make_unique<mainwindow::TRumaScriptForm>(mainwindow::MainWindowOptions{folder, QString()},
                                                             access.get(), controller.get());
        // Stands in for the message box, which would wait for a click that never comes. The same
        // holds for the login below, which is answered as if anna of gruppe1 had signed in.
        form->showMessage = [](const QString&, std::uint8_t, std::uint16_t) { return int(common::ResultOk); };
        form->askLogin = [](bool, QString& user, QString& group) {
            user = QStringLiteral("anna");
            group = QStringLiteral("gruppe1");
            return true;
        };
        access->FollowMainWindow(form.get());
        form->show();
        QVERIFY(form->StartUp());
        win->showMessage = [](const QString&, int) {};
    }

    void cleanupTestCase()
    {
        // The form goes first because it still points to access; win dangles from the next line
        // on.
        form.reset();
        access.reset();
        common::CloseTranslations();
    }

    // Start-up does not pay for a drawing window nobody opened; the one made
    // later still gets the services and the template.
    void drawingWindowIsMadeOnFirstUse()
    {
        SecondStart again(*form, controller.get());
        drawing::GrafikWinAccess& lazy = again.lazy;
        mainwindow::TRumaScriptForm& second = again.second;
        QVERIFY(second.StartUp());
        second.SetEditorLines({"zumpunkt 20  0"});
        // Neither StartUp() nor filling the editor may make the window. The template set next has
        // to be kept without one as well, until ShowDrawing() makes it.
        QVERIFY(!lazy.WindowMade());
        lazy.SetTemplate({"zumpunkt 0  30"});
        lazy.SetTemplateVisible(true);
        QVERIFY(!lazy.WindowMade());

        second.ShowDrawing(false);
        QVERIFY(lazy.WindowMade());
        drawing::TGrafikWin& made = lazy.Window();
        QVERIFY(made.isVisible());
        QVERIFY(made.TemplateShown());
        QVERIFY(made.services.help && made.services.save && made.services.editorProgram);
        // The hook reaches the form it was made for (its program, prepared).
        const Lines prepared = made.services.editorProgram();
        QVERIFY(!prepared.empty());
        // 20 is the coordinate put into this form's editor above, which ties the answer to second.
        QVERIFY(prepared.front().find("20") != std::string::npos);
        second.close();
        QVERIFY(!made.isVisible());
    }

    // Both windows are ordinary windows that keep their place from one start
    // to the next; a dialog stands over the one the user looks at.
    void windowsKeepTheirPlaceAndDialogsStandOverTheOneInView()
    {
        // A default QSettings picks its storage by these two names, so the test keeps its window
        // places apart from those of the real program.
        QCoreApplication::setOrganizationName(QStringLiteral("RumaCAD-test"));
        QCoreApplication::setApplicationName(QStringLiteral("mainwindowdrawing_test"));
        // Places left by an earlier run would otherwise decide where the first start's windows
        // stand.
        QSettings().remove(QStringLiteral("drawingWindow"));
        QSettings().remove(QStringLiteral("mainWindow"));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QPoint drawingAt, mainAt;
        QSize drawingSize, mainSize;
        {
            // The enclosing block destroys this start with both its windows before the next one is
            // made, as ending the program would.
            SecondStart again(*form, controller.get());
            drawing::GrafikWinAccess& lazy = again.lazy;
            mainwindow::TRumaScriptForm& second = again.second;
            QVERIFY(second.StartUp());
            QVERIFY(area.contains(second.frameGeometry().topLeft()));
            // No drawing window is in view yet, so dialogs belong to the main window. The owner
            // changes to the drawing window once that shows, and back when it is hidden.
            QCOMPARE(second.DialogOwner(), static_cast<QWidget*>(&second));
            second.SetEditorLines({"zumpunkt 20  0"});
            second.ShowDrawing(false);
            drawing::TGrafikWin& made = lazy.Window();
            QVERIFY(made.isVisible());
            QVERIFY(!(made.windowFlags() & (Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint)));
            QVERIFY(area.contains(made.frameGeometry().topLeft()));
            QVERIFY(made.frameGeometry().top() >= area.top());
            QCOMPARE(second.DialogOwner(), static_cast<QWidget*>(&made));

            // The two windows get different places and sizes, so that one restored with the
            // other's values would fail the comparison.
            made.move(area.x() + 40, area.y() + 30);
            made.resize(660, 490);
            second.move(area.x() + 20, area.y() + 10);
            second.resize(700, 500);
            // The move and resize have to be worked off before the values are read. What is
            // compared later is what the windows really got, which the window system may have
            // adjusted from the numbers asked for.
            QApplication::processEvents();
            drawingAt = made.pos();
            drawingSize = made.size();
            mainAt = second.pos();
            mainSize = second.size();
            // Hidden, not destroyed: the owner depends on whether the drawing window is in view,
            // not on whether it exists.
            made.hide();
            QCOMPARE(second.DialogOwner(), static_cast<QWidget*>(&second));
            second.close();
        }
        // The next start.
        SecondStart again(*form, controller.get(), false);
        drawing::GrafikWinAccess& lazy = again.lazy;
        mainwindow::TRumaScriptForm& second = again.second;
        QVERIFY(second.StartUp());
        QCOMPARE(second.pos(), mainAt);
        QCOMPARE(second.size(), mainSize);
        // This start never calls ShowDrawing(), so Window() is asked for the drawing window
        // directly, and it must have its old place without having been shown.
        QCOMPARE(lazy.Window().pos(), drawingAt);
        QCOMPARE(lazy.Window().size(), drawingSize);
        QSettings().remove(QStringLiteral("drawingWindow"));
        QSettings().remove(QStringLiteral("mainWindow"));
        // From here on a default QSettings no longer leads to the storage used above.
        QCoreApplication::setOrganizationName(QString());
    }

    // On an X server the dialogs stand over the window that owns them and
    // show painted: to the screen, and to a screenshot taken with xwd, which
    // once read every one of them black.
    void dialogsOverTheirOwnerShowOnTheScreen()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server; ctest runs this under xvfb-run as mainwindowdrawing_x11_test");
        QVERIFY2(test::HaveXwd(), "xwd (x11-apps, installed by scripts/setup) reads the screen as screenshots do");
        common::UseScreenColormap(*qApp);  // as the programs do first of all

        SecondStart again(*form, controller.get());
        drawing::GrafikWinAccess& lazy = again.lazy;
        mainwindow::TRumaScriptForm& second = again.second;
        QVERIFY(second.StartUp());
        second.SetEditorLines({"zumpunkt 20  0"});
        second.ShowDrawing(false);
        drawing::TGrafikWin& made = lazy.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&made));

        // Shows one dialog without running it modally, checks it and closes it. A failed check
        // returns from this lambda only: the failure is recorded under the text in what, and the
        // test goes on with the next dialog.
        auto shows = [&](QWidget& dialog, QWidget& owner, const char* what) {
            dialog.show();
            QVERIFY2(QTest::qWaitForWindowExposed(&dialog), what);
            // Without the frame, so that the lit share is measured on the dialog's own contents.
            // For a top-level window these are screen coordinates, which both screenshots are cut
            // by.
            const QRect at = dialog.geometry();
            QVERIFY2(at.intersects(owner.geometry()), what);
            // The first paint reaches the screen within moments.
            QTRY_VERIFY2_WITH_TIMEOUT(test::LitShare(dialog.screen()->grabWindow(0).toImage(), at) > 0.5, what, 5000);
            // The grab through Qt and the one through xwd are separate ways to read the screen,
            // and a dialog can look right in one and black in the other, so both have to pass.
            QTRY_VERIFY2_WITH_TIMEOUT(test::LitShare(test::XwdScreen(), at) > 0.5, what, 5000);
            dialog.close();
        };
        common::TUDMsgDlg about(&made);
        about.applyKind(common::MsgPlain);
        about.applyText(QStringLiteral("RumaCAD 2"));
        shows(about, made, "message dialog over the drawing window");
        startwizard::TStartProfiDlg start(200, 350, nullptr, &made);
        shows(start, made, "start dialog");
        startwizard::StartWizardModel::Inputs in;
        in.speed = 200;
        in.maxSpeed = 350;
        startwizard::TStartForm wizard(in, form->ProgramFolder(), nullptr, &made);
        shows(wizard, made, "start wizard");
        // The login belongs to the main window; with the drawing window out of view it cannot
        // cover the pixels that are measured.
        made.hide();
        production::TBenutzerDlg login(&second);
        shows(login, second, "login over the main window");
        second.close();
    }

    // Follows one drawing through its life: a click adds a line, undo takes it away, another click
    // adds a different one, and OK closes the window and gives the editor back to the user.
    void drawnLinesArriveInTheEditor()
    {
        form->SetEditorLines({"zumpunkt 50  0"});
        form->DrawingMode();
        QVERIFY(win->isVisible());
        QCOMPARE(win->Model().Mode, drawing::DisplayMode::Drawing);
        // Each drawing change replaces the editor's text: typing there while
        // drawing mode lasts would be lost, so the editor stays read-only.
        QVERIFY(form->ProgEdit->isReadOnly());
        Click(50, 40);
        QVERIFY(form->ProgEdit->isReadOnly());
        // These keys must leave no trace: the comparison below would show a "vw 99" that got into
        // the read-only editor.
        QTest::keyClicks(form->ProgEdit, QStringLiteral("vw 99"));
        QCOMPARE(form->EditorLines(), (Lines{"zumpunkt 50  0", "zumpunkt 50  40"}));
        QTest::mouseClick(win->UndoBtn, Qt::LeftButton);
        QCOMPARE(form->EditorLines(), (Lines{"zumpunkt 50  0"}));
        // After the undo only the start at 50, 0 is left, so this click gives the second line
        // "zumpunkt 0  40", with nothing remaining of 50, 40.
        Click(0, 40);
        QTest::mouseClick(win->OKBtn, Qt::LeftButton);
        QVERIFY(!win->isVisible());
        QCOMPARE(form->EditorLines(), (Lines{"zumpunkt 50  0", "zumpunkt 0  40"}));
        QVERIFY(!form->ProgEdit->isReadOnly());
    }

    // Stretching by 2 turns the 40 of the second line into 80, and the undo stretches by one half,
    // back to 40. After either step the drawing's model and the editor must hold the same lines.
    void stretchReloadsTheDrawingAndUndoStretchesBack()
    {
        form->SetEditorLines({"zumpunkt 50  0", "zumpunkt 50  40"});
        form->DrawingMode();
        QVERIFY(win->isVisible());
        QVERIFY(form->StretchBy(2, true));
        QCOMPARE(win->Model().Lines(), form->EditorLines());
        QVERIFY(form->EditorLines().back().find("80") != std::string::npos);
        // Undo in the drawing window asks the main window to stretch back by
        // the stored inverse factor, and the drawing shows the result.
        QVERIFY(win->UndoBtn->isEnabled());
        QTest::mouseClick(win->UndoBtn, Qt::LeftButton);
        QCOMPARE(form->EditorLines(), (Lines{"zumpunkt 50  0", "zumpunkt 50  40"}));
        QCOMPARE(win->Model().Lines(), form->EditorLines());
        // Leaves drawing mode, so that the next test finds the window closed.
        QTest::mouseClick(win->OKBtn, Qt::LeftButton);
        QVERIFY(!win->isVisible());
    }

    // The drawing window's "Importieren…" is the main window's, with its
    // dialog over the drawing window; the drawing shows the imported program.
    void importFromTheDrawingWindowReachesEditorAndDrawing()
    {
        // 60 mm across a view box of 60 units makes one unit one millimetre. The outer circle
        // round 30, 30 with radius 20 therefore reaches from 10 to 50, which the extents are
        // checked against below.
        const QString svg = dir.filePath(QStringLiteral("ring.svg"));
        QFile f(svg);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60mm\" height=\"60mm\" viewBox=\"0 0 60 60\">"
            "<circle cx=\"30\" cy=\"30\" r=\"20\"/><circle cx=\"30\" cy=\"30\" r=\"8\"/></svg>\n");
        f.close();
        form->chooseFile = [&](mainwindow::TRumaScriptForm::FileDialog kind, const QString&, const QString&,
                               const QString&) {
            return kind == mainwindow::TRumaScriptForm::FileDialog::ImportDrawing ? svg : QString();
        };
        form->SetEditorLines({"zumpunkt 50  0"});
        form->ShowDrawing(false);
        QVERIFY(win->isVisible());
        // Stays null unless a dialog is found among the drawing window's children, so the
        // comparison after the import also fails if it came up over the main window.
        QWidget* over = nullptr;
        QTimer poll;
        // The trigger() below comes back only when the import is over, so the dialog has to be
        // operated from a timer that fires while it is open.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* dlg = win->findChild<mainwindow::TImportDlg*>();
            // The dialog may be found before it is on the screen; the next tick looks again.
            if (!dlg || !dlg->isVisible())
                return;
            // Stopped before the click, so that no further tick can press the button again while
            // the click is still being handled.
            poll.stop();
            over = dlg->parentWidget();
            QTest::mouseClick(dlg->ErsetzenBtn, Qt::LeftButton);
        });
        poll.start(5);
        // Showing put the editor's program into its short form: replacing it
        // asks to save first ("Nein").
        QStringList asked;
        // The replacement below writes to the local list asked, so the former hook has to be back
        // before this function ends.
        const auto answer = form->showMessage;
        form->showMessage = [&](const QString& text, std::uint8_t, std::uint16_t) {
            asked << text;
            return int(common::ResultNo);
        };
        win->Importieren->trigger();
        form->showMessage = answer;
        QCOMPARE(over, static_cast<QWidget*>(win));
        // Exactly one question: the one about saving the program that is being replaced.
        QCOMPARE(asked.size(), 1);
        const Lines editor = form->EditorLines();
        QVERIFY(editor.size() > 4);
        QVERIFY(editor.front().find("ring.svg") != std::string::npos);
        // The drawing holds the editor's program as prepared for it.
        const Lines drawn = win->Model().Lines();
        QVERIFY(drawn.size() >= editor.size());
        QCOMPARE(drawn.front(), std::string("* Import: ring.svg"));
        // The ring of 40 mm, its lower left at 10, 10 mm.
        QVERIFY(std::abs(win->Model().Extents().MaxX - 50) < 0.05);
        QVERIFY(std::abs(win->Model().Extents().MaxY - 50) < 0.05);

        // From the main window's menu the drawing on the screen follows too:
        // the ring twice as large where the file has it, appended.
        poll.disconnect();
        connect(&poll, &QTimer::timeout, this, [&] {
            // Over the window in view: the drawing window, unless the main
            // window was clicked last.
            auto* dlg = win->findChild<mainwindow::TImportDlg*>();
            if (!dlg)
                dlg = form->findChild<mainwindow::TImportDlg*>();
            if (!dlg || !dlg->isVisible())
                return;
            poll.stop();
            // At twice the size the ring's far edge moves from 30 + 20 = 50 to 100, the value
            // checked below.
            dlg->MassstabEd->setText(QStringLiteral("2"));
            QTest::mouseClick(dlg->LageChk, Qt::LeftButton);
            QTest::mouseClick(dlg->AnhaengenBtn, Qt::LeftButton);
        });
        poll.start(5);
        form->ImportDrawingItem->trigger();
        QVERIFY(std::abs(win->Model().Extents().MaxX - 100) < 0.05);
        // The second ring may come out one line shorter than the first import: with 20 lines
        // before, at least 39 are needed now. Replacing instead of appending would stay far below
        // that.
        QVERIFY(form->EditorLines().size() > 2 * editor.size() - 2);
        // The next test expects to find the drawing window hidden.
        win->hide();
    }

    void declinedConversionLeavesTheEditorWritable()
    {
        // The editor's lines are single-byte text, in which \xe4 is the ä. The escape ends there
        // because r is no hexadecimal digit.
        form->SetEditorLines({"vorw\xe4rts 10"});
        // Declines the conversion. The hook is not put back, so it also answers for the tests that
        // follow.
        win->askConvert = [] { return false; };
        form->DrawingMode();
        QVERIFY(!win->isVisible());
        QVERIFY(!form->ProgEdit->isReadOnly());
        // The check may have put the editor's words into their short form;
        // the drawing window converted nothing.
        QCOMPARE(form->EditorLines().size(), size_t(1));
        QVERIFY(form->EditorLines()[0].find("zumpunkt") == std::string::npos);
    }

    // A line typed into the drawing window's input takes effect on Return and must reach the
    // drawing and the editor alike.
    void directModeTypedLineArrivesInTheEditor()
    {
        form->SetEditorLines({"zumpunkt 10  10"});
        form->DirectDrawing();
        QVERIFY(win->isVisible());
        QVERIFY(win->LoeschBtn->isVisible());
        // The input may already hold text, to which the typed keys would be added.
        win->Edit1->clear();
        QTest::keyClicks(win->Edit1, QStringLiteral("zumpunkt 30 10"));
        QTest::keyClick(win->Edit1, Qt::Key_Return);
        const Lines editor = form->EditorLines();
        // Checked before back() is used, and it shows that the new line was added to the first one
        // and did not replace it.
        QVERIFY(editor.size() >= 2);
        // One space between the numbers, as typed, where lines drawn by clicks have two: the line
        // is taken over without being rewritten.
        QCOMPARE(editor.back(), "zumpunkt 30 10");
        QCOMPARE(editor, win->Model().Lines());
    }

    void showAndStepLeaveTheEditorAlone()
    {
        // The test before leaves the drawing window open; hidden first, it is visible below only
        // if ShowDrawing() brought it up.
        win->hide();
        form->SetEditorLines({"vorw\xe4rts 10", "links 90", "vorw\xe4rts 10"});
        form->ShowDrawing(true);
        // Taken after ShowDrawing(), because showing may put the editor's words into their short
        // form. What is compared is the effect of the two buttons alone.
        const Lines before = form->EditorLines();
        QVERIFY(win->isVisible());
        win->Render();
        QVERIFY(win->StepBtn->isVisible());
        QTest::mouseClick(win->StepBtn, Qt::LeftButton);
        QTest::mouseClick(win->SpeedButton1, Qt::LeftButton);
        QCOMPARE(form->EditorLines(), before);
    }

    void closingTheMainWindowClosesTheDrawingWindow()
    {
        form->SetEditorLines({"zumpunkt 50  0"});
        form->ShowDrawing(false);
        QVERIFY(win->isVisible());
        form->SetEditorLines({"zumpunkt 50  0"});
        // Closing hides the main window but does not destroy the form, which the tests after this
        // one go on using.
        form->close();
        QVERIFY(!win->isVisible());
    }

    // Takes a picture from the clipboard through saving, a new program and reopening. The saved
    // program has to bring back the picture's file and its offset, and saving again must not add a
    // second picture line.
    void pictureNameAndOffsetSurviveSaveAndReopen()
    {
        // A clipboard picture has no file: saving keeps it beside the program.
        QImage img(30, 20, QImage::Format_RGB32);
        img.fill(QColor(10, 200, 30));
        QGuiApplication::clipboard()->setImage(img);
        // Takes the place of the picture dialog: it picks the clipboard's image and returns true,
        // as if the user had accepted.
        win->runPictureDialog = [](drawing::TBildDlg& d) {
            d.TakeClipboard();
            return true;
        };
        form->PictureItem->trigger();
        QVERIFY(win->Picture().Shown());
        // Two different numbers, one of them negative, so that swapped axes or a lost sign would
        // show after reopening.
        win->Picture().SetOffset({12, -7});
        form->SetEditorLines({"zumpunkt 50  0"});
        const QString program = dir.filePath(QStringLiteral("bild.rmp"));
        form->chooseFile = [&](auto, const QString&, const QString&, const QString&) { return program; };
        QVERIFY(form->SaveAs());
        // The picture is named after the program: bild.rmp is saved with bild.bmp beside it.
        const QString picture = dir.filePath(QStringLiteral("bild.bmp"));
        QVERIFY(QFileInfo(picture).isFile());
        // The loader may choose another pixel format for the file, so the image is converted
        // before the two are compared pixel by pixel.
        QCOMPARE(QImage(picture).convertToFormat(QImage::Format_RGB32), img);

        // As after a restart: the window has forgotten where the picture lay.
        win->Picture().SetOffset({0, 0});
        // A new program has to let go of the picture; only then do the checks after OpenFile()
        // prove that it came from the saved file.
        form->NewProgram();
        QVERIFY(win->Picture().File().isEmpty());
        QVERIFY(!win->Picture().Shown());
        QVERIFY(form->OpenFile(program));
        QCOMPARE(win->Picture().File(), picture);
        QVERIFY(win->Picture().Shown());
        QCOMPARE(win->Picture().Offset(), (drawing::PictureOffset{12, -7}));
        // Saved again: still exactly one picture line.
        QVERIFY(form->Save());
        QFile f(program);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count("* [BILD="), 1);
    }

    // The template's visibility shows in three places that have to agree after each command: the
    // drawing window's state, the check mark in the main window's menu and the pixels drawn.
    void templateFollowsTheDrawingWindowsCommands()
    {
        form->SetEditorLines({"zumpunkt 50  0"});
        form->DrawingMode();
        // The change is not taken back, so a test added after this one would start with a spacing
        // of 0 too.
        machine::Settings().GridSpacing = 0;  // silver is the template's alone
        // Counts the pixels that are exactly this grey; blended ones at the edge of a line do not
        // count. Render() comes first so that the image matches the latest command.
        auto silver = [this] {
            win->Render();
            const QImage& img = win->DrawingImage();
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    n += img.pixelColor(x, y) == QColor(192, 192, 192);
            return n;
        };
        // The zero before the template is opened is what lets any silver counted later be put down
        // to the template.
        QCOMPARE(silver(), 0);
        // Answers the choice of a sample without a dialog.
        form->chooseSample = [](const QString&) { return QStringLiteral("herz"); };
        win->Vorlageffnen1->trigger();
        QVERIFY(win->TemplateShown());
        QVERIFY(form->TemplateVisibleItem->isChecked());
        QVERIFY(silver() > 100);
        // Hidden from the drawing window: the editor's item follows.
        win->Vorlagesichtbar1->trigger();
        QVERIFY(!win->TemplateShown());
        QVERIFY(!form->TemplateVisibleItem->isChecked());
        QCOMPARE(silver(), 0);
        // Shown again by the same command, without another choice of sample: hiding must not have
        // thrown the template away.
        win->Vorlagesichtbar1->trigger();
        QVERIFY(form->TemplateVisibleItem->isChecked());
        QVERIFY(silver() > 100);
        QTest::mouseClick(win->OKBtn, Qt::LeftButton);
    }
};

// Widgets need a full QApplication, which this macro creates before the test object.
QTEST_MAIN(MainWindowDrawingTest)
#include "mainwindowdrawing_test.moc"
