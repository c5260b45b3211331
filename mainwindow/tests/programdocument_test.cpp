/*
 * Exercises the rules for a program's name, modified flag, author and recent files without opening
 * a window. The tests pass the editor's lines in and get back new lines, a success flag and a
 * message to show. The fixture owns the settings and the recent list; the document reads and
 * stores that list through two callbacks. Programs lie in a temporary folder, with ksr as the root
 * and gruppe1 as the folder of the group logged in. Refused saves, opens and imports are also
 * checked for leaving the document's name alone.
 */
#include "mainwindow/programdocument.h"

#include "common/translations.h"
#include "machine/settings.h"
#include "script/programfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ruma;
using mainwindow::DocumentMessage;
using mainwindow::ProgramDocument;
using Lines = std::vector<std::string>;

namespace {

class Document : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(common::OpenTranslations(RUMA_DATA_DIR "/rumacad-fl.abs")); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The document has already been constructed when SetUp runs, so it must look at the
        // settings when it needs them and not at its own start. Tests that switch PathSelection
        // halfway rely on the same.
        settings.KsrPath = dir.filePath("ksr").toStdString();
        // With false, the open dialog and the recent list are confined to the group's folder.
        settings.PathSelection = false;
        doc.SetLogin("anna", "gruppe1");
    }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        // QFile::open creates no folders, so those in a name like "ksr/gruppe1/teil.rmp" are made
        // first.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    machine::TSettings settings;
    QStringList recent;
    // Declared last, so that the settings and the list its callbacks use exist before it and are
    // destroyed after it.
    ProgramDocument doc{settings,
                        QString(RUMA_DATA_DIR "/"),
                        {[this] { return recent; }, [this](const QStringList& files) { recent = files; }}};
};

TEST_F(Document, StartsUntitledAndShowsItsNameInTheTitles)
{
    EXPECT_TRUE(doc.IsUntitled());
    EXPECT_EQ(doc.FileName(), "namenlos.rmp");
    // The [*] is Qt's placeholder in a window title; it shows as an asterisk while the window is
    // modified and as nothing otherwise.
    EXPECT_EQ(doc.WindowTitle("RumaCAD"), QString::fromUtf8("namenlos.rmp[*] \u2013 RumaCAD"));
    EXPECT_EQ(doc.Author(), "anna");
    EXPECT_FALSE(doc.Modified());

    ASSERT_TRUE(doc.SaveAs(dir.filePath("Stern"), {"vw 10"}, {}).ok);
    EXPECT_FALSE(doc.IsUntitled());
    // Title keeps the case the user typed, while StatusName and SaveAsPreset give the name in
    // lower case.
    EXPECT_EQ(doc.Title(), "Stern.rmp");
    EXPECT_EQ(doc.StatusName(), "stern.rmp") << "the status bar and the save dialog's preset";
    EXPECT_EQ(doc.SaveAsPreset(), "stern.rmp");
}

// Which name a save gets, whether it is listed and whether the command list
// follows it.
TEST_F(Document, SaveAsAddsTheExtensionAndRecordsTheFile)
{
    struct Case {
        const char* chosen;
        const char* saved;
        bool commandList;
    };
    // An extension is added just where none was typed. The dot in the folder v1.0 must not pass
    // for one, so "v1.0/teil" still becomes "v1.0/teil.rmp". Saving a .vrt file tells the caller
    // to load the command list again.
    for (const Case& c : {Case{"teil", "teil.rmp", false}, Case{"teil.ksr", "teil.ksr", false},
                          Case{"v1.0/teil", "v1.0/teil.rmp", false}, Case{"liste.vrt", "liste.vrt", true}}) {
        QDir().mkpath(dir.filePath("v1.0"));
        // Set before each save, so that the cleared flag below is the work of SaveAs.
        doc.SetModified(true);
        const ProgramDocument::Saved s = doc.SaveAs(dir.filePath(c.chosen), {"vw 10"}, {});
        ASSERT_TRUE(s.ok) << c.chosen << " " << s.message.text.toStdString();
        EXPECT_EQ(doc.FileName(), dir.filePath(c.saved)) << c.chosen;
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(c.saved))) << c.chosen;
        EXPECT_EQ(recent.value(0), dir.filePath(c.saved)) << c.chosen;
        EXPECT_EQ(s.reloadCommandList, c.commandList) << c.chosen;
        EXPECT_FALSE(doc.Modified()) << c.chosen;
        // The header lines go into the editor as they were written.
        EXPECT_EQ(s.lines.at(0), "* Lang: de") << c.chosen;
        // The header goes in front, so the program's own line is still the last one.
        EXPECT_EQ(s.lines.back(), "vw 10") << c.chosen;
    }
    EXPECT_EQ(recent.size(), 4);
}

TEST_F(Document, AFailedSaveKeepsNameModifiedFlagAndList)
{
    ASSERT_TRUE(doc.SaveAs(dir.filePath("eins.rmp"), {"vw 10"}, {}).ok);
    doc.SetModified(true);
    // The folder "fehlt" does not exist, so the file cannot be created.
    const ProgramDocument::Saved s = doc.SaveAs(dir.filePath("fehlt/zwei.rmp"), {"vw 10"}, {});
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.message.kind, DocumentMessage::Error);
    EXPECT_TRUE(s.message.text.contains(dir.filePath("fehlt/zwei.rmp"))) << s.message.text.toStdString();
    EXPECT_EQ(doc.FileName(), dir.filePath("eins.rmp"));
    EXPECT_TRUE(doc.Modified());
    EXPECT_EQ(recent, QStringList{dir.filePath("eins.rmp")});
}

TEST_F(Document, AnOlderKsrProgramIsListedAsOpenedButNamedRmp)
{
    settings.PathSelection = true;
    // The byte 84 is ä in code page 850, and E4 is ä in Windows-1252. The escape ends at the r,
    // which is no hex digit.
    const QString ksr = Write("stern.ksr", "vorw\x84rts 10\r\n* Name: otto\r\n");
    doc.SetModified(true);
    const ProgramDocument::Opened o = doc.Open(ksr);
    ASSERT_TRUE(o.ok);
    EXPECT_FALSE(o.message);
    EXPECT_EQ(o.lines.at(0), "vorw\xe4rts 10") << "code page 850 read as Windows-1252";
    // The document takes the .rmp name though no such file exists yet, while the recent list keeps
    // the .ksr path that was really opened.
    EXPECT_EQ(doc.FileName(), dir.filePath("stern.rmp"));
    EXPECT_EQ(recent.value(0), ksr);
    EXPECT_FALSE(doc.Modified());
    EXPECT_FALSE(doc.IsUntitled());

    // A program without a name line was written by whoever is logged in.
    const QString rmp = Write("teil.rmp", "vw 10\r\n");
    ASSERT_TRUE(doc.Open(rmp).ok);
    // The program opened before names otto, so this also shows that an author is not carried over
    // to the next file.
    EXPECT_EQ(doc.Author(), "anna");
    EXPECT_EQ(recent, (QStringList{rmp, ksr}));
}

TEST_F(Document, AFileThatCannotBeOpenedChangesNothing)
{
    ASSERT_TRUE(doc.SaveAs(dir.filePath("eins.rmp"), {"vw 10"}, {}).ok);
    doc.SetModified(true);
    const QString missing = dir.filePath("fehlt.rmp");
    const ProgramDocument::Opened o = doc.Open(missing);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(doc.FileName(), dir.filePath("eins.rmp"));
    EXPECT_TRUE(doc.Modified());
    EXPECT_EQ(recent, QStringList{dir.filePath("eins.rmp")});

    // The length is given because the text holds zero bytes, at which a QByteArray made from the
    // pointer alone would end: 5 characters and 3 zeros make 8.
    const QString binary = Write("bild.rmp", QByteArray("vw 10\0\0\0", 8));
    const ProgramDocument::Opened refused = doc.Open(binary);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message.kind, DocumentMessage::Error);
    EXPECT_TRUE(refused.message.text.contains(binary)) << refused.message.text.toStdString();
}

TEST_F(Document, RecentFilesThatWentOrLieOutsideTheGroupFolder)
{
    const QString inGroup = Write("ksr/gruppe1/teil.rmp", "vw 10\r\n");
    const QString outside = Write("fremd/teil.rmp", "vw 10\r\n");
    const QString gone = dir.filePath("ksr/gruppe1/weg.rmp");
    // Set directly in the fixture's list, which the document sees through its callback. The
    // vanished file is never written.
    recent = {gone, outside, inGroup};

    // A message counts as false when there is nothing to tell, which here means the file may be
    // opened.
    EXPECT_FALSE(doc.CheckRecent(inGroup));
    const DocumentMessage refused = doc.CheckRecent(outside);
    EXPECT_EQ(refused.kind, DocumentMessage::Error);
    EXPECT_EQ(refused.text, common::Text(ruma::TextId::OutsideGroupFolder));
    settings.PathSelection = true;
    EXPECT_FALSE(doc.CheckRecent(outside)) << "the workstation allows any folder";
    // A refused folder leaves the list as it is; an entry is dropped when its file has gone.
    EXPECT_EQ(recent.size(), 3);

    const DocumentMessage dropped = doc.CheckRecent(gone);
    EXPECT_EQ(dropped.kind, DocumentMessage::Warning);
    EXPECT_EQ(dropped.text, common::Text(ruma::TextId::RecentFileGone).arg(gone));
    EXPECT_EQ(recent, (QStringList{outside, inGroup}));
}

TEST_F(Document, OpenDialogRuleAndTheGroupFolder)
{
    // With false the path is just worked out, with true the folder is also created.
    const QString folder = doc.GroupFolder(false);
    EXPECT_EQ(folder, dir.filePath("ksr/gruppe1/"));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(doc.GroupFolder(true), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(doc.MayOpenFrom(folder + "teil.rmp", folder));
    EXPECT_FALSE(doc.MayOpenFrom(dir.filePath("teil.rmp"), folder));
    EXPECT_FALSE(doc.MayOpenFrom(dir.filePath("ksr/gruppe10/teil.rmp"), folder)) << "a folder name's prefix";
    settings.PathSelection = true;
    EXPECT_TRUE(doc.MayOpenFrom(dir.filePath("teil.rmp"), folder));
}

TEST_F(Document, AnImportIsAProgramOfItsOwn)
{
    ASSERT_TRUE(doc.SaveAs(dir.filePath("stern.rmp"), {"vw 10"}, {}).ok);
    const ProgramDocument::Imported i = doc.Import(Write("kontur.txt", "32\t0\t0\t10\t-5\r\n"));
    ASSERT_TRUE(i.ok);
    EXPECT_EQ(i.lines, Lines{"zumpunkt 10 0"});
    EXPECT_TRUE(doc.IsUntitled()) << "a later save must not overwrite stern.rmp";

    // The import above made the document untitled, so it gets its name back before the refused
    // import is tried.
    ASSERT_TRUE(doc.SaveAs(dir.filePath("stern.rmp"), {"vw 10"}, {}).ok);
    const ProgramDocument::Imported bad = doc.Import(Write("leer.txt", "kein Lintra\r\n"));
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.message.kind, DocumentMessage::Error);
    EXPECT_FALSE(bad.message.text.isEmpty());
    EXPECT_EQ(doc.FileName(), dir.filePath("stern.rmp")) << "a refused import leaves the program as it was";
}

TEST_F(Document, AppendNeedsAnEndPointAndKeepsTheName)
{
    // Appending continues from an end point: "vw 10" alone has none, "zp 10 10" has one. A missing
    // one is a warning, not an error.
    const ProgramDocument::Appended refused = doc.CheckAppend({"vw 10"});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message.kind, DocumentMessage::Warning);
    EXPECT_TRUE(refused.message.text.startsWith(common::Text(ruma::TextId::NoEndPointHead)));
    EXPECT_TRUE(doc.CheckAppend({"zp 10 10"}).ok);

    const QString folder = doc.GroupFolder(true);
    ASSERT_TRUE(doc.SaveAs(dir.filePath("ksr/gruppe1/basis.rmp"), {"zp 10 10"}, {}).ok);
    const QString part = Write("ksr/gruppe1/teil.rmp", "zp 5 5\r\n");
    const ProgramDocument::Appended a = doc.Append({"zp 10 10"}, part, folder);
    ASSERT_TRUE(a.ok) << a.message.text.toStdString();
    // How the part's lines are fitted on is left open here; the program's own line must stay first
    // and something must follow it.
    EXPECT_GT(a.lines.size(), size_t(1));
    EXPECT_EQ(a.lines.front(), "zp 10 10");
    EXPECT_EQ(doc.FileName(), dir.filePath("ksr/gruppe1/basis.rmp"));

    const ProgramDocument::Appended outside = doc.Append({"zp 10 10"}, Write("fremd/teil.rmp", "zp 5 5\r\n"), folder);
    EXPECT_FALSE(outside.ok);
    EXPECT_EQ(outside.message.kind, DocumentMessage::Error);
    EXPECT_EQ(outside.message.text.left(20), common::Text(ruma::TextId::OutsideGroupFolder).left(20));
}

}  // namespace
