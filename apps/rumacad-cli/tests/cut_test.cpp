#include "clifixture.h"
#include "tempdir.h"
#include "startwizard/kerfcalibration.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using CliRun = ruma::test::CliResult;

// The decimal numbers of a line separated by sep; empty when anything else
// stands in it.
std::vector<long> Numbers(const std::string& line, char sep)
{
    std::vector<long> out;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, sep)) {
        // A sign, a decimal point or an empty field inside the line gives an empty list, so the
        // size checks of the callers catch malformed output as well as a wrong count.
        if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos)
            return {};
        out.push_back(std::stol(field));
    }
    return out;
}

CliRun RunCli(std::vector<std::string> args) { return ruma::test::RunCliInProcess(std::move(args)); }

class CutCommandTest : public ::testing::Test {
protected:
    std::string File(const std::string& name, const std::string& text)
    {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    ruma::test::TempDir tmp{"ruma-cut"};
    const fs::path dir = tmp.path;
};

TEST_F(CutCommandTest, PrintsTheResultAndTracesEveryWrite)
{
    const std::string program = File("line.rmp", "* a line\r\nzp 10 0\r\nzp 20 10\r\n");
    const std::string trace = (dir / "trace.csv").string();
    CliRun r = RunCli({"cut", program, "--no-wait", "--trace", trace});
    ASSERT_EQ(r.rc, 0) << r.err;
    const std::string head = "{\"completed\":true,\"steps\":[400,200],\"writes\":";
    const std::string tail = ",\"end\":[400,200]}\n";
    ASSERT_EQ(r.out.substr(0, head.size()), head) << r.out;
    // Without this, a short output in which head and tail overlap would make the length in the
    // substr below wrap around to a huge value.
    ASSERT_GE(r.out.size(), head.size() + tail.size());
    ASSERT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out;
    const std::vector<long> count = Numbers(r.out.substr(head.size(), r.out.size() - head.size() - tail.size()), ',');
    ASSERT_EQ(count.size(), 1u) << r.out;
    const long writes = count[0];

    std::ifstream in(trace);
    std::string line, last;
    // Starting at -1 lets a first write at time 0 pass. Later writes may share a time but may not
    // go back.
    long lines = 0, lastT = -1;
    while (std::getline(in, line)) {
        const std::vector<long> f = Numbers(line, ',');
        ASSERT_EQ(f.size(), 3u) << line;
        EXPECT_GE(f[0], lastT) << "times ascend";
        lastT = f[0];
        EXPECT_EQ(f[1], 888) << "the shift-register board at $378";
        EXPECT_LE(f[2], 255);
        ++lines;
        last = line;
    }
    // The count in the JSON result and the lines of the trace must agree, so no write goes
    // unreported in either.
    EXPECT_EQ(lines, writes);
    // The bundled settings cut at 15 mm/s: 200 steps of 3.33 ms, then 200
    // diagonal ones of 4.7 ms, on the simulated clock.
    EXPECT_GT(lastT, 1'590'000);
    // 0.05 mm at 15 mm/s takes 3.33 ms and the diagonal 0.0707 mm takes 4.71 ms: 667 ms and 943 ms
    // make about 1,610,000 microseconds.
    EXPECT_LT(lastT, 1'620'000);
    // The comma is part of the comparison, so 157 would not pass for 57.
    EXPECT_EQ(last.substr(last.rfind(',')), ",57") << "the outputs end switched off (latch of a zero byte)";
}

// A whole circle ends where it starts: it is still cut all the way round
// (R 50 at 0.05 mm is 4000 steps on each axis), and a circle that leaves the
// working area is refused though its start and end lie inside.
TEST_F(CutCommandTest, AWholeCircleIsCutAndCheckedAgainstTheWorkingArea)
{
    CliRun r = RunCli({"cut", File("circle.rmp", "zp 150 50\r\nwi 0\r\nbl 360 50\r\nzu\r\n"), "--no-wait"});
    ASSERT_EQ(r.rc, 0) << r.err;
    const size_t at = r.out.find("\"steps\":[");
    ASSERT_NE(at, std::string::npos) << r.out;
    // 9 is the length of the searched text "steps":[ and the rest runs up to the closing bracket.
    const std::string rest = r.out.substr(at + 9, r.out.find(']', at) - at - 9);
    const std::vector<long> steps = Numbers(rest, ',');
    ASSERT_EQ(steps.size(), 2u) << r.out;
    // The steps are the way travelled on each axis, not a position: 3000 out to x 150, 4000 round
    // the circle and 3000 back make 10000. On y it is 1000 + 4000 + 1000. A few steps of rounding
    // are allowed.
    EXPECT_NEAR(steps[0], 10000, 8) << r.out;
    EXPECT_NEAR(steps[1], 6000, 8) << r.out;

    r = RunCli({"cut", File("big.rmp", "zp 150 50\r\nwi 0\r\nbl 360 100\r\nzu\r\n"), "--no-wait"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
    // The circle starts at its lowest point, y 50, and has a radius of 100, so its top is at 50 +
    // 200 = 250 mm.
    EXPECT_NE(r.err.find("250.0"), std::string::npos) << "the circle's top: " << r.err;
}

TEST_F(CutCommandTest, AsIsHandsTurtleCommandsToTheEngine)
{
    const std::string program = File("turtle.rmp", "ge 10 0\r\nvw 5\r\n");
    CliRun r = RunCli({"cut", program, "--as-is", "--no-wait"});
    ASSERT_EQ(r.rc, 0) << r.err;
    // 10 mm and then 5 mm on in the same direction are 15 mm, or 300 steps.
    EXPECT_NE(r.out.find("\"end\":[300,0]"), std::string::npos) << r.out;
}

// Points of a tenth of a millimetre are fractions of a step on the way;
// the end is reported on the step grid (it came out as 8.9e-16 steps).
TEST_F(CutCommandTest, TheEndIsInWholeSteps)
{
    const std::string program = File("small.rmp", "zp 0.1 0.2\r\nzp 0.3 0.1\r\nzp 0 0\r\n");
    CliRun r = RunCli({"cut", program, "--no-wait"});
    ASSERT_EQ(r.rc, 0) << r.err;
    // The brackets around the bare zeros make the match exact: a tiny remainder such as 8.9e-16
    // would not fit.
    EXPECT_NE(r.out.find("\"end\":[0,0]}"), std::string::npos) << r.out;
}

// The calibration cut of the kerf: each slot cut on the simulated machine at
// its own speed, in and back out, ending at the origin, in the time its
// speed gives on the simulated clock.
TEST_F(CutCommandTest, TheKerfCalibrationSlotsAreCutAtTheirSpeeds)
{
    const std::vector<ruma::startwizard::CalibrationSlot> plan = ruma::startwizard::CalibrationSlots(60, 3, 350);
    ASSERT_EQ(plan.size(), 5u);
    for (const ruma::startwizard::CalibrationSlot& slot : plan) {
        std::string text;
        for (const std::string& line : ruma::startwizard::CalibrationProgram(slot))
            text += line + "\r\n";
        const std::string program = File("slot.rmp", text);
        const std::string settings =
            File("speed.ini", "[Maschine]\nSchneidetempo=" + std::to_string(slot.speed / 10.0) + "\n");
        const std::string trace = (dir / "slot.csv").string();
        const CliRun r = RunCli({"cut", program, "--no-wait", "--settings", settings, "--trace", trace});
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_NE(r.out.find("\"completed\":true"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"end\":[0,0]"), std::string::npos) << r.out;
        // The last write's time: the length of the cut at this speed.
        std::ifstream in(trace);
        std::string line, last;
        while (std::getline(in, line))
            if (!line.empty())
                last = line;
        const double seconds = std::stod(last.substr(0, last.find(','))) / 1e6;
        // Two strokes of the slot and the way there and back: 2 x (x + 20) mm.
        const double expected = 2 * (slot.x + 20) / (slot.speed / 10.0);
        EXPECT_NEAR(seconds, expected, 0.1 * expected) << slot.speed;
    }
}

TEST_F(CutCommandTest, ASettingThatCannotCutIsReportedAsASentence)
{
    const std::string program = File("p.rmp", "zp 10 0\r\n");
    const std::string type6 = File("type6.ini", "[Maschine]\nGeraet=6\n");
    CliRun r = RunCli({"cut", program, "--no-wait", "--settings", type6});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("Gerätetyp 6"), std::string::npos) << r.err;
    // The result line is still printed for a cut that failed, beside the sentence on standard
    // error.
    EXPECT_NE(r.out.find("\"completed\":false"), std::string::npos);

    const std::string hardware = File("ppdev.ini", "[Maschine]\nPORTACCESS=ppdev\nProduktion=0\n");
    r = RunCli({"cut", program, "--settings", hardware});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("Maschinenbetrieb ist ausgeschaltet"), std::string::npos) << r.err;

    r = RunCli({"cut", program, "--settings", (dir / "missing.ini").string()});
    // From here on the code is 2: a settings file that is missing, a trace that cannot be created
    // and an option of another command are errors of the call, while a cut that fails gives 1.
    EXPECT_EQ(r.rc, 2);
    r = RunCli({"cut", program, "--no-wait", "--trace", (dir / "no" / "such" / "dir.csv").string()});
    EXPECT_EQ(r.rc, 2);
    r = RunCli({"run", program, "--no-wait"});
    EXPECT_EQ(r.rc, 2) << "cut options belong to cut";
}

TEST_F(CutCommandTest, AMoveBeyondReachEndsTheCutWithTheLine)
{
    const std::string program = File("far.rmp", "zp 10 0\r\nbl 90 1e11\r\n");
    CliRun r = RunCli({"cut", program, "--as-is", "--no-wait", "--force"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("Zeile 2"), std::string::npos) << r.err;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
