#include "machine/gcode/grblcutmodel.h"
#include "machine/gcode/grblprobe.h"
#include "machine/gcode/grblstream.h"
#include "machine/outputguard.h"

#include <Qt>
#include <unistd.h>
#include <gtest/gtest.h>

using namespace ruma::machine;

namespace {

// A scripted controller on the other end: the test decides what it answers
// and when; the fixture keeps the bytes the stream wrote and the time.
class GrblStreamTest : public ::testing::Test {
protected:
    void Make(const std::vector<std::string>& lines, GrblStreamOptions o = {})
    {
        GcodeOptions go;
        go.preheatSeconds = 0;
        program = WriteGcode(lines, go);
        ASSERT_TRUE(program);
        stream = std::make_unique<GrblStream>(program, o);
        stream->Start(now);
    }
    // Bytes written since the last call.
    std::string Out()
    {
        std::string o = stream->TakeOutput();
        wire += o;
        return o;
    }
    void Say(const std::string& text) { stream->Receive(text, now); }
    void Wait(int ms)
    {
        now += ms;
        stream->Tick(now);
    }
    // Reset answered, "$I" answered with the buffer given.
    void Connect(int rx = 128)
    {
        EXPECT_EQ(Out(), "\x18");
        Say("\r\nGrbl 1.1h ['$' for help]\r\n");
        EXPECT_EQ(Out(), "$I\n");
        Say("[VER:1.1h.20190825:]\r\n[OPT:V," + std::string("15,") + std::to_string(rx) + "]\r\nok\r\n");
    }
    // The program's lines the stream sent, in order, and how many bytes.
    static int LineBytes(const std::string& out) { return static_cast<int>(out.size()); }

    GcodeProgram program;
    std::unique_ptr<GrblStream> stream;
    std::int64_t now = 1000;
    std::string wire;
};

std::vector<std::string> Squares(int n)
{
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i)
        lines.push_back("zp " + std::to_string(i % 2 ? 100 + i : i) + ".125 " + std::to_string(i) + ".5");
    return lines;
}

}  // namespace

// Never more unacknowledged bytes than the buffer holds; every ok lets the
// next lines go; the end needs every ok and an idle controller.
TEST_F(GrblStreamTest, CountsCharactersAgainstTheReceiveBuffer)
{
    Make(Squares(60));
    Connect(64);
    EXPECT_EQ(stream->ReceiveBuffer(), 64);
    std::string sent = Out();
    std::vector<int> unacked;
    auto account = [&](const std::string& out) {
        for (size_t i = 0, start = 0; i < out.size(); ++i)
            if (out[i] == '\n') {
                unacked.push_back(static_cast<int>(i - start + 1));
                start = i + 1;
            }
        int sum = 0;
        for (int b : unacked)
            sum += b;
        EXPECT_LE(sum, 63);
    };
    account(sent);
    ASSERT_FALSE(unacked.empty());
    std::string all = sent;
    while (!unacked.empty()) {
        Say("ok\r\n");
        unacked.erase(unacked.begin());
        const std::string more = Out();
        account(more);
        all += more;
        Wait(1);
    }
    EXPECT_EQ(all, program.text);
    EXPECT_LE(stream->PeakUnacknowledged(), 63);
    EXPECT_FALSE(stream->Finished());
    Say("<Run|MPos:1.000,2.000,0.000|Bf:10,63|FS:420,1000>\r\n");
    EXPECT_FALSE(stream->Finished());
    Say("<Idle|MPos:0.000,0.000,0.000|Bf:15,127|FS:0,0>\r\n");
    EXPECT_TRUE(stream->Finished());
    EXPECT_EQ(stream->End(), GrblEnd::Completed);
    EXPECT_EQ(Out(), "");  // no reset after a completed cut
}

TEST_F(GrblStreamTest, WithoutOptionsTheBufferIs128Bytes)
{
    Make(Squares(40));
    Out();
    Say("Grbl 1.1f ['$' for help]\r\n");
    Out();
    Say("[VER:1.1f:]\r\nok\r\n");
    EXPECT_EQ(stream->ReceiveBuffer(), 128);
    EXPECT_LE(LineBytes(Out()), 127);
}

TEST_F(GrblStreamTest, AStatusQueryAtLeastEvery250ms)
{
    Make(Squares(300));
    Connect();
    Out();
    int queries = 0;
    for (int t = 0; t < 2000; t += 10) {
        Wait(10);
        if (t % 100 == 0)
            Say("<Run|MPos:0,0,0|Bf:0,0>\r\n");
        for (char c : Out())
            queries += c == '?';
    }
    EXPECT_GE(queries, 2000 / 250);
    EXPECT_LE(queries, 2000 / 200 + 1);
}

// error:N belongs to the oldest line without an answer; the cut ends with
// a hold and a reset, and the sentence names that line and GRBL's reason.
TEST_F(GrblStreamTest, AnErrorEndsTheCutAtItsLine)
{
    Make(Squares(10));
    Connect();
    Out();
    Say("ok\r\nok\r\nerror:33\r\n");  // G21.., F420, the M3 line and then the first move
    ASSERT_TRUE(stream->Finished());
    EXPECT_EQ(stream->End(), GrblEnd::LineError);
    EXPECT_EQ(stream->EndText(), ruma::TextId::GcodeLineError);
    const auto& a = stream->EndArgs();
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0], "3");
    EXPECT_EQ(a[1], "M3 S1000");
    EXPECT_EQ(a[2], "-");
    EXPECT_EQ(a[3], "33");
    EXPECT_EQ(a[4], "The motion command has an invalid target");
    EXPECT_EQ(Out(), "!\x18");
    EXPECT_FALSE(stream->NeedsUnlock());

    // A controller locked by its alarm refuses the first line: it needs $H or $X.
    Make(Squares(3));
    Connect();
    Out();
    Say("error:9\r\n");
    EXPECT_EQ(stream->End(), GrblEnd::LineError);
    EXPECT_TRUE(stream->NeedsUnlock());
}

TEST_F(GrblStreamTest, AnAlarmOrSilenceEndsTheCutWithTheHeatOff)
{
    Make(Squares(10));
    Connect();
    Out();
    for (int i = 0; i < 5; ++i)
        Say("ok\r\n");
    Say("<Run|MPos:0,0,0|Bf:13,100>\r\n");
    Out();
    Say("ALARM:2\r\n");
    ASSERT_TRUE(stream->Finished());
    EXPECT_EQ(stream->End(), GrblEnd::Alarm);
    const auto& a = stream->EndArgs();
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0], "2");
    EXPECT_EQ(a[1], "4");  // five acknowledged, two in the planner: the fourth line moves
    EXPECT_EQ(a[2], "1");  // the program's first line
    EXPECT_EQ(a[3], "G-code motion target exceeds machine travel. Machine position safely retained");
    EXPECT_TRUE(stream->NeedsUnlock());
    EXPECT_EQ(Out(), "!\x18");

    Make(Squares(10));
    Connect();
    Out();
    Wait(2990);
    Out();
    EXPECT_FALSE(stream->Finished());
    Say("ok\r\n");  // any byte counts as an answer
    Wait(2990);
    EXPECT_FALSE(stream->Finished());
    Wait(10);
    ASSERT_TRUE(stream->Finished());
    EXPECT_EQ(stream->End(), GrblEnd::Silent);
    EXPECT_EQ(stream->EndText(), ruma::TextId::GcodeSilent);
    std::string o = Out();
    EXPECT_TRUE(o.ends_with("!\x18")) << o;

    // Nothing answers the first reset.
    Make(Squares(3));
    Out();
    Wait(3000);
    EXPECT_EQ(stream->End(), GrblEnd::NoController);
}

// Pause: the hold, and the spindle stop only once the hold is complete;
// continue with the cycle start. The program's own pause the same way.
TEST_F(GrblStreamTest, PauseHoldsThenStopsTheSpindle)
{
    Make({"zp 10 0", "anhalten", "zp 10 10"});
    Connect();
    Out();
    stream->Pause(now);
    EXPECT_EQ(Out(), "!");
    Say("<Hold:1|MPos:5,0,0|Bf:14,120>\r\n");
    EXPECT_EQ(Out(), "");
    EXPECT_FALSE(stream->Paused());
    Say("<Hold:0|MPos:5,0,0|Bf:14,120>\r\n");
    EXPECT_EQ(Out(), "\x9e");
    EXPECT_TRUE(stream->Paused());
    EXPECT_FALSE(stream->PausedByProgram());
    stream->Resume(now);
    EXPECT_EQ(Out(), "~");

    // G21.., F420, M3, G1 X10 answered: the hold with the M0 unanswered is the program's.
    for (int i = 0; i < 4; ++i)
        Say("ok\r\n");
    Say("<Hold:0|MPos:10,0,0|Bf:15,120>\r\n");
    EXPECT_EQ(Out(), "\x9e");
    EXPECT_TRUE(stream->PausedByProgram());
    stream->Resume(now);
    EXPECT_EQ(Out(), "~");
    EXPECT_FALSE(stream->Paused());
}

// Stop: hold, then the reset once the hold is complete; nothing after the
// reset, and an alarm after it is reported.
TEST_F(GrblStreamTest, StopHoldsThenResets)
{
    Make(Squares(40));
    Connect();
    Out();
    stream->Stop(now);
    EXPECT_EQ(Out(), "!");
    Say("<Hold:0|MPos:5,0,0|Bf:10,0>\r\n");
    EXPECT_EQ(Out(), "\x18");
    Say("ALARM:3\r\n\r\nGrbl 1.1h ['$' for help]\r\n[MSG:'$H'|'$X' to unlock]\r\n");
    for (int i = 0; i < 50; ++i)
        Wait(10);
    ASSERT_TRUE(stream->Finished());
    EXPECT_EQ(stream->End(), GrblEnd::Stopped);
    EXPECT_TRUE(stream->NeedsUnlock());
    EXPECT_EQ(Out(), "");
    EXPECT_TRUE(wire.ends_with("\x18"));

    // A controller that never completes the hold is reset all the same.
    Make(Squares(40));
    Connect();
    Out();
    stream->Stop(now);
    Out();
    for (int i = 0; i < 310; ++i) {
        Wait(10);
        Say("<Run|MPos:5,0,0|Bf:10,0>\r\n");
    }
    EXPECT_TRUE(Out().ends_with("\x18"));
    for (int i = 0; i < 200; ++i)
        Wait(10);
    EXPECT_EQ(stream->End(), GrblEnd::Stopped);
    EXPECT_FALSE(stream->NeedsUnlock());
}

TEST_F(GrblStreamTest, HomingAndOverrides)
{
    GrblStreamOptions o;
    o.homing = true;
    Make(Squares(3), o);
    Connect();
    EXPECT_EQ(Out(), "$H\n");
    Say("<Home|MPos:0,0,0|Bf:15,127>\r\n");
    Say("ok\r\n");
    EXPECT_TRUE(Out().starts_with("G21 G90 G17 G94\n"));
    stream->FeedOverride(+1);
    stream->FeedOverride(-1);
    stream->FeedOverride(0);
    EXPECT_EQ(Out(), "\x91\x92\x90");
    Say("<Run|MPos:1.5,2.25,0|FS:462,1000|Ov:110,100,100>\r\n");
    EXPECT_EQ(stream->Status().feed, 462);
    EXPECT_EQ(stream->Status().overrides[0], 110);
    EXPECT_DOUBLE_EQ(stream->Status().pos[1], 2.25);

    Make(Squares(3), o);
    Connect();
    Out();
    Say("error:5\r\n");
    EXPECT_EQ(stream->End(), GrblEnd::HomeFailed);
}

// "Verbindung prüfen" on a scripted line: what answered, or why nothing did.
namespace {

class ScriptedLine final : public GrblLine {
public:
    std::string written;
    std::vector<std::pair<std::string, std::string>> answers;  // to a write, the reply
    std::string queued;
    bool Write(std::string_view bytes) override
    {
        written += bytes;
        for (auto& [ask, reply] : answers)
            if (bytes == ask)
                queued += reply;
        return true;
    }
    std::string Read(int ms) override
    {
        clock += ms;
        std::string out;
        out.swap(queued);
        return out;
    }
    std::int64_t clock = 0;
};

}  // namespace

TEST(GrblProbe, ReadsTheBannerAndTheBuildInfo)
{
    ScriptedLine line;
    line.answers = {{"\x18", "\r\nGrbl 1.1h ['$' for help]\r\n"},
                    {"$I\n", "[VER:1.1h.20190825:]\r\n[OPT:VL,15,256]\r\nok\r\n"}};
    GrblProbeResult r = ProbeGrbl(line, "/dev/ttyACM0", [&] { return line.clock; });
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.receiveBuffer, 256);
    EXPECT_EQ(r.plannerBlocks, 15);
    EXPECT_EQ(r.args,
              (std::vector<std::string>{"/dev/ttyACM0", "Grbl 1.1h ['$' for help], 1.1h.20190825:", "256", "15"}));

    ScriptedLine silent;
    r = ProbeGrbl(silent, "/dev/ttyUSB0", [&] { return silent.clock; });
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.text, ruma::TextId::GcodeNoBanner);
    EXPECT_GE(silent.clock, 3000);

    ScriptedLine other;
    other.answers = {{"\x18", "\x01\x02RumaCUT"}};
    r = ProbeGrbl(other, "COM1", [&] { return other.clock; });
    EXPECT_EQ(r.text, ruma::TextId::GcodeNotGcode);
    EXPECT_EQ(r.args[1], "..RumaCUT");

    r = ProbeGrblDevice("/nonexistent/tty", 115200);
    EXPECT_EQ(r.text, ruma::TextId::GcodeOpenFailed);
}

TEST(GrblCutModel, KeysAndDisplays)
{
    EXPECT_EQ(RequestForKey(Qt::Key_Plus, true, false), GrblRequest::FeedUp);
    EXPECT_EQ(RequestForKey(Qt::Key_4, true, false), GrblRequest::FeedUp);
    EXPECT_EQ(RequestForKey(Qt::Key_7, true, false), GrblRequest::FeedDown);
    EXPECT_EQ(RequestForKey(Qt::Key_Down, false, false), GrblRequest::FeedDown);
    EXPECT_EQ(RequestForKey(Qt::Key_0, false, false), GrblRequest::Feed100);
    EXPECT_EQ(RequestForKey(Qt::Key_Space, false, false), GrblRequest::Pause);
    EXPECT_EQ(RequestForKey(Qt::Key_Space, false, true), GrblRequest::Resume);
    EXPECT_EQ(RequestForKey(Qt::Key_A, false, false), GrblRequest::Stop);
    EXPECT_EQ(RequestForKey(Qt::Key_4, false, false), GrblRequest::Stop);
    EXPECT_EQ(RequestForKey(Qt::Key_Shift, false, false), GrblRequest::None);

    GcodeOptions o;
    o.preheatSeconds = 0;
    const GcodeProgram program = WriteGcode({"zp 10 0", "zp 10 10", "zp 0 10", "zp 0 0"}, o);
    GrblStream stream(program);
    stream.Start(0);
    stream.Receive("Grbl 1.1h ['$' for help]\r\n[OPT:V,15,128]\r\nok\r\n", 0);
    GrblCutDisplay d = DisplayOf(stream, program, 600);
    EXPECT_EQ(d.percent, 0);
    EXPECT_DOUBLE_EQ(d.remainingSeconds, 4.0);  // 40 mm at 10 mm/s
    // Header and two moves done, nothing left in the planner.
    stream.Receive("ok\r\nok\r\nok\r\nok\r\nok\r\n<Run|MPos:10,10,0|Bf:15,127|FS:300,1000|Ov:50,100,100>\r\n", 100);
    d = DisplayOf(stream, program, 600);
    EXPECT_EQ(d.percent, 50);
    EXPECT_DOUBLE_EQ(d.remainingSeconds, 4.0);  // 20 mm at 5 mm/s
    EXPECT_EQ(d.speedTenths, 50);
    EXPECT_EQ(d.overridePercent, 50);
    EXPECT_TRUE(d.havePosition);
    EXPECT_EQ(d.y, 10);
}

// However the process ends, an armed line gets the soft reset and "M5";
// a line that is no longer armed gets nothing.
TEST(GrblLineGuard, ForcingTheOutputsOffResetsTheArmedLine)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ArmLineOff(fds[1]);
    ForceAllOutputsOff();
    char buf[16] = {};
    ASSERT_EQ(::read(fds[0], buf, sizeof buf), 4);
    EXPECT_EQ(std::string(buf, 4), "\x18M5\n");
    // Forced once, the slot is free again; a disarmed line stays quiet.
    ArmLineOff(fds[1]);
    DisarmLineOff(fds[1]);
    ForceAllOutputsOff();
    ::close(fds[1]);
    EXPECT_EQ(::read(fds[0], buf, sizeof buf), 0);
    ::close(fds[0]);
}
