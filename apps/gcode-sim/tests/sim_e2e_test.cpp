// rumacad-cli cut --grbl against the simulator program on a pseudo-terminal:
// a whole cut, and termination signalCount in the middle of one.
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class GcodeSimE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int counter = 0;
        dir = fs::temp_directory_path() /
              ("ruma-gcodesim-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(dir);
        link = (dir / "grbl").string();
        record = (dir / "record.bin").string();
        std::ofstream p(dir / "teil.rmp", std::ios::binary);
        p << "* Testteil\r\nwiederhole 40\r\ngerade 2 0\r\ngerade 0 2\r\ngerade 2 0\r\ngerade 0 -2\r\n"
             "wiederholeende\r\nbogenlinks 180 10\r\nzumursprung\r\n";
    }
    void TearDown() override
    {
        if (sim.state() != QProcess::NotRunning) {
            sim.kill();
            sim.waitForFinished(5000);
        }
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void StartSim(QStringList extra)
    {
        QStringList args = {"--link", QString::fromStdString(link), "--record", QString::fromStdString(record)};
        sim.start(GCODE_SIM, args + extra);
        for (int i = 0; i < 500 && !fs::is_symlink(link); ++i)
            QThread::msleep(10);
        ASSERT_TRUE(fs::is_symlink(link));
    }
    // Ends the simulator and gives what it printed.
    std::string StopSim()
    {
        sim.terminate();
        sim.waitForFinished(5000);
        return sim.readAllStandardOutput().toStdString();
    }
    void StartCut(QStringList extra = {})
    {
        cli.start(RUMACAD_CLI,
                  QStringList{"--home", RUMA_DATA_DIR, "cut", QString::fromStdString((dir / "teil.rmp").string()),
                              "--grbl", QString::fromStdString(link), "--force"} +
                      extra);
        ASSERT_TRUE(cli.waitForStarted(5000));
    }
    std::string Record() const
    {
        std::ifstream in(record, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
    std::string link, record;
    QProcess sim, cli;
};

}  // namespace

TEST_F(GcodeSimE2e, ACutRunsToItsEndAndLeavesTheHeatOff)
{
    StartSim({"--speedup", "200"});
    StartCut();
    ASSERT_TRUE(cli.waitForFinished(60000));
    const std::string out = cli.readAllStandardOutput().toStdString();
    EXPECT_EQ(cli.exitCode(), 0) << out << cli.readAllStandardError().toStdString();
    EXPECT_NE(out.find("\"completed\":true,\"end\":\"completed\""), std::string::npos) << out;
    const std::string said = StopSim();
    EXPECT_NE(said.find(" 0 overflows, 0 errors"), std::string::npos) << said;
    EXPECT_NE(said.find("heat: off"), std::string::npos) << said;
    const std::string rec = Record();
    EXPECT_NE(rec.find("M5\nM2\n"), std::string::npos);
    EXPECT_EQ(rec.find('\x18', 1), std::string::npos);  // no reset after the one that began
}

// SIGTERM stops the cut like the stop key: hold, reset; the record of the
// controller ends with the reset and the heat is off. A second signal
// resets the controller from the handler at once.
TEST_F(GcodeSimE2e, TerminationSignalsResetTheController)
{
    for (int signalCount : {1, 2}) {
        StartSim({"--speedup", "10"});
        StartCut();
        // Until the heat is on and the wire moves.
        std::string said;
        for (int i = 0; i < 500 && said.find("heat on") == std::string::npos; ++i) {
            sim.waitForReadyRead(20);
            said += sim.readAllStandardOutput().toStdString();
        }
        ASSERT_NE(said.find("heat on"), std::string::npos) << said;
        QThread::msleep(400);  // beyond the preheat
        for (int k = 0; k < signalCount; ++k) {
            ::kill(static_cast<pid_t>(cli.processId()), SIGTERM);
            QThread::msleep(30);  // two signals at once would be one
        }
        ASSERT_TRUE(cli.waitForFinished(10000));
        const std::string out = cli.readAllStandardOutput().toStdString();
        const std::string err = cli.readAllStandardError().toStdString();
        said += StopSim();
        EXPECT_NE(said.find("heat: off"), std::string::npos) << said;
        const std::string rec = Record();
        if (signalCount == 1) {
            EXPECT_EQ(cli.exitCode(), 1);
            EXPECT_NE(out.find("\"end\":\"stopped\""), std::string::npos) << out;
            EXPECT_NE(err.find("abgebrochen"), std::string::npos) << err;
            ASSERT_FALSE(rec.empty());
            EXPECT_EQ(rec.back(), '\x18');
        } else {
            EXPECT_EQ(cli.exitCode(), 128 + SIGTERM);
            EXPECT_TRUE(rec.ends_with("\x18M5\n") || rec.ends_with("\x18")) << rec.substr(rec.size() - 20);
        }
        fs::remove(record);
    }
}
