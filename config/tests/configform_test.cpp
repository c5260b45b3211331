/*
 * Drives the configuration dialog as a user would and checks the files it leaves behind. Before
 * each test a temporary folder is filled with known settings, cutter and group files; a form is
 * opened on it, operated by clicks, keys or direct widget calls, and the folder is then read back
 * as raw bytes. Message boxes, the file chooser, the device system and the controller probe are
 * replaced by functions set on the form, so no test needs hardware or stops at a modal window.
 * Messages land in a shared list that is emptied before each test, and the tests depend on its
 * count and order.
 */
#include "screenshot.h"
#include "config/configform.h"
#include "config/gcodepage.h"
#include "config/configfiles.h"
#include "config/numedit.h"

#include "common/heftseite.h"
#include "common/translations.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace ruma::config;
using ruma::common::Text;

namespace {

// A file that cannot be opened yields a marker text, so a comparison with expected content fails
// visibly instead of mistaking a missing file for an empty one.
QByteArray Slurp(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// QVERIFY leaves only this function on failure; the calling test runs on with the failure
// recorded. The file is closed when f goes out of scope, so the bytes are there for the form as
// soon as the call returns.
void Put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

using ruma::test::Screenshot;

// A machine with one serial device that belongs to "dialout", while the user "anna" is in that
// group neither in the session nor in the account. That combination leads the device check to the
// usermod advice. The exists function is left at its default; a test that needs it sets its own.
DeviceEnvironment NoPermission()
{
    DeviceEnvironment e;
    e.devices = [] { return std::vector<std::string>{"/dev/ttyUSB0"}; };
    e.canReadWrite = [](const std::string&) { return false; };
    e.groupOf = [](const std::string&) { return std::string("dialout"); };
    e.sessionGroups = [] { return std::vector<std::string>{"anna"}; };
    e.accountGroups = [] { return std::vector<std::string>{"anna"}; };
    e.user = "anna";
    return e;
}

}  // namespace

// Qt Test calls the private slots itself: initTestCase once, then init before each test function.
// The temporary folder lives as long as the object, so whatever init does not remove is still
// there for the next test.
class ConfigFormTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Ends in a slash, because file names are appended to it directly.
    QString m_folder;
    QStringList m_messages;

    // Returns null when the window does not become active, so each caller has to check the pointer
    // before using it. Activation matters because the simulated keys and the focus checks need a
    // window that holds the keyboard focus.
    std::unique_ptr<TConfigForm> Open()
    {
        auto form = std::make_unique<TConfigForm>(m_folder);
        form->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        // Records the text in place of a message box, which would wait for a click, and answers 1
        // for whatever was asked.
        form->showMessage = [this](const QString& t, int, int) {
            m_messages << t;
            return 1;
        };
        // Set before show(), so that whatever the form asks about devices while it opens already
        // gets the invented answers.
        form->deviceEnv = NoPermission();
        form->show();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            return nullptr;
        return form;
    }

private slots:
    // Loads the German texts before any form exists. Literal expectations such as "IP-Adresse"
    // depend on it, and Text() in the comparisons draws on the same store as the form.
    void initTestCase() { QVERIFY(ruma::common::OpenTranslations(QStringLiteral(RUMA_DATA_DIR "/rumaconfig-de.abs"))); }

    // Rebuilds the folder from scratch, so a test may delete or overwrite files without affecting
    // the next one.
    void init()
    {
        m_folder = m_dir.path() + QStringLiteral("/");
        // QDir::Files lists plain files only, so the bitmaps folder survives from one test to the
        // next.
        for (const QString& f : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(m_dir.path() + QLatin1Char('/') + f);
        QVERIFY(QFile::copy(QStringLiteral(RUMA_DATA_DIR "/config.lst"), m_folder + QStringLiteral("config.lst")));
        QDir().mkpath(m_folder + QStringLiteral("bitmaps"));
        // Not verified, because QFile::copy does not overwrite: from the second test on the bitmap
        // is already there and the call returns false.
        QFile::copy(QStringLiteral(RUMA_DATA_DIR "/bitmaps/b2_Grundposition.bmp"),
                    m_folder + QStringLiteral("bitmaps/b2_Grundposition.bmp"));
        // Chosen for their edge cases: Fang=3 is no entry of the snap list, two values carry
        // comments that a changed value must lose, and there is no Produktion key, so the form
        // starts as a design workstation.
        Put(m_folder + QStringLiteral("rumausb-en.ini"),
            "[country]\r\nlanguage=de\r\n[Maschine]\r\nGeraet=1              * Schrittmotoren\r\nPORTACCESS=sim\r\n"
            "[Software - Starteinstellungen]\r\nZoom=100             * Vergroesserung\r\nFang=3\r\nRueckgaengig=20\r\n"
            "Progmodus=2\r\n");
        // Six lines, of which the form shows the first four. C has no address and still keeps its
        // row.
        Put(m_folder + QStringLiteral("netcut.lst"),
            "A;10.0.0.1\r\nB;10.0.0.2\r\nC;\r\nD;10.0.0.4\r\nE;10.0.0.5\r\nF;x\r\n");
        Put(m_folder + QStringLiteral("gruppen.lst"), "Konstruktion\r\nmachine\r\n");
        m_messages.clear();
    }

    // Opens the form on the untouched fixture and compares each page with the files, then checks
    // that the help panel follows the page chosen.
    void pagesShowTheFiles()
    {
        auto f = Open();
        QVERIFY(f);
        QVERIFY(f->KonstruktionsBtn->isChecked());
        QVERIFY(!f->ComportPnl->isVisible());
        QVERIFY(f->CADBtn->isChecked());
        // The file says Fang=3, which the list does not offer, so the box falls back to 0.
        QCOMPARE(f->FangCbx->currentText(), QStringLiteral("0"));
        QCOMPARE(f->ZoomCbx->currentText(), QStringLiteral("100"));
        QCOMPARE(f->RueckEd->text(), QStringLiteral("20"));
        QCOMPARE(f->SpinEdit1->value(), 4);
        QCOMPARE(f->MaschinenGrid->rowCount(), 4);
        QCOMPARE(f->MaschinenGrid->item(3, 1)->text(), QStringLiteral("10.0.0.4"));
        QCOMPARE(f->MaschinenGrid->horizontalHeaderItem(1)->text(), QStringLiteral("IP-Adresse"));
        QCOMPARE(f->GruppenMemo->toPlainText(), QStringLiteral("Konstruktion\nmachine"));
        QCOMPARE(f->HelpPanel->paragraphs().first(), Text(ruma::ConfigTextId::HelpWorkplace));
        // Stands in for the file dialog. It returns a file, and the form has to cut the name off
        // and keep the folder with its closing slash.
        f->chooseFile = [](const QString&, const QString&) { return QStringLiteral("/srv/schnitte/noname.ksr"); };
        QTest::mouseClick(f->SpeedButton1, Qt::LeftButton);
        QCOMPARE(f->PathEd->text(), QStringLiteral("/srv/schnitte/"));  // the folder of the file chosen
        Screenshot(*f, "rumaconfig-arbeitsplatz.png");
        f->PageControl1->setCurrentIndex(1);
        QCOMPARE(f->HelpPanel->paragraphs().first(), Text(ruma::ConfigTextId::HelpOrganisation));
        Screenshot(*f, "rumaconfig-organisation.png");
        f->PageControl1->setCurrentIndex(2);
        QCOMPARE(f->HelpPanel->paragraphs().first(), Text(ruma::ConfigTextId::HelpDrawing));
        Screenshot(*f, "rumaconfig-zeichnen.png");
        // Opening the form and turning its pages must not raise a message.
        QVERIFY(m_messages.isEmpty());
    }

    // Types into the undo field key by key, since setText would bypass the handling of single keys
    // that is under test here.
    void numericFieldsTakeOnlyTheirCharacters()
    {
        auto f = Open();
        QVERIFY(f);
        f->PageControl1->setCurrentIndex(2);
        f->RueckEd->setFocus();
        f->RueckEd->selectAll();
        // The selection makes the first accepted key replace the old "20". The letters are dropped
        // and "!" becomes 1, the digit on the same key of a German keyboard.
        QTest::keyClicks(f->RueckEd, QStringLiteral("a!x"));
        QCOMPARE(f->RueckEd->text(), QStringLiteral("1"));
        // Two characters are typed, the section sign and a 9. The first becomes 3, giving "13";
        // the 9 would be a third digit and is dropped.
        QTest::keyClicks(f->RueckEd, QStringLiteral("\u00a79"));
        QCOMPARE(f->RueckEd->text(), QStringLiteral("13"));  // two digits at most
        QTest::keyClick(f->RueckEd, Qt::Key_Backspace);
        QCOMPARE(f->RueckEd->text(), QStringLiteral("1"));
        QTest::keyClick(f->RueckEd, Qt::Key_Backspace);
        QVERIFY(!f->Save());  // an empty undo field is no number
        QCOMPARE(m_messages.size(), 1);
        // The message quotes the text that was refused, which here is empty.
        QCOMPARE(m_messages[0], Text(ruma::ConfigTextId::UndoNotANumber).arg(QString()));
        QCOMPARE(Slurp(m_folder + QStringLiteral("gruppen.lst")), QByteArray("Konstruktion\r\nmachine\r\n"));
    }

    // Walks through the grid's two floating editors, IPEd for the address column and NameEd for
    // the name column. Leaving an editor by key stores its text, and arrow keys and Tab open the
    // editor of the neighbouring cell.
    void cellEditorsOfTheCutterGrid()
    {
        auto f = Open();
        QVERIFY(f);
        f->PageControl1->setCurrentIndex(1);
        QTableWidget* g = f->MaschinenGrid;
        // visualRect gives viewport coordinates, so the click has to go to the viewport; sent to
        // the grid itself it would be shifted by the headers.
        auto click = [&](int row, int col) {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, col)).center());
        };
        click(2, 1);
        QVERIFY(f->IPEd->isVisible());
        QVERIFY(f->IPEd->hasFocus());
        QTest::keyClicks(f->IPEd, QStringLiteral("192.168.7.256"));
        QTest::keyClick(f->IPEd, Qt::Key_Return);
        QVERIFY(!f->IPEd->isVisible());
        // An empty cell may have no item at all, hence the test for null before reading its text.
        QCOMPARE(g->item(2, 1) ? g->item(2, 1)->text() : QString(), QString());  // a part above 255 is refused
        click(2, 1);
        // No address in the fixture begins with 192.168.7, so this prefix comes from the entry
        // just refused: its first three parts are remembered even though 256 was not stored.
        QCOMPARE(f->IPEd->text(), QStringLiteral("192.168.7."));  // the prefix of the last address
        QTest::keyClicks(f->IPEd, QStringLiteral("3"));
        // Left stores the address and moves to the name cell of the same row instead of moving the
        // caret, so NameEd opens with "C".
        QTest::keyClick(f->IPEd, Qt::Key_Left);
        QCOMPARE(g->item(2, 1)->text(), QStringLiteral("192.168.7.3"));
        QVERIFY(f->NameEd->isVisible());
        QCOMPARE(f->NameEd->text(), QStringLiteral("C"));
        QTest::keyClicks(f->NameEd, QStringLiteral("Halle"));
        QTest::keyClick(f->NameEd, Qt::Key_Up);
        QCOMPARE(g->item(2, 0)->text(), QStringLiteral("Halle"));
        QCOMPARE(f->NameEd->text(), QStringLiteral("B"));  // one row up
        // Tab goes from the name to the address in the same row, here row 1 with 10.0.0.2.
        QTest::keyClick(f->NameEd, Qt::Key_Tab);
        QVERIFY(f->IPEd->isVisible());
        QCOMPARE(f->IPEd->text(), QStringLiteral("10.0.0.2"));
        QTest::keyClick(f->IPEd, Qt::Key_Return);

        // Three rows remain, so D, the fourth, drops out of the saved list.
        f->SpinEdit1->setValue(3);
        f->GruppenMemo->setPlainText(QStringLiteral("Konstruktion\n\nFräsen"));
        QVERIFY(f->Save());
        QCOMPARE(Slurp(m_folder + QStringLiteral("netcut.lst")),
                 QByteArray("A;10.0.0.1\r\nB;10.0.0.2\r\nHalle;192.168.7.3\r\n"));
        // The blank line is left out, and the umlaut is written as the single byte E4, not as a
        // UTF-8 pair.
        QCOMPARE(Slurp(m_folder + QStringLiteral("gruppen.lst")), QByteArray("Konstruktion\r\nFr\xe4sen\r\n"));
    }

    // Switches to the production workstation, runs the device check and saves, then reads back
    // each file the save touches.
    void saveForTheProductionWorkstation()
    {
        auto f = Open();
        QVERIFY(f);
        QTest::mouseClick(f->ProduktionsBtn, Qt::LeftButton);
        QVERIFY(f->ComportPnl->isVisible());
        // Row 0 is the automatic entry, so row 1 stands for COM1 and is saved as Comport=1.
        f->ComPortCbx->setCurrentIndex(1);
        f->ZoomCbx->setCurrentText(QStringLiteral("50"));
        QTest::mouseClick(f->CheckBtn, Qt::LeftButton);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].contains(QStringLiteral("usermod -aG dialout anna")));
        Screenshot(*f, "rumaconfig-produktion.png");
        // Removes the message of the check, so the count below covers the save alone.
        m_messages.clear();
        QTest::mouseClick(f->StartBtn, Qt::LeftButton);
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(m_messages[0], Text(ruma::ConfigTextId::Saved) + QStringLiteral("\r\n") +
                                    Text(ruma::ConfigTextId::SavedLists) + QStringLiteral("\r\n") +
                                    Text(ruma::ConfigTextId::SavedNote));
        // The save succeeds although the device cannot be opened; the missing group is reported in
        // a second message after the confirmation.
        QVERIFY(m_messages[1].contains(QStringLiteral("dialout")));
        const QByteArray ini = Slurp(m_folder + QStringLiteral("rumausb-en.ini"));
        // The comments described the old values: they go with them.
        QVERIFY2(ini.contains("Geraet=10\r\nPORTACCESS=sim\r\n"), ini.constData());
        QVERIFY(ini.contains("Zoom=50\r\n"));
        // Cutters are listed: sending is switched on with them.
        QVERIFY(ini.contains("NetzCutter=1\r\n"));
        QVERIFY(ini.contains("Interface=10\r\n"));
        QVERIFY(ini.contains("Comport=1\r\n"));
        QVERIFY(ini.contains("Produktion=1\r\n"));
        // The form leaves a valid mode alone, whereas Fang, shown as 0, is also written as 0.
        QVERIFY(ini.contains("Progmodus=2\r\n"));
        QVERIFY(ini.contains("Fang=0\r\n"));
        QCOMPARE(Slurp(m_folder + QStringLiteral("maschine.ini")), QByteArray("Produktionsarbeitsplatz\r\n"));
        // Saving writes the rows the grid holds, so the fifth and sixth lines of the fixture are
        // gone.
        QCOMPARE(Slurp(m_folder + QStringLiteral("netcut.lst")),
                 QByteArray("A;10.0.0.1\r\nB;10.0.0.2\r\nC;\r\nD;10.0.0.4\r\n"));
    }

    // Builds its own form, because Open() installs NoPermission before showing the window and this
    // test needs two devices with different rights.
    void comListNamesTheDevicesKeepsAPathAndChecksWhatRumaCadUses()
    {
        const QByteArray byId = "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0";
        Put(m_folder + QStringLiteral("rumausb-en.ini"),
            "[country]\r\nlanguage=de\r\n[Maschine]\r\nComport=" + byId +
                " * Adapter am Schneidetisch\r\n[Software - Starteinstellungen]\r\nProduktion=1\r\n"
                "NetzCutter=\\\\WERKSTATT\r\n");
        auto f = std::make_unique<TConfigForm>(m_folder);
        f->showMessage = [this](const QString& t, int, int) {
            m_messages << t;
            return 1;
        };
        DeviceEnvironment env = NoPermission();
        env.devices = [] { return std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyUSB1"}; };
        // The path set by hand and the second device can be opened, the first cannot. A
        // "reachable" report for the wrong device would therefore show up.
        env.canReadWrite = [byId](const std::string& d) { return d == byId.toStdString() || d == "/dev/ttyUSB1"; };
        env.exists = [byId](const std::string& d) { return d != "/dev/ttyUSB9"; };
        f->deviceEnv = env;
        f->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QVERIFY(f->windowTitle().contains(QStringLiteral("rumausb-en.ini")));
        auto entry = [&](int row) { return f->ComPortCbx->itemText(row); };
        QCOMPARE(entry(0), Text(ruma::ConfigTextId::Automatic));
        // COM numbers count through the device list from 1. With two devices, COM1 and COM2 have
        // one behind them, and COM3 appears as a bare number.
        QCOMPARE(entry(1), QStringLiteral("COM1  (/dev/ttyUSB0)"));
        QCOMPARE(entry(3), QStringLiteral("COM3"));
        // A path that is no list entry is shown as the text of the box.
        QCOMPARE(f->ComPortCbx->currentText(), QString::fromLatin1(byId));
        Screenshot(*f, "rumaconfig-comport.png");

        // The check takes the path set by hand, and "usecom.txt" when it
        // names a port, as RumaCAD does.
        QCOMPARE(f->DeviceReport(), Text(ruma::ConfigTextId::Reachable).arg(QString::fromLatin1(byId)));
        // COM=2 selects the second device, /dev/ttyUSB1, although the box still holds the path;
        // the report says first that the file decided.
        Put(m_folder + QStringLiteral("usecom.txt"), "COM=2\r\n");
        QCOMPARE(f->DeviceReport(), Text(ruma::ConfigTextId::ByUseComFile) + QLatin1Char('\n') +
                                        Text(ruma::ConfigTextId::Reachable).arg(QStringLiteral("/dev/ttyUSB1")));
        // Must go before the next check, since the file would otherwise decide again and hide the
        // text of the box.
        QFile::remove(m_folder + QStringLiteral("usecom.txt"));
        f->ComPortCbx->setEditText(QStringLiteral("/dev/ttyUSB9"));
        // exists answers false for this device alone, so the report is that it is missing, not
        // that access is denied.
        QCOMPARE(f->DeviceReport(), Text(ruma::ConfigTextId::DeviceMissing).arg(QStringLiteral("/dev/ttyUSB9")));

        // Text that names no port is refused; an untouched path and a
        // NetzCutter already set stay as they are.
        f->ComPortCbx->setEditText(QStringLiteral("irgendwo"));
        QVERIFY(!f->Save());
        QCOMPARE(m_messages.last(), Text(ruma::ConfigTextId::NoComPort).arg(QStringLiteral("irgendwo")));
        f->ComPortCbx->setEditText(QString::fromLatin1(byId));
        QVERIFY(f->Save());
        QByteArray ini = Slurp(m_folder + QStringLiteral("rumausb-en.ini"));
        // The value equals the one in the file, so the line keeps its comment.
        QVERIFY2(ini.contains("Comport=" + byId + " * Adapter am Schneidetisch\r\n"), ini.constData());
        // Cutters are listed here too, but an existing value is not replaced by the 1 that a file
        // without the key receives.
        QVERIFY(ini.contains("NetzCutter=\\\\WERKSTATT\r\n"));
        // A COM number chosen from the list is written as the number.
        f->ComPortCbx->setCurrentIndex(2);
        QVERIFY(f->Save());
        ini = Slurp(m_folder + QStringLiteral("rumausb-en.ini"));
        QVERIFY2(ini.contains("Comport=2\r\n"), ini.constData());
    }

    // Two ways of not saving: leaving by Cancel, and a save that fails because config.lst is
    // missing. In both the settings file must stay byte for byte the same.
    void cancelWritesNothingAndAFailedSaveKeepsTheWindow()
    {
        const QByteArray before = Slurp(m_folder + QStringLiteral("rumausb-en.ini"));
        {
            auto f = Open();
            QVERIFY(f);
            f->ZoomCbx->setCurrentText(QStringLiteral("50"));
            QTest::mouseClick(f->CancelBtn, Qt::LeftButton);
            QCOMPARE(f->result(), int(QDialog::Rejected));
        }
        QCOMPARE(Slurp(m_folder + QStringLiteral("rumausb-en.ini")), before);

        QFile::remove(m_folder + QStringLiteral("config.lst"));
        auto f = Open();
        QVERIFY(f);
        QTest::mouseClick(f->StartBtn, Qt::LeftButton);
        QVERIFY(f->isVisible());
        // Cancel raised no message, so the single one counted here belongs to the failed save.
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].contains(QStringLiteral("config.lst")));
        // The system's reason in a sentence of ours, not its English.
        QVERIFY2(m_messages[0].contains(Text(ruma::ConfigTextId::ReasonNotFound)), qPrintable(m_messages[0]));
        QVERIFY(!m_messages[0].contains(QStringLiteral("No such file")));
        QCOMPARE(Slurp(m_folder + QStringLiteral("rumausb-en.ini")), before);
    }

    // The G-code controller's page: the machine kind and its settings are
    // saved for the production workstation, a number that is none refuses
    // the save, and the check says what the probe found.
    void gcodePageSavesTheMachineAndChecksTheConnection()
    {
        auto f = Open();
        QVERIFY(f);
        // The G-code page is enabled only for production, and its fields only once GcodeBtn is
        // chosen as well.
        f->ProduktionsBtn->setChecked(true);
        QVERIFY(f->GcodePage->isEnabled());
        QVERIFY(!f->GcodePage->DeviceCbx->isEnabled());  // RumaCUT until chosen
        f->GcodePage->GcodeBtn->setChecked(true);
        f->GcodePage->DeviceCbx->setEditText(QStringLiteral("/dev/ttyACM0"));
        f->GcodePage->AxesCbx->setCurrentText(QStringLiteral("XYZA"));
        // A word instead of a number. The save has to stop, keep the window open and name the text
        // in its message.
        f->GcodePage->HeatEd->setText(QStringLiteral("viel"));
        QTest::mouseClick(f->StartBtn, Qt::LeftButton);
        QVERIFY(f->isVisible());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains(QStringLiteral("viel")), qPrintable(m_messages[0]));

        std::string probed;
        // Replaces the real connection attempt and notes what it was asked for. The returned text
        // appears unchanged in the result label.
        f->GcodePage->probe = [&](const std::string& device, int baud) {
            probed = device + "@" + std::to_string(baud);
            return QStringLiteral("gefunden");
        };
        QTest::mouseClick(f->GcodePage->CheckBtn, Qt::LeftButton);
        // The test never sets a speed, so 115200 is what the page offers by itself.
        QCOMPARE(probed, std::string("/dev/ttyACM0@115200"));
        QCOMPARE(f->GcodePage->ResultLbl->text(), QStringLiteral("gefunden"));

        f->GcodePage->HeatEd->setText(QStringLiteral("700"));
        f->GcodePage->HomingChk->setChecked(true);
        QTest::mouseClick(f->StartBtn, Qt::LeftButton);
        QCOMPARE(f->result(), int(QDialog::Accepted));
        const QByteArray ini = Slurp(m_folder + QStringLiteral("rumausb-en.ini"));
        // Includes keys the test did not touch, such as GcodeBoegen, which are written with their
        // defaults. The {heat} placeholder goes into the file as it stands, not replaced by 700.
        for (const char* line : {"Geraet=11", "GcodePort=/dev/ttyACM0", "GcodeAchsen=XYZA", "GcodeHeizwert=700",
                                 "GcodeReferenz=1", "GcodeBoegen=1", "GcodeHeizen=M3 S{heat}"})
            QVERIFY2(ini.contains(line), line);
        Screenshot(*f, "rumaconfig-gcode.png");

        // Opened again, the page shows what was saved.
        f.reset();
        // init does not run within a test, so this form reads the files the first one saved.
        auto g = Open();
        QVERIFY(g);
        QVERIFY(g->GcodePage->GcodeBtn->isChecked());
        QCOMPARE(g->GcodePage->HeatEd->text(), QStringLiteral("700"));
        QVERIFY(g->GcodePage->HomingChk->isChecked());
    }
};

// Supplies a main function with the application object that widgets need. The moc file is included
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(ConfigFormTest)
#include "configform_test.moc"
