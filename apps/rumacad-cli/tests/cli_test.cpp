/*
 * Runs the command line tool inside the test process and compares its return code, standard output
 * and standard error with exact texts. Return code 0 means done, 1 a program that is refused, 2 a
 * wrong command line or an unreadable file. The fixture's tests write a program into a temporary
 * folder and run with the bundled data folder, while the tests below main call RunCli directly to
 * choose the home folder or the file's extension themselves. Expected messages come from the text
 * store, which a run opens, so a test has to run a command before it asks for a text.
 */
#include "clifixture.h"
#include "common/translations.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using Result = ruma::test::CliResult;

class Cli : public ruma::test::CliFixture {
protected:
    // Looking the message up by its id lets its wording change without touching the tests, while a
    // command that reports another error still fails them.
    static std::string Text(ruma::TextId id) { return ruma::common::TextUtf8(id); }
};

TEST_F(Cli, CheckPrintsTheFirstErrorWithItsPlace)
{
    Result ok = Run({"check", Program("vw 10 li 90\r\nzp 1,5 2\r\n")});
    EXPECT_EQ(ok.rc, 0);
    EXPECT_EQ(ok.out, "");

    // Places are line:column:length, counted from 1. Here the mark has length 0 and sits at column
    // 5, right behind the indented ge, where a number should have followed.
    Result bad = Run({"check", Program("vw 10\r\n  ge a 5\r\nxx\r\n")});
    EXPECT_EQ(bad.rc, 1);
    EXPECT_EQ(bad.err, "2:5:0: " + Text(ruma::TextId::NumberExpected) + "\n");
    EXPECT_EQ(bad.out, "");

    // The unknown word itself is marked: blub starts at column 7 and is 4 characters long.
    Result word = Run({"check", Program("vw 10 blub\n")});
    EXPECT_EQ(word.err, "1:7:4: " + Text(ruma::TextId::NoSuchCommand) + "\n");
}

// What the loop expansion refuses, check refuses too, and every command
// that prepares the program says it as check does: with its place, on
// standard error, before any output.
TEST_F(Cli, LoopErrorsAreMarkedAlikeByEveryCommand)
{
    // Texts are looked up after the run: the run opens the text store.
    const struct {
        const char* program;
        const char* place;
        ruma::TextId text;
    } cases[] = {
        {"vw 1\r\nwh 3\r\nvw 10\r\n", "2:1:2: ", ruma::TextId::RepeatWithoutEnd},
        {"wh 2\r\nwh 3\r\nvw 1\r\nwe\r\nwe\r\n", "2:1:2: ", ruma::TextId::NestedLoop},
        {"wh 1e308\r\nvw 1\r\nwe\r\n", "1:4:5: ", ruma::TextId::CountNotWhole},
        {"wh -5\r\nvw 1\r\nwe\r\n", "1:4:2: ", ruma::TextId::CountNegative},
        {"wh 999.5\r\nvw 1\r\nwe\r\n", "1:4:5: ", ruma::TextId::CountNotWhole},
        {"pr a\r\nvw 1\r\npe\r\na\r\n", "1:4:1: ", ruma::TextId::ShortProcedureName},
    };
    for (const auto& c : cases) {
        // One file serves all six commands of a round, so they are compared on the very same
        // input.
        const std::string file = Program(c.program);
        for (const char* command : {"check", "length", "run", "absolute", "merge", "cut"}) {
            Result r = Run({command, file});
            EXPECT_EQ(r.rc, 1) << command << " " << c.program;
            EXPECT_EQ(r.err, c.place + Text(c.text) + "\n") << command << " " << c.program;
            EXPECT_EQ(r.out, "") << command << " " << c.program;
        }
    }
}

TEST_F(Cli, RunPrintsOneJsonObjectPerElement)
{
    // From the origin to 10,10 the heading is 45. The arc turns left by 90 with radius 10, which
    // ends at heading 135 and 10 times the root of 2 higher, at y 24.142. The comment behind the
    // arc does not show up in the output.
    Result r = Run({"run", Program("zp 10 10\r\nbl 90 10 * Bogen\r\n")});
    ASSERT_EQ(r.rc, 0) << r.err;
    // The expansion leaves a line of one blank, and the fetch past the end
    // gives one more empty element.
    EXPECT_EQ(r.out,
              "{\"i\":0,\"line\":0,\"cmd\":2,\"args\":[10,10,0,0],\"name\":\"\",\"start\":[0,0],\"end\":[10,10],"
              "\"heading\":45}\n"
              "{\"i\":1,\"line\":1,\"cmd\":8,\"args\":[90,10,0,0],\"name\":\"\",\"start\":[10,10],"
              "\"end\":[10,24.14213562373095],\"heading\":135}\n"
              "{\"i\":2,\"line\":2,\"cmd\":0,\"args\":[0,0,0,0],\"name\":\"\",\"start\":[10,24.14213562373095],"
              "\"end\":[10,24.14213562373095],\"heading\":135}\n"
              "{\"i\":3,\"line\":3,\"cmd\":0,\"args\":[0,0,0,0],\"name\":\"\",\"start\":[10,24.14213562373095],"
              "\"end\":[10,24.14213562373095],\"heading\":135}\n");
}

TEST_F(Cli, RunAsIsKeepsLoopsForTheInterpreter)
{
    Result r = Run({"run", "--as-is", Program("wh 2\r\nvw 1\r\nwe\r\ngo Ecke\r\npr Ecke\r\nli 90\r\npe\r\n")});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.out.find("\"cmd\":15"), std::string::npos);  // the loop word is an element
    EXPECT_NE(r.out.find("\"name\":\"Ecke\""), std::string::npos);
    // Both passes of the loop have moved by 1 to 2,0, and the called procedure has then turned
    // left by 90.
    EXPECT_NE(r.out.find("\"end\":[2,0],\"heading\":90"), std::string::npos);
}

TEST_F(Cli, RunStopsProgramsThatNeverEnd)
{
    Result r = Run({"run", "--as-is", Program("go p\r\npr p\r\nvw 1\r\n")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("2:1:0: "), std::string::npos);
    EXPECT_NE(r.err.find("(Zeile 2)"), std::string::npos);
}

TEST_F(Cli, RewritesAndConversions)
{
    // The byte E4 is ä in the Windows code page, while the output below is UTF-8.
    std::string prog = Program("vorw\xE4rts 10 * erst\r\nli 90\r\nvw 10\r\n");
    Result abs = Run({"absolute", prog});
    ASSERT_EQ(abs.rc, 0);
    // The turn disappears into the coordinates: 10 forward, left 90 and 10 forward give 10,0 and
    // 10,10. The comment moves to a line of its own.
    EXPECT_EQ(abs.out, "zumpunkt 10  0\n* erst\nzumpunkt 10  10\n");
    // Neighbouring commands of one kind are added up, 1 + 2 and 10 + 20, and written with their
    // long words.
    Result merge = Run({"merge", Program("vw 1\r\nvw 2\r\nre 10\r\nre 20\r\n", "m.rmp")});
    EXPECT_EQ(merge.out, "vorwärts 3\nrechts 30\n");
    EXPECT_EQ(Run({"short", prog}).out, "vw 10 * erst\nli 90\nvw 10\n");
    EXPECT_EQ(Run({"long", prog}).out, "vorwärts 10 * erst\nlinks 90\nvorwärts 10\n");
    Result exp = Run({"expand", Program("wh 2\r\nvw 1\r\nwe\r\n", "e.rmp")});
    EXPECT_EQ(exp.rc, 0);
    // The loop words are gone and vw 1 stands there once per pass, among empty lines; the last
    // line holds a single blank.
    EXPECT_EQ(exp.out, "\nvw 1\n\n\nvw 1\n\n\n \n");
    Result len = Run({"length", Program("zp 30 40\r\nzu\r\n", "l.rmp")});
    // The point 30,40 is 50 away from the origin and zu goes the same 50 back, which makes 100.
    EXPECT_EQ(len.out, "{\"length\":100,\"maxX\":30,\"maxY\":40}\n");
}

TEST_F(Cli, RefusedPrograms)
{
    Result loop = Run({"expand", Program("wh 1000\r\nvw 1\r\nwe\r\n")});
    EXPECT_EQ(loop.rc, 1);
    // Unlike the refusals of run and absolute below, this one from expand carries no place in
    // front of its text.
    EXPECT_EQ(loop.err, Text(ruma::TextId::CountAbove999) + "\n");
    EXPECT_EQ(loop.out, "");
    Result half = Run({"run", Program("wh 2.5\r\nvw 1\r\nwe\r\n")});
    EXPECT_EQ(half.rc, 1);
    EXPECT_EQ(half.err, "1:4:3: " + Text(ruma::TextId::CountNotWhole) + "\n");
    // ge wants two numbers; the mark of length 0 stands at column 5, just behind the only one
    // given.
    Result check = Run({"absolute", Program("ge 1\r\n")});
    EXPECT_EQ(check.rc, 1);
    EXPECT_EQ(check.err.substr(0, 6), "1:5:0:");
    EXPECT_EQ(check.out, "");
}

TEST_F(Cli, UsageAndFileErrors)
{
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "no command"},
        {{"frobnicate", "x"}, "unknown command"},
        {{"check"}, "needs a program file"},
        {{"check", "/nonexistent/p.rmp"}, "kann nicht gelesen werden"},
        {{"check", "--bogus", "x"}, "unknown option"},
        {{"merge", "--as-is", "x"}, "--as-is"},
    };
    for (const Case& c : cases) {
        // Run puts --home and its folder in front, so even the empty case reaches the parser with
        // an option but without a command.
        Result r = Run(c.args);
        EXPECT_EQ(r.rc, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Exactly one line break: a usage or file error is a single line, without the help text
        // after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    }
    EXPECT_EQ(Run({"--help"}).rc, 0);
    EXPECT_NE(Run({"--help"}).out.find("10 pixels per millimetre"), std::string::npos);
    // Twelve characters cover the name and the blank behind it, so the version number may change
    // freely.
    EXPECT_EQ(Run({"--version"}).out.substr(0, 12), "rumacad-cli ");
}

TEST_F(Cli, BadInputNeverCrashes)
{
    std::string garbage;
    // 7919 is odd, so each run of 256 steps gives every byte value once, zero included. The
    // sequence is fixed, which makes a failure repeatable.
    for (int i = 0; i < 20000; ++i)
        garbage += static_cast<char>((i * 7919) % 256);
    for (const char* cmd : {"check", "expand", "run", "absolute", "merge", "long", "length"}) {
        Result r = Run({cmd, Program(garbage, "g.rmp")});
        EXPECT_EQ(r.rc, 2) << cmd << ": bytes with NUL characters are no program";
        EXPECT_NE(r.err.find("Binärdaten"), std::string::npos) << r.err;
        std::string text = garbage;
        // With the zeros turned into blanks the same bytes are no longer rejected as binary data
        // and reach the parser, which may accept or refuse them but not answer with 2.
        std::replace(text.begin(), text.end(), '\0', ' ');
        r = Run({cmd, Program(text, "t.rmp")});
        EXPECT_TRUE(r.rc == 0 || r.rc == 1) << cmd;
    }
    std::string longLine;
    // Half a million characters on one line; 100000 steps of 1 must add up exactly and be printed
    // without an exponent.
    for (int i = 0; i < 100000; ++i)
        longLine += "vw 1 ";
    Result r = Run({"length", Program(longLine)});
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, "{\"length\":100000,\"maxX\":100000,\"maxY\":0}\n");
    std::string nested;
    for (int i = 0; i < 1000; ++i)
        nested += "wh 2\r\n";
    EXPECT_EQ(Run({"run", Program(nested + "vw 1\r\n")}).rc, 1);  // a loop without end
    // An empty program is valid and still yields an element with cmd 0.
    Result empty = Run({"run", Program("")});
    EXPECT_EQ(empty.rc, 0);
    EXPECT_EQ(empty.out.find("\"cmd\":0") != std::string::npos, true);
}

}  // namespace

int main(int argc, char** argv)
{
    // The application object has to exist before the tests run and outlive them. The tests defined
    // below are run too, since they register themselves before main starts.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// CTest runs each test in its own process, so closing the store here does
// not disturb the other tests.
// A missing program folder is set up from the bundled data; one that cannot
// be set up (its parent is a file) is one German sentence naming it.
TEST(CliStore, MissingProgramFolderIsSeededOrAClearError)
{
    namespace fs = std::filesystem;
    // The process number keeps test processes that run at the same time out of each other's
    // folders.
    const fs::path home = fs::temp_directory_path() / ("rumacad-cli-home-" + std::to_string(::getpid()));
    // A folder left behind under the same number would hide the case meant here, a home that does
    // not exist yet.
    fs::remove_all(home);
    ruma::common::CloseTranslations();
    const fs::path program = fs::temp_directory_path() / ("rumacad-cli-home-" + std::to_string(::getpid()) + ".rmp");
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the run reads it.
    std::ofstream(program, std::ios::binary) << "vw 10\r\n";
    std::ostringstream out, err;
    EXPECT_EQ(ruma::cli::RunCli({"--home", home.string(), "check", program.string()}, out, err), 0)
        << err.str() << out.str();
    EXPECT_TRUE(fs::exists(home / "rumacad-fl.abs"));
    EXPECT_TRUE(fs::exists(home / "samples"));
    fs::remove_all(home);
    fs::remove(program);

    ruma::common::CloseTranslations();
    std::ostringstream out2, err2;
    // /dev/null is no directory, so no folder can be made below it. The program x is not
    // complained about: the one sentence is about the home folder.
    EXPECT_EQ(ruma::cli::RunCli({"--home", "/dev/null/rumacad", "check", "x"}, out2, err2), 2);
    const std::string text = err2.str();
    EXPECT_NE(text.find("Der Programmordner /dev/null/rumacad/ enth\xC3\xA4lt die Textdatenbank rumacad-fl.abs nicht"),
              std::string::npos)
        << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

TEST(CliKsr, OlderProgramsAreReadAsDosText)
{
    namespace fs = std::filesystem;
    fs::path p = fs::temp_directory_path() / ("rumacad-cli-ksr-" + std::to_string(::getpid()) + ".ksr");
    std::ofstream(p, std::ios::binary) << "vorw\x84rts 10\r\n";  // 0x84 is "ä" in code page 850
    std::ostringstream out, err;
    EXPECT_EQ(ruma::cli::RunCli({"--home", RUMA_DATA_DIR, "long", p.string()}, out, err), 0);
    EXPECT_EQ(out.str(), "vorwärts 10\n");
    std::ostringstream out2;
    // A wrongly decoded ä would make the word an unknown command, and check would return 1.
    EXPECT_EQ(ruma::cli::RunCli({"--home", RUMA_DATA_DIR, "check", p.string()}, out2, err), 0);
    fs::remove(p);
}
