/*
 * Checks how the link to a machine controller collects replies, finds its port and transfers
 * programs, with a simulated line, controller and clock in place of hardware. A test builds a
 * FakeRig, connects it or lets the search open a port, then changes how the controller behaves.
 * Commands go through rig.link; rig.log shows what was written, opened and displayed, and
 * rig.controller what arrived. Waits are measured on rig.clock, so limits of several seconds can
 * be tested exactly.
 */
#include "fakeline.h"

#include "machine/replycollector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace ruma::machine;
using namespace ruma::machine::test;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The reading ends at the full count, 50 ms after the last piece, or at 450 ms if no byte came.
// Pieces at 3, 40 and 85 ms leave gaps under 50, so 8 bytes count; with pieces at 3 and 60 ms it
// ends at 3 + 50 = 53 with 2 bytes.
TEST(ReplyCollector, PiecesEndAtTheFullReplyOrAtATimeOut)
{
    // intervalMs 50, totalMs 450: a status reply of 8 bytes.
    struct Case {
        const char* why;
        std::vector<std::pair<int, size_t>> arrivals;  // (ms after the request, bytes)
        size_t have;
        std::int64_t endsAt;
    } cases[] = {
        {"whole reply at once", {{3, 8}}, 8, 3},
        {"split with short gaps", {{3, 2}, {40, 3}, {85, 3}}, 8, 85},
        {"gap longer than the interval", {{3, 2}, {60, 6}}, 2, 53},
        {"nothing comes", {}, 0, 450},
        {"late first byte still counts", {{449, 8}}, 8, 449},
        {"more bytes than asked", {{3, 20}}, 8, 3},
    };
    for (const Case& c : cases) {
        ReplyCollector r(8, ReadTimeoutsFor(8), 0);
        std::int64_t now = 0;
        for (auto [at, n] : c.arrivals) {
            // Asked before the bytes are handed over, so a piece that arrives after the deadline
            // is left out: the six bytes at 60 ms miss the deadline at 53.
            if (r.Done(at))
                break;
            // The collector gets no more than it still wants: 8 of the 20 bytes that arrive at
            // once.
            r.Arrived(std::min(n, r.Wanted()), at);
            now = at;
        }
        if (!r.Done(now))
            now = r.DeadlineMs();
        EXPECT_EQ(r.Have(), c.have) << c.why;
        EXPECT_EQ(now, c.endsAt) << c.why;
        EXPECT_TRUE(r.Done(now)) << c.why;
    }
}

TEST(Command, MissingReplyReadsAsZerosAndStaleBytesAreDropped)
{
    FakeRig rig;
    rig.Connected();
    // The previous reply is still in the receive buffer; a silent controller
    // must not leave it there.
    ASSERT_EQ(rig.link->Command(CmdStatus, 8), 8);
    // A nonzero byte of the first reply; without it the check for zeros below would prove nothing.
    EXPECT_EQ(rig.link->ReceiveBuffer()[1], 2);
    rig.controller->silent = true;
    EXPECT_EQ(rig.link->Command(CmdStatus, 8), 0);
    EXPECT_EQ(rig.link->BytesRead(), 0);
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(rig.link->ReceiveBuffer()[i], 0) << i;
    EXPECT_TRUE(rig.link->LinkOk());

    // A reply that comes too late arrives while the next command is asked;
    // it is not taken for the next reply.
    rig.controller->silent = false;
    // 500 ms is beyond the 450 ms limit for an 8-byte reply, so Command gives up with 0 and the
    // bytes come in after it has returned.
    rig.controller->replyDelayMs = 500;
    EXPECT_EQ(rig.link->Command(CmdReadSpeed, 8), 0);
    rig.controller->replyDelayMs = 2;
    rig.clock->now += 200;  // the late reply is in by now
    ASSERT_EQ(rig.link->Command(CmdProgress, 5), 5);
    EXPECT_EQ(rig.link->ReceiveBuffer()[1], 0);  // not the 66 of the speed reply
}

TEST(Command, VariantsSendTheirArgumentBytes)
{
    FakeRig rig;
    rig.Connected();
    // 300 is 0x012C and goes out low byte first, 0x2C and then 0x01; the material value takes a
    // single byte.
    EXPECT_TRUE(rig.link->SetSpeed(300));
    EXPECT_TRUE(rig.link->SetMaterialValue(9));
    EXPECT_FALSE(rig.link->SetSpeed(70000));  // no 16-bit value; nothing sent
    // Compared before ReadSpeed, which would add a command of its own to the log.
    EXPECT_EQ(rig.log->writes, (std::vector<Bytes>{{CmdSetSpeed, 0x2C, 0x01}, {CmdMaterial, 9}}));
    EXPECT_EQ(rig.link->ReadSpeed(), 66);
    rig.controller->silent = true;
    // -1 keeps a missing reply apart from a speed of 0, which is what the zeroed buffer would
    // give.
    EXPECT_EQ(rig.link->ReadSpeed(), -1);
}

// Only kBusyReply counts as busy. Silence reads as not busy, so a false result does not show that
// a controller answered.
TEST(Command, BusyQueryReadsTheQueryCodeAsBusy)
{
    struct Case {
        const char* why;
        Bytes reply;
        bool busy;
    } cases[] = {
        {"receiving or running", {kBusyReply}, true},
        {"idle", {0}, false},
        {"other byte", {1}, false},
        {"no reply", {}, false},
    };
    for (const Case& c : cases) {
        FakeRig rig;
        rig.Connected();
        rig.controller->replies[CmdBusy] = c.reply;
        EXPECT_EQ(rig.link->MachineBusy(), c.busy) << c.why;
    }
}

// Gives each search its own program folder. The folder lasts for one test, so a line written by
// UseCom stays in force for the later blocks of that test until it is overwritten, and is gone
// before the next test.
class Search : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("ruma-link-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // a search reads it. The line ends in CR LF, which the reader must not take for part of the
    // port.
    void UseCom(const std::string& line) { std::ofstream(folder / kUseComFile) << line << "\r\n"; }
    void Setup(FakeRig& rig, int comPort, const std::string& comDevice = {})
    {
        LinkSetup s = rig.link->Setup();
        s.comPort = comPort;
        s.comDevice = comDevice;
        s.programFolder = folder.string() + "/";
        rig.link->SetSetup(s);
    }
    // A device's place in this list, counted from 1, is its COM number: ttyACM0 is COM3, ttyS0 is
    // COM4 and ttyS1 is COM5.
    const std::vector<std::string> devices = {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyACM0", "/dev/ttyS0",
                                              "/dev/ttyS1"};
    std::filesystem::path folder;
};

TEST_F(Search, WithoutComPortProbesInOrderUntilOneAnswers)
{
    FakeRig rig(devices, "/dev/ttyACM0");
    Setup(rig, 0);
    EXPECT_EQ(rig.link->FindController(), 3);
    EXPECT_EQ(rig.log->opened, (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyACM0"}));
    EXPECT_EQ(rig.log->statusTexts.back(), "RumaCUT an COM3: gefunden");
    EXPECT_EQ(rig.link->ControllerDevice(), "/dev/ttyACM0");
    // Each probe pings with a one-byte reply.
    EXPECT_EQ(rig.log->writes.back(), Bytes{CmdPing});
}

TEST_F(Search, ComPortProbesOnlyThatPortAndUseComDecides)
{
    {
        FakeRig rig(devices, "/dev/ttyACM0");
        Setup(rig, 3);
        EXPECT_EQ(rig.link->FindController(), 3);
        EXPECT_EQ(rig.log->opened, std::vector<std::string>{"/dev/ttyACM0"});
    }
    {
        // COM3 answers, but "usecom.txt" names COM5, which decides.
        UseCom("COM=5");
        FakeRig rig(devices, "/dev/ttyACM0");
        Setup(rig, 3);
        EXPECT_EQ(rig.link->FindController(), 0);
        EXPECT_EQ(rig.log->opened, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS1"}));
        EXPECT_EQ(rig.observer.notFound, 1);
        EXPECT_EQ(rig.log->statusTexts.back(), "Kein RumaCUT gefunden");
        // COM3 did answer, but the port named in the file overrules it, and the failed search
        // leaves no port open.
        EXPECT_FALSE(rig.link->IsOpen());
    }
    {
        UseCom("COM=5");
        FakeRig rig(devices, "/dev/ttyS1");
        Setup(rig, 3);
        EXPECT_EQ(rig.link->FindController(), 5);
    }
}

TEST_F(Search, DevicePathsInSettingAndUseCom)
{
    {
        FakeRig rig({"/dev/ttyUSB0", "/tmp/sim-link"}, "/tmp/sim-link");
        Setup(rig, 0, "/tmp/sim-link");
        EXPECT_GT(rig.link->FindController(), 0);
        EXPECT_EQ(rig.log->opened, std::vector<std::string>{"/tmp/sim-link"});
        EXPECT_EQ(rig.log->statusTexts.back(), "RumaCUT an /tmp/sim-link: gefunden");
    }
    {
        UseCom("COM=/dev/ttyS0");
        FakeRig rig(devices, "/dev/ttyS0");
        Setup(rig, 1);
        EXPECT_EQ(rig.link->FindController(), 4);  // its place in the COM list
        EXPECT_EQ(rig.log->opened, (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyS0"}));
    }
    {
        // A line that names no port leaves the search's result alone.
        UseCom("COM=fünf");
        FakeRig rig(devices, "/dev/ttyUSB0");
        Setup(rig, 0);
        EXPECT_EQ(rig.link->FindController(), 1);
    }
}

TEST_F(Search, PresentPingsTheKnownPortAndSearchesWhenItIsSilent)
{
    FakeRig rig(devices, "/dev/ttyUSB1");
    Setup(rig, 0);
    ASSERT_EQ(rig.link->ControllerPresent(), 2);
    // Emptied so that the second call shows whether it opens a port again; a ping on the open one
    // must do.
    rig.log->opened.clear();
    EXPECT_EQ(rig.link->ControllerPresent(), 2);
    EXPECT_TRUE(rig.log->opened.empty());
    EXPECT_EQ(rig.log->writes.back(), Bytes{CmdPing});

    // The ping goes unanswered, so the known port is given up and a full search runs before 0 is
    // returned.
    rig.controller->silent = true;
    EXPECT_EQ(rig.link->ControllerPresent(), 0);
    EXPECT_EQ(rig.log->opened.size(), 5u);  // COM1 to COM32, of which five exist
    EXPECT_EQ(rig.link->ComNumber(), 0);
}

std::vector<std::string> ZpLines(int n)
{
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i)
        lines.push_back("ZumPunkt " + std::to_string(i) + " 1.5");
    return lines;
}

// The 305 bytes of the program are split after 254, which leaves 51. One pause separates the two
// pieces and none follows the last. The status text shows the running total, 254 and then 254 + 51
// = 305.
TEST(Transfer, ThirtyLinesGoOutAs254BytesPauseAnd51)
{
    FakeRig rig;
    rig.Connected();
    ASSERT_TRUE(rig.link->TransferProgram(ZpLines(30)).ok());
    ASSERT_EQ(rig.log->writes.size(), 2u);
    EXPECT_EQ(rig.log->writes[0].size(), 254u);
    EXPECT_EQ(rig.log->writes[1].size(), 51u);
    EXPECT_EQ(rig.clock->pauses, std::vector<int>{100});
    EXPECT_EQ(rig.log->statusTexts, (std::vector<std::string>{"Übertragen: 254", "Übertragen: 305"}));
    // The controller got every record intact, and the memo the normalised lines.
    ASSERT_EQ(rig.controller->records.size(), 30u);
    // Coordinates travel as thousandths: 29 becomes 29000 and 1.5 becomes 1500.
    EXPECT_EQ(rig.controller->records[29], (ProgramRecord{kLineRecord, 29000, 1500}));
    EXPECT_EQ(rig.controller->checkErrors, 0);
    EXPECT_EQ(rig.observer.program[0], "zp 0 1,5");
    // The send buffer keeps the last piece at its front.
    Bytes last(rig.link->SendBuffer().begin(), rig.link->SendBuffer().begin() + 51);
    EXPECT_EQ(last, rig.log->writes[1]);
}

// The whole program is checked before the first byte goes out, so the good first line is not sent
// either. The message arguments are the line, counted from 1, and the offending value.
TEST(Transfer, RefusedProgramSendsNothing)
{
    FakeRig rig;
    rig.Connected();
    LinkResult r = rig.link->SendProgram({"zp 1 1", "zp 5000000 0"});
    EXPECT_EQ(r.text, ruma::TextId::TransferOutOfRange);
    EXPECT_EQ(r.args, (std::vector<std::string>{"2", "5000000"}));
    EXPECT_TRUE(rig.log->writes.empty());
}

TEST(Transfer, SendProgramWaitsUntilIdleAndChecksTheRecordCount)
{
    FakeRig rig;
    rig.Connected();
    int statusPolls = 0;
    // A nullopt leaves the command to the controller's normal reply, so only the status is
    // scripted here.
    rig.controller->answer = [&](const ControllerRequest& r) -> std::optional<Bytes> {
        if (r.code != CmdStatus)
            return std::nullopt;
        ++statusPolls;
        // The last byte is the busy flag: polls 1 and 2 say busy, 3 and 4 say idle.
        return Bytes{1, 2, 1, 0, 0, 0, 0, static_cast<std::uint8_t>(statusPolls < 3 ? 1 : 0)};
    };
    LinkResult r = rig.link->SendProgram(ZpLines(30));
    EXPECT_TRUE(r.ok()) << LinkMessage(r);
    EXPECT_EQ(statusPolls, 4) << "idle is believed when two replies in a row say so";
    EXPECT_EQ(rig.link->ProgramLength(), 30);
}

TEST(Transfer, FailuresAreReportedNotTakenForSuccess)
{
    struct Case {
        const char* why;
        std::function<void(FakeRig&)> arrange;
        ruma::TextId text;
    } cases[] = {
        {"adapter pulled out during the transfer", [](FakeRig& r) { r.line->failAfterWrites = 1; },
         ruma::TextId::LinkPortFailed},
        {"controller silent after the transfer",
         [](FakeRig& r) {
             r.controller->answer = [](const ControllerRequest&) { return std::optional<Bytes>(Bytes{}); };
         },
         ruma::TextId::LinkNoAnswer},
        {"controller stays busy", [](FakeRig& r) { r.controller->replies[CmdStatus] = {1, 2, 1, 0, 0, 0, 0, 1}; },
         ruma::TextId::LinkStaysBusy},
        {"records lost on the way",
         [](FakeRig& r) {
             r.controller->answer = [](const ControllerRequest& q) -> std::optional<Bytes> {
                 if (q.code == CmdLength)
                     return Bytes{1, 29, 0, 0, 0};
                 return std::nullopt;
             };
         },
         ruma::TextId::LinkIncomplete},
        {"short status replies only",
         [](FakeRig& r) {
             r.controller->replies[CmdStatus] = {1, 2, 1};
         },
         ruma::TextId::LinkNoAnswer},
        {"a record count that cannot be true",
         [](FakeRig& r) {
             r.controller->answer = [](const ControllerRequest& q) -> std::optional<Bytes> {
                 if (q.code == CmdLength)
                     return Bytes{1, 0x2C, 0x4B, 0xF1, 0xB6};  // -1225644500
                 return std::nullopt;
             };
         },
         ruma::TextId::LinkImplausible},
        {"a stop asked for during the transfer", [](FakeRig& r) { r.link->cancelled = [] { return true; }; },
         ruma::TextId::CutStopped},
    };
    for (const Case& c : cases) {
        FakeRig rig;
        rig.Connected();
        // Must stay well under the 10000 ms checked below, or the controller that stays busy would
        // break that limit.
        rig.link->idleBusyLimitMs = 5000;
        c.arrange(rig);
        LinkResult r = rig.link->SendProgram(ZpLines(30));
        EXPECT_EQ(r.text, c.text) << c.why;
        EXPECT_LE(rig.clock->now, 10000) << c.why << ": every wait has a limit";
    }
}

// The pause between the two pieces lets other code run. A command sent then would land in the
// middle of the program's bytes, so Command returns kExchangeBusy and Progress returns 0; -1 would
// report a failed port.
TEST(Transfer, CallsFromTheEventLoopDuringAPauseAreRefused)
{
    FakeRig rig;
    rig.Connected();
    std::vector<int> inner;
    rig.clock->duringPause = [&] {
        inner.push_back(rig.link->Command(CmdPing, 2));
        inner.push_back(rig.link->Progress());
    };
    ASSERT_TRUE(rig.link->TransferProgram(ZpLines(30)).ok());
    EXPECT_EQ(inner, (std::vector<int>{kExchangeBusy, 0}));
    EXPECT_EQ(rig.log->writes.size(), 2u);  // only the program's own pieces
    EXPECT_EQ(rig.controller->checkErrors, 0);
}

TEST(Progress, ReportsMinusOneOnlyWhenThePortFailed)
{
    FakeRig rig;
    rig.Connected();
    // The value follows the first byte, low byte first: 0x3039 is 12345.
    rig.controller->replies[CmdProgress] = {1, 0x39, 0x30, 0, 0};
    ControllerLink::ProgressReading p = rig.link->ReadProgress();
    EXPECT_EQ(p.value, 12345);
    EXPECT_TRUE(p.answered);

    // Silence overrides the fixed reply above. The value 0 alone looks like a real record 0, so a
    // caller has to look at answered too.
    rig.controller->silent = true;
    p = rig.link->ReadProgress();
    EXPECT_EQ(p.value, 0);
    EXPECT_FALSE(p.answered);
    EXPECT_FALSE(p.portFailed);

    rig.line->failWrites = true;
    EXPECT_EQ(rig.link->Progress(), -1);
    EXPECT_FALSE(rig.link->LinkOk());
}

}  // namespace
