// A real job server on loopback, real clients.
#include "production/jobclient.h"
#include "production/jobserver.h"

#include "common/fields.h"
#include "common/fileio.h"
#include "tempdir.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace ruma::production {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A raw connection for clients that misbehave.
struct RawClient {
    // -1 means no open socket. The destructor relies on it, so that a descriptor is not closed
    // twice; the server shares this process and could have been given the same number in between.
    int fd = -1;
    explicit RawClient(std::uint16_t port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            // A failed connect is not reported here; it shows at the next Send, whose check fails
            // on descriptor -1.
            fd = -1;
        }
        // After 20 seconds without data recv gives up, so a server that neither answers nor closes
        // fails a comparison instead of hanging the test.
        timeval tv{20, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~RawClient()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // MSG_NOSIGNAL makes a write to a closed connection return an error; otherwise SIGPIPE would
    // end the whole test program.
    void Send(std::string_view s) { ASSERT_EQ(::send(fd, s.data(), s.size(), MSG_NOSIGNAL), ssize_t(s.size())); }
    // Everything until the server closes.
    std::string ReadAll()
    {
        std::string all;
        char buf[512];
        ssize_t n;
        // Stops at 0 when the server closes and at -1 on a timeout or an error; either way the
        // bytes received so far are returned.
        while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
            all.append(buf, static_cast<std::size_t>(n));
        return all;
    }
    void CloseNow()
    {
        ::close(fd);
        fd = -1;
    }
};

// Runs the server inside the test process with a fresh temporary folder. The server is built from
// cfg in Start(), so a test changes cfg before calling it.
class JobServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cfg.bindAddress = "127.0.0.1";
        // Port 0 lets the system pick a free port; clients ask server->port() for it.
        cfg.port = 0;
        cfg.computerName = "Werkstatt1";
        // This folder does not exist yet, so its mere creation can be noticed.
        cfg.baseFolder = (dir / "maschine").string();
        // Short waits keep the timeout tests quick: four of them make 1.2 seconds.
        cfg.fieldWaitMs = 300;
        // A fixed time stamp, so that a whole line of the production list can be compared.
        cfg.stamp = [] { return StampTexts{"16.12.2026", "14:00:00"}; };
        // Each refusal answers with "R" and the number of its text, so a test recognises the
        // reason without depending on the wording. The loop takes in both ends of the enum range.
        for (int r = int(JobRefusal::FieldMissing); r <= int(JobRefusal::ListDamaged); ++r)
            cfg.refusalReplies[JobRefusal(r)] = "R" + std::to_string(static_cast<int>(RefusalText(JobRefusal(r))));
    }
    // Members are destroyed in reverse order, which would take events and lock before server.
    // Ending the server here keeps a callback from reaching members that are gone.
    void TearDown() override { server.reset(); }
    void Start()
    {
        server = std::make_unique<JobServer>(cfg, [this](const JobEvent& e) {
            // Events can arrive while the test thread is reading them, so both sides take the
            // lock.
            std::lock_guard<std::mutex> g(lock);
            events.push_back(e);
        });
        std::string why;
        ASSERT_TRUE(server->Start(&why)) << why;
    }
    SendOutcome Send(std::string user, std::string group, std::string job, std::vector<std::string> lines)
    {
        return SendJob("127.0.0.1", server->port(), user, group, job, lines);
    }
    std::vector<std::string> List(const std::string& group)
    {
        return ListLines(
            common::ReadWholeFile((fs::path(cfg.baseFolder) / group / "produktionsliste.lst").string(), 1 << 20).bytes);
    }
    std::vector<JobEvent> Events()
    {
        // The copy is made under the lock, and the caller can then walk through it without holding
        // it.
        std::lock_guard<std::mutex> g(lock);
        return events;
    }
    // True when the base folder was never created as well as when it is empty.
    bool NothingStored() { return !fs::exists(cfg.baseFolder) || fs::is_empty(cfg.baseFolder); }

    // Must stand before dir, which is initialised from it.
    ruma::test::TempDir tmp{"ruma-server"};
    const fs::path dir = tmp.path;
    JobServerConfig cfg;
    std::unique_ptr<JobServer> server;
    std::mutex lock;
    std::vector<JobEvent> events;
};

TEST_F(JobServerTest, JobsAreStoredAndAnsweredInTheProtocolsWords)
{
    Start();
    // The empty line in the middle is kept and the two at the end are dropped, as the file
    // contents below show.
    SendOutcome a = Send("meier", "Konstruktion", "meier-Kontur.rmp", {"gerade 10", "", "links 90", "", ""});
    ASSERT_EQ(a.failedAt, SendOutcome::Stage::Done) << a.reason;
    // The greeting is the computer name in lower case: "Werkstatt1" becomes "werkstatt1".
    EXPECT_EQ(a.greeting, "werkstatt1");
    EXPECT_EQ(a.reply, "Auftrag empfangen");
    // The reply comes after the job is on disk.
    const fs::path file = fs::path(cfg.baseFolder) / "Konstruktion" / "meier-Kontur.rmp";
    EXPECT_EQ(common::ReadWholeFile(file.string(), 1000).bytes, "gerade 10\r\n\r\nlinks 90\r\n");
    auto lines = List("Konstruktion");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], kListHeader);
    EXPECT_EQ(lines[1], "1;16.12.2026;14:00:00;meier;Konstruktion;" + file.string() + ";neu;0;;");

    SendOutcome b = Send("schulz", "Konstruktion", "schulz-Deckel.rmp", {"x"});
    EXPECT_EQ(b.reply, "Auftrag empfangen");
    lines = List("Konstruktion");
    ASSERT_EQ(lines.size(), 3u);
    // The newest job goes directly below the header and gets the next number, so job 1 moves down
    // to lines[2]. FieldAt counts fields from 1.
    EXPECT_EQ(common::FieldAt(lines[1], 1), "2");
    EXPECT_EQ(common::FieldAt(lines[1], 4), "schulz");
    EXPECT_EQ(common::FieldAt(lines[2], 1), "1");
    const auto ev = Events();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_TRUE(ev[1].stored);
    EXPECT_EQ(ev[1].nr, 2);
    EXPECT_EQ(ev[1].peer, "127.0.0.1");
}

TEST_F(JobServerTest, ASilentClientIsToldWhyNothingWasStored)
{
    Start();
    RawClient c(server->port());
    const auto start = Clock::now();
    const std::string got = c.ReadAll();
    const auto took = Clock::now() - start;
    // Greeting, then after four waits of 300 ms the reason.
    EXPECT_EQ(got, "werkstatt1\r\nR921\r\n");
    // Four waits of 300 ms are 1200 ms; 50 ms are allowed for timer inaccuracy.
    EXPECT_GE(took, std::chrono::milliseconds(1150));
    EXPECT_TRUE(NothingStored());

    RawClient d(server->port());
    d.Send("meier\r\n");  // then silence: group, job name and text time out
    EXPECT_EQ(d.ReadAll(), "werkstatt1\r\nR921\r\n");

    RawClient e(server->port());
    // The length is given because the text contains a zero byte, where a plain C string would end:
    // 7 + 2 + 3 + 3 + 3 = 18 bytes. The second line, the group, is empty.
    e.Send(std::string("meier\r\n\r\nj\r\nx\r\n\0\r\n", 18));  // an empty group, said at once
    EXPECT_EQ(e.ReadAll(), "werkstatt1\r\nR922\r\n");
    EXPECT_TRUE(NothingStored());
}

TEST_F(JobServerTest, AClientClosingEarlyStoresNothingAndOthersGoOn)
{
    Start();
    {
        RawClient c(server->port());
        // Every field has arrived, but the connection closes before the text is finished, so the
        // job must not count as complete.
        c.Send("meier\r\nG\r\nmeier-a.rmp\r\ngerade 10\r\n");
        c.CloseNow();
    }
    EXPECT_EQ(Send("u", "G", "u-b.rmp", {"x"}).reply, "Auftrag empfangen");
    EXPECT_FALSE(fs::exists(fs::path(cfg.baseFolder) / "G" / "meier-a.rmp"));
    // The header and the job of the second client; the broken-off one left no line.
    EXPECT_EQ(List("G").size(), 2u);
    bool sawEarly = false;
    // Searches all events instead of expecting a position, because the two connections may be
    // finished in either order.
    for (const JobEvent& e : Events())
        sawEarly |= e.refusal == JobRefusal::ClosedEarly && e.jobName == "meier-a.rmp";
    EXPECT_TRUE(sawEarly);
}

TEST_F(JobServerTest, RefusedNamesAndGroupsCreateNothing)
{
    // Has to be set before Start(). The group ".." is not permitted here either, yet it answers
    // R924 and not R926: the form of the name is checked before the group list.
    cfg.groupPermitted = [](const std::string& g) { return g == "Konstruktion"; };
    Start();
    struct Case {
        const char* why;
        std::string user, group, job, reply;
    };
    const Case cases[] = {
        {"group leaves the base folder", "u", "..", "u-a", "R924"},
        {"absolute group", "u", "/tmp", "u-a", "R924"},
        {"job name with a folder", "u", "Konstruktion", "../../x", "R925"},
        {"semicolon in the user", "a;b", "Konstruktion", "u-a", "R923"},
        {"group not in the group list", "u", "Fremd", "u-a", "R926"},
    };
    for (const Case& c : cases) {
        SendOutcome o = Send(c.user, c.group, c.job, {"x"});
        EXPECT_EQ(o.reply, c.reply) << c.why;
    }
    EXPECT_TRUE(NothingStored());
    // Where "../../x" would have landed: two levels up from maschine/Konstruktion is dir itself.
    EXPECT_FALSE(fs::exists(dir / "x"));
}

TEST_F(JobServerTest, ProtectionAgainstTricklingFloodingAndTooManyConnections)
{
    // Limits small enough to be reached quickly: 1.5 seconds for a whole request, 1000 bytes of
    // program and three connections at a time.
    cfg.requestDeadlineMs = 1500;
    cfg.maxProgramBytes = 1000;
    cfg.maxConnections = 3;
    Start();
    {
        // A byte every 200 ms keeps each read alive but not the request.
        RawClient c(server->port());
        const auto start = Clock::now();
        std::string got;
        // Ends with the refusal, when the server closes, or at the latest after 40 bytes or 4
        // seconds, so a missing deadline fails the test instead of blocking it.
        for (int i = 0; i < 40 && Clock::now() - start < std::chrono::seconds(4); ++i) {
            ::send(c.fd, "a", 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            char buf[256];
            // Without MSG_DONTWAIT this read would wait for the server and interrupt the steady
            // trickle of bytes.
            ssize_t n = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0)
                got.append(buf, static_cast<std::size_t>(n));
            if (got.find("R928") != std::string::npos || n == 0)
                break;
        }
        EXPECT_EQ(got, "werkstatt1\r\nR928\r\n");
        // The deadline of 1500 ms plus one second of slack; it counts for the request as a whole,
        // however often a byte arrives.
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2500));
    }
    // A single line of 2000 bytes, twice the limit set above.
    SendOutcome big = Send("u", "G", "u-a", {std::string(2000, 'x')});
    EXPECT_EQ(big.reply, "R927");
    {
        RawClient idle1(server->port()), idle2(server->port());
        // Both idle clients have their greeting, so the server counts them.
        char buf[64];
        ASSERT_GT(::recv(idle1.fd, buf, sizeof buf, 0), 0);
        ASSERT_GT(::recv(idle2.fd, buf, sizeof buf, 0), 0);
        // The third is served; a fourth beyond the bound is closed at once.
        EXPECT_EQ(Send("u", "G", "u-b", {"x"}).reply, "Auftrag empfangen");
        // Takes the place that the served job gave back, so three connections are open again.
        RawClient idle3(server->port());
        ASSERT_GT(::recv(idle3.fd, buf, sizeof buf, 0), 0);
        SendOutcome refused = Send("u", "G", "u-c", {"x"});
        // The connection itself is made, but it is closed without a greeting, so the client fails
        // at that stage and not at Connect.
        EXPECT_EQ(refused.failedAt, SendOutcome::Stage::Greeting);
    }
    EXPECT_FALSE(fs::exists(fs::path(cfg.baseFolder) / "G" / "u-a"));
}

TEST_F(JobServerTest, IdleConnectionsDoNotDelayAJob)
{
    Start();
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 50; ++i)
        idle.push_back(std::make_unique<RawClient>(server->port()));
    const auto start = Clock::now();
    EXPECT_EQ(Send("u", "G", "u-a", {"x"}).reply, "Auftrag empfangen");
    // One second is less than the 1200 ms after which a silent client is turned away, so the job
    // cannot simply have waited for the idle ones to go.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
}

TEST_F(JobServerTest, AJobThatCannotBeStoredIsNotAcknowledged)
{
    // A folder where the group's list should be.
    fs::create_directories(fs::path(cfg.baseFolder) / "G" / "produktionsliste.lst");
    Start();
    SendOutcome o = Send("u", "G", "u-a", {"x"});
    EXPECT_EQ(o.reply, "R929");
    // The job file must not stay behind when its list entry fails, or there would be a job that no
    // list knows.
    EXPECT_FALSE(fs::exists(fs::path(cfg.baseFolder) / "G" / "u-a"));
    const auto ev = Events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].refusal, JobRefusal::StoreFailed);
    EXPECT_FALSE(ev[0].reason.empty());
}

TEST(JobClientTest, ADeadCutterFailsWithinTheLimits)
{
    // A listening socket that never accepts: the connection completes in the
    // kernel but no greeting ever comes.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the zeroed address is 0, so the kernel chooses one; getsockname then writes it
    // into a.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::listen(fd, 4);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    JobClientLimits limits;
    // Only the wait for the greeting is shortened; the other limits keep their defaults.
    limits.greetingMs = 300;
    const auto start = Clock::now();
    SendOutcome o = SendJob("127.0.0.1", ntohs(a.sin_port), "u", "g", "j", {"x"}, limits);
    EXPECT_EQ(o.failedAt, SendOutcome::Stage::Greeting);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    ::close(fd);
    // Nobody listening at all.
    SendOutcome none = SendJob("127.0.0.1", ntohs(a.sin_port), "u", "g", "j", {"x"}, limits);
    // The port is the same, but its listener has been closed, so this time the connection itself
    // fails.
    EXPECT_EQ(none.failedAt, SendOutcome::Stage::Connect);
    EXPECT_EQ(SendJob("", 8090, "u", "g", "j", {"x"}).failedAt, SendOutcome::Stage::Connect);
}

TEST(JobClientTest, HostAndPort)
{
    std::string host;
    std::uint16_t port = 0;
    ASSERT_TRUE(SplitHostPort("cutter1", host, port));
    EXPECT_EQ(host, "cutter1");
    // 8090 is used when the text names no port.
    EXPECT_EQ(port, 8090);
    ASSERT_TRUE(SplitHostPort("10.0.0.5:9000", host, port));
    EXPECT_EQ(host, "10.0.0.5");
    EXPECT_EQ(port, 9000);
    // An IPv6 address contains colons itself; the brackets show where it ends and the port begins.
    ASSERT_TRUE(SplitHostPort("[::1]:7", host, port));
    EXPECT_EQ(host, "::1");
    EXPECT_EQ(port, 7);
    EXPECT_FALSE(SplitHostPort("h:0", host, port));
    EXPECT_FALSE(SplitHostPort("h:x", host, port));
    // The job name is the user, a hyphen and the file name without its folders.
    EXPECT_EQ(JobNameFor("meier", "/home/m/Kontur.rmp"), "meier-Kontur.rmp");
}

}  // namespace
}  // namespace ruma::production
