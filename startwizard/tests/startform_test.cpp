/*
 * Drives the start wizard's form and the compact start dialog with synthetic mouse and key events
 * and checks what the operator sees and what the controller is sent. The controller is a FakeRig
 * that records requests, a simulator process behind a real serial link, or none at all (a null
 * machine). Tests that need particular materials write their own list into a temporary directory
 * and hand its path to the form, with a trailing slash. Speeds are whole tenths of a mm/s
 * throughout, so 124 is shown as 12,4 mm/s.
 */
#include "screenshot.h"
#include "startwizard/linkmachine.h"
#include "startwizard/startform.h"
#include "startwizard/startprofidlg.h"

#include "common/translations.h"
#include "machine/linkclock.h"
#include "machine/serialtransport.h"
#include "machine/settings.h"
#include "machine/tests/fakeline.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace ruma::startwizard;
using namespace ruma::machine;
using namespace ruma::machine::test;
using ruma::common::Text;

namespace {

// The speed (41) and material (52) commands the controller received, as "41:95".
QStringList Commands(const FakeRig& rig)
{
    // Requests that are not commands are skipped. A command other than these two appears as its
    // bare code, which is how the base position test finds CmdHome.
    QStringList out;
    for (const ControllerRequest& r : rig.controller->requests)
        if (r.kind == ControllerRequest::Command)
            out << (r.code == CmdSetSpeed || r.code == CmdMaterial ? QStringLiteral("%1:%2").arg(r.code).arg(r.arg)
                                                                   : QString::number(r.code));
    return out;
}

using ruma::test::Screenshot;

// The row counts from 1 while the grid counts from 0, so Inputs(2) selects grid row 1. The speed
// of 150 is only a starting value: a usable material row replaces it with its own speed.
StartWizardModel::Inputs Inputs(int row)
{
    StartWizardModel::Inputs in;
    in.speed = 150;
    in.maxSpeed = 350;
    in.length = 450;
    in.blockWidth = 120;
    in.blockHeight = 80;
    in.materialRow = row;
    return in;
}

// Steps are numbered from 1 as in the model, the button arrays from 0. A step below 1 would wrap
// to a huge index.
QToolButton* Img(TStartForm& f, int step) { return f.chkImg[static_cast<std::size_t>(step - 1)]; }
QPushButton* Lbl(TStartForm& f, int step) { return f.chkLbl[static_cast<std::size_t>(step - 1)]; }

}  // namespace

class StartFormTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the others, so the texts and the language are in place
    // before a form is built.
    void initTestCase()
    {
        QVERIFY(ruma::common::OpenTranslations(QStringLiteral(RUMA_DATA_DIR "/rumacad-fl.abs")));
        Settings().Language = "de";
    }

    // The complete path with a connected controller: name, confirmation of the steps, material and
    // speed, a step back, summary, Start. The later checks build on the state left by the earlier
    // ones, so the order of the blocks matters.
    void walkFromNameToStart()
    {
        FakeRig rig;
        rig.Connected();
        LinkWizardMachine machine(*rig.link);
        // Row 2 of the bundled list: "Styropor;EPS 30", 9,5 mm/s, controller value 4.
        TStartForm f(Inputs(2), QStringLiteral(RUMA_DATA_DIR "/"), &machine);
        QStringList messages;
        // Collecting the messages lets the test assert at the end that the normal path raised
        // none.
        f.showMessage = [&](const QString& t, int) { messages << t; };
        const QString caption = f.windowTitle();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Building the form already sends the preselected material: first its speed, 9,5 mm/s as
        // 95, then its value.
        QCOMPARE(Commands(rig), QStringList({"41:95", "52:4"}));
        // The name page is the last in the notebook, index 6, although it belongs to step 1.
        // Confirming it leads to index 0.
        QCOMPARE(f.Notebook1->currentIndex(), 6);
        QVERIFY(!f.BildImg->pixmap().isNull());
        for (int s = 1; s <= 7; ++s)
            QVERIFY2(!Img(f, s)->isEnabled(), "nothing can be confirmed without a name");

        // One character is too short for a name, so Return must neither change the page nor enable
        // the picture. The next keys are appended to it and make "Anna".
        QTest::keyClicks(f.NameEd, QStringLiteral("A"));
        QTest::keyClick(f.NameEd, Qt::Key_Return);
        QCOMPARE(f.Notebook1->currentIndex(), 6);
        QVERIFY(!Img(f, 1)->isEnabled());
        QTest::keyClicks(f.NameEd, QStringLiteral("nna"));
        QVERIFY(Img(f, 1)->isEnabled());
        Screenshot(f, "startwizard-name.png");
        // Return in the name field confirms step 1 just as a click on its picture does.
        QTest::keyClick(f.NameEd, Qt::Key_Return);
        QCOMPARE(f.Notebook1->currentIndex(), 0);
        QCOMPARE(f.windowTitle(), caption + Text(ruma::TextId::OperatorSuffix) + QStringLiteral("Anna"));
        QCOMPARE(f.BreitenLbl->text(),
                 Text(ruma::TextId::BlockWidthLabel) + QStringLiteral("120") + Text(ruma::TextId::MillimetreUnit));
        QVERIFY(Img(f, 2)->isEnabled());
        QVERIFY(!Img(f, 3)->isEnabled());
        QVERIFY(!Lbl(f, 3)->isEnabled());

        // Picture s confirms step s and opens page s - 1, where step s + 1 is done: picture 5
        // leads to page 4, the material page. Start stays hidden until the summary.
        for (int s = 2; s <= 5; ++s) {
            QTest::mouseClick(Img(f, s), Qt::LeftButton);
            QCOMPARE(f.Notebook1->currentIndex(), s - 1);
            QVERIFY(!f.StartBtn->isVisible());
        }
        // The material page shows the preselected row; another row sets its speed and value.
        QCOMPARE(f.werkstoffgrid->currentRow(), 1);
        // Drops the commands sent while the form was built, so that the next comparison sees only
        // those of the click.
        rig.controller->requests.clear();
        // visualRect gives viewport coordinates, so the click has to go to the viewport and not to
        // the table itself.
        const QRect cell = f.werkstoffgrid->visualRect(f.werkstoffgrid->model()->index(0, 0));
        QTest::mouseClick(f.werkstoffgrid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(Commands(rig), QStringList({"41:120", "52:3"}));
        QCOMPARE(f.TempoLbl->text(), QStringLiteral("12,0 mm/s"));
        // A coarse step is 5 tenths and a fine one is 1: 120 goes up to 125, then with the fine
        // box checked down to 124. Each change is sent at once, without the material value.
        QTest::mouseClick(f.SpinUpBtn, Qt::LeftButton);
        f.feinCbx->setChecked(true);
        QTest::mouseClick(f.SpinDownBtn, Qt::LeftButton);
        QCOMPARE(Commands(rig), QStringList({"41:120", "52:3", "41:125", "41:124"}));
        Screenshot(f, "startwizard-material.png");

        // Back to the bow and arm, then on again.
        QTest::mouseClick(Lbl(f, 3), Qt::LeftButton);
        QCOMPARE(f.Notebook1->currentIndex(), 1);
        // Steps confirmed earlier stay open, so picture 6 can be clicked straight from step 3's
        // page without passing steps 3 to 5 again.
        QTest::mouseClick(Img(f, 6), Qt::LeftButton);
        QCOMPARE(f.Notebook1->currentIndex(), 5);
        QVERIFY(f.StartBtn->isVisible());
        QCOMPARE(f.laengenLbl->text(), QStringLiteral("450,0 mm"));
        QCOMPARE(f.geschwlbl->text(), QStringLiteral("12,4 mm/s"));
        QCOMPARE(f.ZeitLbl->text(), QStringLiteral("36 s"));  // 450 mm / 12.4 mm/s = 36.3 s
        Screenshot(f, "startwizard-summary.png");

        QTest::mouseClick(f.StartBtn, Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // The choices stay readable after the dialog has closed; this is how a caller gets them.
        // The row is again counted from 1.
        QCOMPARE(f.speed(), 124);
        QCOMPARE(f.operatorName(), QStringLiteral("Anna"));
        QCOMPARE(f.materialRow(), 1);
        QCOMPARE(f.materialName(), QStringLiteral("Styropor;EPS 15"));
        QVERIFY(messages.isEmpty());
    }

    void summaryTimeOfTheEdgeCase()
    {
        // 450 mm at 15 mm/s: 30 s, with the default material list.
        QTemporaryDir dir;
        // The directory holds no list file, so the form falls back to a single default material.
        // Its 12 mm/s replaces the 15 mm/s of the inputs, hence the 120 below.
        StartWizardModel::Inputs in = Inputs(1);
        in.maxSpeed = 150;
        TStartForm f(in, dir.path() + QLatin1Char('/'), nullptr);
        QCOMPARE(f.werkstoffgrid->rowCount(), 1);
        QCOMPARE(f.werkstoffgrid->item(0, 0)->text(), Text(ruma::TextId::DefaultMaterial));
        QCOMPARE(f.speed(), 120);
        f.NameEd->setText(QStringLiteral("Bo"));
        // This form is never shown. The events are sent to the buttons directly, so the steps can
        // be confirmed without a window.
        for (int s = 1; s <= 5; ++s)
            QTest::mouseClick(Img(f, s), Qt::LeftButton);
        QTest::mouseClick(f.SpinUpBtn, Qt::LeftButton);
        QTest::mouseClick(f.SpinUpBtn, Qt::LeftButton);
        QTest::mouseClick(f.SpinUpBtn, Qt::LeftButton);
        QTest::mouseClick(f.SpinUpBtn, Qt::LeftButton);
        // Four coarse steps of 5 from 120.
        QCOMPARE(f.speed(), 140);
        QTest::mouseClick(f.SpinUpBtn, Qt::LeftButton);
        QTest::mouseClick(f.SpinUpBtn, Qt::LeftButton);
        QCOMPARE(f.speed(), 150);  // MaxSpeed bounds the up button
        QTest::mouseClick(Img(f, 6), Qt::LeftButton);
        QCOMPARE(f.ZeitLbl->text(), QStringLiteral("30 s"));
        // On the summary, picture 7 ends the wizard with the same result as the Start button.
        QTest::mouseClick(Img(f, 7), Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }

    // Follows the kerf from the material list to the summary and on to the compact dialog. Between
    // two points it is interpolated linearly: 6 mm/s lies halfway between 3 and 9, so 1.2 and 0.8
    // give 1.0.
    void kerfInUseAndTheSwitchOnTheSummary()
    {
        // 1.2 mm at 3 mm/s, 0.8 mm at 9 mm/s: at 6 mm/s the kerf is 1 mm.
        QTemporaryDir dir;
        QFile list(dir.path() + QStringLiteral("/werkstoffe.lst"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        // The fifth and sixth columns hold kerf points as speed:kerf. The XPS row ends after four
        // columns and therefore has none.
        list.write("Werkstoff;St\xe4rke;Tempo;Wert;Fuge;Fuge\r\nEPS;1;6 mm/s;1;3:1,2;9:0,8\r\nXPS;1;6 mm/s;2\r\n");
        // Closing flushes the bytes to disk; the form built next has to find the whole list.
        list.close();
        TStartForm f(Inputs(1), dir.path() + QLatin1Char('/'), nullptr);
        f.NameEd->setText(QStringLiteral("Bo"));
        for (int s = 1; s <= 6; ++s)
            QTest::mouseClick(Img(f, s), Qt::LeftButton);
        QCOMPARE(f.Notebook1->currentIndex(), 5);
        QCOMPARE(f.FugeLbl->text(), QStringLiteral("1,00 mm"));
        QVERIFY(f.FugeCbx->isEnabled());
        QVERIFY(!f.FugeCbx->isChecked());  // off unless the operator or the last cut switched it on
        QVERIFY(!f.compensateKerf());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::mouseClick(f.FugeCbx, Qt::LeftButton);
        QVERIFY(f.compensateKerf());
        QCOMPARE(f.kerf(), 1.0);
        Screenshot(f, "startform-kerf.png");
        // A faster cut makes a narrower kerf; the summary follows the speed.
        QTest::mouseClick(Lbl(f, 6), Qt::LeftButton);
        for (int k = 0; k < 6; ++k)
            QTest::mouseClick(f.SpinUpBtn, Qt::LeftButton);
        QTest::mouseClick(Img(f, 6), Qt::LeftButton);
        QCOMPARE(f.speed(), 90);
        QCOMPARE(f.FugeLbl->text(), QStringLiteral("0,80 mm"));
        // The switch keeps its state when only the speed changes.
        QVERIFY(f.FugeCbx->isChecked());
        // A material without kerf points and no default: nothing to make up for.
        QTest::mouseClick(Lbl(f, 6), Qt::LeftButton);
        f.werkstoffgrid->setCurrentCell(1, 0);
        QTest::mouseClick(Img(f, 6), Qt::LeftButton);
        QCOMPARE(f.FugeLbl->text(), Text(ruma::TextId::KerfOff));
        QVERIFY(!f.FugeCbx->isEnabled());
        // compensateKerf() is false here although the operator had switched it on before: without
        // a kerf the switch does not count.
        QVERIFY(!f.compensateKerf());

        // The compact dialog shows the kerf at its speed and the same switch.
        TStartProfiDlg d(60, 350, nullptr);
        QCOMPARE(d.FugeLbl->text(), Text(ruma::TextId::KerfOff));
        const MaterialList materials = ParseMaterialList("W;S;T;V;F;F\r\nEPS;1;6;1;3:1,2;9:0,8\r\n");
        // The kerf is passed as a function of the speed, so the dialog can work it out for its own
        // 60 tenths. The second argument is the state the switch starts with.
        d.setKerf([&](int speed) { return MaterialKerf(materials, 1, speed, 0); }, true);
        QCOMPARE(d.FugeLbl->text(), QStringLiteral("1,00 mm"));
        QVERIFY(d.FugeCbx->isChecked());
        QVERIFY(d.compensateKerf());
        QTest::mouseClick(d.FugeCbx, Qt::LeftButton);
        QVERIFY(!d.compensateKerf());
    }

    // Edits the kerf points of one material and compares the list file byte for byte after each
    // attempt: refused texts, a good one, an empty one, and finally a directory without a list.
    void kerfPointsEditedOnTheMaterialPage()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/werkstoffe.lst");
        const QByteArray before = "Werkstoff;St\xe4rke;Tempo;Wert\r\nEPS;1;6 mm/s;1\r\nXPS;1;6 mm/s;2\r\n";
        auto write = [&](const QByteArray& bytes) {
            QFile list(path);
            QVERIFY(list.open(QIODevice::WriteOnly));
            list.write(bytes);
        };
        // Opens the file anew on each call, so the comparison is with what is on disk. If it
        // cannot be opened the result is empty, which matches none of the expected contents.
        auto read = [&] {
            QFile list(path);
            return list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
        };
        write(before);
        TStartForm f(Inputs(2), dir.path() + QLatin1Char('/'), nullptr);
        QStringList messages;
        f.showMessage = [&](const QString& t, int) { messages << t; };
        f.NameEd->setText(QStringLiteral("Bo"));
        for (int s = 1; s <= 5; ++s)
            QTest::mouseClick(Img(f, s), Qt::LeftButton);
        QCOMPARE(f.Notebook1->currentIndex(), 4);
        QCOMPARE(f.FugenEd->text(), QString());  // no points: the settings' kerf (none here)
        QCOMPARE(f.FugeLbl->text(), Text(ruma::TextId::KerfOff));

        // A bad text says why and leaves the file alone.
        f.FugenEd->setText(QStringLiteral("3:1,2  9:7"));
        QTest::mouseClick(f.FugenSpeichernBtn, Qt::LeftButton);
        // The message names only the point that was refused, 9:7, and not the valid one before it.
        QCOMPARE(messages, QStringList({Text(ruma::TextId::KerfPointsBadKerf).arg(QStringLiteral("9:7"))}));
        QCOMPARE(read(), before);
        f.FugenEd->setText(QStringLiteral("3:1,2"));
        // Return in the field saves like the button. A single point is refused, since there is
        // nothing to interpolate to.
        QTest::keyClick(f.FugenEd, Qt::Key_Return);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.back(), Text(ruma::TextId::KerfPointsTooFew));
        QCOMPARE(read(), before);

        // Good points go into XPS's row only; the summary's kerf follows at once.
        f.FugenEd->setText(QStringLiteral("9:0,8  3:1,2"));
        QTest::mouseClick(f.FugenSpeichernBtn, Qt::LeftButton);
        QCOMPARE(messages.size(), 2);
        // The header grows by one column per point. The EPS row is left as it was, without padding
        // for the new columns.
        QCOMPARE(
            read(),
            QByteArray("Werkstoff;St\xe4rke;Tempo;Wert;Fuge;Fuge\r\nEPS;1;6 mm/s;1\r\nXPS;1;6 mm/s;2;3:1.2;9:0.8\r\n"));
        QCOMPARE(f.FugenEd->text(), QStringLiteral("3:1,2  9:0,8"));
        QCOMPARE(f.werkstoffgrid->columnCount(), 6);
        QCOMPARE(f.werkstoffgrid->item(1, 5)->text(), QStringLiteral("9:0.8"));
        // XPS cuts at 6 mm/s, halfway between the new points, so the kerf is 1.0 without the form
        // being built again.
        QCOMPARE(f.kerf(), 1.0);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        Screenshot(f, "startwizard-schnittfuge-bearbeiten.png");
        // The other material shows its own (no) points, and back again.
        f.werkstoffgrid->setCurrentCell(0, 0);
        QCOMPARE(f.FugenEd->text(), QString());
        f.werkstoffgrid->setCurrentCell(1, 0);
        QCOMPARE(f.FugenEd->text(), QStringLiteral("3:1,2  9:0,8"));
        QTest::mouseClick(Img(f, 6), Qt::LeftButton);
        QCOMPARE(f.FugeLbl->text(), QStringLiteral("1,00 mm"));
        QVERIFY(f.FugeCbx->isEnabled());

        // Emptied: the row loses its points and the kerf is off again.
        QTest::mouseClick(Lbl(f, 6), Qt::LeftButton);
        f.FugenEd->clear();
        QTest::mouseClick(f.FugenSpeichernBtn, Qt::LeftButton);
        // Only the row's values go; the two header columns added before remain.
        QCOMPARE(read(),
                 QByteArray("Werkstoff;St\xe4rke;Tempo;Wert;Fuge;Fuge\r\nEPS;1;6 mm/s;1\r\nXPS;1;6 mm/s;2\r\n"));
        QCOMPARE(f.kerf(), 0.0);

        // Without a list file there is no row to write into: a sentence, no file.
        QTemporaryDir empty;
        TStartForm g(Inputs(1), empty.path() + QLatin1Char('/'), nullptr);
        g.showMessage = [&](const QString& t, int) { messages << t; };
        g.FugenEd->setText(QStringLiteral("3:1,2  9:0,8"));
        QTest::mouseClick(g.FugenSpeichernBtn, Qt::LeftButton);
        // The text before the first placeholder is compared, because the message arrives with its
        // placeholders filled in. The list of messages is shared with the first form, so only the
        // last entry counts.
        QVERIFY(messages.back().startsWith(Text(ruma::TextId::KerfPointsNotStored).section(QLatin1Char('%'), 0, 0)));
        QVERIFY(!QFileInfo::exists(empty.path() + QStringLiteral("/werkstoffe.lst")));
    }

    // Covers two failures the operator must be told about: a controller that does not answer the
    // base position button, and a material whose speed is not a number.
    void basePositionAndRefusedMaterial()
    {
        QTemporaryDir dir;
        QFile list(dir.path() + QStringLiteral("/werkstoffe.lst"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("Werkstoff;St\xe4rke;Tempo;Wert\r\nGut;1;10 mm/s;1\r\nSchlecht;1;schnell;2\r\n");
        list.close();
        FakeRig rig;
        rig.Connected();
        LinkWizardMachine machine(*rig.link);
        TStartForm f(Inputs(1), dir.path() + QLatin1Char('/'), &machine);
        QStringList messages;
        f.showMessage = [&](const QString& t, int) { messages << t; };
        f.NameEd->setText(QStringLiteral("Bo"));
        for (int s = 1; s <= 3; ++s)
            QTest::mouseClick(Img(f, s), Qt::LeftButton);
        QCOMPARE(f.Notebook1->currentIndex(), 2);
        rig.controller->requests.clear();
        QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
        QVERIFY(Commands(rig).contains(QString::number(CmdHome)));
        QVERIFY(messages.isEmpty());
        // The rig stops answering, so the same click now has to end in a message. It is switched
        // back on below because the material steps talk to the controller again.
        rig.controller->silent = true;
        QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
        QCOMPARE(messages, QStringList({Text(ruma::TextId::ControllerNotFound)}));
        rig.controller->silent = false;

        messages.clear();
        QTest::mouseClick(Img(f, 4), Qt::LeftButton);
        QTest::mouseClick(Img(f, 5), Qt::LeftButton);
        f.werkstoffgrid->setCurrentCell(1, 0);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains(QStringLiteral("schnell")));
        // The refused row does not stay selected: the grid jumps back to the first material and
        // the speed stays at its 10 mm/s.
        QCOMPARE(f.werkstoffgrid->currentRow(), 0);
        QCOMPARE(f.speed(), 100);
        QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }

    void speedsReachTheSimulatedController()
    {
        // The real link on a pseudo-terminal to rumacut-sim: what the buttons
        // set is what the controller reports back.
        QTemporaryDir dir;
        const QString device = dir.path() + QStringLiteral("/rumacut");
        QProcess sim;
        sim.start(QStringLiteral(RUMACUT_SIM), {QStringLiteral("--link"), device});
        // The simulator starts asynchronously and creates the link only when its terminal exists,
        // so the test must wait before opening the device.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(device).isSymLink(), 5000);
        ControllerLink link(std::make_unique<SerialTransport>(), std::make_unique<EventLoopClock>());
        QVERIFY(link.OpenDevice(device.toStdString()).ok());
        LinkWizardMachine machine(link);
        {
            TStartForm f(Inputs(3), QStringLiteral(RUMA_DATA_DIR "/"), &machine);
            QCOMPARE(link.ReadSpeed(), 65);  // row 3 of the bundled list: 6,5 mm/s
            f.NameEd->setText(QStringLiteral("Bo"));
            for (int s = 1; s <= 5; ++s)
                QTest::mouseClick(Img(f, s), Qt::LeftButton);
            // One coarse step from 65.
            QTest::mouseClick(f.SpinUpBtn, Qt::LeftButton);
            QCOMPARE(link.ReadSpeed(), 70);
        }
        TStartProfiDlg d(100, 350, &machine);
        QTest::mouseClick(d.CheckBox1, Qt::LeftButton);
        QTest::mouseClick(d.SpinDownBtn, Qt::LeftButton);
        QCOMPARE(link.ReadSpeed(), 99);
        // The port is closed before the simulator is stopped, and the wait makes sure that the
        // process is gone before the temporary directory is removed.
        link.ClosePort();
        sim.terminate();
        QVERIFY(sim.waitForFinished(5000));
    }

    void compactStartDialog()
    {
        FakeRig rig;
        rig.Connected();
        LinkWizardMachine machine(*rig.link);
        TStartProfiDlg d(9, 350, &machine);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), Text(ruma::TextId::StartCaption));
        QCOMPARE(d.TempoLbl->text(), QStringLiteral("0,9 mm/s"));
        // A coarse step down needs at least 10 tenths, so at 9 the click changes nothing and sends
        // nothing. The empty command list also shows that opening this dialog sends no speed of
        // its own.
        QTest::mouseClick(d.SpinDownBtn, Qt::LeftButton);
        QCOMPARE(d.speed(), 9);
        QVERIFY(Commands(rig).isEmpty());
        // CheckBox1 selects fine steps, so 9 can go down to 8.
        QTest::mouseClick(d.CheckBox1, Qt::LeftButton);
        QTest::mouseClick(d.SpinDownBtn, Qt::LeftButton);
        QCOMPARE(d.speed(), 8);
        QCOMPARE(Commands(rig), QStringList({"41:8"}));
        Screenshot(d, "startprofidlg.png");
        // In this dialog SpeedButton1 accepts the cut; in the wizard the button of that name moves
        // to the base position.
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
};

// Supplies main() with an application object. The moc output is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(StartFormTest)
#include "startform_test.moc"
