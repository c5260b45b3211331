// A shutdown's SIGTERM ends RumaCAD whatever dialog is open: the modal
// message of the start-up (no settings file in the folder) and the login
// after it once kept the process alive, without windows, holding the
// single-instance lock.
#include "programprocess.h"
#include "mainwindow/singleinstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

class SignalTest : public QObject {
    Q_OBJECT

private slots:
    void sigtermEndsTheProgramWhileAModalMessageIsOpen()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home")) + '/';
        const QString run = dir.filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(home));
        const QProcessEnvironment env = ruma::test::ProgramProcessEnvironment(dir, QStringLiteral("offscreen"));
        QVERIFY(!env.isEmpty());
        // Only the texts: the missing settings file is reported in a modal
        // message, and the login would follow it.
        QVERIFY(QFile::copy(QStringLiteral(RUMA_DATA_DIR "/rumacad-fl.abs"), home + QStringLiteral("rumacad-fl.abs")));

        QProcess cad;
        cad.setProcessEnvironment(env);
        cad.start(QStringLiteral(RUMACAD2), {QStringLiteral("--home"), home});
        QVERIFY(cad.waitForStarted());
        // The lock is taken first; the message follows within moments.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(run + QStringLiteral("/rumacad2.lock")), 20000);
        QVERIFY(!cad.waitForFinished(2000));  // the message waits for an answer

        ::kill(static_cast<pid_t>(cad.processId()), SIGTERM);
        QElapsedTimer t;
        t.start();
        QVERIFY2(cad.waitForFinished(10000), "the program is still running 10 s after SIGTERM");
        QVERIFY(t.elapsed() < 8000);
        // The next start is not told that the program is running.
        QVERIFY(ruma::mainwindow::AcquireSingleInstance(run));
    }
};

QTEST_GUILESS_MAIN(SignalTest)
#include "signal_test.moc"
