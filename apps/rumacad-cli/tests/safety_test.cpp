// rumacad-cli as a separate process, the way a user or a shutdown meets it:
// signals during a cut, hostile files, and what it writes reading back.
#include "tempdir.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What is left of a finished rumacad-cli process. Finish fills it, and the tests compare only this
// and the files on disk.
struct Outcome {
    bool crashed = false;  // ended by a signal
    int code = 0;          // exit code, or the signal
    std::string out, err;
};

// Tests write their input with File and call Run, which is Start followed by Finish. Those that
// interrupt a cut take the steps apart: Start, WaitForCut, the signal, Finish, then ReadTrace for
// what reached the port.
class Safety : public ::testing::Test {
protected:
    // Writes the bytes unchanged, CR LF included, and replaces an earlier file of that name. The
    // stream is closed at the end of its statement, so the content is complete before a process is
    // started on it.
    std::string File(const std::string& name, const std::string& bytes)
    {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Returns void because ASSERT_TRUE needs that. A failed start ends only this function; the
    // caller goes on to Finish.
    void Start(QProcess& p, const std::vector<std::string>& args)
    {
        QStringList a{"--home", RUMA_DATA_DIR};
        for (const std::string& s : args)
            a << QString::fromStdString(s);
        p.start(RUMACAD_CLI, a);
        ASSERT_TRUE(p.waitForStarted(10000));
    }
    // Collects the outcome after waiting at most ms. A process that hangs counts as a failure but
    // does not stop the test; the QProcess kills it when it is destroyed.
    static Outcome Finish(QProcess& p, int ms = 20000)
    {
        Outcome o;
        EXPECT_TRUE(p.waitForFinished(ms)) << "rumacad-cli did not end";
        o.crashed = p.exitStatus() == QProcess::CrashExit;
        o.code = p.exitCode();
        o.out = p.readAllStandardOutput().toStdString();
        o.err = p.readAllStandardError().toStdString();
        return o;
    }
    Outcome Run(const std::vector<std::string>& args)
    {
        QProcess p;
        Start(p, args);
        return Finish(p);
    }

    // A machine that writes its output byte straight to the parallel port,
    // with the hot wire on bit 3 (mask 4).
    std::string WireSettings()
    {
        // Drahtbit counts from 1, so 3 means 1 << 2 = 4, the mask ReadTrace tests. The decimal
        // comma in the step sizes is the notation of these settings.
        return File("wire.ini",
                    "[Maschine]\nGeraet=3\nInterface=4\nInterfacePort=1\nPORTACCESS=sim\nDrahtbit=3\n"
                    "[Maschine - Daten]\nBreite=300\nHoehe=200\nX-Schritt=0,05\nY-Schritt=0,05\n"
                    "MaxTempo=30\nSchneideTempo=15\n");
    }

    struct Trace {
        int lines = 0;
        bool wireWasOn = false;
        // Stays -1 when the trace is absent or holds no value, so an empty trace can't pass for
        // outputs switched off.
        int last = -1;  // the value of the last write
    };
    static Trace ReadTrace(const std::string& path)
    {
        Trace t;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            // The value stands behind the last comma; lines without a comma are skipped.
            const size_t comma = line.rfind(',');
            if (comma == std::string::npos)
                continue;
            t.last = std::stoi(line.substr(comma + 1));
            // Stays true once bit 3 was seen: the value 7 has it, as 7 & 4 is 4, while 3 does not.
            t.wireWasOn = t.wireWasOn || (t.last & 4);
            ++t.lines;
        }
        return t;
    }

    // The cut has begun once its trace file exists (a loaded machine may
    // take a while to start the program); then the signal handlers are in.
    static void WaitForCut(const std::string& trace)
    {
        // Waits up to 200 * 50 ms = 10 s and then returns without an error; the checks on the
        // trace show whether the cut had begun.
        for (int i = 0; i < 200 && !fs::exists(trace); ++i)
            std::this_thread::sleep_for(50ms);
        // One more second lets the cut write enough lines with the wire on before the signal
        // comes.
        std::this_thread::sleep_for(1000ms);
    }

    ruma::test::TempDir tmp{"ruma-safety"};
    const fs::path dir = tmp.path;
};

// Every way a cut can be ended from outside leaves the wire and the coils
// off: the last byte written is 0.
TEST_F(Safety, EveryWayACutEndsSwitchesTheOutputsOff)
{
    // The way out and back has to be long enough that the cut is still running when the signal
    // arrives, otherwise it would report itself as completed.
    const std::string program = File("long.rmp", "zp 200 0\r\nzp 0 0\r\n");
    const std::string settings = WireSettings();
    struct Case {
        int sig;
        bool twice;
        const char* name;
    } cases[] = {
        {SIGTERM, false, "SIGTERM"},  {SIGHUP, false, "SIGHUP"},        {SIGQUIT, false, "SIGQUIT"},
        {SIGINT, false, "SIGINT"},    {SIGTERM, true, "SIGTERM twice"}, {SIGSEGV, false, "a fatal signal"},
        {SIGABRT, false, "an abort"},
    };
    for (const Case& c : cases) {
        const std::string trace = (dir / "trace.csv").string();
        QProcess p;
        // Without this WaitForCut would find the trace of the previous case and return before the
        // new process is ready.
        fs::remove(trace);
        Start(p, {"cut", program, "--settings", settings, "--trace", trace});
        WaitForCut(trace);
        ::kill(static_cast<pid_t>(p.processId()), c.sig);
        if (c.twice)
            ::kill(static_cast<pid_t>(p.processId()), c.sig);
        // Finish may wait 10 s, so that a slow stop is reported as such, but more than 2 s from
        // the signal already fails.
        const auto t0 = std::chrono::steady_clock::now();
        const Outcome o = Finish(p, 10000);
        EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s) << c.name << ": the stop is taken at once";
        const Trace t = ReadTrace(trace);
        // This and the next check prove that the cut was really under way; a final 0 would mean
        // little if the wire had never been on.
        EXPECT_GT(t.lines, 10) << c.name;
        EXPECT_TRUE(t.wireWasOn) << c.name;
        EXPECT_EQ(t.last, 0) << c.name << ": the last write switches everything off";
        // After a fatal signal the outputs must be off and the process must still die by a signal,
        // as its parent expects.
        if (c.sig == SIGSEGV || c.sig == SIGABRT) {
            EXPECT_TRUE(o.crashed) << c.name << ": the signal still ends the program as it would";
        } else if (!c.twice) {
            EXPECT_FALSE(o.crashed) << c.name;
            EXPECT_EQ(o.code, 1) << c.name;
            EXPECT_NE(o.out.find("\"completed\":false"), std::string::npos) << c.name << o.out;
        }
    }
}

TEST_F(Safety, ALoopWithoutStepsEndsQuicklyWithTheOutputsOff)
{
    const std::string settings = WireSettings();
    const std::string trace = (dir / "loop.csv").string();
    // The loop has no body, so it spins without producing a single step. The stop must therefore
    // be noticed between steps too, not just when one is written.
    const std::string program = File("loop.rmp", "zp 10 0\r\nwh 2000000000\r\nwe\r\nzp 0 0\r\n");
    QProcess p;
    Start(p, {"cut", program, "--as-is", "--settings", settings, "--trace", trace});
    WaitForCut(trace);
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    const Outcome o = Finish(p, 5000);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(ReadTrace(trace).last, 0);

    // A loop inside a loop is refused, by check as by the run, at its place.
    const std::string nested = File("nested.rmp", "zp 10 0\r\nwh 1 wh 2000000000 we we\r\nzp 0 0\r\n");
    EXPECT_EQ(Run({"check", nested}).code, 1);
    const auto t0 = std::chrono::steady_clock::now();
    const Outcome length = Run({"length", nested});
    EXPECT_EQ(length.code, 1);
    EXPECT_NE(length.err.find("2:6:2: "), std::string::npos) << length.out << length.err;
    // Running the two thousand million rounds would take far longer, so the limit shows that the
    // loop is refused and not tried.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 20s);
}

// Files that are no programs are refused before anything is read.
TEST_F(Safety, NoProgramCommandReadsADeviceOrAPipe)
{
    // Nobody writes to this pipe, so opening it for reading would block for ever, and /dev/zero
    // never ends. A command that read either would run into the time limit of Finish.
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // 1,100,000 empty lines: a small regular file of about 1 MB that still exceeds the limit of
    // 1,000,000 lines.
    std::string empties(1'100'000, '\n');
    const std::string many = File("many.rmp", empties);
    for (const char* cmd : {"check", "run", "length", "stream", "absolute", "long"}) {
        for (const std::string& file : {std::string("/dev/zero"), fifo}) {
            const Outcome o = Run({cmd, file});
            EXPECT_EQ(o.code, 2) << cmd << ' ' << file;
            EXPECT_NE(o.err.find("not a regular file"), std::string::npos) << o.err;
        }
        const Outcome o = Run({cmd, many});
        EXPECT_EQ(o.code, 2) << cmd;
        EXPECT_NE(o.err.find("1000000 Zeilen"), std::string::npos) << o.err;
    }
    // Tested apart from the others because it needs its two language options.
    const Outcome t = Run({"translate", "/dev/zero", "--from", "de", "--to", "en"});
    EXPECT_EQ(t.code, 2);
}

TEST_F(Safety, SaveRefusesWhatIsNoRegularFileAndWritesThroughLinks)
{
    const std::string program = File("p.rmp", "zp 1 1\r\n");
    const std::string fifo = (dir / "fifo.rmp").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path dangling = dir / "dangling.rmp";
    // The folder of the link's target does not exist either, so writing through the link can't
    // create the file.
    fs::create_symlink(dir / "nowhere" / "x.rmp", dangling);
    for (const std::string& target : {fifo, dangling.string(), std::string("/dev/null")}) {
        const Outcome o = Run({"save", program, target, "--user", "u", "--group", "g"});
        EXPECT_EQ(o.code, 2) << target;
        EXPECT_FALSE(o.err.empty()) << target;
    }
    // The exit code alone is not enough: a save that puts a new file in place of the target would
    // have replaced the pipe, the link or the device.
    struct stat st {};
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is still a pipe";
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    const std::string real = File("real.rmp", "alt\r\n");
    const fs::path link = dir / "link.rmp";
    fs::create_symlink(real, link);
    EXPECT_EQ(Run({"save", program, link.string(), "--user", "u", "--group", "g"}).code, 0);
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    // The new content has to arrive in the file behind the link, which held "alt" before.
    EXPECT_NE(Read(real).find("zp 1 1"), std::string::npos);

    const Outcome fresh = Run({"save", program, (dir / "fehlt" / "neu.rmp").string(), "--user", "u", "--group", "g"});
    EXPECT_EQ(fresh.code, 2);
    // The folder does not exist, so the message must not speak of a previous file.
    EXPECT_EQ(fresh.err.find("bisherige Datei"), std::string::npos) << "there was no file before: " << fresh.err;
}

TEST_F(Safety, OverflowingNumbersAreNeverWrittenOrCut)
{
    const std::string program = File("big.rmp", "mx 1e308\r\nge 10 10\r\n");
    for (const char* cmd : {"absolute", "length", "run"}) {
        const Outcome o = Run({cmd, program});
        EXPECT_EQ(o.code, 1) << cmd << o.out;
        // JSON has no infinity and Qt writes null in its place, so both words would betray an
        // overflow in the output.
        EXPECT_EQ(o.out.find("inf"), std::string::npos) << cmd << o.out;
        EXPECT_EQ(o.out.find("null"), std::string::npos) << cmd << o.out;
    }
    const Outcome cut = Run({"cut", program, "--no-wait", "--force"});
    EXPECT_EQ(cut.code, 1);
    EXPECT_NE((cut.out + cut.err).find("Zeile 2"), std::string::npos) << cut.out << cut.err;
    // The same again with --as-is, as that way of cutting must find the overflow too.
    const Outcome asIs = Run({"cut", program, "--no-wait", "--force", "--as-is"});
    EXPECT_EQ(asIs.code, 1);
    EXPECT_NE(asIs.err.find("Zeile 2"), std::string::npos) << asIs.err;
    EXPECT_EQ(asIs.out.find("\"completed\":true"), std::string::npos) << asIs.out;
    // Both points are finite, but the distance between them, 2e308, is not.
    const Outcome far = Run({"length", File("far.rmp", "zp 1e308 0\r\nzp -1e308 0\r\n")});
    EXPECT_EQ(far.code, 1) << far.out;
    EXPECT_EQ(far.out.find("null"), std::string::npos) << far.out;
    EXPECT_EQ(cut.out.find("\"completed\":true"), std::string::npos) << cut.out;
    // 1e400 exceeds a double by itself, so check can refuse it without working anything out.
    EXPECT_EQ(Run({"check", File("huge.rmp", "ge 1e400 0\r\n")}).code, 1);
    // The shift adds 1e308 to 1e308, which overflows although both inputs are finite.
    const Outcome shift = Run({"shift", File("s.rmp", "zp 1e308 1\r\n"), "1e308", "0"});
    EXPECT_EQ(shift.code, 1);
    EXPECT_EQ(shift.out.find("INF"), std::string::npos) << shift.out;
}

// What the CLI prints reads back as the same program, comments included.
TEST_F(Safety, WhatTheCliWritesReadsBackUnchanged)
{
    const std::string sample = std::string(RUMA_DATA_DIR) + "/samples/stern.ksr";
    const Outcome merged = Run({"merge", sample});
    ASSERT_EQ(merged.code, 0);
    const std::string m = File("m.rmp", merged.out);
    EXPECT_EQ(Run({"check", m}).code, 0);
    // The output of merge goes through a file and long and must come back byte for byte.
    EXPECT_EQ(Run({"long", m}).out, merged.out) << "every line, its umlauts included, reads back";

    // The file holds the umlaut as the Latin-1 byte FC, while the output is expected in UTF-8.
    const std::string commented = File("c.rmp", "zp 1 1 * f\xFCnf Zacken\r\n");
    Outcome once = Run({"shift", commented, "1", "1"});
    const std::string shifted = File("shifted.rmp", once.out);
    // The second shift reads what the first one wrote. Taking those UTF-8 bytes for Latin-1 would
    // turn the one umlaut into two characters, so the encoding has to be recognised in both forms.
    Outcome twice = Run({"shift", shifted, "1", "1"});
    EXPECT_NE(twice.out.find("fünf Zacken"), std::string::npos) << twice.out;
    Outcome there = Run({"translate", commented, "--from", "de", "--to", "en"});
    // Goes to English and back, and the comment text must survive both ways untranslated.
    Outcome back = Run({"translate", File("en.rmp", there.out), "--from", "en", "--to", "de"});
    EXPECT_NE(back.out.find("fünf Zacken"), std::string::npos) << back.out;
}

TEST_F(Safety, ACutBeyondTheWorkingAreaNeedsForce)
{
    const std::string program = File("far.rmp", "zp 1000 1000\r\nzp 0 0\r\n");
    const Outcome refused = Run({"cut", program, "--no-wait"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.out.empty()) << "nothing was cut";
    EXPECT_NE(refused.err.find("Arbeitsbereich"), std::string::npos) << refused.err;
    const Outcome forced = Run({"cut", program, "--no-wait", "--force"});
    EXPECT_EQ(forced.code, 0) << forced.err;
    // The counterpart: a program within the area runs without --force.
    EXPECT_EQ(Run({"cut", File("in.rmp", "zp 100 100\r\nzp 0 0\r\n"), "--no-wait"}).code, 0);
}

TEST_F(Safety, ErrorsNameTheLineOfTheFile)
{
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += i == 2 ? "wh 999\r\nvw 0,1\r\nwe\r\n" : "* Zeile\r\n";
    text += "mx 1e308\r\nge 10 10\r\n";  // lines 13 and 14
    const std::string program = File("thirteen.rmp", text);
    for (const char* cmd : {"run", "length", "absolute", "cut"}) {
        std::vector<std::string> args{cmd, program};
        if (std::string(cmd) == "cut")
            args.insert(args.end(), {"--no-wait", "--force"});
        const Outcome o = Run(args);
        EXPECT_EQ(o.code, 1) << cmd;
        const std::string all = o.out + o.err;
        // The commands report a place in two ways, as line:column at the start or in words; either
        // will do as long as it says 14.
        EXPECT_TRUE(all.find("14:1:0:") != std::string::npos || all.find("Zeile 14") != std::string::npos)
            << cmd << ": " << all;
    }
}

// A loop inside a loop is refused alike by check, absolute and cut, so what
// check passes is what the others run.
TEST_F(Safety, NestedLoopsAreRefusedAlikeByCheckAndTheRun)
{
    const std::string program = File("nested.rmp", "wh 1\r\nwh 1\r\nge 1 1\r\nwe\r\nwe\r\n");
    for (const char* command : {"check", "absolute", "cut"}) {
        // Only cut gets --no-wait. The comparison goes through std::string because two char
        // pointers would compare by address.
        const Outcome o = Run(command == std::string("cut") ? std::vector<std::string>{command, program, "--no-wait"}
                                                            : std::vector<std::string>{command, program});
        EXPECT_EQ(o.code, 1) << command;
        // A refused program must leave standard output empty, so that a partial result is never
        // taken for a whole one.
        EXPECT_EQ(o.out, "") << command;
        EXPECT_NE(o.err.find("2:1:2: "), std::string::npos) << command << ": " << o.err;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Exists before the tests run, as they start and await their child processes through QProcess.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
