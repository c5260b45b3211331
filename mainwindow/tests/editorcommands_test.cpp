/*
 * Checks the helpers behind the editor's commands on plain strings, lists and temporary folders,
 * without opening a window. Each test is independent and compares a call with a fixed result. The
 * rules covered are those for replacing text, menu accelerators, recent files, zoom steps,
 * recognising program lines, listing samples and marking a wrong word, and also the lock that
 * keeps a second copy from starting.
 */
#include "mainwindow/editorcommands.h"
#include "mainwindow/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ruma::mainwindow;

TEST(EditorCommands, ReplaceAllCaseRules)
{
    // The fourth argument makes upper and lower case count, the fifth limits the search to whole
    // words.
    EXPECT_EQ(ReplaceAll("VW 10 vw 5 Vw 1", "vw", "vorwärts", false, false), "vorwärts 10 vorwärts 5 vorwärts 1");
    EXPECT_EQ(ReplaceAll("VW 10 vw 5", "vw", "ge", true, false), "VW 10 ge 5");
    int n = 0;
    ReplaceAll("aaaa", "aa", "b", true, false, &n);
    EXPECT_EQ(n, 2);  // occurrences do not overlap
    // An empty search text matches nothing, so the text comes back unchanged.
    EXPECT_EQ(ReplaceAll("abc", "", "x", true, false), "abc");
}

TEST(EditorCommands, ReplaceAllWholeWord)
{
    // Followed by a letter or digit: kept. Followed by a blank or a line
    // break: replaced, even with a letter before it.
    EXPECT_EQ(ReplaceAll("li 90\nlinks 9\nxli 5", "li", "re", false, true), "re 90\nlinks 9\nxre 5");
    EXPECT_EQ(ReplaceAll("zu\nli1 zu", "zu", "zp 0 0", false, true), "zp 0 0\nli1 zp 0 0");  // end of text counts
    EXPECT_EQ(ReplaceAll("we\r\nwe2", "we", "x", false, true), "x\r\nwe2");
}

TEST(EditorCommands, MnemonicsOncePerMenu)
{
    // Letters already marked are reserved first, whatever their place in the list: "&Suchen" holds
    // S, so "Speichern unter" gets p, "Speichern" then e, and "Senden", with S, e and n gone, gets
    // d.
    EXPECT_EQ(WithMnemonics({"Neu", "Öffnen ...", "Speichern unter ...", "Speichern", "&Suchen", "", "Senden"}),
              (QStringList{"&Neu", "&Öffnen ...", "S&peichern unter ...", "Sp&eichern", "&Suchen", "", "Sen&den"}));
    // "&&" is an ampersand, not an accelerator; nothing left: none.
    EXPECT_EQ(WithMnemonics({"A && B", "a", "A"}), (QStringList{"&A && B", "a", "A"}));
}

TEST(EditorCommands, RecentFilesNewestFirstAtMostEight)
{
    QStringList recent;
    // Ten uses, 0 to 9: the two oldest, 0 and 1, drop off the end.
    for (int i = 0; i < 10; ++i)
        recent = RecentFilesAfterUse(recent, QString::number(i));
    EXPECT_EQ(recent, (QStringList{"9", "8", "7", "6", "5", "4", "3", "2"}));
    EXPECT_EQ(RecentFilesAfterUse(recent, "5").mid(0, 3), (QStringList{"5", "9", "8"})) << "no repeats";
}

TEST(EditorCommands, DirectZoom)
{
    // The result is the number of halvings: 0.125 is 1 halved three times.
    EXPECT_EQ(DirectZoomFromFactor(0.125), 3);
    EXPECT_EQ(DirectZoomFromFactor(0.25), 2);
    EXPECT_EQ(DirectZoomFromFactor(1.0), 0);
    EXPECT_EQ(DirectZoomFromFactor(0.5), 1);
}

TEST(EditorCommands, ProcedureLinesBlockDrawing)
{
    EXPECT_FALSE(HasProcedureLines({"vw 10", "* prozedur im Kommentar"}));
    EXPECT_TRUE(HasProcedureLines({"vw 10", "  Prozedur kreis"}));
    EXPECT_TRUE(HasProcedureLines({"GO kreis"}));
    // The byte FC is ü in Latin-1; program lines are held in that encoding.
    EXPECT_TRUE(HasProcedureLines({"ausf\xFChren kreis"}));
}

TEST(EditorCommands, SampleResetLine)
{
    EXPECT_EQ(SampleResetLine(), "zumursprung winkel 0 mx 1 my 1");
    EXPECT_FALSE(IsLongConversion(50));
    EXPECT_TRUE(IsLongConversion(51));
}

TEST(EditorCommands, SampleNamesAreKsrFilesWithoutExtension)
{
    QTemporaryDir dir;
    for (const char* name : {"stern.ksr", "Herz.KSR", "notiz.txt", "rippe.ksr"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A folder with the right extension must still be left out of the names.
    QDir(dir.path()).mkdir("sub.ksr");
    std::vector<QString> names = SampleNames(dir.path());
    EXPECT_EQ(names, (std::vector<QString>{"Herz", "rippe", "stern"}));
    EXPECT_TRUE(SampleNames(dir.filePath("fehlt")).empty());
}

TEST(SingleInstance, SecondCopyIsRefusedUntilTheFirstEnds)
{
    QTemporaryDir dir;
    auto first = AcquireSingleInstance(dir.path());
    ASSERT_TRUE(first);
    EXPECT_FALSE(AcquireSingleInstance(dir.path()));
    // The returned handle holds the lock, so giving it up lets the next call succeed.
    first.reset();
    EXPECT_TRUE(AcquireSingleInstance(dir.path()));
}

TEST(EditorCommands, CheckErrorMarksTheWrongWord)
{
    // errPos and errLen are what the check reports, span is the start and length to mark. Offsets
    // count Latin-1 bytes, so ä is one and "vorwärts" is 8 long.
    struct Case {
        const char* line;
        int errPos, errLen;
        std::pair<int, int> span;
    } cases[] = {
        // The check marked the word.
        {"li 90 blub", 6, 4, {6, 4}},
        // A number expected: the word in its place.
        {"vw zehn", 2, 0, {3, 4}},
        {"vw  zehn", 3, 0, {4, 4}},
        // Nothing follows: the command itself; a comment is no argument.
        {"vorw\xe4rts", 8, 0, {0, 8}},
        {"  vw   ", 4, 0, {2, 2}},
        {"vw * zehn", 2, 0, {0, 2}},
        {"", 0, 0, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckErrorSpan(c.line, c.errPos, c.errLen), c.span) << c.line;
}
