/*
 * Tests, against real files in a temporary folder, how jobs are stored in a group's production
 * list, how finished jobs are marked there and in their program files, and how the list is read
 * back as a table. StoreJobs makes the group's folder, writes the program file and puts an entry
 * on top of the group's list, numbered one above the entry before it. MarkJobProduced finds an
 * entry by its number and changes status, count, stamp and operator, and LoadListTable turns the
 * lines into rows for display. A fixed time stamp lets the tests compare whole lines.
 */
#include "production/productionlist.h"

#include "common/fields.h"
#include "common/fileio.h"
#include "tempdir.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace ruma::production {
namespace {

namespace fs = std::filesystem;

const StampTexts kStamp{"16.12.2026", "13:45:10"};

// GoogleTest makes a new fixture object for each TEST_F, so each test starts with an empty folder
// and its job numbers start at 1.
class ProductionListTest : public ::testing::Test {
protected:
    std::string Read(const fs::path& p) { return common::ReadWholeFile(p.string(), 1 << 20).bytes; }
    void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    std::vector<StoredJob> Store(std::vector<JobToStore> jobs)
    {
        return StoreJobs(dir.string(), "produktionsliste.lst", jobs, kStamp);
    }
    ruma::test::TempDir tmp{"ruma-list"};
    // Initialised from tmp, so it has to stay declared after it: members are set up in the order
    // of their declaration.
    const fs::path dir = tmp.path;
};

TEST_F(ProductionListTest, FirstJobCreatesFolderListAndEntryOneSecondGoesOnTop)
{
    // Blank lines at the end of the program are dropped down to one line end, while the blank line
    // between the two commands stays.
    auto r = Store({{"meier", "Konstruktion", "meier-Kontur.rmp", "gerade 10\r\n\r\nlinks 90\r\n\r\n\r\n"}});
    ASSERT_EQ(r[0].refusal, JobRefusal::None) << r[0].reason;
    EXPECT_EQ(r[0].nr, 1);
    const fs::path group = dir / "Konstruktion";
    EXPECT_EQ(Read(group / "meier-Kontur.rmp"), "gerade 10\r\n\r\nlinks 90\r\n");
    const std::string file1 = (group / "meier-Kontur.rmp").string();
    // The path in the entry is the full one. A new job is "neu" with count 0, and the two empty
    // fields at the end wait for the date and time of cutting.
    EXPECT_EQ(Read(group / "produktionsliste.lst"),
              std::string(kListHeader) + "\r\n1;16.12.2026;13:45:10;meier;Konstruktion;" + file1 + ";neu;0;;\r\n");

    r = Store({{"schulz", "Konstruktion", "schulz-b.rmp", "x\r\n"}});
    EXPECT_EQ(r[0].nr, 2);
    const auto lines = ListLines(Read(group / "produktionsliste.lst"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(0, 2), "2;");
    EXPECT_EQ(lines[2].substr(0, 2), "1;");
    // No temporary file is left beside the list.
    for (const auto& e : fs::directory_iterator(group))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

TEST_F(ProductionListTest, TemporaryFilesOfAKilledServerAreRemoved)
{
    fs::create_directories(dir / "K");
    // A temporary name here is a dot, the real file name, another dot and six characters.
    // ".versteckt" lacks the last part, so the next store into the folder must leave it alone.
    Write(dir / "K" / ".produktionsliste.lst.a1B2c3", "Nr;Da");
    Write(dir / "K" / ".u-a.x9Y8z7", "hal");
    Write(dir / "K" / ".versteckt", "stays: no temporary name");
    Store({{"u", "K", "u-b", "x"}});
    EXPECT_FALSE(fs::exists(dir / "K" / ".produktionsliste.lst.a1B2c3"));
    EXPECT_FALSE(fs::exists(dir / "K" / ".u-a.x9Y8z7"));
    EXPECT_TRUE(fs::exists(dir / "K" / ".versteckt"));
}

TEST_F(ProductionListTest, JobsArrivingTogetherGetConsecutiveNumbersNewestOnTop)
{
    // G1 takes jobs a, c and d and numbers them 1, 2 and 3; G2 counts for itself. The results keep
    // the order of the jobs passed in, across the groups.
    auto r =
        Store({{"a", "G1", "a-1", "1"}, {"b", "G2", "b-1", "2"}, {"c", "G1", "c-1", "3"}, {"d", "G1", "a-1", "4"}});
    EXPECT_EQ(r[0].nr, 1);
    EXPECT_EQ(r[1].nr, 1);  // a group of its own
    EXPECT_EQ(r[2].nr, 2);
    EXPECT_EQ(r[3].nr, 3);
    const auto lines = ListLines(Read(dir / "G1" / "produktionsliste.lst"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(common::FieldAt(lines[1], 4), "d");
    EXPECT_EQ(common::FieldAt(lines[3], 4), "a");
    // A job name of an earlier job in the same batch gets a free name.
    EXPECT_EQ(common::FieldAt(lines[3], 6), (dir / "G1" / "a-1").string());
    EXPECT_EQ(common::FieldAt(lines[1], 6), (dir / "G1" / "a-1 (2)").string());
    EXPECT_EQ(Read(dir / "G1" / "a-1"), "1\r\n");
    EXPECT_EQ(Read(dir / "G1" / "a-1 (2)"), "4\r\n");
}

// Every acknowledged job keeps its program: a name in use gets a free one,
// and the list or a temporary file's name is no job name at all.
TEST_F(ProductionListTest, NoJobOverwritesAnotherOrTheList)
{
    ASSERT_EQ(Store({{"a", "G", "a-Teil.rmp", "erstes"}})[0].refusal, JobRefusal::None);
    auto r = Store({{"b", "G", "a-Teil.rmp", "zweites"}, {"c", "G", "a-Teil.rmp", "drittes"}});
    ASSERT_EQ(r[0].refusal, JobRefusal::None);
    // The number goes before the extension, and the second job of the batch has to see the name
    // the first has just taken: (2), then (3).
    EXPECT_EQ(r[0].file, (dir / "G" / "a-Teil (2).rmp").string());
    EXPECT_EQ(r[1].file, (dir / "G" / "a-Teil (3).rmp").string());
    EXPECT_EQ(Read(dir / "G" / "a-Teil.rmp"), "erstes\r\n");
    EXPECT_EQ(Read(dir / "G" / "a-Teil (2).rmp"), "zweites\r\n");
    EXPECT_EQ(Read(dir / "G" / "a-Teil (3).rmp"), "drittes\r\n");
    auto lines = ListLines(Read(dir / "G" / "produktionsliste.lst"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(common::FieldAt(lines[1], 6), r[1].file);
    EXPECT_EQ(common::FieldAt(lines[2], 6), r[0].file);

    // The list's name is refused in other upper and lower case too, and so are names that start
    // with a dot. Job e shows that one refusal does not stop the rest of the batch.
    for (const char* name : {"produktionsliste.lst", "Produktionsliste.LST", ".produktionsliste.lst.a1B2c3", ".x"}) {
        r = Store({{"d", "G", name, "boese"}, {"e", "G", "e-ok.rmp", "gut"}});
        EXPECT_EQ(r[0].refusal, JobRefusal::ReservedJobName) << name;
        EXPECT_EQ(r[1].refusal, JobRefusal::None) << name;
    }
    lines = ListLines(Read(dir / "G" / "produktionsliste.lst"));
    ASSERT_EQ(lines.size(), 8u) << "the list is whole, with only the four good jobs added";
    EXPECT_EQ(lines[0], kListHeader);
    EXPECT_EQ(common::FieldAt(lines[1], 1), "7");
    EXPECT_FALSE(fs::exists(dir / "G" / ".x"));
}

TEST_F(ProductionListTest, ListWithoutNumberOnLineOneStoresNothing)
{
    fs::create_directories(dir / "G");
    const std::string damaged = std::string(kListHeader) + "\r\nabc;x\r\n";
    Write(dir / "G" / "produktionsliste.lst", damaged);
    auto r = Store({{"u", "G", "u-a", "x"}});
    EXPECT_EQ(r[0].refusal, JobRefusal::ListDamaged);
    EXPECT_FALSE(fs::exists(dir / "G" / "u-a"));
    EXPECT_EQ(Read(dir / "G" / "produktionsliste.lst"), damaged);
}

TEST_F(ProductionListTest, TrailingEmptyLinesOfAListAreDroppedBeforeNumbering)
{
    fs::create_directories(dir / "G");
    // The newest entry is 7, so the job gets 8. Title, 8 and 7 make three lines, with no blank
    // line left between or behind them.
    Write(dir / "G" / "produktionsliste.lst", std::string(kListHeader) + "\r\n7;d;t;u;G;f;neu;0;;\r\n\r\n\r\n");
    auto r = Store({{"u", "G", "u-a", "x"}});
    EXPECT_EQ(r[0].nr, 8);
    EXPECT_EQ(ListLines(Read(dir / "G" / "produktionsliste.lst")).size(), 3u);
    EXPECT_EQ(Read(dir / "G" / "produktionsliste.lst").find("\r\n\r\n"), std::string::npos);
}

TEST_F(ProductionListTest, AJobThatCannotBeEnteredLeavesNoFileBehind)
{
    // A folder where the list should be: the job files are written, the
    // list cannot take its name.
    fs::create_directories(dir / "G" / "produktionsliste.lst");
    // A file where a group folder should be.
    Write(dir / "F", "x");
    auto r = Store({{"u", "G", "u-a", "x"}, {"u", "H", "u-b", "y"}, {"u", "F", "u-c", "z"}});
    EXPECT_EQ(r[0].refusal, JobRefusal::StoreFailed);
    EXPECT_FALSE(r[0].reason.empty());
    EXPECT_EQ(r[2].refusal, JobRefusal::StoreFailed);
    // The other group is not held up by them.
    EXPECT_EQ(r[1].refusal, JobRefusal::None);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir / "G"))
        left.push_back(e.path().filename().string());
    // Only the folder made above is left: the program of the refused job is gone again, and there
    // is no temporary file.
    EXPECT_EQ(left, std::vector<std::string>{"produktionsliste.lst"});
}

TEST_F(ProductionListTest, MarkingFindsTheEntryByItsNumberAndTheServersColumnNames)
{
    Store({{"a", "G", "a-1", "1"}, {"b", "G", "b-1", "2"}, {"c", "G", "c-1", "3"}});
    const std::string list = (dir / "G" / "produktionsliste.lst").string();
    const StampTexts later{"17.12.2026", "08:00:00"};
    ASSERT_EQ(MarkJobProduced(list, 1, "Otto", "de", later), MarkResult::Marked);
    // The second marking adds to the first: the count goes 0, 1, 2 and the operator "Otto" becomes
    // "Otto/Otto". Date and time hold a single stamp and do not grow.
    ASSERT_EQ(MarkJobProduced(list, 1, "Otto", "de", later), MarkResult::Marked);
    const auto lines = ListLines(Read(list));
    ASSERT_EQ(lines.size(), 4u);
    // Nr 1 is the oldest job, on the last line. The operator's name goes
    // into a producer column added behind the server's columns.
    EXPECT_EQ(lines[0], std::string(kListHeader) + ";Maschinist");
    EXPECT_TRUE(lines[3].starts_with("1;"));
    EXPECT_TRUE(lines[3].ends_with(";produziert;2;17.12.2026;08:00:00;Otto/Otto")) << lines[3];
    EXPECT_TRUE(lines[1].ends_with(";neu;0;;")) << lines[1];
    // The form shows every field under its own title.
    const ListTable t = LoadListTable(list, "Anzahl");
    ASSERT_EQ(t.rows.size(), 3u);
    const std::vector<std::string>& done = t.rows[2];
    EXPECT_EQ(done[6], "produziert");
    EXPECT_EQ(done[7], "2");
    EXPECT_EQ(done[8], "Otto/Otto");
    EXPECT_EQ(done[9], "17.12.2026");
    EXPECT_EQ(done[10], "08:00:00");
    // The line of job 3 ends before the added column; the missing field reads as empty.
    EXPECT_EQ(t.rows[0][8], "");
    EXPECT_EQ(t.rows[0][9], "");
    EXPECT_EQ(MarkJobProduced(list, 9, "Otto", "de", later), MarkResult::NoEntry);
    EXPECT_EQ(MarkJobProduced((dir / "none.lst").string(), 1, "Otto", "de", later), MarkResult::NoList);
}

TEST_F(ProductionListTest, MarkingTable)
{
    struct Case {
        const char* why;
        const char* lang;
        std::string header, entry, expected;
        MarkResult result;
    };
    // The entry has number 4 and the operator is "Bo". In the English case the empty count becomes
    // 1 and "Al" becomes "Al/Bo"; in the next, "x" is a single character and is replaced, and the
    // count goes from 3 to 4. "drei" cannot be counted up, so the line stays as it is, status
    // included. Where the list has no columns for date and time, the stamp is left out.
    const Case cases[] = {
        {"English names of the other languages", "en", "Nr;status;count;p_date;p_time;producer", "4;new;;;;Al",
         "4;produced;1;D;T;Al/Bo", MarkResult::Marked},
        {"a producer of one character is replaced", "de", "Nr;Status;Anzahl;Maschinist", "4;neu;3;x",
         "4;produziert;4;Bo", MarkResult::Marked},
        {"a count that is no number changes nothing", "de", "Nr;Status;Anzahl", "4;neu;drei", "4;neu;drei",
         MarkResult::CountNotNumber},
        {"a list without count column still gets its status, and a producer column", "de", "Nr;Status", "4;neu",
         "4;produziert;Bo", MarkResult::Marked},
    };
    for (const Case& c : cases) {
        const fs::path list = dir / "l.lst";
        Write(list, c.header + "\r\n" + c.entry + "\r\n");
        EXPECT_EQ(MarkJobProduced(list.string(), 4, "Bo", c.lang, {"D", "T"}), c.result) << c.why;
        EXPECT_EQ(ListLines(Read(list)).at(1), c.expected) << c.why;
    }
}

TEST_F(ProductionListTest, MarkingWithoutOperatorNameAddsNoColumn)
{
    Store({{"a", "G", "a-1", "1"}});
    const std::string list = (dir / "G" / "produktionsliste.lst").string();
    // With no name to enter, the title line stays the server's own and the entry ends with the
    // time.
    ASSERT_EQ(MarkJobProduced(list, 1, "", "de", kStamp), MarkResult::Marked);
    const auto lines = ListLines(Read(list));
    EXPECT_EQ(lines[0], kListHeader);
    EXPECT_TRUE(lines[1].ends_with(";produziert;1;16.12.2026;13:45:10")) << lines[1];
}

TEST_F(ProductionListTest, RowsAreGreenUntilTheJobIsCutAndDatesAreGerman)
{
    // A list of older days: its dates in the C locale's form.
    Write(dir / "l.lst", std::string(kListHeader) +
                             "\r\n3;16 Dec 2026;t;a;G;/j/a-x.rmp;neu;0;;\r\n"
                             "2;d;t;b;G;/j/b-x.rmp;neu;;;\r\n"
                             "1;d;t;c;G;/j/c-x.rmp;produziert;1;1 Jan 2027;t2\r\n");
    const ListTable t = LoadListTable((dir / "l.lst").string(), "Anzahl");
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(ShadeOfRow(t, 0), RowShade::Uncounted);
    EXPECT_EQ(ShadeOfRow(t, 1), RowShade::Uncounted);
    EXPECT_EQ(ShadeOfRow(t, 2), RowShade::Counted);
    // "16 Dec 2026" and "1 Jan 2027" are rewritten, the day filled up to two digits. "d" is no
    // date and is passed on unchanged.
    EXPECT_EQ(t.rows[0][1], "16.12.2026");
    EXPECT_EQ(t.rows[2][9], "01.01.2027");
    EXPECT_EQ(t.rows[1][1], "d");

    const StampTexts now = LocalStamp();
    EXPECT_TRUE(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4}$").match(QString::fromStdString(now.date)).hasMatch())
        << now.date;
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(QString::fromStdString(now.time)).hasMatch())
        << now.time;
}

TEST_F(ProductionListTest, JobFileGetsTheMarkOnTheLineTheEditorShowsFirst)
{
    const fs::path job = dir / "meier-Kontur.rmp";
    // This part has a line that starts with "*" too. Only the header lines at the top, Lang and
    // Gruppe, are skipped: the mark goes behind "pr kontur", and the text from here on has to stay
    // the same.
    const std::string rest = "zp 10 0\r\n* [BILD=/x/b.bmp]\r\nzp 10 10\r\n";
    Write(job, "* Lang: de\r\n* Gruppe: G * Name:   meier\r\npr kontur\r\n" + rest);
    ASSERT_EQ(MarkProgramFileDone(job.string(), "de", kStamp), FileMark::Marked);
    EXPECT_EQ(Read(job),
              "* Lang: de\r\n* Gruppe: G * Name:   meier\r\npr kontur  * fertig: 16.12.2026 13:45:10\r\n" + rest);
    EXPECT_EQ(MarkProgramFileDone(job.string(), "de", kStamp), FileMark::AlreadyMarked);
    EXPECT_EQ(MarkProgramFileDone((dir / "none.rmp").string(), "de", kStamp), FileMark::NoFile);
    Write(dir / "empty.rmp", "* Lang: de\r\n");
    EXPECT_EQ(MarkProgramFileDone((dir / "empty.rmp").string(), "de", kStamp), FileMark::NoLine);
}

TEST(ProgramMark, FirstLineIsMarkedOnce)
{
    std::vector<std::string> lines = {"pr kontur", "gerade 10"};
    // The lines are changed in place. A second call finds the mark, returns false and adds
    // nothing.
    EXPECT_TRUE(MarkProgramDone(lines, "de", kStamp));
    EXPECT_EQ(lines[0], "pr kontur  * fertig: 16.12.2026 13:45:10");
    EXPECT_FALSE(MarkProgramDone(lines, "de", kStamp));
    std::vector<std::string> en = {"x"};
    EXPECT_TRUE(MarkProgramDone(en, "en", kStamp));
    EXPECT_EQ(en[0], "x  * ready: 16.12.2026 13:45:10");
}

TEST_F(ProductionListTest, TableRowsTakeTheFieldsAndTheProgramName)
{
    Write(dir / "l.lst", std::string(kListHeader) +
                             "\r\n2;d;t;meier;G;/j/G/meier-Kontur.rmp;neu;;;\r\n"
                             "1;d;t;x;G;/j/G/Kontur.rmp;produziert;1;d2;t2\r\n\r\n");
    const ListTable t = LoadListTable((dir / "l.lst").string(), "Anzahl");
    ASSERT_TRUE(t.exists);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0][0], "2");
    // "meier-" goes because the row's user is meier; job 1 of user x has no prefix to lose. Column
    // 5 keeps the full path.
    EXPECT_EQ(t.rows[0][4], "Kontur.rmp");
    EXPECT_EQ(t.rows[1][4], "Kontur.rmp");
    EXPECT_EQ(t.rows[1][5], "/j/G/Kontur.rmp");
    EXPECT_EQ(t.counts, (std::vector<std::string>{"", "1"}));
    EXPECT_FALSE(LoadListTable((dir / "none").string(), "Anzahl").exists);
    EXPECT_FALSE(LoadListTable((dir / "l.lst").string(), "Count").hasCountColumn);
}

}  // namespace
}  // namespace ruma::production
