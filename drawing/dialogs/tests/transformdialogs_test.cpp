// The stretch, move and dimensions dialogs, offscreen.
#include "screenshot.h"
#include "common/heftseite.h"
#include "common/translations.h"
#include "drawing/dialogs/massedlg.h"
#include "drawing/dialogs/streckdlg.h"
#include "drawing/dialogs/versatzdlg.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using namespace ruma::drawing;

namespace {

using ruma::test::Screenshot;

}  // namespace

// Drives the real dialogs with simulated keys and clicks and reads back their public widgets and
// results. Each test builds its own dialogs and waits for the window before sending input, because
// focus and visibility mean little until it is shown.
class TransformDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests; if the texts cannot be loaded, Qt Test skips the rest.
    void initTestCase() { QVERIFY(ruma::common::OpenTranslations(QStringLiteral(RUMA_DATA_DIR "/rumacad-fl.abs"))); }

    void stretchTakesOnlyFactorKeysAndEvaluatesOnOk()
    {
        TStreckDlg dlg;
        // Overrides what the constructor found, so both buttons appear whichever calculators the
        // machine has. The program is not started here.
        dlg.setCalculator(QStringLiteral("/usr/bin/true"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.Edit1->text(), QStringLiteral("1"));
        QCOMPARE(dlg.focusWidget(), dlg.Edit1);
        QCOMPARE(dlg.windowTitle(), ruma::common::Text(ruma::TextId::StretchCaption));
        Screenshot(dlg, "streckdlg.png");
        dlg.Edit1->selectAll();
        // The letters, the point and the two spaces are swallowed one by one, leaving 100:150. OK
        // then divides the right side by the left, 150 / 100 = 1.5.
        QTest::keyClicks(dlg.Edit1, QStringLiteral("1a00.x :15 0"));
        QCOMPARE(dlg.Edit1->text(), QStringLiteral("100:150"));
        QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.factor(), 1.5);
        QCOMPARE(dlg.Edit1->text(), QStringLiteral("1,5000000000"));
    }

    void stretchRefusesWhatIsNoFactor()
    {
        TStreckDlg dlg;
        QString shown;
        // Keeps the message in a string in place of the message box, so the test can go on and
        // look at it.
        dlg.showError = [&](const QString& text) { shown = text; };
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // setText does not pass the key filter; the refusal tested here is that of the OK handler,
        // which must leave the factor at its initial 1.
        dlg.Edit1->setText(QStringLiteral("1/0"));
        QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
        QVERIFY(dlg.isVisible());
        QVERIFY(shown.contains(QStringLiteral("1/0")));
        QCOMPARE(dlg.factor(), 1.0);
        // Backspace is a key of the field too.
        dlg.Edit1->setCursorPosition(3);
        // Backspace takes the 0 off "1/0", the 4 makes it "1/4", and Return presses the default
        // button, giving 0.25.
        QTest::keyClick(dlg.Edit1, Qt::Key_Backspace);
        QTest::keyClicks(dlg.Edit1, QStringLiteral("4"));
        QTest::keyClick(dlg.Edit1, Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.factor(), 0.25);
    }

    void calculatorButtonsOnlyWithACalculator()
    {
        TStreckDlg dlg;
        // The constructor may have found a calculator, so the empty path has to be set explicitly.
        dlg.setCalculator(QString());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(!dlg.CalcBtn->isVisible());
        QVERIFY(!dlg.ClipBtn->isVisible());
        dlg.setCalculator(QStringLiteral("/usr/bin/true"));
        QVERIFY(dlg.ClipBtn->isVisible());
        QApplication::clipboard()->setText(QStringLiteral("12345678901234567890"));
        QTest::mouseClick(dlg.ClipBtn, Qt::LeftButton);
        // Of the 20 digits on the clipboard the first 16 arrive.
        QCOMPARE(dlg.Edit1->text(), QStringLiteral("1234567890123456"));
    }

    void moveEnterGoesToYAndKeysAreFiltered()
    {
        TVersatzDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.focusWidget(), dlg.xEd);
        QCOMPARE(dlg.xEd->minimum(), -300);
        QCOMPARE(dlg.yEd->maximum(), 200);
        Screenshot(dlg, "versatzdlg.png");
        dlg.xEd->selectAll();
        // The filter drops x and a, so -25 remains; the selection made before lets it replace the
        // 0.
        QTest::keyClicks(dlg.xEd, QStringLiteral("-x2a5"));
        QTest::keyClick(dlg.xEd, Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        // Focus may be reported for the spin box or for the line edit inside it, so both count.
        QVERIFY(dlg.focusWidget() == dlg.yEd || dlg.yEd->isAncestorOf(dlg.focusWidget()));
        QTest::keyClicks(dlg.yEd, QStringLiteral("12"));
        QTest::keyClick(dlg.yEd, Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.dx(), -25);
        QCOMPARE(dlg.dy(), 12);
    }

    // F1 answers for the dialog in front, not for the window behind it.
    void helpKeyAsksForTheHelpOfTheDialogInFront()
    {
        QMainWindow behind;
        int behindHelp = 0;
        auto* f1 = new QAction(&behind);
        f1->setShortcut(QKeySequence::HelpContents);
        QObject::connect(f1, &QAction::triggered, [&] { ++behindHelp; });
        behind.addAction(f1);
        behind.show();
        QVERIFY(QTest::qWaitForWindowExposed(&behind));
        // Declared after their parent, so they are destroyed before it; otherwise the parent would
        // try to delete objects that live on the stack.
        TStreckDlg stretch(&behind);
        TVersatzDlg move(&behind);
        const std::pair<QDialog*, int> cases[] = {{&stretch, 910}, {&move, 920}};
        for (auto [dlg, context] : cases) {
            // The table holds plain QDialog pointers, which have no such signal at compile time;
            // the string form finds it by name at run time.
            QSignalSpy asked(dlg, SIGNAL(helpRequested(int)));
            dlg->show();
            dlg->activateWindow();
            // Shortcuts are matched for the active window, so the key must wait until the dialog
            // is active.
            QVERIFY(QTest::qWaitForWindowActive(dlg));
            QTest::keyClick(dlg->windowHandle(), Qt::Key_F1);  // through the shortcuts, as typed
            QCOMPARE(asked.count(), 1);
            QCOMPARE(asked.at(0).at(0).toInt(), context);
            dlg->hide();
        }
        QCOMPARE(behindHelp, 0);
    }

    // Cancel shows in the result alone: dx() reads the field and would still give 40, so a caller
    // has to check the result before using the offsets.
    void moveCancelChangesNothing()
    {
        TVersatzDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.xEd->setValue(40);
        QTest::mouseClick(dlg.CancelBtn, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    void dimensionsShowTheWorkpiece()
    {
        TMasseDlg dlg(120, 80);
        dlg.resize(520, 440);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const DimensionsFigure f = dlg.PaintBox2->figure();
        // The block is the drawing plus 20 mm each way: 120 + 20 = 140 and 80 + 20 = 100.
        QCOMPARE(f.width, 140);
        QCOMPARE(f.height, 100);
        QVERIFY(f.side[1].X <= dlg.PaintBox2->width());
        const QImage shot = dlg.PaintBox2->grab().toImage();
        // The front face is light grey, the side near white, the top darker.
        auto at = [&](ruma::script::PointF p, double dx, double dy) {
            return shot.pixelColor(int(p.X + dx), int(p.Y + dy));
        };
        // The offsets step from a corner into the face, away from its outline: right and down from
        // the front's top left, right and slightly up from the bottom left of the top face.
        QCOMPARE(at(f.front[0], 5, 5 + 20), QColor(0xE2, 0xE2, 0xE2));
        QCOMPARE(at(f.top[3], 8, -2), QColor(0xAC, 0xAC, 0xAC));
        Screenshot(dlg, "massedlg.png");
        QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TransformDialogsTest)
#include "transformdialogs_test.moc"
