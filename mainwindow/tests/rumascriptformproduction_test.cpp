// The main window at the machine and in production: the cut on the
// controller, the job server of the production workstation and its list,
// sending to networked cutters.
#include "rumascriptformfixture.h"
#include "screenshot.h"
#include "common/fileio.h"
#include "machine/settings.h"
#include "mainwindow/productioncommands.h"
#include "production/jobclient.h"
#include "production/jobserver.h"
#include "production/netzcutterdlg.h"
#include "production/productionlist.h"
#include "production/produktlistenform.h"
#include "production/serverform.h"

#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using namespace ruma;

namespace {

using ruma::test::CopyFolder;

// A RumaCUT controller that answers as the test says.
struct FakeController : drawing::ControllerAccess {
    // Set by a test before it calls the form. present decides both ControllerPresent() and the
    // result of Home().
    bool busy = false, present = true;
    // One entry for each call of Cut(), so the size tells how many cuts were really sent.
    std::vector<std::vector<std::string>> cuts;
    int homes = 0, toggles = 0, prepared = 0;
    bool MachineBusy() override { return busy; }
    bool ControllerPresent() override { return present; }
    void ToggleTester() override { ++toggles; }
    void PrepareTester() override { ++prepared; }
    // The comma counts the call first and then returns present, so an attempt without a controller
    // is counted too.
    bool Home() override { return ++homes, present; }
    bool Cut(const std::vector<std::string>& program) override { return cuts.push_back(program), true; }
};

using ruma::test::Screenshot;

}  // namespace

// Tests the form together with what lies behind it: a controller, a real job server on the
// loopback address, and the list file on disk. The settings from machine::Settings() are global
// and outlive each form, so slots put back values that would disturb the next. Jobs are sent from
// threads of their own while this thread keeps its event loop running, and modal dialogs are
// operated by timers queued before the call that opens them.
class RumaScriptFormProductionTest : public ruma::test::RumaScriptFormFixture {
    Q_OBJECT

private slots:
    void cutOnTheControllerSendsTheAbsoluteProgram()
    {
        // The controller is handed over in the constructor, so the fixture's form cannot be used
        // here. fake is declared before the form and thus outlives it.
        FakeController fake;
        TRumaScriptForm other({folder, QString()}, drawing.get(), &fake);
        other.showMessage = form->showMessage;
        other.askLogin = form->askLogin;
        QVERIFY(other.StartUp());
        machine::Settings().MachineType = machine::MachineKind::Controller;
        machine::Settings().ProductionMode = true;
        other.ProgEdit->setPlainText(QStringLiteral("vw 10\nli 90\nvw 5"));
        // starts notes each program the start dialog was shown for, and start is the dialog's
        // answer. The hook refers to both, so changing start below changes the next answer.
        std::vector<std::vector<std::string>> starts;
        bool start = false;
        other.askCutStart = [&](const std::vector<std::string>& program) {
            starts.push_back(program);
            return start;
        };

        // A busy machine ends the command before the start dialog: the count of one after the
        // second attempt shows that this attempt never asked.
        fake.busy = true;
        other.StartCut();
        QCOMPARE(messages.value(0), QString::fromUtf8("Maschine arbeitet"));
        QVERIFY(fake.cuts.empty());

        fake.busy = false;
        other.StartCut();
        QCOMPARE(starts.size(), size_t(1));
        QVERIFY(fake.cuts.empty());  // the start dialog was cancelled
        start = true;
        other.StartCut();
        QCOMPARE(starts.size(), size_t(2));
        // From the origin, "vw 10" leads to 10, 0; "li 90" only turns and gives no line of its
        // own; "vw 5" then leads to 10, 5. The dialog and the controller get the same two lines.
        QCOMPARE(starts[1], (std::vector<std::string>{"zumpunkt 10  0", "zumpunkt 10  5"}));
        QCOMPARE(fake.cuts.size(), size_t(1));
        QCOMPARE(fake.cuts[0], (std::vector<std::string>{"zumpunkt 10  0", "zumpunkt 10  5"}));
        QCOMPARE(other.ProgEdit->toPlainText(), QStringLiteral("vw 10 \nli 90 \nvw 5 "));  // the editor keeps its text

        fake.present = false;
        other.GoHome();
        QCOMPARE(messages.last(), common::Text(ruma::TextId::ControllerNotFound));
        // The machine type is global and would otherwise stay set for the tests that follow.
        machine::Settings().MachineType = machine::MachineKind::Fischer;
    }

    void productionWorkstationTakesJobsAndMarksTheCutJob()
    {
        // A folder of its own makes the production list start empty, which the job numbers and the
        // count of lines below rely on.
        QTemporaryDir ksr;
        machine::Settings().KsrPath = ksr.path().toStdString();
        machine::Settings().Language = "de";
        auto& production = form->Production();
        // Port 0 lets the system pick a free port, which is read back from the server below. Port
        // and address must be set before the login, since the login starts the server.
        production.jobPort = 0;
        production.jobBindAddress = "127.0.0.1";
        QVERIFY(!production.JobServerRunning());
        form->askLogin = [](bool, QString& user, QString& group) {
            user = QStringLiteral("otto");
            group = QStringLiteral("Maschine");
            return true;
        };
        QVERIFY(form->AskUser(false));
        QVERIFY(production.JobServerRunning());
        QCOMPARE(form->ProduktionsPnl->height(), 96);
        QVERIFY(form->ProduktionItem->isVisible());

        const std::uint16_t port = production.ServerForm()->server()->port();
        std::string reply;
        std::atomic<bool> answered{false};
        // SendJob() waits for the reply, and the server form needs this thread's event loop to
        // hear of the job, so the sending has a thread of its own. reply is written before
        // answered is set and read only after join().
        std::thread sender([&] {
            reply = production::SendJob("127.0.0.1", port, "meier", "Konstruktion", "meier-Kontur.rmp",
                                        {"gerade 10", "links 90", "gerade 5"})
                        .reply;
            answered = true;
        });
        // The server form hears of the job on this thread's event loop.
        while (!answered)
            QTest::qWait(10);
        sender.join();
        QCOMPARE(QString::fromStdString(reply), common::Text(ruma::TextId::JobReceived));

        // The operator picks the job from the list; it opens in the editor,
        // after the question for the program typed before. A job that
        // arrives meanwhile shows at once, and the job chosen stays chosen.
        typeProgram(QStringLiteral("vw 1"));
        messages.clear();
        // "Nein" to the question for "vw 1", which the chosen job is about to replace.
        answers = {common::ResultNo};
        int rowsAfterArrival = 0;
        // Queued before the list opens, because OpenProductionList() comes back only when the
        // dialog is closed. The timer fires in the dialog's own event loop and plays the operator
        // there.
        QTimer::singleShot(0, form.get(), [&] {
            auto* dlg = form->findChild<production::TProduktlistenForm*>();
            QVERIFY(dlg);
            dlg->loadGroup(QStringLiteral("Konstruktion"));
            dlg->DatenGrid->selectRow(0);
            std::atomic<bool> sent{false};
            std::thread second([&] {
                production::SendJob("127.0.0.1", port, "schulz", "Konstruktion", "schulz-Deckel.rmp", {"gerade 1"});
                sent = true;
            });
            // Two conditions, as the reply to the sender and the new row in the grid need not come
            // at the same moment. qWait() keeps the events running that bring the row.
            while (!sent || dlg->DatenGrid->rowCount() < 2)
                QTest::qWait(10);
            second.join();
            rowsAfterArrival = dlg->DatenGrid->rowCount();
            // The new job goes on top, and its file name is shown without the sender's "schulz-"
            // in front.
            QCOMPARE(dlg->DatenGrid->item(0, 4)->text(), QStringLiteral("Deckel.rmp"));
            // Job 1 was chosen in row 0 and has moved down to row 1. The selection has to move
            // with the job, or the button would open the wrong one.
            QCOMPARE(dlg->DatenGrid->currentRow(), 1);
            QCOMPARE(dlg->DatenGrid->selectedItems().value(0)->text(), QStringLiteral("1"));
            dlg->SpeedButton1->click();
        });
        production.OpenProductionList();
        QCOMPARE(messages, QStringList{common::Text(ruma::TextId::ProgramModified) + QStringLiteral("\r\n") +
                                       common::Text(ruma::TextId::SaveNow)});
        // Stays 0 if the timer's function left early at one of its checks.
        QCOMPARE(rowsAfterArrival, 2);
        QCOMPARE(production.jobNr(), 1L);
        QCOMPARE(form->EditorLines().at(1), std::string("links 90"));

        // The start wizard named the operator; the list records him, and the
        // job's file keeps the mark that the editor shows.
        form->CutStartChoices().operatorName = QStringLiteral("Paul");
        // Two completed cuts of the same job: the list counts both, but the program gets only one
        // "* fertig" mark.
        production.AfterCompletedCut();
        production.AfterCompletedCut();
        const std::vector<std::string> lines = form->EditorLines();
        QVERIFY(lines.at(0).find("  * fertig: ") != std::string::npos);
        QCOMPARE(std::count_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.find("* fertig") != std::string::npos; }),
                 1L);
        // The mark is also written to the job's file, so it does not leave the program modified.
        QVERIFY(!form->ProgEdit->document()->isModified());
        const std::string jobText = common::ReadWholeFile(form->CurrentFileName().toStdString(), 1 << 20).bytes;
        QCOMPARE(production::ListLines(jobText).at(0), lines.at(0));
        const auto list =
            production::ListLines(common::ReadWholeFile(production.listFile().toStdString(), 1 << 20).bytes);
        // A heading and two jobs, the newest first, so job 1 stands in the last line. Its count is
        // 2, and "Paul/Paul" names the operator once for each cut.
        QCOMPARE(list.size(), std::size_t(3));
        QVERIFY2(list[0].ends_with(";Maschinist"), list[0].c_str());
        QVERIFY2(list[2].find(";produziert;2;") != std::string::npos, list[2].c_str());
        QVERIFY2(list[2].ends_with(";Paul/Paul"), list[2].c_str());
        // Another program opened by other means does not mark the job.
        const QString other = ksr.filePath(QStringLiteral("anderes.rmp"));
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("gerade 1\r\nlinks 90\r\n");
        f.close();
        QVERIFY(form->OpenFile(other));
        production.AfterCompletedCut();
        // Once another file is open, a completed cut belongs to no job: the number falls back to
        // 0, the count in the list stays 2, and the other file gets no mark.
        QCOMPARE(production.jobNr(), 0L);
        QVERIFY(common::ReadWholeFile(production.listFile().toStdString(), 1 << 20).bytes.find(";produziert;2;") !=
                std::string::npos);
        QVERIFY(common::ReadWholeFile(other.toStdString(), 1 << 20).bytes.find("fertig") == std::string::npos);

        // An aborted login keeps the server; another group ends it.
        form->askLogin = [](bool, QString&, QString&) { return false; };
        // AskUser() still returns true after the aborted login, and otto's session with its server
        // goes on.
        QVERIFY(form->AskUser(false));
        QVERIFY(production.JobServerRunning());
        form->askLogin = [](bool, QString& user, QString& group) {
            user = QStringLiteral("anna");
            group = QStringLiteral("gruppe1");
            return true;
        };
        QVERIFY(form->AskUser(false));
        QVERIFY(!production.JobServerRunning());
        QCOMPARE(form->ProduktionsPnl->height(), 0);
        // The folder is deleted at the end of this slot, so the global path must not go on naming
        // it.
        machine::Settings().KsrPath.clear();
    }

    // The send command opens the sending dialog only when netcut.lst lists
    // cutters: a first line with "unknown" (in that spelling) is the list
    // of a workstation that has none set up.
    void sendingNeedsListedCutters()
    {
        // A workstation with a networked cutter set up.
        const QString home = dir.filePath(QStringLiteral("home-send")) + '/';
        // A copy of the data for this test alone, because the ini file and netcut.lst are changed
        // here and the fixture's home is shared by the test classes.
        QVERIFY(CopyFolder(QStringLiteral(RUMA_DATA_DIR), home));
        QFile ini(home + QStringLiteral("rumausb-en.ini"));
        QVERIFY(ini.open(QIODevice::Append));
        // The line break in front keeps the entry on a line of its own even if the file does not
        // end with one.
        ini.write("\r\nNETZCUTTER=saege\r\n");
        ini.close();
        TRumaScriptForm other({home, QString()}, drawing.get(), controller.get());
        other.showMessage = form->showMessage;
        other.askLogin = form->askLogin;
        QVERIFY(other.StartUp());
        other.SetEditorLines({"vw 10", "li 90"});
        // The item is enabled whether or not a cutter is listed; the list is looked at only when
        // the command runs.
        QVERIFY(other.SendItem->isEnabled());

        const QString warning = common::Text(ruma::TextId::SendingImpossible) + QStringLiteral("\r\n\r\n") +
                                common::Text(ruma::TextId::NoCuttersListed) + QStringLiteral("\r\n") +
                                common::Text(ruma::TextId::SetUpCutters);
        const QString list = home + QStringLiteral("netcut.lst");
        // The first line of netcut.lst and whether the dialog opens; nullptr means that there is
        // no such file. "UNKNOWN" in capitals counts as an ordinary cutter name.
        const std::pair<const char*, bool> cases[] = {{nullptr, false},
                                                      {"unknown;0.0.0.0\r\n", false},
                                                      {"Saege;127.0.0.1\r\n", true},
                                                      {"UNKNOWN;127.0.0.1\r\n", true}};
        for (const auto& [firstLine, opens] : cases) {
            QFile::remove(list);
            if (firstLine) {
                QFile f(list);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(firstLine);
            }
            messages.clear();
            bool opened = false;
            // If the dialog opens, its event loop runs this function, which notes and closes it;
            // without that, trigger() would not return.
            QTimer::singleShot(0, &other, [&] {
                if (auto* dlg = qobject_cast<production::TNetzCutterDlg*>(QApplication::activeModalWidget())) {
                    opened = true;
                    dlg->close();
                }
            });
            other.SendItem->trigger();
            // If no dialog opened, the timer is still waiting. It has to fire within this pass,
            // because it refers to opened.
            QCoreApplication::processEvents();
            QVERIFY2(opened == opens, firstLine ? firstLine : "no list");
            // Exactly one of the two happens: the dialog without a message, or the one warning
            // without a dialog.
            QVERIFY2((messages == QStringList{warning}) == !opens, qPrintable(messages.join('|')));
        }
        machine::Settings().NetCutter.clear();
    }

    void aBusyJobPortKeepsTheListAndIsRetried()
    {
        QTemporaryDir ksr;
        machine::Settings().KsrPath = ksr.path().toStdString();
        // Another program holds the port of the settings.
        production::JobServerConfig other;
        // The system picks a free port for the first server; that number then goes into the
        // settings, so the clash is certain.
        other.port = 0;
        other.bindAddress = "127.0.0.1";
        other.baseFolder = ksr.path().toStdString();
        auto busy = std::make_unique<production::JobServer>(other, nullptr);
        QVERIFY(busy->Start(nullptr));
        const std::uint16_t port = busy->port();
        machine::Settings().JobPort = port;
        auto& production = form->Production();
        // Without a port set on the object itself, the one from the settings applies.
        production.jobPort.reset();
        production.jobBindAddress = "127.0.0.1";
        form->askLogin = [](bool, QString& user, QString& group) {
            user = QStringLiteral("otto");
            group = QStringLiteral("maschine");
            return true;
        };
        // The login succeeds although the server could not start; the failure is only reported.
        // The group in small letters counts as the machine's group too.
        QVERIFY(form->AskUser(false));
        QVERIFY(!production.JobServerRunning());
        QCOMPARE(messages, QStringList{common::Text(ruma::TextId::PortInUse).arg(port)});
        // The jobs received before can still be opened and cut.
        QVERIFY(form->ProduktionItem->isVisible());
        QVERIFY(form->ProduktionsPnl->height() > 0);
        QVERIFY(form->ProduktionBtn->isVisible());
        QVERIFY(production.RetryButton()->isVisible());
        Screenshot(*form, "hauptfenster-auftragsserver-belegt.png");

        // Still busy: the retry says so again; once free it starts.
        production.RetryButton()->click();
        QCOMPARE(messages.size(), 2);
        // Destroying the first server frees the port, so the next retry can take the same one.
        busy.reset();
        production.RetryButton()->click();
        QVERIFY(production.JobServerRunning());
        QCOMPARE(production.ServerForm()->server()->port(), port);
        QVERIFY(!production.RetryButton()->isVisible());
        QCOMPARE(form->ProduktionsPnl->height(), 96);
        // A successful start says nothing, so the count stays at the two failures.
        QCOMPARE(messages.size(), 2);
        // The server is stopped before its folder is deleted and the settings are put back.
        production.StopJobServer();
        machine::Settings().JobPort = 8090;
        machine::Settings().KsrPath.clear();
    }
};

// Hands the class to the program that runs the tests, which knows only this declaration from the
// fixture's header.
ruma::test::QtTestClass ProductionTests() { return ruma::test::QtTestClassOf<RumaScriptFormProductionTest>(); }

#include "rumascriptformproduction_test.moc"
