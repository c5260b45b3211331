// rumacad-cli serve as a process of its own, rumacad-cli send against it.
#include "clifixture.h"

#include "common/fields.h"
#include "common/fileio.h"
#include "production/jobclient.h"
#include "production/productionlist.h"
#include "tempdir.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves it to the program to declare this. It goes to posix_spawn, so the server inherits
// the environment of the test.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace ruma::production;

// A running "rumacad-cli serve" with its standard output on a pipe.
class ServeProcess {
public:
    // Starts the server and waits up to 20 s for its first output line, from which the port is
    // taken. Every failure on the way leaves m_port at 0, so a test has to check port() before it
    // uses the object.
    explicit ServeProcess(const fs::path& jobs)
    {
        int p[2];
        if (::pipe(p) != 0)
            return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // In the child the write end becomes standard output, and the read end, of no use there,
        // is closed. Standard error is not redirected, so the server's messages appear among those
        // of the test.
        posix_spawn_file_actions_adddup2(&fa, p[1], 1);
        posix_spawn_file_actions_addclose(&fa, p[0]);
        const std::string jobsArg = jobs.string();
        // With port 0 the system picks a free port, so parallel test runs don't collide. The
        // number is known only from the server's first line.
        std::vector<std::string> args = {RUMA_CLI_BINARY, "--home",    RUMA_DATA_DIR, "serve",
                                         "--jobs",        jobsArg,     "--port",      "0",
                                         "--bind",        "127.0.0.1", "--computer",  "Schneider2"};
        // The pointers lead into the strings of args, so args must neither change nor go away
        // before posix_spawn has returned.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn returns an error number instead of -1, so anything but 0 is a failure.
        if (posix_spawn(&m_pid, RUMA_CLI_BINARY, &fa, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(p[1]);
        // The parent's own write end had to be closed first: while it is open, read never reports
        // the end of the output, and ReadLine would sit out its whole timeout after the server has
        // died.
        m_out = p[0];
        const std::string first = ReadLine(20000);
        const std::size_t colon = first.rfind(':', first.find(" as "));
        if (first.rfind("listening on 127.0.0.1:", 0) == 0 && colon != std::string::npos)
            m_port = static_cast<std::uint16_t>(std::stoi(first.substr(colon + 1)));
        // Kept even when no port was found, because the tests print it as the reason of the
        // failure.
        m_first = first;
    }
    ~ServeProcess()
    {
        // After Stop the pid is -1 and the child is already reaped. The check matters, since kill
        // with -1 addresses every process the user may signal.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0)
            ::close(m_out);
    }
    // One line of its output; empty after timeoutMs or at its end.
    std::string ReadLine(int timeoutMs)
    {
        // One deadline for the whole call. Each poll gets only the time left, so output trickling
        // in without a newline can't extend the wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            // The buffer comes first: one read may bring several lines, and the later ones are
            // handed out by the next calls without waiting.
            if (std::size_t nl = m_buf.find('\n'); nl != std::string::npos) {
                std::string line = m_buf.substr(0, nl);
                m_buf.erase(0, nl + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            // An unfinished line stays in m_buf, and a later call can still complete it.
            if (left.count() <= 0)
                return {};
            pollfd pf{m_out, POLLIN, 0};
            if (::poll(&pf, 1, static_cast<int>(left.count())) <= 0)
                return {};
            char buf[4096];
            const ssize_t n = ::read(m_out, buf, sizeof buf);
            if (n <= 0)
                return {};
            m_buf.append(buf, static_cast<std::size_t>(n));
        }
    }
    // Sends the signal and returns the exit status (-1 when killed).
    int Stop(int sig)
    {
        ::kill(m_pid, sig);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        // Tells the destructor that there is no child left to kill or wait for.
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::uint16_t port() const { return m_port; }
    const std::string& first() const { return m_first; }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::uint16_t m_port = 0;
    // m_buf holds bytes read from the pipe but not yet returned as lines.
    std::string m_buf, m_first;
};

using CliRun = ruma::test::CliResult;

CliRun Cli(std::vector<std::string> args) { return ruma::test::RunCliInProcess(std::move(args)); }

class JobCommandsTest : public ::testing::Test {
protected:
    ruma::test::TempDir tmp{"ruma-jobcli"};
    // Initialised from tmp, so it has to be declared after it. A ServeProcess is a local of the
    // test body and therefore dies before these members do.
    const fs::path dir = tmp.path;
};

TEST_F(JobCommandsTest, SendToServeStoresTheJobAndBothSayWhatHappened)
{
    ServeProcess serve(dir / "jobs");
    ASSERT_NE(serve.port(), 0) << serve.first();
    const fs::path program = dir / "Kontur.rmp";
    // The empty line at the end is there on purpose: the stored job is expected without it.
    std::ofstream(program, std::ios::binary) << "gerade 10\r\nlinks 90\r\n\r\n";
    const std::string target = "127.0.0.1:" + std::to_string(serve.port());

    // No --job is given, so the job takes its name from the file, and "Kontur" turns up in the
    // stored name behind the user.
    CliRun r = Cli({"send", target, program.string(), "--user", "m\xc3\xbcller", "--group", "Konstruktion"});
    EXPECT_EQ(r.rc, 0) << r.err;
    // The server was started as "Schneider2", but greets in lower case.
    EXPECT_EQ(r.out, "greeting: schneider2\nreply: Auftrag empfangen\n");
    const fs::path job = dir / "jobs" / "Konstruktion" / "m\xc3\xbcller-Kontur.rmp";
    EXPECT_EQ(ruma::common::ReadWholeFile(job.string(), 1000).bytes, "gerade 10\r\nlinks 90\r\n");
    EXPECT_EQ(serve.ReadLine(5000),
              "stored\t1\t127.0.0.1\tm\xc3\xbcller\tKonstruktion\tm\xc3\xbcller-Kontur.rmp\t" + job.string());

    // As a folder name ".." would lead out of the job folder. The refusal has its own exit status
    // 3, apart from 1 for a failed connection and 2 for wrong usage.
    r = Cli({"send", target, program.string(), "--user", "u", "--group", "..", "--job", "x"});
    EXPECT_EQ(r.rc, 3);
    EXPECT_NE(r.out.find("reply: Auftrag abgelehnt: Der Gruppenname"), std::string::npos) << r.out;
    // rfind with position 0 tests for a prefix, which leaves the wording of the reason open.
    EXPECT_EQ(serve.ReadLine(5000).rfind("refused\t127.0.0.1\tu\t..\tx\tAuftrag abgelehnt", 0), 0u);

    // Stop returns only after the process has ended, so the send that follows can't reach a server
    // still shutting down.
    EXPECT_EQ(serve.Stop(SIGTERM), 0);
    // Nobody listens any more.
    r = Cli({"send", target, program.string(), "--user", "u", "--group", "g", "--timeout", "2"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("cannot connect"), std::string::npos);
}

// One connection to the server, sending raw bytes.
std::string RawExchange(std::uint16_t port, const std::string& bytes, bool closeEarly = false)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        // A failed connection looks like an empty reply to the caller.
        return {};
    }
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::string got;
    if (!closeEarly) {
        // The 10 s apply to each recv, not to the exchange as a whole. When they run out recv
        // returns -1, and what has arrived so far is returned.
        timeval tv{10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char buf[4096];
        for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;)
            got.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return got;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> f;
    std::istringstream in(line);
    // getline keeps empty fields in the middle but yields none after a final TAB: "a\t\tb" gives
    // three fields, "a\t" one.
    for (std::string x; std::getline(in, x, '\t');)
        f.push_back(x);
    return f;
}

// The log is one line a job with TAB-separated fields, whatever bytes came
// from the network, and it says why in words, also for a client that left.
TEST_F(JobCommandsTest, ServeLogKeepsItsFieldsAndNamesEveryReason)
{
    ServeProcess serve(dir / "jobs");
    ASSERT_NE(serve.port(), 0) << serve.first();

    // Sends user and group, then closes before the job name and the program.
    RawExchange(serve.port(), "anna\r\nG\r\n", true);
    std::vector<std::string> f = Fields(serve.ReadLine(5000));
    // The job name never came, yet its empty field must be there, or the reason would move from
    // f[5] to f[4].
    ASSERT_EQ(f.size(), 6u);
    EXPECT_EQ(f[0], "refused");
    EXPECT_EQ(f[2], "anna");
    EXPECT_EQ(f[5],
              "Die Verbindung wurde beendet, bevor der Auftrag vollst\xc3\xa4ndig war. Es wurde nichts gespeichert.");

    // Puts a TAB into the user, a zero byte into the group and a bare CR into the job name. The
    // zero byte is appended as a char because a string built from a literal would end at it.
    const std::string reply =
        RawExchange(serve.port(), std::string("a\tb\r\ng") + '\0' + "x\r\nj\rk\r\nzp 1 1\r\n\r\n" + '\0' + "\r\n");
    EXPECT_NE(reply.find("Auftrag abgelehnt"), std::string::npos) << reply;
    const std::string line = serve.ReadLine(5000);
    f = Fields(line);
    ASSERT_EQ(f.size(), 6u) << line;
    // Expected is a backslash followed by a letter, not the control character. A raw TAB here
    // would split the user in two and make seven fields.
    EXPECT_EQ(f[2], "a\\tb");
    EXPECT_EQ(f[3], "g\\0x");
    EXPECT_EQ(f[4], "j\\rk");

    // A name line beyond its limit is told so, not "program too large".
    const std::string longUser =
        RawExchange(serve.port(), std::string(1200, 'u') + "\r\ng\r\nj\r\nzp 1 1\r\n" + '\0' + "\r\n");
    // The reply carries the umlaut as the single Latin-1 byte F6, unlike the log, which is UTF-8.
    // The literal is split because the c after it would be read as another hex digit.
    EXPECT_NE(longUser.find("zu lang (h\xf6"
                            "chstens 1000 Zeichen)"),
              std::string::npos)
        << longUser;
    EXPECT_EQ(Fields(serve.ReadLine(5000)).size(), 6u);
}

TEST_F(JobCommandsTest, UsageErrors)
{
    EXPECT_EQ(Cli({"serve"}).rc, 2);
    // A file where the job folder should be would fail every job.
    std::ofstream(dir / "datei") << "x";
    CliRun r = Cli({"serve", "--jobs", (dir / "datei").string(), "--port", "0"});
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("is not a folder"), std::string::npos) << r.err;
    // 70000 is above 65535, the highest TCP port.
    EXPECT_EQ(Cli({"serve", "--jobs", dir.string(), "--port", "70000"}).rc, 2);
    // Here --group is left out; the next call has a port that is no number, and the last one names
    // a file that does not exist.
    EXPECT_EQ(Cli({"send", "h", "f", "--user", "u"}).rc, 2);
    EXPECT_EQ(Cli({"send", "h:x", "f", "--user", "u", "--group", "g"}).rc, 2);
    EXPECT_EQ(Cli({"send", "127.0.0.1", (dir / "none").string(), "--user", "u", "--group", "g"}).rc, 2);
}

// A server killed at any moment leaves the old or the new list: entries
// numbered without gaps from the top down, every one pointing to its file.
TEST_F(JobCommandsTest, KillDuringListWritesNeverTearsTheList)
{
    // The fixed seed repeats the same kill delays in every run; where the server is hit still
    // depends on the scheduling.
    std::mt19937 random(42);
    // The least number of entries the list must have. It carries over from round to round because
    // all rounds use the same job folder.
    long acknowledged = 0;
    for (int round = 0; round < 6; ++round) {
        ServeProcess serve(dir / "jobs");
        ASSERT_NE(serve.port(), 0) << serve.first();
        std::atomic<bool> stop{false};
        std::atomic<long> ok{0};
        std::vector<std::thread> senders;
        // The threads use serve, stop and ok by reference, so they are joined before any ASSERT
        // can leave the round. t is copied, since the loop goes on changing it.
        for (int t = 0; t < 4; ++t)
            senders.emplace_back([&, t] {
                // Each line has 58 characters and gets CR LF, 60 bytes in all, so a complete job
                // file has 2000 * 60 = 120000 bytes. The size check below relies on this.
                std::vector<std::string> lines(2000, "gerade 10 ; eine Zeile, die die Liste und die Datei fuellt");
                for (int i = 0; !stop; ++i) {
                    JobClientLimits limits;
                    limits.replyMs = 5000;
                    const SendOutcome o = SendJob("127.0.0.1", serve.port(), "u" + std::to_string(t), "G",
                                                  "u-" + std::to_string(t) + "-" + std::to_string(i), lines, limits);
                    if (o.reply == "Auftrag empfangen")
                        ++ok;
                }
            });
        // Waits between 150 and 449 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + random() % 300));
        // The senders are still at work when the signal comes, so it can hit the server in the
        // middle of a write. SIGKILL can't be caught, which leaves no chance to tidy up.
        serve.Stop(SIGKILL);
        stop = true;
        for (std::thread& s : senders)
            s.join();
        acknowledged += ok;

        const auto lines = ListLines(
            ruma::common::ReadWholeFile((dir / "jobs" / "G" / "produktionsliste.lst").string(), 64 << 20).bytes);
        if (lines.empty())
            continue;  // killed before the first list was written
        ASSERT_EQ(lines[0], kListHeader);
        // At least, not exactly: the server may die after listing a job but before its reply gets
        // out.
        const long entries = static_cast<long>(lines.size()) - 1;
        // Every acknowledged job is on the list.
        EXPECT_GE(entries, acknowledged) << "round " << round;
        for (long i = 1; i <= entries; ++i) {
            const std::string& l = lines[static_cast<std::size_t>(i)];
            ASSERT_EQ(ruma::common::FieldAt(l, 1), std::to_string(entries - i + 1)) << "round " << round << ": " << l;
            ASSERT_TRUE(l.ends_with(";neu;0;;")) << l;
            const fs::path file = ruma::common::FieldAt(l, 6);
            ASSERT_TRUE(fs::exists(file)) << file;
            ASSERT_EQ(fs::file_size(file), 2000u * 60u) << file;
        }
        // Takes over entries listed without a reply as well, so the next round notices if any of
        // them is lost.
        acknowledged = entries;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Created before the tests run, so Qt code in the commands run within this process finds its
    // application object.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
