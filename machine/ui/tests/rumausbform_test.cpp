/*
 * Drives the tester window over a fake line, clock and controller, so that no hardware is needed.
 * Each test builds its own Tester, clicks the form's buttons and compares two sides: what the
 * window shows (labels, memos, collected errors) and what the fake controller logged as requests
 * and records. Tests that talk to the controller open the port first, and some then clear the
 * request log, so that only their own traffic is counted. Replies can be set or removed per
 * command to steer what the window gets back.
 */
#include "machine/ui/rumausbform.h"

#include "common/translations.h"
#include "machine/tests/fakeline.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace ruma::machine;
using namespace ruma::machine::test;
using ruma::common::Text;

namespace {

// A tester window on a fake line; the rig keeps the test's view of the line.
struct Tester {
    // By default the controller sits on the one listed device and the search finds it; a
    // controller path outside the list, such as "/dev/none", makes the search fail.
    explicit Tester(std::vector<std::string> devices = {"/dev/ttyUSB0"}, std::string controller = "/dev/ttyUSB0")
        : rig(std::move(devices), std::move(controller))
    {
        // The rig keeps the link and the test's view of its parts.
        form = std::make_unique<TRumaUSBForm>(*rig.link);
        // Errors are collected here in place of being shown to a user. The sink holds a pointer to
        // this Tester, so a Tester must stay where it was built.
        form->setErrorSink([this](const QString& t) { errors << t; });
    }
    // An empty memo gives a list with one empty string, not an empty list.
    QStringList InfoLines() const { return form->InfoMemo->toPlainText().split('\n'); }

    // Must stay above form: members are destroyed in reverse order, so the link outlives the form
    // that works on it.
    FakeRig rig;
    std::unique_ptr<TRumaUSBForm> form;
    QStringList errors;
};

}  // namespace

class RumaUSBFormTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before the other tests, whose expected texts come from this table through Text().
    void initTestCase() { QVERIFY(ruma::common::OpenTranslations(QStringLiteral(RUMA_DATA_DIR "/rumacad-fl.abs"))); }

    // Captions that are fixed are compared as literals, translated ones through Text(), so the
    // test does not depend on the wording of the table.
    void controlsAsSpecified()
    {
        Tester t;
        TRumaUSBForm& f = *t.form;
        QCOMPARE(f.TitelLbl->text(), QString("RumaCUT - USB/COM - Tester"));
        QCOMPARE(f.OpenComBtn->text(), QString("Open COM"));
        QCOMPARE(f.SendPingBtn->text(), QString("SendPing"));
        QCOMPARE(f.GetInfoBtn->text(), QString("GetInfo"));
        QCOMPARE(f.NullpunktBtn->text(), Text(ruma::TextId::TesterZeroPoint));
        QCOMPARE(f.TestprogrammBtn->text(), Text(ruma::TextId::TesterTestProgram));
        QCOMPARE(f.TempoBtn->text(), Text(ruma::TextId::TesterSetSpeed));
        QCOMPARE(f.StartBtn->text(), Text(ruma::TextId::TesterStart));
        QCOMPARE(f.SendenBtn->text(), Text(ruma::TextId::TesterSendProgram));
        QCOMPARE(f.StopBtn->text(), Text(ruma::TextId::StopButton));
        QCOMPARE(f.ProgrammLbl->text(), Text(ruma::TextId::TesterProgram));
        QCOMPARE(f.InfoLbl->text(), Text(ruma::TextId::TesterInfo));
        QCOMPARE(f.TempoCaptionLbl->text(), Text(ruma::TextId::TesterSpeed));
        QCOMPARE(f.TestPnl->title(), Text(ruma::TextId::TestCutsCaption));
        QCOMPARE(f.TempoLesenBtn->text(), QString("Tempo lesen"));
        QCOMPARE(f.TempoLbl->text(), QString("--"));
        QCOMPARE(f.BufferBtn->text(), QString("Bufferinhalt"));
        QCOMPARE(f.DateiBtn->text(), QString("..."));
        QCOMPARE(f.EinheitLbl->text(), QString("1/10 mm/s"));
        QCOMPARE(f.TempoEd->minimum(), 10);
        QCOMPARE(f.TempoEd->maximum(), 400);
        // In the unit shown beside the field, 66 means 6.6 mm/s, and the range 10 to 400 means 1
        // to 40 mm/s.
        QCOMPARE(f.TempoEd->value(), 66);
        QVERIFY(f.TestPnl->isHidden());
        f.SetFreeMode(true);
        QCOMPARE(f.SchliessenBtn->text(), Text(ruma::TextId::CloseButton));
        f.SetFreeMode(false);
        QCOMPARE(f.SchliessenBtn->text(), Text(ruma::TextId::TesterHideButton));
    }

    void searchesHalfASecondAfterShow()
    {
        Tester found;
        found.form->show();
        // Showing the window only arms the search; no port may be opened before the timer fires.
        QVERIFY(found.rig.log->opened.empty());
        QTRY_COMPARE_WITH_TIMEOUT(found.form->StatusLbl->text(), QString("RumaCUT an COM1: gefunden"), 2000);
        QVERIFY(found.errors.isEmpty());

        Tester missing({"/dev/ttyUSB0"}, "/dev/none");
        missing.form->show();
        QTRY_COMPARE_WITH_TIMEOUT(missing.form->StatusLbl->text(), QString("Kein RumaCUT gefunden"), 2000);
        QCOMPARE(missing.errors, QStringList{Text(ruma::TextId::NoControllerFound)});

        // A port this user may not open is named in the warning; ports
        // without hardware are not.
        Tester denied({"/dev/ttyUSB0", "/dev/ttyS0"}, "/dev/none");
        denied.rig.line->denied = {"/dev/ttyUSB0"};
        // Called directly, the search runs at once and needs no wait for the timer.
        denied.form->OpenComBtnClick();
        QCOMPARE(denied.errors,
                 QStringList{Text(ruma::TextId::NoControllerFound) + "\r\n/dev/ttyUSB0: Permission denied"});
    }

    void staysHiddenUntilCalled()
    {
        Tester t;
        TRumaUSBForm& f = *t.form;
        // The service starts the search timer without showing the window.
        f.StartService();
        QVERIFY(!f.TesterShown());
        QVERIFY(f.SuchTimer->isActive());
        f.ShowTester();
        QVERIFY(f.TesterShown());
        f.HideTester();
        QVERIFY(!f.isVisible());
        f.ToggleTester();
        QVERIFY(f.isVisible());
        f.SchliessenBtn->click();  // not in free mode: hidden, still there
        QVERIFY(!f.isVisible());

        // In free mode the same button closes the window for good and releases the port, where
        // before it only hid the window.
        f.SetFreeMode(true);
        f.ShowTester();
        f.OpenComBtnClick();
        QVERIFY(f.Link().IsOpen());
        f.SchliessenBtn->click();
        QVERIFY(!f.isVisible());
        QVERIFY(!f.Link().IsOpen());  // closing the window closes the port
    }

    void testProgramIsSentAndNormalised()
    {
        Tester t;
        TRumaUSBForm& f = *t.form;
        f.OpenComBtnClick();
        f.TestprogrammBtn->click();
        QCOMPARE(f.ProgrammMemo->toPlainText(),
                 QString("* kleines Testprogramm\nZumPunkt 10 10\nZumPunkt 30 10\nZumPunkt 30 20\nZumPunkt 10 20\n"
                         "ZumPunkt 10 10\nZumPunkt 0 0"));
        // Sending replaces the memo with the short form that was sent. The comment line drops out,
        // so seven lines become six records.
        f.SendenBtn->click();
        QCOMPARE(f.ProgrammMemo->toPlainText(), QString("zp 10 10\nzp 30 10\nzp 30 20\nzp 10 20\nzp 10 10\nzp 0 0"));
        QCOMPARE(f.StatusLbl->text(), QString::fromUtf8("Übertragen: 65"));
        QCOMPARE(t.rig.controller->records.size(), size_t(6));
        QVERIFY(t.errors.isEmpty());

        // A line the controller cannot take: nothing is sent, the user is told.
        f.ProgrammMemo->setPlainText("zp 1 1\nbogen 1 x 2 2");
        f.SendenBtn->click();
        // The x is not a number. The message counts lines from 1, and the memo keeps the user's
        // text, since it is rewritten only when the program is accepted.
        QCOMPARE(t.errors.size(), 1);
        QVERIFY(t.errors[0].startsWith("Zeile 2:"));
        QCOMPARE(f.ProgrammMemo->toPlainText(), QString("zp 1 1\nbogen 1 x 2 2"));
    }

    void buttonsDuringATransferDoNotTouchTheLine()
    {
        Tester t;
        TRumaUSBForm& f = *t.form;
        f.OpenComBtnClick();
        QStringList program;
        for (int i = 0; i < 30; ++i)
            program << QString("zp %1 0").arg(i);
        f.ProgrammMemo->setPlainText(program.join('\n'));
        // Opening the port has already made requests; they must not count in the check below.
        t.rig.controller->requests.clear();
        // The hook runs inside the transfer, while SendenBtn's click has not returned yet, just as
        // a user's click could arrive in a pause.
        t.rig.clock->duringPause = [&] {
            f.StopBtn->click();
            f.SendPingBtn->click();
        };
        f.SendenBtn->click();
        // Exactly one message is expected, however often the hook clicks the two buttons.
        QCOMPARE(t.errors, QStringList{Text(ruma::TextId::LinkInUse)});
        QVERIFY(f.InfoMemo->toPlainText().isEmpty());
        QCOMPARE(t.rig.controller->records.size(), size_t(30));
        for (const ControllerRequest& r : t.rig.controller->requests)
            QVERIFY(r.kind != ControllerRequest::Command);
    }

    void infoAndBufferShowTheBytes()
    {
        Tester t;
        TRumaUSBForm& f = *t.form;
        f.OpenComBtnClick();
        // Byte 0 is shown apart from the value, which follows with its low byte first: {1, 7, 0,
        // 0, 0} reads as 7, and {1, 0, 1, 0, 0} as 0 + 1 * 256 = 256.
        t.rig.controller->replies[CmdValue43] = {1, 7, 0, 0, 0};
        t.rig.controller->replies[CmdValue42] = {1, 0, 1, 0, 0};
        f.GetInfoBtn->click();
        QCOMPARE(f.StatusLbl->text(), QString::fromUtf8("Übertragene Bytes: 8"));
        QCOMPARE(t.InfoLines(),
                 (QStringList{Text(ruma::TextId::TesterStatus) + " 1", Text(ruma::TextId::TesterVersion) + " 2.1",
                              Text(ruma::TextId::TesterByte3) + " 0", Text(ruma::TextId::TesterByte4) + " 0",
                              Text(ruma::TextId::TesterByte5) + " 0", Text(ruma::TextId::TesterByte6) + " 0",
                              Text(ruma::TextId::TesterByte7) + " 0", "------------",
                              Text(ruma::TextId::TesterValue43) + " 7  " + Text(ruma::TextId::TesterBytes) +
                                  " [0]1  [1]7  [2]0  [3]0  [4]0",
                              Text(ruma::TextId::TesterValue42) + " 256  " + Text(ruma::TextId::TesterBytes) +
                                  " [0]1  [1]0  [2]1  [3]0  [4]0"}));

        f.InfoMemo->clear();
        f.SendPingBtn->click();
        f.BufferBtn->click();
        QCOMPARE(t.InfoLines(),
                 (QStringList{"1", "0", "erstes LW:  0 [1]0  [2]0  [3]0  [4]0", "zweites LW: 0 [5]0  [6]0  [7]0  [8]0",
                              "------------", QString::fromUtf8("Rückmeldung:"), "  ReadBuffer-Inhalt: 1",
                              "erstes LW:  0 [1]0  [2]0  [3]0  [4]0", "zweites LW: 0 [5]0  [6]0  [7]0  [8]0"}));
    }

    void speedStartStopHome()
    {
        Tester t;
        TRumaUSBForm& f = *t.form;
        f.OpenComBtnClick();
        t.rig.controller->requests.clear();
        // Changing the field sends nothing by itself; the one request with 120 comes from the
        // button.
        f.TempoEd->setValue(120);
        f.TempoBtn->click();
        f.TempoLesenBtn->click();
        // The label shows the controller's answer, here the fake's 66, and not the 120 just set.
        QCOMPARE(f.TempoLbl->text(), QString("66"));
        f.Link().SetSpeed(250);  // from the start dialog: the field follows
        // The field takes over the new speed without sending it again: the list below has a single
        // CmdSetSpeed after CmdReadSpeed.
        QCOMPARE(f.TempoEd->value(), 250);
        f.StartBtn->click();
        f.StopBtn->click();
        f.NullpunktBtn->click();
        std::vector<int> codes;
        for (const ControllerRequest& r : t.rig.controller->requests)
            codes.push_back(r.code);
        // A start is more than one request: CmdLength and CmdValue44 go out before CmdStart.
        QCOMPARE(codes, (std::vector<int>{CmdSetSpeed, CmdReadSpeed, CmdSetSpeed, CmdLength, CmdValue44, CmdStart,
                                          CmdStop, CmdHome}));
        QCOMPARE(t.rig.controller->requests[0].arg, 120);
        QVERIFY(t.errors.isEmpty());

        // With its reply gone the stop is left unanswered, and the user must be told that it was
        // not confirmed.
        t.rig.controller->replies.erase(CmdStop);
        f.StopBtn->click();
        QCOMPARE(t.errors, QStringList{Text(ruma::TextId::CutStopUnconfirmed)});
    }

    void loadsAProgramFile()
    {
        Tester t;
        QTemporaryDir dir;
        const QString path = dir.filePath("teil.ksr");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("zumpunkt 1.5 2\r\nbogen 3 0 2 1\r\n");
        file.close();
        // Stands in for the file dialog, which would block the test.
        t.form->setFileChooser([&] { return path; });
        t.form->DateiBtn->click();
        QCOMPARE(t.form->DateiEd->text(), QString("teil.ksr"));
        // The CRLF endings are stripped, but the lines keep their long form; loading does not
        // normalise them.
        QCOMPARE(t.form->ProgramLines(), (std::vector<std::string>{"zumpunkt 1.5 2", "bogen 3 0 2 1"}));

        // A failed load returns false and leaves the name of the earlier file in place.
        QVERIFY(!t.form->LoadProgramFile(dir.filePath("fehlt.ksr")));
        QCOMPARE(t.form->DateiEd->text(), QString("teil.ksr"));
    }
};

QTEST_MAIN(RumaUSBFormTest)
#include "rumausbform_test.moc"
