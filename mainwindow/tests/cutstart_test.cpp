/*
 * Runs AskCutStart with its dialogs answered by code instead of a user: setup.run receives the
 * dialog that was built, casts it to the expected type, clicks in it and returns the dialog
 * result. What came of it is read from the return value, from the CutStartMemory that lives across
 * calls, and from machine::Settings(). That settings object is global, so values written by one
 * test method are still there in the next; each method therefore sets fields before its first call
 * and some are put back at the end.
 */
#include "mainwindow/cutstart.h"

#include "common/translations.h"
#include "machine/kerfcut.h"
#include "machine/settings.h"
#include "script/commandtable.h"
#include "startwizard/startform.h"
#include "startwizard/startprofidlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace ruma;
using namespace ruma::mainwindow;

namespace {

// Keeps the speeds in the order they were sent, so a test can look at the last one. Home reports
// success, so a wizard step that waits for it is not held up.
struct RecordingMachine : startwizard::WizardMachine {
    std::vector<int> speeds;
    void SendSpeed(int t) override { speeds.push_back(t); }
    void SendMaterialValue(std::uint8_t) override {}
    bool Home() override { return true; }
};

}  // namespace

class CutStartTest : public QObject {
    Q_OBJECT

private slots:
    // When this check fails Qt Test skips the other slots, so missing data shows as one failure
    // and not as many odd ones.
    void initTestCase() { QVERIFY(common::OpenTranslations(QStringLiteral(RUMA_DATA_DIR "/rumacad-fl.abs"))); }

    void productionWorkstationGoesThroughTheWizard()
    {
        machine::TSettings& s = machine::Settings();
        s.MachineType = machine::MachineKind::Controller;
        s.ProductionMode = true;
        // Differs from the 65 expected below, so that check passes only if the call really wrote
        // the speed.
        s.CutSpeed = 150;
        s.MaxSpeed = 350;
        s.MaterialIndex = 3;
        RecordingMachine m;
        CutStartMemory memory;
        CutStartSetup setup;
        setup.programFolder = QStringLiteral(RUMA_DATA_DIR "/");
        setup.machine = &m;
        // Filled by a copy inside the callback, because the dialog and its model are only at hand
        // while the callback runs.
        startwizard::StartWizardModel::Inputs seen;
        setup.run = [&](QDialog& d) {
            auto* w = qobject_cast<startwizard::TStartForm*>(&d);
            if (!w)
                return int(QDialog::Rejected);
            seen = w->model().In();
            w->NameEd->setText(QStringLiteral("Anna"));
            // Steps count from 1 and chkImg from 0: step 1 clicks chkImg[0], step 7 clicks
            // chkImg[6].
            for (int step = 1; step <= 7; ++step)
                w->chkImg[static_cast<std::size_t>(step - 1)]->click();
            // The dialog is never executed here, so result() is whatever the clicks have left in
            // it.
            return w->result();
        };
        // A 120 x 80 mm rectangle: the wizard offers a 140 x 100 mm block.
        const std::vector<std::string> program = {"zumpunkt 120  0", "zumpunkt 120  80", "zumpunkt 0  80",
                                                  "zumpunkt 0  0"};
        QVERIFY(AskCutStart(program, setup, memory));
        QCOMPARE(seen.blockWidth, 140);
        QCOMPARE(seen.blockHeight, 100);
        // The way from the origin round the rectangle: 120 + 80 + 120 + 80 = 400 mm.
        QCOMPARE(seen.length, 400.0);
        QCOMPARE(seen.materialRow, 3);  // the material of the settings at first
        QCOMPARE(memory.operatorName, QStringLiteral("Anna"));
        QCOMPARE(memory.materialRow, 3);
        QCOMPARE(int(s.CutSpeed), 65);  // row 3 of the bundled list: 6,5 mm/s
        QCOMPARE(m.speeds.back(), 65);

        // A row other than the 3 stored by the first run, so a value left over from that run would
        // be noticed.
        memory.materialRow = 1;
        QVERIFY(AskCutStart(program, setup, memory));
        QCOMPARE(seen.materialRow, 1);  // the row of the last cut
        s.MachineType = machine::MachineKind::Fischer;
        s.ProductionMode = false;
    }

    void otherMachinesGetTheCompactDialog()
    {
        machine::TSettings& s = machine::Settings();
        s.MachineType = machine::MachineKind::Fischer;
        s.CutSpeed = 100;
        RecordingMachine m;
        CutStartMemory memory;
        CutStartSetup setup;
        setup.machine = &m;
        bool cancel = true;
        setup.run = [&](QDialog& d) {
            auto* p = qobject_cast<startwizard::TStartProfiDlg*>(&d);
            if (!p)
                return int(QDialog::Rejected);
            // Clicked in both runs, so the first one shows that the new speed is held back until
            // the dialog is accepted. One click adds 5: 100 becomes 105.
            p->SpinUpBtn->click();
            return cancel ? int(QDialog::Rejected) : int(QDialog::Accepted);
        };
        QVERIFY(!AskCutStart({"zumpunkt 10  0"}, setup, memory));
        QCOMPARE(int(s.CutSpeed), 100);  // a cancelled dialog changes nothing
        cancel = false;
        QVERIFY(AskCutStart({"zumpunkt 10  0"}, setup, memory));
        QCOMPARE(int(s.CutSpeed), 105);
        QVERIFY(memory.operatorName.isEmpty());
    }

    void kerfCompensationIsChosenAndWhatTheWireCannotMakeAsked()
    {
        machine::TSettings& s = machine::Settings();
        s.MachineType = machine::MachineKind::Fischer;
        s.ProductionMode = true;
        s.CutSpeed = 60;
        s.DefaultKerf = 1.0;  // the bundled list has no kerf points
        s.KerfCompensation = false;
        CutStartMemory memory;
        CutStartSetup setup;
        setup.programFolder = QStringLiteral(RUMA_DATA_DIR "/");
        setup.run = [&](QDialog& d) {
            auto* p = qobject_cast<startwizard::TStartProfiDlg*>(&d);
            // click() toggles, so the box is clicked only while it is off; otherwise a box that
            // opens checked would be switched off.
            if (p && !p->FugeCbx->isChecked())
                p->FugeCbx->click();
            return int(QDialog::Accepted);
        };
        QStringList asked;
        bool answer = false;
        // The comma operator notes the question first and then returns answer, which is captured
        // by reference and so can be changed between calls.
        setup.confirm = [&](const QString& q) { return asked << q, answer; };
        // A rectangle with a slot 0.8 mm wide: asked about, refused.
        const std::vector<std::string> slot = {"zumpunkt 100  0",   "zumpunkt 100  50",  "zumpunkt 50.4  50",
                                               "zumpunkt 50.4  30", "zumpunkt 49.6  30", "zumpunkt 49.6  50",
                                               "zumpunkt 0  50",    "zumpunkt 0  0"};
        QVERIFY(!AskCutStart(slot, setup, memory));
        QCOMPARE(asked.size(), 1);
        const QString slotLine =
            common::Text(TextId::KerfSlot).arg(QStringLiteral("0.8"), QStringLiteral("50"), QStringLiteral("4"));
        QVERIFY2(asked[0].contains(slotLine.left(slotLine.size() - 1)), qPrintable(asked[0]));
        // The box was clicked and the dialog accepted, yet the refused question keeps the setting
        // from being written.
        QVERIFY(!s.KerfCompensation);
        answer = true;
        QVERIFY(AskCutStart(slot, setup, memory));
        QVERIFY(s.KerfCompensation);
        QCOMPARE(s.CutKerf, 1.0);
        QVERIFY(!s.KeepInner);
        // The cut then runs the wire path.
        const std::vector<std::string> wire = machine::LinesForCut(slot, s);
        // Half the kerf is 0.5 mm, and 0.5 / √2 = 0.354: the wire starts that far outside the
        // corner at 0 0, on its diagonal.
        QCOMPARE(QString::fromStdString(wire.front()), QStringLiteral("zumpunkt -0.354 -0.354"));
        s.KerfCompensation = false;
        QVERIFY(machine::LinesForCut(slot, s) == slot);
        // The kerf inwards: the wire inside the rectangle, and the slot is no longer too narrow.
        setup.run = [&](QDialog& d) {
            if (auto* p = qobject_cast<startwizard::TStartProfiDlg*>(&d)) {
                // Clicked without a look at its state: this relies on KerfCompensation having been
                // switched off above.
                p->FugeCbx->click();
                p->InnenCbx->click();
            }
            return int(QDialog::Accepted);
        };
        asked.clear();
        QVERIFY(AskCutStart(slot, setup, memory));
        QVERIFY(asked.isEmpty());
        QVERIFY(s.KerfCompensation && s.KeepInner);
        QCOMPARE(QString::fromStdString(machine::LinesForCut(slot, s).front()), QStringLiteral("zumpunkt 0.5 0.5"));
        // A pause the wire path leaves out is said before the cut.
        const std::string pause = script::Vocabulary().LongWord(script::CmdAnhalten);
        std::vector<std::string> paused = slot;
        // Index 2 puts the pause between the second and the third point, in the middle of the
        // contour.
        paused.insert(paused.begin() + 2, pause);
        s.KerfCompensation = s.KeepInner = false;  // the dialog's clicks switch both on again
        asked.clear();
        answer = false;
        QVERIFY(!AskCutStart(paused, setup, memory));
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].startsWith(common::Text(TextId::KerfDropsPauses)), qPrintable(asked[0]));
        s.KerfCompensation = s.KeepInner = false;
        s.DefaultKerf = 0;
    }
};

QTEST_MAIN(CutStartTest)
#include "cutstart_test.moc"
