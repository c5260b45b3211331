// The cut on the RumaCUT controller against rumacut-sim, and the drawing
// window with the main window: its file, status and print commands, the
// main window's cut through the same run, the job a cut marks.
#include "grafikwincutfixture.h"
#include "drawing/ui/cutfollowpanel.h"
#include "drawing/ui/mathline.h"
#include "common/fileio.h"
#include "machine/ui/cutmessagedlg.h"
#include "machine/ui/grblcutdlg.h"
#include "machine/ui/rumausbform.h"
#include "mainwindow/productioncommands.h"
#include "mainwindow/usbcontroller.h"
#include "production/printsheet.h"
#include "production/productionlist.h"
#include "production/produktlistenform.h"
#include "startwizard/startprofidlg.h"

#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace ruma;
using namespace ruma::drawing;
using namespace ruma::drawing::cuttest;

namespace {

// The controller of a workstation without one, counting what is asked.
class CountingController : public drawing::NoController {
public:
    void ToggleTester() override { ++toggles; }
    int toggles = 0;
};

// A controller that is there and takes every cut.
class PresentController : public drawing::NoController {
public:
    bool ControllerPresent() override { return true; }
    bool Cut(const std::vector<std::string>& program) override { return cuts.push_back(program), true; }
    std::vector<Lines> cuts;
};

}  // namespace

// A controller that stops the first cut inside its second record and cuts
// the next one to its end, telling the window how far it came.
class StoppingController : public drawing::NoController {
public:
    bool ControllerPresent() override { return true; }
    bool Cut(const Lines& program) override
    {
        cuts.push_back(program);
        machine::CutFollow f(machine::FollowPath(program, true), 0);
        machine::FollowReading r;
        r.speedMmPerS = 10;
        r.element = cuts.size() == 1 ? 1 : int(program.size()) - 1;
        f.Update(r);
        r.nowMs = 500;  // 5 mm into the record
        f.Update(r);
        f.Finish(cuts.size() > 1);
        if (followCut)
            followCut(f);
        return cuts.size() > 1;
    }
    std::vector<Lines> cuts;
};

class GrafikWinMainWindowCutTest : public GrafikWinCutFixture {
    Q_OBJECT

private slots:
    void controllerCutShowsTheProgressDialog()
    {
        QTemporaryDir dir;
        const QString device = dir.path() + QStringLiteral("/rumacut");
        QProcess sim;
        // The records follow each other at the machine's speed, as the
        // progress dialog expects of a real one.
        sim.start(QStringLiteral(RUMACUT_SIM),
                  {QStringLiteral("--link"), device, QStringLiteral("--pace"), QStringLiteral("speed"),
                   QStringLiteral("--speed"), QStringLiteral("2000")});
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(device).isSymLink(), 5000);
        machine::TSettings& s = machine::Settings();
        s.MachineType = machine::MachineKind::Controller;
        s.ComPort = 0;
        s.ComDevice = device.toStdString();
        {
            mainwindow::UsbController controller;
            access->SetServices(Services(&controller));
            access->EnterDrawingMode(Request({"zp 10 10", "zp 30 10", "zp 30 20", "zp 0 0"}));
            int seen = 0;
            QString left;
            bool panel = false;
            QTimer watch;
            connect(&watch, &QTimer::timeout, this, [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<machine::TCutMessageDlg*>(w); d && d->isVisible()) {
                        seen = std::max(seen, d->ProgressTotal());
                        left = d->RestzeitLbl->text();
                        // The cut screen follows the controller's records, without
                        // a pause of its own.
                        panel = panel || (win->CutPanel->isVisible() && !win->CutPanel->PauseBtn->isVisible());
                    }
            });
            watch.start(20);
            win->CutExecute();
            watch.stop();
            QCOMPARE(starts, 1);
            QCOMPARE(seen, 4);  // the dialog ran with the controller's four records
            QVERIFY2(left.startsWith(common::Text(ruma::TextId::CutScreenRemaining).arg(QString())), qPrintable(left));
            QVERIFY(panel);
            QVERIFY(win->CutEndShown());
            QCOMPARE(win->CutPanel->EndeLbl->text(), common::Text(ruma::TextId::CutCompleted));
            QVERIFY(!win->CutPanel->FortsetzenBtn->isVisible());
            QVERIFY(messages.isEmpty());
            QVERIFY(!win->Busy());
            // Home goes to the controller every time.
            QVERIFY(win->Cutting().HomeNeeded());
            // A shown program reaches the controller in absolute commands.
            seen = 0;
            access->ShowDrawing(Request({"gerade 10 0", "gerade 0 10", "gerade -10 0"}));
            watch.start(20);
            win->Starten1->trigger();
            watch.stop();
            QCOMPARE(seen, 3);
        }
        access->SetServices(Services());
        s.ComDevice.clear();
        sim.terminate();
        QVERIFY(sim.waitForFinished(5000));
    }

    void fileStatusAndPrintCommandsGoToTheMainWindow()
    {
        QTemporaryDir dir;
        CountingController controller;
        auto form = MainWindow(dir.path() + '/', controller);
        QVERIFY(form);
        const QString file = dir.filePath(QStringLiteral("platte.rmp"));
        form->chooseFile = [&](auto...) { return file; };
        std::vector<production::PrintDocument> printed;
        // What the drawing window asks for stands over it.
        QList<QWidget*> owners;
        form->showPrintDialog = [&](const production::PrintDocument& doc) {
            printed.push_back(doc);
            owners << form->DialogOwner();
        };
        form->SetEditorLines({"zp 200 0", "zp 200 50", "zp 100 50", "zp 100 100", "zp 0 100", "zp 0 0"});
        QVERIFY(form->SaveAs());
        form->DrawingMode();
        QVERIFY(win->isVisible());

        win->Drucken1->trigger();
        QCOMPARE(printed.size(), size_t(1));
        QCOMPARE(printed[0].mode, production::PrintMode::Drawing);
        QCOMPARE(printed[0].lines, win->Model().Lines());
        QCOMPARE(printed[0].scale, 2.0);  // wider than 150 mm
        QCOMPARE(printed[0].material, common::Text(ruma::TextId::MaterialUnknown));
        QCOMPARE(printed[0].fileName, file);
        QCOMPARE(owners, QList<QWidget*>{win});
        // Shown and not left for the main window, it is the window in view.
        QCOMPARE(form->DialogOwner(), static_cast<QWidget*>(win));

        // The tester window comes and goes by the status bar, only with
        // machine operation.
        QTest::mouseClick(win->statusBar(), Qt::LeftButton);
        QCOMPARE(controller.toggles, 1);
        machine::Settings().ProductionMode = false;
        QTest::mouseClick(win->statusBar(), Qt::LeftButton);
        QCOMPARE(controller.toggles, 1);

        // New asks the main window, which asks the user to save when the
        // editor changed: cancel keeps both programs, no empties both.
        int asked = 0;
        int answer = common::ResultCancel;
        form->showMessage = [&](const QString&, std::uint8_t kind, std::uint16_t) {
            asked += kind == common::MsgQuestion;
            owners << form->DialogOwner();
            return answer;
        };
        const Lines drawn = win->Model().Lines();
        form->ProgEdit->document()->setModified(true);
        win->Neu1->trigger();
        QCOMPARE(asked, 1);
        QCOMPARE(owners.last(), static_cast<QWidget*>(win));
        QCOMPARE(win->Model().Lines(), drawn);
        answer = common::ResultNo;
        win->Neu1->trigger();
        QVERIFY(form->EditorLines().empty());
        QVERIFY(win->Model().Lines().empty());

        // Open: the editor takes the file, the drawing shows it with the
        // mark tool, and its history starts over.
        win->Oeffnen->trigger();
        QCOMPARE(form->EditorLines().size(), size_t(6));  // the file's header is read, not shown
        QCOMPARE(win->Model().Lines(), form->EditorLines());
        QCOMPARE(win->Tools().CurrentTool(), int(ToolMark));
        QVERIFY(!win->Model().UndoEnabled());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        access->SetServices(Services());
    }

    // On the production workstation the controller's cut asks before the
    // wizard's seven steps, not after them, and only once.
    void aControllerCutBeyondTheWorkingAreaIsAskedBeforeTheWizard()
    {
        QTemporaryDir dir;
        PresentController controller;
        auto form = MainWindow(dir.path() + '/', controller);
        QVERIFY(form);
        machine::Settings().MachineType = machine::MachineKind::Controller;
        form->SetEditorLines({"zp 0 50", "zp 410 50", "zp 0 0"});
        DialogAnswers answers(common::BtnNo);
        form->StartCut();
        QCOMPARE(answers.texts.size(), 1);
        QCOMPARE(answers.noIsDefault, QList<bool>{true});
        QVERIFY2(answers.texts[0].contains(QStringLiteral("X 0,0 bis 410,0")), qPrintable(answers.texts[0]));
        QCOMPARE(starts, 0);
        QVERIFY(controller.cuts.empty());

        answers.answer = common::BtnYes;
        form->StartCut();
        QCOMPARE(answers.texts.size(), 2);
        QCOMPARE(starts, 1);
        QCOMPARE(controller.cuts.size(), size_t(1));
        StepMachine();
    }

    // The simulated step-driven machine has no controller to look for: the
    // first cut neither searches for one nor opens the tester window.
    void aStepCutLooksForNoController()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + '/';
        QFile::copy(QStringLiteral(RUMA_DATA_DIR "/ruma-de.trt"), folder + QStringLiteral("ruma-de.trt"));
        mainwindow::UsbController usb;
        mainwindow::TRumaScriptForm form(mainwindow::MainWindowOptions{folder, QString()}, access.get(), &usb);
        form.showMessage = [this](const QString& text, std::uint8_t, std::uint16_t) {
            messages << text;
            return int(common::ResultOk);
        };
        form.askLogin = [](bool, QString& user, QString& group) {
            user = QStringLiteral("anna");
            group = QStringLiteral("gruppe1");
            return true;
        };
        QVERIFY(form.StartUp());
        StepMachine();
        messages.clear();
        machine::SimClock clock;
        machine::SimPort port(machine::Settings(), &clock);
        OnSimClock(port);
        form.SetEditorLines({"zp 10 0"});
        int dialogs = 0;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m)
                return;
            ++dialogs;
            if (auto* d = qobject_cast<startwizard::TStartProfiDlg*>(m))
                d->SpeedButton1->click();
            else
                m->close();
        });
        answer.start(20);
        form.StartCut();
        answer.stop();
        QCOMPARE(dialogs, 1);  // the start dialog, nothing else
        QCOMPARE(port.MotorPosition(0), 200);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!qobject_cast<machine::TRumaUSBForm*>(w), "no tester window");
    }

    void mainWindowCutsThroughTheSameRun()
    {
        QTemporaryDir dir;
        drawing::NoController none;
        auto owned = MainWindow(dir.path() + '/', none);
        QVERIFY(owned);
        mainwindow::TRumaScriptForm& form = *owned;
        StepMachine(8, 6);  // PROVIS counts its way home
        machine::TSettings& s = machine::Settings();
        machine::SimClock clock;
        machine::SimPort port(s, &clock);
        OnSimClock(port);
        form.SetEditorLines({"gerade 10 0", "gerade 0 10", "gerade -10 0"});
        form.StartCut();
        QCOMPARE(starts, 1);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QCOMPARE(port.MotorPosition(0), 0);
        QCOMPARE(port.MotorPosition(1), 200);
        QCOMPARE(port.Output(), std::uint8_t(0));
        QVERIFY(win->isVisible());
        // The main window's home command runs the drawing window's home run.
        form.GoHome();
        QCOMPARE(port.MotorPosition(1), 0);
        QVERIFY(win->Cutting().AtHome());
        access->SetServices(Services());
    }

    void aCutStartedInTheDrawingWindowMarksTheJob()
    {
        QTemporaryDir dir, ksr;
        drawing::NoController none;
        auto owned = MainWindow(dir.path() + '/', none);
        QVERIFY(owned);
        mainwindow::TRumaScriptForm& form = *owned;
        machine::TSettings& s = machine::Settings();
        s.KsrPath = ksr.path().toStdString();
        s.Language = "de";
        // The production workstation, with a job the server stored.
        form.Production().jobPort = 0;
        form.Production().jobBindAddress = "127.0.0.1";
        form.askLogin = [](bool, QString& user, QString& group) {
            user = QStringLiteral("otto");
            group = QStringLiteral("maschine");
            return true;
        };
        QVERIFY(form.AskUser(false));
        const auto stored = production::StoreJobs(
            s.KsrPath + "/maschine", "produktionsliste.lst",
            {{"meier", "Konstruktion", "meier-Platte.rmp", "gerade 10 0\r\ngerade 0 10\r\ngerade -10 0\r\n"}},
            {"16.12.2026", "13:00:00"});
        QCOMPARE(stored.at(0).refusal, production::JobRefusal::None);
        QTimer::singleShot(0, &form, [&form] {
            auto* dlg = form.findChild<production::TProduktlistenForm*>();
            QVERIFY(dlg);
            dlg->loadGroup(QStringLiteral("Konstruktion"));
            dlg->SpeedButton1->click();
        });
        form.Production().OpenProductionList();
        QCOMPARE(form.Production().jobNr(), 1L);

        StepMachine(8, 6);
        machine::SimClock clock;
        machine::SimPort port(s, &clock);
        OnSimClock(port);
        form.ShowDrawing(false);
        QVERIFY(win->isVisible());
        win->CutExecute();
        QCOMPARE(starts, 1);
        QCOMPARE(port.Output(), std::uint8_t(0));

        const auto list =
            production::ListLines(common::ReadWholeFile(form.Production().listFile().toStdString(), 1 << 20).bytes);
        QVERIFY2(list.at(1).find(";produziert;1;") != std::string::npos, list.at(1).c_str());
        QVERIFY(form.EditorLines().at(0).find("  * fertig: ") != std::string::npos);
        const std::string job = common::ReadWholeFile(stored[0].file, 1 << 20).bytes;
        QVERIFY2(job.starts_with("gerade 10 0  * fertig: "), job.c_str());
        form.Production().StopJobServer();
        s.KsrPath.clear();
        access->SetServices(Services());
    }

    void aStoppedControllerCutGoesOnFromItsRecord()
    {
        machine::Settings().MachineType = machine::MachineKind::Controller;
        StoppingController controller;
        int completed = 0;
        drawing::DrawingWindowServices sv = Services(&controller);
        sv.cutCompleted = [&completed] { ++completed; };
        access->SetServices(sv);
        access->EnterDrawingMode(Request({"zp 10 0", "zp 10 20", "zp 0 0"}));
        win->Starten1->trigger();
        QCOMPARE(controller.cuts.size(), size_t(1));
        QCOMPARE(completed, 0);
        QVERIFY(win->CutEndShown());
        // The place is the record's, not a guess in millimetres.
        QCOMPARE(win->CutPanel->EndeLbl->text(), common::Text(ruma::TextId::CutControllerStoppedWhere)
                                                     .arg(2)
                                                     .arg(3)
                                                     .arg(int(100 * 15 / (30 + std::hypot(10, 20)))));
        QVERIFY(win->FortsetzenAbStopp1->isEnabled());
        QVERIFY(win->CutPanel->FortsetzenBtn->isVisible());

        win->FortsetzenAbStopp1->trigger();
        QCOMPARE(controller.cuts.size(), size_t(2));
        const std::string zp = script::Vocabulary().LongWord(script::CmdZumPunkt);
        // Back along the rise to its start, then the rise and the rest.
        QCOMPARE(controller.cuts[1], (Lines{zp + " 10  0", zp + " 10  20", zp + " 0  0"}));
        QCOMPARE(completed, 1);
        QCOMPARE(win->CutPanel->EndeLbl->text(), common::Text(ruma::TextId::CutCompleted));
        QVERIFY(!win->FortsetzenAbStopp1->isEnabled());
        access->SetServices(Services());
    }

    // The cut on a G-code controller against gcode-sim: the cut window runs
    // it, the drawing window follows the wire by the status reports.
    void gcodeCutFollowsTheWireByTheStatusReports()
    {
        QTemporaryDir dir;
        const QString device = dir.path() + QStringLiteral("/grbl");
        QProcess sim;
        sim.start(QStringLiteral(GCODE_SIM),
                  {QStringLiteral("--link"), device, QStringLiteral("--speedup"), QStringLiteral("4")});
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(device).isSymLink(), 5000);
        machine::TSettings& s = machine::Settings();
        s.MachineType = machine::MachineKind::GcodeController;
        s.Gcode.device = device.toStdString();
        s.Gcode.preheatSeconds = 0;
        access->EnterDrawingMode(Request({"zp 10 10", "zp 30 10", "zp 30 20", "zp 0 0"}));
        bool dialogSeen = false;
        double maxX = 0;
        QSet<QString> positions;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                dialogSeen |= qobject_cast<machine::TGrblCutDlg*>(w) && w->isVisible();
            maxX = std::max(maxX, QString(win->XAnz->text()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
            positions << win->XAnz->text() + win->YAnz->text();
        });
        watch.start(10);
        win->CutExecute();
        watch.stop();
        QCOMPARE(starts, 1);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QStringLiteral(" | "))));
        QVERIFY(dialogSeen);
        // The displays followed the wire (a report every 200 ms of a cut of about 1 s).
        QVERIFY2(maxX > 10 && positions.size() >= 3,
                 qPrintable(QString::number(maxX) + QStringLiteral(" ") +
                            QStringList(positions.values()).join(QStringLiteral("/"))));
        QVERIFY(!win->Busy());
        s.Gcode = {};
        sim.terminate();
        QVERIFY(sim.waitForFinished(5000));
        QVERIFY(sim.readAllStandardOutput().contains("heat: off"));
    }
};

ruma::test::QtTestClass MainWindowCutTests() { return ruma::test::QtTestClassOf<GrafikWinMainWindowCutTest>(); }

#include "grafikwincutmainwindow_test.moc"
