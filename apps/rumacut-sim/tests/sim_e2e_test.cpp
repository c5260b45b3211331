// The controller link against the simulator program on a real
// pseudo-terminal: transfer, start and progress to the end; a controller
// that dies or falls silent; the CLI's cut with Ctrl+C.
#include "cli.h"
#include "machine/controllerlink.h"
#include "machine/cutprogress.h"
#include "machine/serialtransport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ruma::machine;
namespace fs = std::filesystem;

namespace {

// One simulator process with its link in a folder of its own.
class SimProcess {
public:
    // Starts the simulator and returns once its link appears or the wait runs out. A failed start
    // isn't reported here, so each test asserts Ready() before it uses the link.
    explicit SimProcess(QStringList extra = {})
    {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter separates
        // several simulators within one of them.
        dir = fs::temp_directory_path() / ("ruma-sim-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(dir);
        link = (dir / "rumacut").string();
        QStringList args = {"--link", QString::fromStdString(link)};
        args += extra;
        proc.start(RUMACUT_SIM, args);
        // The symlink is the sign that the simulator has set up its terminal. 500 rounds of 10 ms
        // bound the wait at about 5 s.
        for (int i = 0; i < 500 && !fs::is_symlink(link); ++i)
            QThread::msleep(10);
    }
    // Ends a simulator the test left running, then clears its folder. The kill also ends a process
    // halted by SIGSTOP, so a test that returns early leaves none behind.
    ~SimProcess()
    {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(5000);
        }
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    bool Ready() const { return fs::is_symlink(link); }
    // SIGTERM: the simulator ends cleanly and takes its link away.
    bool Terminate()
    {
        proc.terminate();
        // symlink_status looks at the link itself. A plain exists() follows it and would call a
        // link to a vanished terminal gone, although the simulator had left it lying there.
        return proc.waitForFinished(5000) && proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0 &&
               !fs::exists(fs::symlink_status(link));
    }
    // The controller disappears without a word.
    void Kill() { proc.kill(); }

    fs::path dir;
    std::string link;
    QProcess proc;
};

// Builds a link of the production parts, a serial transport and an event-loop clock, bound to the
// one device given. The device list is empty, so the setup offers no port besides comDevice.
std::unique_ptr<ControllerLink> LinkTo(const std::string& device)
{
    auto link =
        std::make_unique<ControllerLink>(std::make_unique<SerialTransport>(), std::make_unique<EventLoopClock>());
    LinkSetup setup;
    setup.comDevice = device;
    setup.devices = [] { return std::vector<std::string>{}; };
    link->SetSetup(setup);
    return link;
}

// Makes a comment line followed by the given number of commands. The comment isn't a record:
// Program(90) is expected to give a program length of 90, though it has 91 lines.
std::vector<std::string> Program(int lines)
{
    std::vector<std::string> p = {"* Testteil"};
    // Every fifth command is an arc, the others are points: i = 3 gives "zumpunkt 3 0", i = 4
    // gives "bogen 4 0 4.5 2" and i = 5 gives "zumpunkt 5 2".
    for (int i = 0; i < lines; ++i)
        p.push_back(i % 5 == 4 ? "bogen " + std::to_string(i) + " 0 " + std::to_string(i) + ".5 2"
                               : "zumpunkt " + std::to_string(i) + " " + std::to_string(i % 3));
    return p;
}

// Feeds the controller's progress to the CutProgress until that leaves Running. After 200 polls of
// 50 ms, about 10 s, it gives up and returns Running, so a hanging cut fails the caller's check
// and doesn't block the test. The caller must have set the total first.
CutProgress::Outcome FollowCut(ControllerLink& link, CutProgress& progress, std::vector<int>* seen = nullptr)
{
    for (int i = 0; i < 200 && progress.State() == CutProgress::Outcome::Running; ++i) {
        link.Clock().Pause(50);
        progress.Tick(link.ReadProgress());
        // The position is noted after every tick, including repeats, so the caller can check the
        // whole course of the bar.
        if (seen)
            seen->push_back(progress.Position());
    }
    return progress.State();
}

TEST(EndToEnd, SendStartAndFollowProgressToTheEnd)
{
    // 90 records at 300 per second take about 0.3 s, some six polls in FollowCut: short, yet long
    // enough to catch positions between the start and the end.
    SimProcess sim({"--records-per-second", "300"});
    ASSERT_TRUE(sim.Ready());
    auto link = LinkTo(sim.link);
    ASSERT_GT(link->ControllerPresent(), 0);

    const std::vector<std::string> program = Program(90);
    LinkResult sent = link->SendProgram(program);
    ASSERT_TRUE(sent.ok()) << LinkMessage(sent);
    const int total = link->ProgramLength();
    EXPECT_EQ(total, 90);

    ASSERT_TRUE(link->StartStop(true));
    EXPECT_TRUE(link->MachineBusy());
    CutProgress progress;
    progress.SetTotal(total);
    std::vector<int> seen;
    EXPECT_EQ(FollowCut(*link, progress, &seen), CutProgress::Outcome::Completed);
    // Positions count from 0, so the last of 90 records is 89.
    EXPECT_EQ(progress.Position(), total - 1);
    // Equal neighbours are allowed, as two polls may meet the same record; a step backwards is
    // not.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Needs at least one position strictly between the ends. Without it, a bar that jumped from 0
    // straight to 89 would pass.
    EXPECT_GT(std::count_if(seen.begin(), seen.end(), [&](int p) { return p > 0 && p < total - 1; }), 0)
        << "the bar moved on its way";
    EXPECT_TRUE(link->WaitIdle().ok());
    EXPECT_FALSE(link->MachineBusy());

    // Speed and home on the same line.
    EXPECT_TRUE(link->SetSpeed(120));
    EXPECT_EQ(link->ReadSpeed(), 120);
    EXPECT_TRUE(link->ControllerHome());

    link->ClosePort();
    EXPECT_TRUE(sim.Terminate());
}

TEST(EndToEnd, ControllerDyingDuringTransferOrCutIsReported)
{
    {
        SimProcess sim;
        ASSERT_TRUE(sim.Ready());
        auto link = LinkTo(sim.link);
        ASSERT_GT(link->ControllerPresent(), 0);
        // A timer fires only while this thread processes events, so the kill can land in the
        // middle of the transfer only if SendProgram's own waits keep the event loop turning.
        QTimer::singleShot(300, [&] { sim.Kill(); });
        LinkResult r = link->SendProgram(Program(3000));  // about 12 s when it runs to the end
        EXPECT_EQ(r.text, ruma::TextId::LinkPortFailed) << LinkMessage(r);
    }
    {
        // 40 records at 20 per second last 2 s, so the kill after 300 ms comes at about the sixth
        // record, well before the end.
        SimProcess sim({"--records-per-second", "20"});
        ASSERT_TRUE(sim.Ready());
        auto link = LinkTo(sim.link);
        ASSERT_GT(link->ControllerPresent(), 0);
        ASSERT_TRUE(link->SendProgram(Program(40)).ok());
        ASSERT_TRUE(link->StartStop(true));
        CutProgress progress;
        progress.SetTotal(40);
        QTimer::singleShot(300, [&] { sim.Kill(); });
        EXPECT_EQ(FollowCut(*link, progress), CutProgress::Outcome::LinkLost);
        EXPECT_LT(progress.Position(), 39);
        // With the controller gone, a progress query gives -1, which can't be mistaken for a
        // record number, since these start at 0.
        EXPECT_EQ(link->Progress(), -1);
    }
}

TEST(EndToEnd, SilentControllerFailsTheTransferInsteadOfPassing)
{
    // The simulator answers one command and is silent from then on, while its process and terminal
    // stay alive. The port itself doesn't fail, so only a time limit can reveal the silence.
    SimProcess sim({"--fail-after", "1"});
    ASSERT_TRUE(sim.Ready());
    auto link = LinkTo(sim.link);
    ASSERT_GT(link->ControllerPresent(), 0);  // the one answered command
    // Shortened to keep the test quick; it has to be set before the transfer it applies to.
    link->idleNoReplyLimitMs = 800;
    LinkResult r = link->SendProgram(Program(10));
    EXPECT_EQ(r.text, ruma::TextId::LinkNoAnswer) << LinkMessage(r);
    EXPECT_EQ(link->ControllerPresent(), 0);  // searched again, nothing answers
    // Silence on the line must not keep the simulator from ending properly on SIGTERM.
    EXPECT_TRUE(sim.Terminate());
}

TEST(EndToEnd, SimulatorReadsAtTheSpeedOfA57600BaudLine)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Ready());
    auto link = LinkTo(sim.link);
    ASSERT_TRUE(link->OpenDevice(sim.link).ok());
    // 500 records in one write, without the pauses: only the line limits.
    std::vector<std::string> lines;
    for (int i = 0; i < 500; ++i)
        lines.push_back("zp " + std::to_string(i) + " 1");
    const PreparedTransfer p = PrepareTransfer(lines);
    QElapsedTimer clock;
    clock.start();
    // The clock spans both this write and the WaitIdle after it. A terminal buffers bytes ahead of
    // its reader, so the write's return alone doesn't show that the simulator has read them.
    ASSERT_TRUE(link->Transport().Write(p.stream, WriteTimeoutFor(p.stream.size())));
    ASSERT_TRUE(link->WaitIdle().ok());
    const double lineSeconds = static_cast<double>(p.stream.size()) / kLineBytesPerSecond;  // 0.955 s
    // The time must lie between about 0.955 s and 1.955 s. Less would mean the simulator reads
    // faster than the line carries, more that it adds delays of its own.
    EXPECT_GE(clock.elapsed() / 1000.0, lineSeconds);
    EXPECT_LT(clock.elapsed() / 1000.0, lineSeconds + 1.0);
    EXPECT_EQ(link->ProgramLength(), 500);
}

// What one command-line run leaves behind. The two streams are kept apart because the JSON lines
// go to out and the running percentage to err.
struct CliRun {
    int rc;
    std::string out;
    std::string err;
};

// Runs the command line inside this process, which is quick but gives no process of its own to
// signal. The Ctrl+C tests therefore start the real program.
CliRun Cli(std::vector<std::string> args)
{
    // The option goes in front of the command, so {"stream", file} becomes {"--home", folder,
    // "stream", file}.
    args.insert(args.begin(), {"--home", RUMA_DATA_DIR});
    std::ostringstream out, err;
    int rc = ruma::cli::RunCli(args, out, err);
    return {rc, out.str(), err.str()};
}

// Writes the lines with CR LF ends and returns the path. The name is fixed, so a second call for
// the same folder replaces the first program. The stream closes on return, so the file is complete
// when the caller gets the path.
std::string WriteProgram(const fs::path& dir, const std::vector<std::string>& lines)
{
    const fs::path p = dir / "teil.rmp";
    std::ofstream f(p, std::ios::binary);
    for (const std::string& l : lines)
        f << l << "\r\n";
    return p.string();
}

TEST(CliController, CommandsAnswerAsJsonLines)
{
    SimProcess sim({"--pace", "speed", "--speed", "4000"});
    ASSERT_TRUE(sim.Ready());
    CliRun ping = Cli({"controller", "--device", sim.link, "ping"});
    EXPECT_EQ(ping.rc, 0) << ping.err;
    EXPECT_EQ(ping.out, "{\"command\":\"ping\",\"ok\":true,\"reply\":[1,0]}\n");

    // A cut prints one JSON line per stage, in the order send, start, cut. Its progress is a count
    // that ends at 30 of 30, unlike CutProgress::Position, which would end at 29.
    CliRun cut = Cli({"controller", "--device", sim.link, "cut", WriteProgram(sim.dir, Program(30))});
    EXPECT_EQ(cut.rc, 0) << cut.err;
    EXPECT_EQ(cut.out,
              "{\"command\":\"send\",\"ok\":true,\"records\":30,\"bytes\":383}\n"
              "{\"command\":\"start\",\"ok\":true,\"reply\":[1],\"total\":30}\n"
              "{\"command\":\"cut\",\"ok\":true,\"result\":\"done\",\"progress\":30,\"total\":30}\n");
    EXPECT_NE(cut.err.find("100% 30/30"), std::string::npos) << cut.err;

    CliRun status = Cli({"controller", "--device", sim.link, "status"});
    EXPECT_EQ(status.out,
              "{\"command\":\"status\",\"ok\":true,\"reply\":[1,2,1,1,0,0,0,0],\"version\":\"2.1\","
              "\"busy\":false}\n");
    // With a number the command sets the speed and prints "set"; without one it reads the speed
    // and prints "value". The second run must find the 250 the first one left.
    CliRun speed = Cli({"controller", "--device", sim.link, "speed", "250"});
    EXPECT_EQ(speed.out, "{\"command\":\"speed\",\"ok\":true,\"set\":250}\n");
    EXPECT_EQ(Cli({"controller", "--device", sim.link, "speed"}).out,
              "{\"command\":\"speed\",\"ok\":true,\"value\":250}\n");

    CliRun bad = Cli({"controller", "--device", sim.link, "send", WriteProgram(sim.dir, {"zp 1 1", "zp 9999999 0"})});
    EXPECT_EQ(bad.rc, 1);
    EXPECT_NE(bad.out.find("\"ok\":false,\"error\":\"Zeile 2: Die Zahl 9999999"), std::string::npos) << bad.out;

    EXPECT_TRUE(sim.Terminate());
    // An unreachable controller, a device that is no serial line and an unknown command exit with
    // 2, apart from the 1 for a program or cut that failed.
    CliRun gone = Cli({"controller", "--device", sim.link, "ping"});
    EXPECT_EQ(gone.rc, 2);
    EXPECT_NE(gone.out.find("\"ok\":false"), std::string::npos);
    EXPECT_EQ(Cli({"controller", "--device", "/dev/null", "ping"}).rc, 2);
    EXPECT_EQ(Cli({"controller", "--device", sim.link, "fly"}).rc, 2);
}

TEST(CliController, CtrlCStopsTheController)
{
    // At this low speed the 100 commands are still being cut when the interrupt arrives.
    SimProcess sim({"--pace", "speed", "--speed", "30"});
    ASSERT_TRUE(sim.Ready());
    QProcess cli;
    cli.start(RUMACAD_CLI, {"--home", RUMA_DATA_DIR, "controller", "--device", QString::fromStdString(sim.link), "cut",
                            QString::fromStdString(WriteProgram(sim.dir, Program(100)))});
    ASSERT_TRUE(cli.waitForStarted());
    // Interrupt once the start line is out.
    for (int i = 0; i < 200 && !cli.readAllStandardOutput().contains("\"start\""); ++i)
        cli.waitForReadyRead(50);
    // Lets the cut get under way, so that the interrupt has a moving machine to stop.
    QThread::msleep(300);
    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(5000));
    EXPECT_EQ(cli.exitCode(), 1);
    // The loop above has already drained the output up to the start line, so this holds only what
    // came later, the result among it.
    const std::string out = cli.readAllStandardOutput().toStdString();
    EXPECT_NE(out.find("\"result\":\"stopped\""), std::string::npos) << out;

    // The controller really stopped: it is idle short of the end.
    auto link = LinkTo(sim.link);
    ASSERT_GT(link->ControllerPresent(), 0);
    EXPECT_FALSE(link->MachineBusy());
    // The last of 100 records is 99, so a smaller value shows that the cut broke off.
    EXPECT_LT(link->Progress(), 99);
}

// The controller's replies carry no check byte. On a damaged line - bits
// flipped, replies replaced, bytes flooding in - the cut must end with a
// message within seconds, and never as done: the machine has 25 s to go.
TEST(CliController, ADamagedLineNeverEndsACutAsDone)
{
    // The fixed seeds repeat the same damage in each run.
    const std::vector<std::pair<const char*, QStringList>> damages = {
        {"flipped bits", {"--flip", "0.3", "--seed", "7"}},
        {"replaced replies", {"--garble", "0.05", "--seed", "5"}},
        {"a flood of bytes", {"--flood", "2000", "--seed", "9"}},
    };
    for (const auto& [what, damage] : damages) {
        SimProcess sim(QStringList{"--pace", "speed", "--speed", "30"} + damage);
        ASSERT_TRUE(sim.Ready()) << what;
        QElapsedTimer t;
        t.start();
        CliRun r = Cli({"controller", "--device", sim.link, "cut", WriteProgram(sim.dir, Program(60))});
        // The limit lies well below the length of the cut, so a run that just sat the cut out
        // fails here too.
        EXPECT_LT(t.elapsed(), 15000) << what;
        EXPECT_EQ(r.rc, 1) << what << "\n" << r.out;
        EXPECT_EQ(r.out.find("\"result\":\"done\""), std::string::npos) << what << "\n" << r.out;
        // The last line says what went wrong, in a sentence.
        const std::string last = r.out.substr(r.out.rfind('{'));
        // The text starts at the last opening brace, which is the start of the last line as long
        // as its JSON holds no nested object.
        EXPECT_NE(last.find("\"ok\":false"), std::string::npos) << what << "\n" << r.out;
        EXPECT_NE(last.find("\"error\":\"Die "), std::string::npos) << what << "\n" << r.out;
    }
}

TEST(CliStream, PrintsTheTransferBytes)
{
    const fs::path dir = fs::temp_directory_path() / ("ruma-stream-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A comment, an empty line and command names in mixed case go in together; the bytes are
    // compared exactly, so a change to the transfer format shows up here.
    CliRun r = Cli(
        {"stream", WriteProgram(dir, {"* kleines Testprogramm", "ZumPunkt 10 10", "gerade 5", "", "ZumPunkt 0 0"})});
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, "17 14 00 00 00 01 10 27 00 00 10 27 00 00 90 01 00 00 00 00 00 00 00 00 fe\n");
    CliRun bad = Cli({"stream", WriteProgram(dir, {"zp 1"})});
    EXPECT_EQ(bad.rc, 1);
    EXPECT_EQ(bad.out, "1:1:0: Zeile 1: Es fehlen Koordinaten. Das Programm wurde nicht übertragen.\n");
    // The checks above are all EXPECT, which carry on after a failure, so the folder is removed in
    // either case.
    fs::remove_all(dir);
}

// A transfer of a few seconds on the paced line. Nothing in a transfer is
// answered, so a controller that freezes during it is found at the first
// status poll after it.
std::vector<std::string> BigProgram() { return Program(400); }

// Waits until the process has written some of the program to the line: it
// is then past its start-up (its signal handling in place) and in the
// transfer, however slow the machine. A fixed pause missed both on a busy one.
bool InTransfer(qint64 pid)
{
    // Tries for about 10 s. If the process has ended, the file can't be opened, the inner loop is
    // skipped and the answer ends up false.
    for (int i = 0; i < 1000; ++i) {
        std::ifstream io("/proc/" + std::to_string(pid) + "/io");
        // The file holds pairs of a name and a number. "wchar:" counts the bytes the process has
        // passed to write calls, so "wchar: 412" gives true and "wchar: 150" leads to another
        // round.
        for (std::string key; io >> key;) {
            long long value = 0;
            io >> value;
            if (key == "wchar:" && value >= 400)
                return true;
        }
        QThread::msleep(10);
    }
    return false;
}

TEST(CliController, SilenceAndCtrlCDuringTheTransferEndWithinSeconds)
{
    {
        // The controller freezes in the middle of the transfer.
        SimProcess sim;
        ASSERT_TRUE(sim.Ready());
        QProcess cli;
        cli.start(RUMACAD_CLI, {"--home", RUMA_DATA_DIR, "controller", "--device", QString::fromStdString(sim.link),
                                "cut", QString::fromStdString(WriteProgram(sim.dir, BigProgram()))});
        ASSERT_TRUE(cli.waitForStarted());
        ASSERT_TRUE(InTransfer(cli.processId()));
        ::kill(static_cast<pid_t>(sim.proc.processId()), SIGSTOP);
        QElapsedTimer t;
        t.start();
        // The wait is longer than the limit checked below, so a run that is merely late still
        // reports its measured time.
        ASSERT_TRUE(cli.waitForFinished(15000));
        // At most a chunk's write time (2 s) and a reply's silence limit (3 s),
        // with room for a slow machine.
        EXPECT_LT(t.elapsed(), 8000) << "a silent controller is reported within seconds";
        EXPECT_EQ(cli.exitCode(), 1);
        EXPECT_NE(cli.readAllStandardOutput().indexOf("\"ok\":false"), -1);
        ::kill(static_cast<pid_t>(sim.proc.processId()), SIGCONT);
    }
    {
        // The operator presses Ctrl+C while the program is still going out.
        SimProcess sim;
        ASSERT_TRUE(sim.Ready());
        QProcess cli;
        cli.start(RUMACAD_CLI, {"--home", RUMA_DATA_DIR, "controller", "--device", QString::fromStdString(sim.link),
                                "cut", QString::fromStdString(WriteProgram(sim.dir, BigProgram()))});
        ASSERT_TRUE(cli.waitForStarted());
        ASSERT_TRUE(InTransfer(cli.processId()));
        ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(cli.waitForFinished(15000));
        EXPECT_LT(t.elapsed(), 5000) << "Ctrl+C does not wait for the transfer";
        EXPECT_EQ(cli.exitCode(), 1);
        const std::string out = cli.readAllStandardOutput().toStdString();
        EXPECT_NE(out.find("\"result\":\"stopped\""), std::string::npos) << out;
        // The controller drops the torn program once the bytes stop.
        QThread::msleep(2500);
        // The link is opened only after the pause: a query sent sooner could be taken for more
        // bytes of the torn program.
        auto link = LinkTo(sim.link);
        ASSERT_GT(link->ControllerPresent(), 0);
        EXPECT_FALSE(link->MachineBusy()) << "nothing runs";
    }
}

TEST(CliController, AControllerThatFallsSilentIsNamedAsSuch)
{
    // Three commands are answered before the silence, so the controller is found at first and lost
    // later in the run.
    SimProcess sim({"--fail-after", "3"});
    ASSERT_TRUE(sim.Ready());
    const fs::path dir = sim.dir;
    CliRun r = Cli({"controller", "--device", sim.link, "cut", WriteProgram(dir, Program(5))});
    EXPECT_EQ(r.rc, 1);
    // Missing replies must not be read as a controller that holds no program; that message would
    // send the operator looking in the wrong place.
    EXPECT_EQ(r.out.find("kein Programm"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("antwortet nicht"), std::string::npos) << r.out;
}

}  // namespace

int main(int argc, char** argv)
{
    // The application object must exist before the tests run, because their processes, timers and
    // event loop depend on it.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
