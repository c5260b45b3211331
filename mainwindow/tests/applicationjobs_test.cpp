// The job server belongs to the application's program environment: the main
// window only starts it at the production login, and a job that arrives over
// the network while the production list is open shows in it at once.
#include "copyfolder.h"
#include "common/translations.h"
#include "environment/programenvironment.h"
#include "machine/settings.h"
#include "mainwindow/productioncommands.h"
#include "mainwindow/rumascriptform.h"
#include "production/jobclient.h"
#include "production/jobservice.h"
#include "production/produktlistenform.h"
#include "production/serverform.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace ruma;

class ApplicationJobsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // Set before a window exists, so that settings kept under this path land in the temporary
    // folder, not in the user's own.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8()); }

    // One run through three logins: design, production, design again. The order matters, as each
    // step checks the server state the login before it left behind.
    void aJobSentMeanwhileAppearsInTheOpenProductionList()
    {
        const QString folder = dir.filePath(QStringLiteral("home")) + '/';
        QVERIFY(test::CopyFolder(QStringLiteral(RUMA_DATA_DIR), folder));
        environment::ProgramEnvironment env(folder.toStdString());
        QVERIFY(env.OpenTextStore());

        drawing::StandInDrawingWindow drawing;
        // The window gets this env instead of making its own, so the checks on env below see the
        // very job server the window starts.
        mainwindow::TRumaScriptForm form({env.FolderText(), QString(), &env}, &drawing, nullptr);
        QStringList messages;
        // Answers every message with 1 and keeps its text; the list must still be empty after the
        // job has arrived.
        form.showMessage = [&](const QString& t, std::uint8_t, std::uint16_t) { return messages << t, 1; };
        // Captured by reference below: changing it before AskUser() decides the group of the next
        // login.
        QString group = QStringLiteral("Konstruktion");
        form.askLogin = [&](bool, QString& u, QString& g) {
            u = QStringLiteral("otto");
            g = group;
            return true;
        };
        form.show();
        QVERIFY(form.StartUp());
        // A design workstation makes no job server.
        QVERIFY(!env.JobsIfMade() || !env.Jobs().Running());

        machine::Settings().KsrPath = dir.filePath(QStringLiteral("ksr")).toStdString();
        // Port 0 lets the system choose a free one, so the real number is read from the server
        // once it listens. Both values must be set before the login that starts it.
        form.Production().jobPort = 0;
        form.Production().jobBindAddress = "127.0.0.1";
        group = QStringLiteral("Maschine");
        QVERIFY(form.AskUser(false));
        QVERIFY(env.JobsIfMade() && env.Jobs().Running());
        QCOMPARE(form.Production().ServerForm()->server(), env.Jobs().server());
        QVERIFY(!form.Production().ServerForm()->isVisible());  // never in anybody's way
        const std::uint16_t port = env.Jobs().server()->port();

        int rowsBefore = -1;
        QString shown;
        // Queued beforehand because OpenProductionList() returns only when the list closes; this
        // runs inside its event loop and ends it with reject().
        QTimer::singleShot(0, &form, [&] {
            auto* list = form.findChild<production::TProduktlistenForm*>();
            QVERIFY(list);
            // The login is "Maschine" but the job goes to "Konstruktion", so that group must be
            // the one on show.
            list->loadGroup(QStringLiteral("Konstruktion"));
            rowsBefore = list->DatenGrid->rowCount();
            std::atomic<bool> sent{false};
            std::string reply;
            // Sending waits for the reply, so it gets its own thread while QTRY_VERIFY keeps this
            // one's events running. The reply is read only after join().
            std::thread sender([&] {
                reply = production::SendJob("127.0.0.1", port, "meier", "Konstruktion", "meier-Kontur.rmp",
                                            {"gerade 10", "links 90"})
                            .reply;
                sent = true;
            });
            QTRY_VERIFY(sent && list->DatenGrid->item(0, 4) && !list->DatenGrid->item(0, 4)->text().isEmpty());
            sender.join();
            QCOMPARE(QString::fromStdString(reply), common::Text(ruma::TextId::JobReceived));
            shown = list->DatenGrid->item(0, 4)->text();
            list->reject();
        });
        form.Production().OpenProductionList();
        // Still -1 if the queued step never ran.
        QCOMPARE(rowsBefore, 1);  // one empty row: the group has no list yet
        // The grid drops the sender's prefix: "meier-Kontur.rmp" shows as "Kontur.rmp", while the
        // file on disk keeps the full name.
        QCOMPARE(shown, QStringLiteral("Kontur.rmp"));
        // The list shows the folder the server writes to.
        QVERIFY(QFileInfo::exists(QString::fromStdString(env.ProductionListFolder()) +
                                  QStringLiteral("Konstruktion/meier-Kontur.rmp")));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));

        // Another login ends listening; the server stays the application's.
        group = QStringLiteral("Konstruktion");
        QVERIFY(form.AskUser(false));
        QVERIFY(!env.Jobs().Running());
        QVERIFY(!form.Production().ServerForm());
        // The settings are shared by the whole process, so the changed path is put back to the
        // defaults.
        machine::Settings() = machine::TSettings{};
    }
};

QTEST_MAIN(ApplicationJobsTest)
#include "applicationjobs_test.moc"
