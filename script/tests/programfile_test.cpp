/*
 * Takes programs through real files in a temporary folder and through the functions that rework
 * their lines. Saving adds header lines for language, group, user and picture, and opening strips
 * the language and group lines again, decodes the text and translates it into the current
 * language. German() and Saver() supply the basic options, which single tests then alter. Program
 * lines hold Windows-1252 bytes while file paths are UTF-8, so a picture path changes its encoding
 * on the way into a program and back.
 */
#include "script/programfile.h"

#include <gtest/gtest.h>
#include "tempdir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace ruma::script;
using Lines = std::vector<std::string>;

namespace {

using TempDir = ruma::test::TempDir;

// The folder must hold the vocabulary files for translation, named like ruma-xx.trt. RUMA_DATA_DIR
// has to be defined by the build as a string.
ProgramLoadOptions German()
{
    ProgramLoadOptions o;
    o.currentLanguage = "de";
    o.vocabularyFolder = RUMA_DATA_DIR;
    return o;
}

// These names appear literally in the header lines expected below. With an empty picture no
// picture line is written, and the offset keeps its default.
SaveOptions Saver(const std::string& picture = {})
{
    SaveOptions o;
    o.language = "de";
    o.group = "Konstruktion";
    o.user = "Meier";
    o.picture = picture;
    return o;
}

// The double blank in the arc shows that spacing survives saving. The comment stands second
// because a new picture line goes in front of the first comment, so its place between the commands
// can be checked.
const Lines kProgram = {"zumpunkt 10 10", "* Fl\xFCgel links", "bogen 20 0  15 5", "gerade 5 5"};

TEST(ProgramFileTest, SavedGermanProgramReopensWithExactlyItsLines)
{
    TempDir dir;
    // "Büro" as Linux names it; the program holds its Windows-1252 form.
    const std::string picture = dir.Write("B\xC3\xBCro/bild.bmp", "BM");
    const std::string path = dir.File("B\xC3\xBCro/teil.rmp");

    SaveResult saved = SaveProgram(path, kProgram, Saver(picture));
    ASSERT_TRUE(saved.ok) << saved.reason;
    const std::string pictureLine = "* [BILD=" + dir.File("B\xFCro/bild.bmp") + "]";
    EXPECT_EQ(dir.Read("B\xC3\xBCro/teil.rmp"),
              "* Lang: de\r\n* Gruppe: Konstruktion * Name:   Meier\r\nzumpunkt 10 10\r\n" + pictureLine +
                  "\r\n* Fl\xFCgel links\r\nbogen 20 0  15 5\r\ngerade 5 5\r\n");
    EXPECT_EQ(saved.picturePath, picture);

    OpenResult opened = OpenProgram(path, German());
    ASSERT_TRUE(opened.ok);
    Lines expected = kProgram;
    // Opening removes the language and group lines but leaves the picture line among the program
    // lines, here between the first command and the comment.
    expected.insert(expected.begin() + 1, pictureLine);
    EXPECT_EQ(opened.program.lines, expected);
    // The header is written with three blanks after "Name:". Reading drops one of them, so two
    // remain in the author.
    EXPECT_EQ(opened.program.author, "  Meier");
    EXPECT_EQ(opened.picture, picture);
    EXPECT_EQ(opened.title, "teil.rmp");

    // Saved again from the reopened lines, and again from the lines with
    // their headers still in the editor: one picture line. Found before any
    // comment line, it now goes to the top, and stays there.
    SaveResult again = SaveProgram(path, opened.program.lines, Saver(picture));
    // The lines of the second save still carry its headers, so saving must replace the headers it
    // finds and not add another set.
    SaveResult third = SaveProgram(path, again.lines, Saver(picture));
    ASSERT_TRUE(third.ok);
    int pictureLines = 0;
    for (const std::string& l : third.lines)
        pictureLines += l.find("* [BILD=") != std::string::npos;
    EXPECT_EQ(pictureLines, 1);
    Lines top = kProgram;
    top.insert(top.begin(), pictureLine);
    EXPECT_EQ(OpenProgram(path, German()).program.lines, top);
}

TEST(ProgramFileTest, PictureOffsetLineFollowsThePictureLine)
{
    TempDir dir;
    const std::string picture = dir.Write("bild.bmp", "BM");
    const std::string path = dir.File("teil.rmp");
    SaveOptions o = Saver(picture);
    o.pictureOffsetX = 12;
    o.pictureOffsetY = -7;
    SaveResult saved = SaveProgram(path, {"zp 1 1"}, o);
    ASSERT_TRUE(saved.ok);
    // The single command would get no group line by itself, but with the picture and offset lines
    // the program has more than one line and receives it.
    EXPECT_EQ(saved.lines, (Lines{"* Lang: de", "* Gruppe: Konstruktion * Name:   Meier", "* [BILD=" + picture + "]",
                                  "* [BILDVERSATZ=12;-7]", "zp 1 1"}));
    OpenResult opened = OpenProgram(path, German());
    ASSERT_TRUE(opened.program.pictureOffset);
    EXPECT_EQ(*opened.program.pictureOffset, std::make_pair(12, -7));

    // Saved again with another offset, then with none: one line, then no line.
    o.pictureOffsetX = 3;
    Lines again = SaveProgram(path, opened.program.lines, o).lines;
    EXPECT_EQ(std::count(again.begin(), again.end(), "* [BILDVERSATZ=3;-7]"), 1);
    EXPECT_EQ(std::count_if(again.begin(), again.end(),
                            [](const std::string& l) { return l.find("VERSATZ") != std::string::npos; }),
              1);
    // An offset of 0 in both directions is stored as no line at all, and reopening then gives an
    // empty optional.
    o.pictureOffsetX = o.pictureOffsetY = 0;
    Lines none = SaveProgram(path, again, o).lines;
    EXPECT_EQ(std::count_if(none.begin(), none.end(),
                            [](const std::string& l) { return l.find("VERSATZ") != std::string::npos; }),
              0);
    EXPECT_FALSE(OpenProgram(path, German()).program.pictureOffset);

    // A line that is not two whole numbers is no offset.
    for (const char* bad :
         {"* [BILDVERSATZ=1,5;2]", "* [BILDVERSATZ=1;2", "* [BILDVERSATZ=;]", "* [BILDVERSATZ=9999999;0]"}) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before it is opened below.
        std::ofstream(dir.File("bad.rmp"), std::ios::binary) << bad << "\r\nzp 1 1\r\n";
        // The last of these lines does hold two whole numbers, so the offset also has a range
        // limit, somewhere below 9999999.
        EXPECT_FALSE(OpenProgram(dir.File("bad.rmp"), German()).program.pictureOffset) << bad;
    }
}

TEST(ProgramFileTest, HeaderLinesFollowTheLanguage)
{
    TempDir dir;
    SaveOptions o = Saver(dir.File("namenlos.bmp"));
    o.language = "en";
    std::string picture;
    Lines lines = AddSaveHeaders({"topoint 1 1", "line 2 2"}, dir.File("wing.rmp"), o, &picture);
    // The words Group and PICT replace Gruppe and BILD when the language is English. With no
    // comment in the program the picture line goes directly behind the headers.
    EXPECT_EQ(lines, (Lines{"* Lang: en", "* Group: Konstruktion * Name:   Meier",
                            "* [PICT=" + dir.File("wing.bmp") + "]", "topoint 1 1", "line 2 2"}));
    EXPECT_EQ(picture, dir.File("wing.bmp"));  // the untitled picture takes the program's name
    // One line only: no group line; a program that has one keeps it.
    EXPECT_EQ(AddSaveHeaders({"zp 1 1"}, "x.rmp", Saver()), (Lines{"* Lang: de", "zp 1 1"}));
    // A picture path that Windows-1252 cannot hold gets no (broken) line.
    bool skipped = false;
    EXPECT_EQ(AddSaveHeaders({"zp 1 1"}, dir.File("teil.rmp"), Saver(dir.File("\xE5\x9B\xBE.bmp")), nullptr, &skipped),
              (Lines{"* Lang: de", "zp 1 1"}));
    EXPECT_TRUE(skipped);
    EXPECT_EQ(AddSaveHeaders({"* Gruppe: A * Name:   B", "zp 1 1"}, "x.rmp", Saver()),
              (Lines{"* Lang: de", "* Gruppe: A * Name:   B", "zp 1 1"}));
}

// The header lines hold the login's names: a name that breaks the login's
// rules (a line break above all) would write program lines of its own.
TEST(ProgramFileTest, NamesThatBreakTheLoginRulesAreNotSaved)
{
    TempDir dir;
    const std::string path = dir.File("teil.rmp");
    // A semicolon is refused just like a line break, and the language is tested too, because it is
    // written into a header line as well.
    struct Case {
        const char* user;
        const char* group;
        const char* language;
    } cases[] = {{"a\r\nzu\r\n", "Konstruktion", "de"},
                 {"Meier", "A\nzu", "de"},
                 {"Meier", "A;B", "de"},
                 {"Me;ier", "Konstruktion", "de"},
                 {"Meier", "Konstruktion", "de\r\nzu"}};
    for (const Case& c : cases) {
        SaveOptions o = Saver();
        o.user = c.user;
        o.group = c.group;
        o.language = c.language;
        const SaveResult r = SaveProgram(path, {"zp 1 1", "zp 2 2"}, o);
        EXPECT_FALSE(r.ok) << c.user << c.group;
        EXPECT_EQ(r.message, ruma::TextId::HeaderNamesInvalid);
        // The names are judged before anything is written, so a refused save leaves no file at the
        // path.
        EXPECT_FALSE(fs::exists(path));
        // Nor does the header writer itself write such a line.
        for (const std::string& l : AddSaveHeaders({"zp 1 1", "zp 2 2"}, path, o))
            EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos);
    }
    // A picture file name with a line break gets no picture line.
    bool skipped = false;
    EXPECT_EQ(AddSaveHeaders({"zp 1 1"}, path, Saver(dir.File("a\nzu\n.bmp")), nullptr, &skipped),
              (Lines{"* Lang: de", "zp 1 1"}));
    EXPECT_TRUE(skipped);
    // The same path and lines are saved once the names are valid, so the refusals above come from
    // the names alone.
    EXPECT_TRUE(SaveProgram(path, {"zp 1 1", "zp 2 2"}, Saver()).ok);
}

TEST(ProgramFileTest, LoadsKsrAndOddFiles)
{
    TempDir dir;
    // DOS umlauts of an older program; saved again it is Windows text.
    const std::string ksr = dir.Write("alt.KSR", "* Fl\x81gel \x84\x94\x8E\x99\x9A\xE1\r\nzumpunkt 1,5 2\r\n\r\n \r\n");
    OpenResult r = OpenProgram(ksr, German());
    ASSERT_TRUE(r.ok);
    // The extension .KSR selects the DOS character set: byte E1 becomes the sharp s, DF in
    // Windows-1252. In gross.RMP below the same byte stays as it is. The decimal comma turns into
    // a point and the blank lines at the end are dropped.
    EXPECT_EQ(r.program.lines, (Lines{"* Fl\xFCgel \xE4\xF6\xC4\xD6\xDC\xDF", "zumpunkt 1.5 2"}));
    // The program continues under the extension .rmp, so saving leaves the old file alone and
    // reopening no longer decodes DOS text.
    EXPECT_EQ(r.fileName, dir.File("alt.rmp"));
    ASSERT_TRUE(SaveProgram(r.fileName, r.program.lines, Saver()).ok);
    EXPECT_EQ(OpenProgram(r.fileName, German()).program.lines, r.program.lines);

    // The two binary contents are given with their length, 9 and 6 bytes, because a plain literal
    // would end at its first zero byte. A file of nothing but headers opens well and has no lines.
    struct Case {
        std::string name, bytes;
        Lines lines;
        ruma::TextId message;
    } cases[] = {
        {"leer.rmp", "", {}, ruma::TextId::None},
        {"kopf.rmp", "* Lang: de\r\n* Gruppe: G * Name:   U\r\n", {}, ruma::TextId::None},
        {"utf8.rmp", "* Fl\xC3\xBCgel\r\nzp 1 1\r\n", {"* Fl\xFCgel", "zp 1 1"}, ruma::TextId::None},
        {"cr.rmp", "zp 1 1\rzp 2 2", {"zp 1 1", "zp 2 2"}, ruma::TextId::None},
        {"gross.RMP",
         "* Caf\xE1\r\n",
         {"* Caf\xE1"},
         ruma::TextId::None},  // Windows text also with a capital extension
        {"binaer.rmp", std::string("zp 1 1\0\0\x01", 9), {}, ruma::TextId::ProgramNotText},
        {"utf16.rmp", std::string("\xFF\xFEz\0p\0", 6), {}, ruma::TextId::ProgramNotText},
        // "* Lang: " inside a comment: only the marker goes, the command stays.
        {"mitte.rmp", "zp 1 1 * Lang: de\r\nzp 2 2\r\n", {"zp 1 1 ", "zp 2 2"}, ruma::TextId::None},
    };
    for (const Case& c : cases) {
        OpenResult o = OpenProgram(dir.Write(c.name, c.bytes), German());
        EXPECT_EQ(o.ok, c.message == ruma::TextId::None) << c.name;
        EXPECT_EQ(o.message, c.message) << c.name;
        EXPECT_EQ(o.program.lines, c.lines) << c.name;
    }
    OpenResult missing = OpenProgram(dir.File("fehlt.rmp"), German());
    EXPECT_FALSE(missing.ok);
    // A missing file fails without a message, so a caller has to look at ok and cannot rely on the
    // message alone. A folder in place of a file does get one.
    EXPECT_EQ(missing.message, ruma::TextId::None);
    OpenResult folder = OpenProgram(dir.path.string(), German());
    EXPECT_EQ(folder.message, ruma::TextId::ProgramUnreadable);
}

TEST(ProgramFileTest, TranslatesIntoTheCurrentLanguage)
{
    Lines lines = {"ZumPunkt 10 10   * zumpunkt bleibt im Kommentar", "wh 3 vw 10 we", "prozedur Kreis"};
    TranslateResult t = TranslateProgram(lines, "de", "en", RUMA_DATA_DIR);
    ASSERT_TRUE(t.ok);
    // Long words become long words and short ones short, so wh turns into rp and not into the full
    // word. Blanks, comments and the procedure name keep their form.
    EXPECT_EQ(lines, (Lines{"topoint 10 10   * zumpunkt bleibt im Kommentar", "rp 3 fd 10 rx", "procedure Kreis"}));

    TempDir dir;
    const std::string file = dir.Write("en.rmp", "* Lang: en\r\ntopoint 5 5\r\narc 1 2 3 4\r\n");
    EXPECT_EQ(OpenProgram(file, German()).program.lines, (Lines{"zumpunkt 5 5", "bogen 1 2 3 4"}));
    ProgramLoadOptions english = German();
    english.currentLanguage = "en";
    EXPECT_EQ(OpenProgram(file, english).program.lines, (Lines{"topoint 5 5", "arc 1 2 3 4"}));

    Lines untouched = {"zp 1 1"};
    t = TranslateProgram(untouched, "de", "xx", RUMA_DATA_DIR);
    EXPECT_FALSE(t.ok);
    EXPECT_EQ(t.missingFile, std::string(RUMA_DATA_DIR) + "/ruma-xx.trt");
    // When a vocabulary file is missing, the lines stay as they were and the result names the file
    // that was looked for.
    EXPECT_EQ(untouched, Lines{"zp 1 1"});
    EXPECT_TRUE(TranslateProgram(untouched, "", "de", RUMA_DATA_DIR).ok);  // empty counts as "de"
}

TEST(ProgramFileTest, ShiftsPointCommandsOnly)
{
    Lines lines = {"ZumPunkt 10  20 * Zumpunkt 1 1", "zp 1.5 2 gerade 3 4", "Bogen 1 2 3 4", "vorw\xE4rts 10",
                   "zp x 5"};
    // Adds 1 to x and -0.25 to y. An arc has two points, so 1 2 3 4 becomes 2 1.75 4 3.75. The
    // relative gerade stays even behind a shifted zp, and a command with an unreadable argument is
    // left whole, its valid 5 included.
    ShiftProgram(lines, 1, -0.25);
    EXPECT_EQ(lines, (Lines{"ZumPunkt 11  19.75 * Zumpunkt 1 1", "zp 2.5 1.75 gerade 3 4", "Bogen 2 1.75 4 3.75",
                            "vorw\xE4rts 10", "zp x 5"}));
}

TEST(ProgramFileTest, AppendsAtTheLastPoint)
{
    TempDir dir;
    const std::string group = dir.Folder() + "gruppe/";
    const std::string part = dir.Write("gruppe/teil.rmp", "* Lang: de\r\nzumpunkt 5 5\r\nbogen 15 5  10 10\r\n\r\n");
    const Lines current = {"zumpunkt 0 0", "bogen 40 20  30 30 * Ende"};
    AppendOptions inGroup{group, false};

    AppendResult r = AppendProgram(current, part, inGroup);
    ASSERT_TRUE(r.ok);
    // Joined at the arc's end point (40, 20), not its via point.
    EXPECT_EQ(r.lines, (Lines{"zumpunkt 0 0", "bogen 40 20  30 30 * Ende", "zumpunkt 40 20", "bogen 50 20  45 25"}));

    const std::string outside = dir.Write("anders/teil.rmp", "zumpunkt 1 1\r\n");
    EXPECT_EQ(AppendProgram(current, outside, inGroup).message, ruma::TextId::OutsideGroupFolder);
    // This path begins with the group folder as text but leads out of it, so the ".." must be
    // resolved before comparing. The flag set to true in the next call lifts the restriction.
    EXPECT_EQ(AppendProgram(current, group + "../anders/teil.rmp", inGroup).message, ruma::TextId::OutsideGroupFolder);
    EXPECT_TRUE(AppendProgram(current, outside, AppendOptions{group, true}).ok);

    EXPECT_EQ(CheckAppendable({"gerade 10 10"}).message, ruma::TextId::NoEndPointHead);
    EXPECT_EQ(CheckAppendable({"zumpunkt 10 10", "zumpunkt 0 0"}).message, ruma::TextId::EndsAtOrigin);

    // Without point commands the file is appended as it is.
    const std::string relative = dir.Write("gruppe/rel.rmp", "gerade 1 1\r\n");
    EXPECT_EQ(AppendProgram(current, relative, inGroup).lines.back(), "gerade 1 1");
}

TEST(ProgramFileTest, ImportsLintraExports)
{
    // Fields are separated by tabs, and a point comes from the fourth and fifth: 0 0 10 -5 gives
    // 10 0, the negative y raised to 0. An angle of 1.5707963267948966, which is pi/2, comes out
    // as 90 degrees, with a decimal comma too. A coordinate of 1e300 fits a double but is refused
    // just like 1e999.
    struct Case {
        std::string text;
        Lines lines;
        ruma::TextId message;
    } cases[] = {
        {"32\t0\t0\t10\t-5\r\n", {"zumpunkt 10 0"}, ruma::TextId::None},
        {"85\t0\t0\t5\t0\t0\t1.5707963267948966\n", {"winkel 0", "bogenlinks 90 5"}, ruma::TextId::None},
        {"80\t0\t0\t5\t0\t0\t1,5707963267948966\n", {"winkel 270", "bogenrechts 90 5"}, ruma::TextId::None},
        {"144\t0\t0\t3,5\t2\r\n7\t1\t2\r\nText\r\n", {"zumpunkt 3.5 2"}, ruma::TextId::None},
        {"32\tnan\t0\tNaN\t7\r\n", {"zumpunkt 0 7"}, ruma::TextId::None},  // no number: 0
        {"32\t1\t1\r\n", {"zumpunkt 0 0"}, ruma::TextId::None},            // missing fields: 0
        {"32\t0\t0\t1e300\t1\r\n", {}, ruma::TextId::LintraOutOfRange},
        {"32\t0\t0\t1e999\t1\r\n", {}, ruma::TextId::LintraOutOfRange},
        {"", {}, ruma::TextId::LintraNothing},
        {"1\t2\t3\r\n", {}, ruma::TextId::LintraNothing},
    };
    for (const Case& c : cases) {
        LintraImport r = ImportLintraText(c.text);
        EXPECT_EQ(r.lines, c.lines) << c.text;
        EXPECT_EQ(r.message, c.message) << c.text;
    }
    // badLine counts from 1, unlike the line of a program check, which counts from 0.
    EXPECT_EQ(ImportLintraText("32\t0\t0\t1\t1\r\n32\t0\t0\t1e300\t1\r\n").badLine, 2);
}

TEST(ProgramFileTest, SampleFilesAreDosText)
{
    // DOS box-drawing characters are replaced by similar plain ones, C4 by a minus and B3 by a
    // bar. The comma becomes a point even inside the comment.
    EXPECT_EQ(SampleLines("* \x84\xC4\xB3 1,5\r\nzp 1,5 2"), (Lines{"* \xE4-| 1.5", "zp 1.5 2"}));
    // The language line need not be the first, and its code is lowered. Something that is no
    // language code, such as "/.", falls back to de.
    EXPECT_EQ(ProgramLanguage({"x", "* Lang: EN"}), "en");
    EXPECT_EQ(ProgramLanguage({"* Lang: /."}), "de");
}

TEST(ProgramFileTest, FailedSaveKeepsTheOldFile)
{
    TempDir dir;
    const std::string path = dir.Write("teil.rmp", "zp 1 1\r\n");
    // A folder that bears the name of the target makes the save fail on any system. As something
    // already exists there, the message differs from the one for a new file.
    fs::create_directory(dir.path / "ordner.rmp");
    SaveResult r = SaveProgram(dir.File("ordner.rmp"), kProgram, Saver());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, ruma::TextId::ProgramNotSaved);
    // Without a file before there is no old file to speak of.
    EXPECT_EQ(SaveProgram(dir.File("fehlt/teil.rmp"), kProgram, Saver()).message, ruma::TextId::NewProgramNotSaved);
    EXPECT_EQ(dir.Read("teil.rmp"), "zp 1 1\r\n");
    // No temporary files are left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path))
        ++files;
    // The two entries are teil.rmp and the folder ordner.rmp. The count also shows that the failed
    // save did not create the missing folder fehlt.
    EXPECT_EQ(files, 2);
}

}  // namespace
