// The settings and program-file commands of rumacad-cli, run in-process.
#include "clifixture.h"
#include "copyfolder.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using CliRun = ruma::test::CliResult;

// Leaves the second parameter of RunCliInProcess at its default; tests that bring a program folder
// of their own call that function directly and mostly pass false.
CliRun Cli(std::vector<std::string> args) { return ruma::test::RunCliInProcess(std::move(args)); }

// GoogleTest builds a new fixture for each test, so each one starts with its own TempDir and the
// file names can repeat between tests.
class CliFilesTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) { return temp.Write(name, bytes); }
    std::string Read(const std::string& name) { return temp.Read(name); }

    ruma::test::TempDir temp{"ruma-cli"};
    // Initialised from temp, so it has to be declared after it: members are initialised in the
    // order of declaration.
    const fs::path dir = temp.path;
};

// Splits at "\n"; the line break at the end of the text adds no empty last line, so the size is
// the number of printed lines.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

// Reads a small German ini and checks both the translated keys and the values for keys the ini
// does not have. The count of 51 and the fixed first and last lines make an added or moved key
// show up here.
TEST_F(CliFilesTest, SettingsPrintsTheRecordInKeyTableOrder)
{
    // Mixes spellings the reader has to cope with: a decimal comma, blanks around "=" and a value
    // made of two fields, where "2;Styrodur" is expected as MaterialIndex and MaterialName.
    const std::string ini = Write("rumausb-en.ini",
                                  "[Maschine - Daten]\r\nMaxTempo=10\r\nSchneideTempo=15,5\r\nxy Breite = 300\r\n"
                                  "InterfacePort=2\r\nStarttempo=60\r\nWerkstoff=2;Styrodur\r\n");
    CliRun r = Cli({"settings", "--file", ini});
    ASSERT_EQ(r.rc, 0) << r.err;
    const std::vector<std::string> lines = LinesOf(r.out);
    ASSERT_EQ(lines.size(), 51u);
    // The ini names no data path; the expected one is the folder it lies in, with a slash at the
    // end.
    EXPECT_EQ(lines.front(), "DataPath=" + dir.string() + "/");
    EXPECT_EQ(lines[1], "Project=");
    EXPECT_EQ(lines.back(), "UartBase=1000");
    // Values are not always the ini's own: MaxTempo=10 is expected as MaxSpeed=100, and
    // SchneideTempo=15,5 as CutSpeed=100 too, not as the 155 the same factor would give. Language,
    // PortAccess and StepX are among those the ini does not set.
    for (const char* expected :
         {"CutSpeed=100", "MaxSpeed=100", "MachineWidth=300", "StartSpeedPercent=70", "PortAddress=632",
          "PortUnknown=0", "StepX=0.05", "ZoomFactor=0.5", "MaterialIndex=2", "MaterialName=Styrodur", "Language=de",
          "PortAccess=sim", "MinStepPeriod=2", "MinSpeed=3"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    // Settings without effect are not printed.
    for (const std::string& l : lines)
        EXPECT_EQ(l.rfind("TEST=", 0), std::string::npos);

    // A missing file has to give status 2, nothing on out and one line on err that names the file.
    r = Cli({"settings", "--file", (dir / "fehlt.ini").string()});
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    EXPECT_NE(r.err.find("fehlt.ini"), std::string::npos);
}

// Follows one program through save and open. Save puts two header lines in front and the picture
// line after the first program line; open drops the header again and keeps the rest, the double
// blank in the bogen line included.
TEST_F(CliFilesTest, SavedGermanProgramWithPictureReopensExactly)
{
    Write("teil.rmp",
          "zumpunkt 10 10\r\n* Fl\xFC"
          "gel\r\nbogen 20 0  15 5\r\n");
    Write("bild.bmp", "BM");
    CliRun saved = Cli({"save", (dir / "teil.rmp").string(), (dir / "neu.rmp").string(), "--user", "M\xC3\xBCller",
                        "--group", "Konstruktion", "--picture", (dir / "bild.bmp").string()});
    ASSERT_EQ(saved.rc, 0) << saved.err;
    const std::string picture = "* [BILD=" + (dir / "bild.bmp").string() + "]";
    // Compared as bytes: the user arrives as UTF-8 (C3 BC for the u umlaut) and has to be stored
    // as Windows-1252 (FC), with CRLF line ends.
    EXPECT_EQ(Read("neu.rmp"), "* Lang: de\r\n* Gruppe: Konstruktion * Name:   M\xFCller\r\nzumpunkt 10 10\r\n" +
                                   picture + "\r\n* Fl\xFCgel\r\nbogen 20 0  15 5\r\n");
    CliRun opened = Cli({"open", (dir / "neu.rmp").string()});
    EXPECT_EQ(opened.out, "zumpunkt 10 10\n" + picture + "\n* Fl\xC3\xBCgel\nbogen 20 0  15 5\n");
    // --raw leaves the Windows-1252 byte FC unconverted, yet the lines still end in a bare "\n".
    EXPECT_EQ(Cli({"open", "--raw", (dir / "neu.rmp").string()}).out,
              "zumpunkt 10 10\n" + picture + "\n* Fl\xFCgel\nbogen 20 0  15 5\n");
    // Opened in English, the command words are translated.
    EXPECT_EQ(Cli({"--lang", "en", "open", (dir / "neu.rmp").string()}).out,
              "topoint 10 10\n" + picture + "\n* Fl\xC3\xBCgel\narc 20 0  15 5\n");
}

TEST_F(CliFilesTest, ProgramCommandsPrintLines)
{
    // Has an absolute command, a relative one and a command word inside a comment, so that each
    // can be seen to be treated differently.
    const std::string program = Write("p.rmp", "zumpunkt 10 10\r\nvorw\xE4rts 5\r\nbogen 1 2 3 4 * bogen 1 1\r\n");
    // Shifted by -5 and 2.5: the point 10 10 becomes 5 12.5, and both points of the bogen move, 1
    // 2 to -4 4.5 and 3 4 to -2 6.5. The relative command and the text after "*" stay as they are.
    EXPECT_EQ(Cli({"shift", program, "-5", "2,5"}).out,
              "zumpunkt 5 12.5\nvorw\xC3\xA4rts 5\nbogen -4 4.5 -2 6.5 * bogen 1 1\n");
    EXPECT_EQ(Cli({"translate", program, "--from", "de", "--to", "en"}).out,
              "topoint 10 10\nforward 5\narc 1 2 3 4 * bogen 1 1\n");
    const std::string lintra = Write("l.txt", "32\t0\t0\t10\t-5\r\n85\t0\t0\t5\t0\t0\t1.5707963267948966\r\n");
    // The last field of the 85 record is pi/2, which comes out as 90 degrees, with the 5 as the
    // radius.
    EXPECT_EQ(Cli({"import-lintra", lintra}).out, "zumpunkt 10 0\nwinkel 0\nbogenlinks 90 5\n");
}

// Status 1 is expected where the content of an import is refused, status 2 for files that cannot
// be used and for malformed command lines.
TEST_F(CliFilesTest, RefusesWithOneLine)
{
    const std::string program = Write("p.rmp", "zumpunkt 1 1\r\n");
    // The length is given because the constructor would otherwise stop at the first zero byte and
    // write a plain "zp".
    const std::string binary = Write("b.rmp", std::string("zp\0\0", 4));
    const std::string huge = Write("h.txt", "32\t0\t0\t1e300\t1\r\n");
    struct Case {
        std::vector<std::string> args;
        int rc;
    } cases[] = {
        {{"open", (dir / "fehlt.rmp").string()}, 2},
        {{"open", binary}, 2},
        {{"open", dir.string()}, 2},
        {{"import-lintra", huge}, 1},
        {{"import-lintra", program}, 1},
        {{"translate", program, "--from", "de", "--to", "xx"}, 2},
        {{"translate", program}, 2},
        {{"save", program, (dir / "fehlt" / "x.rmp").string(), "--user", "u", "--group", "g"}, 2},
        {{"save", program, (dir / "x.rmp").string()}, 2},
        {{"shift", program, "1"}, 2},
        {{"shift", program, "a", "1"}, 2},
        {{"settings", program}, 2},
        {{"check", program, "--raw"}, 2},
        {{"open", program, "--file", "x.ini"}, 2},
    };
    for (const Case& c : cases) {
        CliRun r = Cli(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args[0] << " " << r.err;
        // One line break means one line of reason: neither silence nor a message spread over
        // several lines.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args[0] << " " << r.err;
    }
}

// A name with a line break would write program lines of its own into the
// header: the login's rules apply to --user and --group as well.
TEST_F(CliFilesTest, SaveRefusesNamesThatBreakTheHeaderLine)
{
    const std::string program = Write("p.rmp", "zumpunkt 1 1\r\nzumpunkt 2 2\r\n");
    const fs::path out = dir / "neu.rmp";
    // A line break in the user, one in the group, and a semicolon, which is refused although it
    // breaks no line.
    for (std::vector<std::string> names :
         {std::vector<std::string>{"a\r\nzu\r\n", "g"}, {"a", "g\nzu"}, {"a;b", "g"}}) {
        CliRun r = Cli({"save", program, out.string(), "--user", names[0], "--group", names[1]});
        EXPECT_EQ(r.rc, 2) << names[0] << names[1];
        // The refusal has to come before the output file is created.
        EXPECT_FALSE(fs::exists(out)) << names[0] << names[1];
        // The word comes from the message about the header lines, so a refusal for some other
        // reason does not pass.
        EXPECT_NE(r.err.find("Kopfzeilen"), std::string::npos) << r.err;
    }
}

// A vocabulary file that is there but unfit changes what programs mean:
// every command refuses it with the word and its line, and exits non-zero.
TEST_F(CliFilesTest, UnfitVocabularyIsRefused)
{
    // Works on a copy of the data folder, because the test overwrites and then removes its
    // vocabulary file.
    const QString home = QString::fromStdString((dir / "home").string());
    ASSERT_TRUE(ruma::test::CopyFolder(QStringLiteral(RUMA_DATA_DIR), home));
    const std::string program = Write("p.rmp", "zumpunkt 1 1\r\nrechts 90\r\n");
    const fs::path vocab = dir / "home" / "ruma-de.trt";
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"[commands]\r\nzp=\r\n", "„zp“ in Zeile 2 ist leer"},
        {"[commands]\r\nGerade=gerade\r\nLinks=re\r\n", "„re“ in Zeile 3"},
        {"[commands]\r\n" + std::string(30 << 20, ';'), "kann nicht gelesen werden"},
    };
    for (const auto& c : cases) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the command reads it.
        std::ofstream(vocab, std::ios::binary | std::ios::trunc) << c.text;
        for (const char* command : {"check", "length", "open"}) {
            CliRun r = ruma::test::RunCliInProcess({"--home", home.toStdString(), command, program}, false);
            EXPECT_EQ(r.rc, 2) << command << " " << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "") << command;
        }
    }
    // Missing, it is a warning as before, and the built-in words are used.
    fs::remove(vocab);
    CliRun r = ruma::test::RunCliInProcess({"--home", home.toStdString(), "check", program}, false);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.err.find("nicht gefunden"), std::string::npos) << r.err;
}

// The slot runs from 49.6 to 50.4 and is narrower than the 1 mm kerf, so the wire cannot follow
// it. Kept outside, the path goes round the rectangle at half the kerf, 0.5 mm, and the slot is
// reported.
TEST_F(CliFilesTest, KerfPrintsTheWirePathAndReportsWhatItCannotMake)
{
    // A rectangle with a slot 0.8 mm wide from the top.
    const std::string program = Write("slot.rmp",
                                      "zumpunkt 100 0\r\nzumpunkt 100 50\r\nzumpunkt 50.4 50\r\nzumpunkt 50.4 30\r\n"
                                      "zumpunkt 49.6 30\r\nzumpunkt 49.6 50\r\nzumpunkt 0 50\r\nzumpunkt 0 0\r\n");
    const CliRun r = Cli({"kerf", program, "--kerf", "1"});
    EXPECT_EQ(r.rc, 0) << r.err;
    const std::vector<std::string> lines = LinesOf(r.out);
    ASSERT_GE(lines.size(), 3u);
    // The entry lies 0.5 mm from the corner on the diagonal: 0.5 / sqrt(2) = 0.354 in each axis.
    EXPECT_EQ(lines[0], "zumpunkt -0.354 -0.354");  // to the shifted entry at the origin's corner
    // A quarter turn's second half around the corner: it ends at 0 -0.5 and passes -0.191 -0.462,
    // which is 0.5 mm from the origin as well, halfway along that arc.
    EXPECT_EQ(lines[1], "bogen 0 -0.5 -0.191 -0.462");
    EXPECT_EQ(lines[2], "zumpunkt 100 -0.5");
    EXPECT_EQ(lines.back(), "zumpunkt 0 0");
    EXPECT_NE(r.err.find("kerf 1 mm, 1 contour offset by 0.5 mm\n"), std::string::npos) << r.err;
    // 50 is the middle of the slot, (49.6 + 50.4) / 2.
    EXPECT_NE(r.err.find("rumacad-cli: slot 0.8 mm wide at 50, "), std::string::npos) << r.err;
    // Kept inside, the wire runs within the rectangle and the slot is material.
    const CliRun inner = Cli({"kerf", program, "--kerf", "1", "--keep", "inner"});
    EXPECT_EQ(inner.rc, 0);
    // The corner 100 0 moves 0.5 mm inwards in both axes.
    EXPECT_NE(inner.out.find("zumpunkt 99.5 0.5\n"), std::string::npos) << inner.out;
    EXPECT_EQ(inner.err.find("slot"), std::string::npos) << inner.err;

    // The kerf of a material row at a speed: 1.2 mm at 3 mm/s, 0.8 at 9; at 6 mm/s 1 mm.
    const fs::path home = dir / "home";
    fs::copy(RUMA_DATA_DIR, home, fs::copy_options::recursive);
    // Speed 6 lies halfway between the points 3 and 9, so the kerf is 1.2 + (6 - 3) / (9 - 3) *
    // (0.8 - 1.2) = 1. The XPS row has no points and serves the run for material 2.
    Write("home/werkstoffe.lst",
          "Werkstoff;St\xe4rke;Tempo;Wert;Fuge;Fuge\r\nEPS;10 mm;6 mm/s;3;3:1,2;9:0,8\r\n"
          "XPS;10 mm;6 mm/s;3\r\n");
    const CliRun m = ruma::test::RunCliInProcess(
        {"--home", home.string(), "kerf", program, "--material", "1", "--speed", "6"}, false);
    EXPECT_EQ(m.rc, 0) << m.err;
    EXPECT_NE(m.err.find("kerf 1 mm (EPS), 1 contour offset by 0.5 mm"), std::string::npos) << m.err;
    // The same 1 mm from the material has to give the very path that --kerf 1 gave.
    EXPECT_EQ(m.out, r.out);
    // Without points the settings' default (none: 0) leaves the program as the cut takes it.
    const CliRun d = ruma::test::RunCliInProcess(
        {"--home", home.string(), "kerf", program, "--material", "2", "--speed", "6"}, false);
    EXPECT_EQ(d.rc, 0) << d.err;
    // The two blanks show the form the cut's preparation writes; the file itself has one.
    EXPECT_EQ(LinesOf(d.out).front(), "zumpunkt 100  0");

    struct Bad {
        std::vector<std::string> args;
        const char* says;
    };
    // Each message fragment belongs to its own mistake, so a case refused for a different reason
    // fails. Row 9 is missing from the two-row list written above.
    for (const Bad& b :
         {Bad{{"kerf", program}, "either --kerf"}, Bad{{"kerf", program, "--kerf", "-1"}, "0 to 10"},
          Bad{{"kerf", program, "--kerf", "1", "--keep", "left"}, "outer or inner"},
          Bad{{"kerf", program, "--material", "1"}, "--speed"},
          Bad{{"kerf", program, "--material", "9", "--speed", "5", "--home", home.string()}, "no row 9"}}) {
        std::vector<std::string> args = b.args;
        const CliRun e = Cli(args);
        EXPECT_EQ(e.rc, 2) << b.says;
        EXPECT_NE(e.err.find(b.says), std::string::npos) << e.err;
    }
}

}  // namespace

// An own main, because a QCoreApplication has to exist while the tests run; it lives on the stack
// until they are done.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Also runs the test defined below: TEST_F registers during static initialisation, before main
    // starts.
    return RUN_ALL_TESTS();
}

// The program as G-code, prepared as a cut prepares it (relative commands,
// loops and the pause included), with the options over the settings.
TEST_F(CliFilesTest, GcodePrintsTheProgramForAGrblController)
{
    // The loop gives two moves of 10, to X10 and X20. The left arc of 90 degrees with radius 10
    // then starts at 20 0 and ends at 30 10 around the centre 20 10, hence I0 J10, the centre as
    // seen from the start.
    const std::string program = Write(
        "g.rmp", "wiederhole 2\r\ngerade 10 0\r\nwiederholeende\r\nbogenlinks 90 10\r\nanhalten\r\nzumursprung\r\n");
    // The pause has to survive as M0 between the arc and the way home, and the two options appear
    // as F600 and S450.
    EXPECT_EQ(Cli({"gcode", program, "--feed", "600", "--heat", "450"}).out,
              "G21 G90 G17 G94\nF600\nM3 S450\nG4 P2\nG1 X10 Y0\nG1 X20 Y0\nG3 X30 Y10 I0 J10\nM0\nG1 X0 Y0\nM5\nM2\n");
    const std::string uv = Cli({"gcode", program, "--axes", "XYUV", "--no-arcs"}).out;
    // With four axes U and V repeat X and Y, so both ends of the wire move alike.
    EXPECT_NE(uv.find("G1 X20 Y0 U20 V0\n"), std::string::npos);
    // With --no-arcs the bogenlinks must not appear as a G3.
    EXPECT_EQ(uv.find("G3"), std::string::npos);
    // Bad option values count as usage errors: an axis set that is not accepted, a feed of 0 and a
    // heat with a fraction.
    EXPECT_EQ(Cli({"gcode", program, "--axes", "XZ"}).rc, 2);
    EXPECT_EQ(Cli({"gcode", program, "--feed", "0"}).rc, 2);
    EXPECT_EQ(Cli({"gcode", program, "--heat", "1.5"}).rc, 2);
    const CliRun far = Cli({"gcode", Write("f.rmp", "gerade 5 5\r\nzumpunkt 200000 0\r\n")});
    EXPECT_EQ(far.rc, 1);
    EXPECT_NE(far.err.find("Zeile 2"), std::string::npos) << far.err;
}
