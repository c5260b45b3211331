// The cut window of a G-code controller against the simulator program on a
// pseudo-terminal: progress and feed from the status reports, the operator's
// keys (pause cools the wire, +/- the feed override, Escape stops with a
// reset), and a cut to its end.
#include "machine/ui/grblcutdlg.h"

#include "common/translations.h"

#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ruma::machine;
namespace fs = std::filesystem;

// Each test runs its own simulator process, but m_sim, m_said and the record path are shared, so a
// test has to stop its simulator before the next one starts. StopSim also comes before the checks
// on the record and on the closing output.
class GrblCutDlgTest : public QObject {
    Q_OBJECT

    fs::path m_dir;
    std::string m_link, m_record;
    QProcess m_sim;
    std::string m_said;

    // Started is not yet ready: the process can run before its link exists, and opening m_link
    // then would fail. The loop therefore polls for the symlink, 500 times 10 ms or about 5 s at
    // most.
    void StartSim(const QStringList& extra)
    {
        m_sim.start(GCODE_SIM, QStringList{"--link", QString::fromStdString(m_link), "--record",
                                           QString::fromStdString(m_record)} +
                                   extra);
        QVERIFY(m_sim.waitForStarted(5000));
        for (int i = 0; i < 500 && !fs::is_symlink(m_link); ++i)
            QTest::qWait(10);
        QVERIFY(fs::is_symlink(m_link));
    }
    void StopSim()
    {
        // The output is read after the process has ended, so that m_said also holds what it prints
        // on its way out.
        m_sim.terminate();
        m_sim.waitForFinished(5000);
        m_said += m_sim.readAllStandardOutput().toStdString();
    }
    // What the simulator printed so far holds this.
    bool Said(const char* what)
    {
        // Reading drains the process buffer, so the pieces are added up in m_said; a phrase split
        // over two reads is still found.
        m_said += m_sim.readAllStandardOutput().toStdString();
        return m_said.find(what) != std::string::npos;
    }
    std::string Record() const
    {
        std::ifstream in(m_record, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Each round is four moves that end at 0 0 again, so rounds join without a gap. Square(20)
    // gives 80 moves, long enough to press keys during the cut; Square(3) gives 12.
    static GcodeProgram Square(int rounds)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < rounds; ++i)
            for (const char* l : {"zp 20 0", "zp 20 20", "zp 0 20", "zp 0 0"})
                lines.push_back(l);
        GcodeOptions o;
        o.feed = 600;
        o.preheatSeconds = 0.2;
        return WriteGcode(lines, o);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(ruma::common::OpenTranslations(QStringLiteral(RUMA_DATA_DIR "/rumacad-fl.abs")));
        // The process id keeps test runs at the same time out of each other's folder.
        m_dir = fs::temp_directory_path() / ("ruma-grblcut-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        m_link = (m_dir / "grbl").string();
        m_record = (m_dir / "record.bin").string();
    }
    void cleanupTestCase()
    {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    void cleanup()
    {
        // A failed check returns from the test before its own StopSim; without this the simulator
        // would still run when the next test starts it.
        if (m_sim.state() != QProcess::NotRunning)
            StopSim();
        // Otherwise a later search could match the output of an earlier test.
        m_said.clear();
    }

    void keysPauseOverrideAndStop()
    {
        StartSim({"--speedup", "5"});
        const GcodeProgram program = Square(20);
        PosixSerial line;
        std::string reason;
        QVERIFY2(line.Open(m_link, 115200, reason), reason.c_str());
        TGrblCutDlg dlg(program, line, line.Fd(), {}, 600);
        int reports = 0;
        dlg.setProgressSink([&](const GrblStream&) { ++reports; });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The keys are pressed only once the machine reports Run and progress has begun, so they
        // act on a moving cut.
        QTRY_VERIFY_WITH_TIMEOUT(dlg.Stream().HaveStatus() && dlg.Stream().Status().state == "Run", 5000);
        QTRY_VERIFY_WITH_TIMEOUT(dlg.ProgressBar1->value() > 0, 5000);

        QTest::keyClick(&dlg, Qt::Key_Plus);
        QTRY_COMPARE_WITH_TIMEOUT(dlg.Stream().Status().overrides[0], 110, 3000);
        QVERIFY(dlg.FeedLbl->text().contains(QStringLiteral("110 %")));

        QTest::keyClick(&dlg, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(dlg.Stream().Paused(), 3000);
        QCOMPARE(dlg.PauseBtn->text(), ruma::common::Text(ruma::TextId::GcodeContinueButton));
        // Said reads new output at each retry, so the wait sees text that arrives later.
        QTRY_VERIFY2_WITH_TIMEOUT(Said("heat off"), m_said.c_str(), 3000);
        QTest::mouseClick(dlg.PauseBtn, Qt::LeftButton);
        // The key paused and the button resumes: both work on the same state.
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.Stream().Paused() && dlg.Stream().Status().state == "Run", 5000);

        QTest::keyClick(&dlg, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(dlg.Stream().Finished(), 5000);
        QCOMPARE(dlg.End(), GrblEnd::Stopped);
        QVERIFY(!dlg.isVisible());
        QVERIFY(reports > 2);
        StopSim();
        const std::string rec = Record();
        QVERIFY(!rec.empty());
        // The reset must be the last byte sent; nothing may follow it to the controller.
        QCOMPARE(rec.back(), '\x18');
        QVERIFY(rec.find('\x91') != std::string::npos);
        // The spindle stop came after the hold.
        QVERIFY(rec.find('!') < rec.find('\x9e'));
        QVERIFY2(m_said.find("heat: off") != std::string::npos, m_said.c_str());
    }

    void aCutRunsToItsEnd()
    {
        StartSim({"--speedup", "50"});
        const GcodeProgram program = Square(3);
        PosixSerial line;
        std::string reason;
        QVERIFY2(line.Open(m_link, 115200, reason), reason.c_str());
        TGrblCutDlg dlg(program, line, line.Fd(), {}, 600);
        dlg.show();
        QTRY_VERIFY_WITH_TIMEOUT(dlg.Stream().Finished(), 10000);
        QCOMPARE(dlg.End(), GrblEnd::Completed);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.ProgressBar1->value(), 100);
        StopSim();
        // The leading space keeps a count such as "10 overflows" from matching.
        QVERIFY2(m_said.find(" 0 overflows, 0 errors") != std::string::npos, m_said.c_str());
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(GrblCutDlgTest)
#include "grblcutdlg_test.moc"
