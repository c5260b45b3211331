/*
 * Checks the message texts and file name rules used when programs are opened, appended and saved.
 * The expected texts are put together from the same translation table and script limits that the
 * program uses, so changing a wording or a limit does not break the tests. No program file is read
 * or written; the paths are only examples.
 */
#include "mainwindow/filecommands.h"

#include "common/translations.h"
#include "script/parser.h"
#include "script/programfile.h"

#include <gtest/gtest.h>

using namespace ruma::mainwindow;
using ruma::common::Text;

namespace {

class FileCommands : public ::testing::Test {
protected:
    // Runs once before the first test of the fixture, since Text() needs the opened table.
    static void SetUpTestSuite() { ASSERT_TRUE(ruma::common::OpenTranslations(RUMA_DATA_DIR "/rumacad-fl.abs")); }
};

TEST_F(FileCommands, RefusedFileNamesFileAndLimitOrReason)
{
    const QString tooLarge = ProgramFileMessage(ruma::TextId::ProgramTooLarge, "/p/a.rmp", "ignored");
    EXPECT_TRUE(tooLarge.contains("/p/a.rmp")) << tooLarge.toStdString();
    // The limit is shown in whole mebibytes: shifting right by 20 divides the bytes by 1048576.
    EXPECT_TRUE(tooLarge.contains(QString::number(ruma::script::kMaxProgramBytes >> 20))) << tooLarge.toStdString();
    // The reason matters only for an unreadable file; for a limit it is dropped.
    EXPECT_FALSE(tooLarge.contains("ignored"));

    const QString tooLong = ProgramFileMessage(ruma::TextId::ProgramTooManyLines, "/p/a.rmp", {});
    EXPECT_TRUE(tooLong.contains(QString::number(ruma::script::kMaxProgramLines))) << tooLong.toStdString();

    const QString unreadable = ProgramFileMessage(ruma::TextId::ProgramUnreadable, "/p/a.rmp", "No such file");
    EXPECT_TRUE(unreadable.contains("/p/a.rmp") && unreadable.contains("No such file")) << unreadable.toStdString();
    // Neither the path nor the reason contains a percent sign, so one left over can only be an
    // unfilled placeholder.
    EXPECT_FALSE(unreadable.contains("%")) << "every placeholder filled";
}

TEST_F(FileCommands, AppendRefusalNamesTheMissingEndPointCommand)
{
    const QString text = AppendRefusalMessage(ruma::TextId::NoEndPointHead);
    // Only head and tail are compared, which leaves the command named between them open.
    EXPECT_TRUE(text.startsWith(Text(ruma::TextId::NoEndPointHead)));
    EXPECT_TRUE(text.endsWith(Text(ruma::TextId::NoEndPointTail)));
    EXPECT_TRUE(AppendRefusalMessage(ruma::TextId::None).isEmpty());
}

TEST_F(FileCommands, NamesOnSaving)
{
    // The folder, the extension and upper or lower case play no part in the comparison.
    EXPECT_TRUE(IsUntitled("/home/u/ruma/Konstruktion/UNBENANNT.rmp", "unbenannt"));
    EXPECT_FALSE(IsUntitled("/home/u/ruma/Konstruktion/stern.rmp", "unbenannt"));
    EXPECT_FALSE(IsUntitled("/home/u/stern.rmp", "")) << "no untitled name makes no file untitled";

    EXPECT_EQ(WithProgramExtension("/p/stern"), "/p/stern.rmp");
    // An extension already there is kept, even if it is not ".rmp".
    EXPECT_EQ(WithProgramExtension("/p/stern.ksr"), "/p/stern.ksr");
    EXPECT_EQ(WithProgramExtension("/p/v1.0/stern"), "/p/v1.0/stern.rmp") << "a dot in a folder is no extension";

    EXPECT_TRUE(IsCommandListFile("/p/liste.vrt"));
    EXPECT_FALSE(IsCommandListFile("/p/stern.rmp"));
}

}  // namespace
