/*
 * Exercises the choice and seeding of the program folder, the translation of Windows paths and the
 * whole-file read and write helpers, mostly on real files in a temporary folder. The program
 * folder tests lay out a small installation, fill ProgramFolderInputs and compare the answer of
 * ChooseProgramFolder with what it left on disk. Steps within a test build on each other: later
 * calls reuse the same inputs and the folders that earlier calls made, so their order matters.
 */
#include "common/fileio.h"
#include "common/paths.h"
#include "common/programfolder.h"

#include <gtest/gtest.h>
#include "tempdir.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace ruma::common;

namespace {

using TempDir = ruma::test::TempDir;

// Earlier inputs stay set while stronger ones are added, so the expectations show precedence:
// envHome wins over a portable folder beside the program, and homeOption wins over envHome.
TEST(ProgramFolderTest, ChoosesInOrder)
{
    TempDir t;
    t.Write("portable/rumausb-en.ini", "");
    t.Write("build/share/rumacad/rumacad-fl.abs", "x");
    // The program lies two levels below the folder holding CMakeCache.txt, and its data is
    // expected in share/rumacad beside that file.
    t.Write("build/CMakeCache.txt", "");
    fs::create_directories(t.path / "build/apps/cli");
    ProgramFolderInputs in;
    in.exeFolder = t.S("build/apps/cli");
    in.userHome = t.S("home");

    EXPECT_EQ(ChooseProgramFolder(in).folder, t.S("build/share/rumacad") + "/");
    in.exeFolder = t.S("portable");
    EXPECT_EQ(ChooseProgramFolder(in).folder, t.S("portable") + "/");
    // Nothing creates /env/home or /option here; the choice names them all the same.
    in.envHome = "/env/home";
    EXPECT_EQ(ChooseProgramFolder(in).folder, "/env/home/");
    in.homeOption = "/option";
    EXPECT_EQ(ChooseProgramFolder(in).folder, "/option/");
}

// An installed program gets a folder of the user's own, seeded once from the
// installed data; what the user changed there stays.
TEST(ProgramFolderTest, SeedsTheUserFolderFromTheInstalledData)
{
    TempDir t;
    t.Write("usr/share/rumacad/rumacad-fl.abs", "texts v1");
    t.Write("usr/share/rumacad/rumausb-en.ini", "Breite=300\r\n");
    t.Write("usr/share/rumacad/gruppen.lst", "Konstruktion\r\n");
    t.Write("usr/share/rumacad/samples/stern.ksr", "zp 1 1\r\n");
    fs::create_directories(t.path / "usr/bin");
    ProgramFolderInputs in;
    // The installed data is found from here as ../share/rumacad.
    in.exeFolder = t.S("usr/bin");
    in.userHome = t.S("home");

    ProgramFolderChoice c = ChooseProgramFolder(in);
    // With xdgDataHome unset, the user's folder falls back to .local/share below userHome.
    EXPECT_EQ(c.folder, t.S("home/.local/share/rumacad/"));
    EXPECT_TRUE(c.warning.empty());
    EXPECT_EQ(t.Read("home/.local/share/rumacad/samples/stern.ksr"), "zp 1 1\r\n");
    EXPECT_EQ(t.Read("home/.local/share/rumacad/gruppen.lst"), "Konstruktion\r\n");

    // The user edits the settings and deletes the group list; a new program
    // version brings new texts and a new sample.
    t.Write("home/.local/share/rumacad/rumausb-en.ini", "Breite=400\r\n");
    fs::remove(t.path / "home/.local/share/rumacad/gruppen.lst");
    t.Write("usr/share/rumacad/rumacad-fl.abs", "texts v2 longer");
    t.Write("usr/share/rumacad/samples/neu.ksr", "zp 2 2\r\n");
    t.Write("usr/share/rumacad/config.lst", "Name;Tempo\r\n");
    // This spells out the same folder that the first call derived from userHome, so the second
    // call meets the folder already seeded.
    in.xdgDataHome = t.S("home/.local/share");
    ChooseProgramFolder(in);
    EXPECT_EQ(t.Read("home/.local/share/rumacad/rumausb-en.ini"), "Breite=400\r\n");
    // The installed data still holds gruppen.lst, so a file missing from the user folder is not
    // reason enough to copy it again. config.lst below is missing there too, yet it is delivered.
    EXPECT_FALSE(fs::exists(t.path / "home/.local/share/rumacad/gruppen.lst"));
    EXPECT_EQ(t.Read("home/.local/share/rumacad/rumacad-fl.abs"), "texts v2 longer");
    EXPECT_TRUE(fs::exists(t.path / "home/.local/share/rumacad/samples/neu.ksr"));
    EXPECT_EQ(t.Read("home/.local/share/rumacad/config.lst"), "Name;Tempo\r\n")
        << "the configuration program's defaults are program data";

    // A home that cannot take the folder: the installed data is used as it is.
    t.Write("blocked", "a file, no folder");
    // A regular file cannot hold a subfolder, so creating the user folder fails. userHome is still
    // set, but the choice does not go back to it.
    in.xdgDataHome = t.S("blocked");
    c = ChooseProgramFolder(in);
    // The fallback is expected in resolved form, with links and dot parts of the temporary path
    // taken out.
    EXPECT_EQ(c.folder, fs::weakly_canonical(t.path / "usr/share/rumacad").string() + "/");
    EXPECT_FALSE(c.warning.empty());
}

// Both drive letters lead to the stick's folder, relative paths go below the given base, and
// whatever stands before a placeholder is dropped. A bare [usb] gains the folder tabulo, while a
// bare drive does not.
TEST(PathsTest, WindowsPathsBecomeLocalPaths)
{
    const PlaceholderFolders f{"/home/u/Dokumente", "/home/Public", "/media/stick"};
    struct Case {
        const char* text;
        // True asks for a closing slash, as for a folder; false leaves a file name as it is. An
        // empty text stays empty even with true and does not become the base folder.
        bool folder;
        const char* local;
    } cases[] = {
        {"D:\\Ruma\\Daten", true, "/media/stick/Ruma/Daten/"},
        {"c:\\", true, "/media/stick/"},
        {"[USB]\\Ruma\\", true, "/media/stick/Ruma/"},
        {"[usb]", true, "/media/stick/tabulo/"},
        {"C:\\Dokumente\\[userfolder]\\Ruma", true, "/home/u/Dokumente/Ruma/"},
        {"[shared]Ruma", true, "/home/Public/Ruma/"},
        {"Daten\\Gruppe", true, "/prog/Daten/Gruppe/"},
        {"\\\\server\\share", true, "/server/share/"},
        {"/srv//ruma", true, "/srv/ruma/"},
        {"D:\\Bilder\\Teil.bmp", false, "/media/stick/Bilder/Teil.bmp"},
        {"Teil.bmp", false, "/prog/Teil.bmp"},
        {"", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowsPathToLocal(c.text, f, "/prog/", c.folder), c.local) << c.text;
}

TEST(FileIoTest, AtomicWriteReplacesInOneStep)
{
    TempDir t;
    t.Write("a.txt", "old");
    ::chmod(t.S("a.txt").c_str(), 0640);
    // Writing through the link must reach a.txt; a plain rename onto link.txt would replace the
    // link and leave the old text in the target.
    fs::create_symlink(t.S("a.txt"), t.path / "link.txt");
    std::string reason;
    ASSERT_TRUE(WriteFileAtomically(t.S("link.txt"), "new", &reason)) << reason;
    EXPECT_EQ(t.Read("a.txt"), "new");
    EXPECT_TRUE(fs::is_symlink(t.path / "link.txt"));  // the link still points at the file
    struct stat st {};
    ::stat(t.S("a.txt").c_str(), &st);
    // The replaced file keeps the mode set above and does not take on that of a newly created
    // file.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // The parent folder does not exist and is not created for the caller; the write fails with a
    // reason.
    EXPECT_FALSE(WriteFileAtomically(t.S("missing/b.txt"), "x", &reason));
    EXPECT_FALSE(reason.empty());
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(t.path))
        ++entries;
    // The two are a.txt and link.txt.
    EXPECT_EQ(entries, 2);  // no temporary file left

    ::mkfifo(t.S("pipe").c_str(), 0600);
    EXPECT_EQ(ReadWholeFile(t.S("pipe"), 9).status, ReadStatus::NotAFile);  // returns, does not wait
    fs::remove(t.path / "pipe");
    if (::geteuid() != 0) {  // root may write anything
        ::chmod(t.S("a.txt").c_str(), 0440);
        // A rename needs write permission only on the folder and would succeed here, so the
        // refusal has to come from the mode of the file itself.
        EXPECT_FALSE(WriteFileAtomically(t.S("a.txt"), "newer", &reason));
        EXPECT_EQ(t.Read("a.txt"), "new");
        ::chmod(t.S("a.txt").c_str(), 0640);
    }

    // The limit is inclusive: three bytes pass with a limit of 3 and are too large for 2.
    EXPECT_EQ(ReadWholeFile(t.S("a.txt"), 3).bytes, "new");
    EXPECT_EQ(ReadWholeFile(t.S("a.txt"), 2).status, ReadStatus::TooLarge);
    EXPECT_EQ(ReadWholeFile(t.S("none"), 9).status, ReadStatus::Missing);
    EXPECT_EQ(ReadWholeFile(t.S(), 9).status, ReadStatus::NotAFile);
}

}  // namespace

// A folder named by --home or $RUMACAD_HOME that is empty or missing is set up
// as a first start sets up the user folder; one that holds the texts is taken
// as it stands; without data to seed from, a German sentence names the path.
TEST(ProgramFolderTest, SeedsAnEmptyOrMissingChosenFolder)
{
    TempDir t;
    t.Write("usr/share/rumacad/rumacad-fl.abs", "texts");
    t.Write("usr/share/rumacad/samples/stern.ksr", "zp 1 1\r\n");
    fs::create_directories(t.path / "usr/bin");
    fs::create_directories(t.path / "empty");
    // This folder holds the texts but no samples, so a later seeding would show by a samples
    // folder appearing in it.
    t.Write("own/rumacad-fl.abs", "own texts");
    ProgramFolderInputs in;
    in.exeFolder = t.S("usr/bin");
    in.userHome = t.S("home");

    // The second name lacks its parent as well, so the folders in between have to be created too.
    for (const char* chosen : {"empty", "missing/deeper"}) {
        in.homeOption = t.S(chosen);
        const ProgramFolderChoice c = ChooseProgramFolder(in);
        EXPECT_EQ(c.folder, t.S(chosen) + "/");
        EXPECT_TRUE(c.warning.empty()) << c.warning;
        EXPECT_EQ(t.Read(std::string(chosen) + "/rumacad-fl.abs"), "texts") << chosen;
        EXPECT_EQ(t.Read(std::string(chosen) + "/samples/stern.ksr"), "zp 1 1\r\n") << chosen;
    }
    // The option would win over envHome, so it has to be empty before the next case.
    in.homeOption.clear();
    in.envHome = t.S("own");
    EXPECT_EQ(ChooseProgramFolder(in).folder, t.S("own") + "/");
    EXPECT_FALSE(fs::exists(t.path / "own/samples")) << "a prepared folder is the user's";

    // No installed data lies near this program folder, so the chosen folder cannot be filled. It
    // is still returned, together with the warning.
    in.exeFolder = t.S("nowhere/bin");
    in.envHome = t.S("bare");
    const ProgramFolderChoice c = ChooseProgramFolder(in);
    EXPECT_EQ(c.folder, t.S("bare") + "/");
    EXPECT_NE(c.warning.find("Der Programmordner " + t.S("bare") + "/"), std::string::npos) << c.warning;
    EXPECT_NE(c.warning.find("rumacad-fl.abs"), std::string::npos) << c.warning;
}
