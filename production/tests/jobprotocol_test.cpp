/*
 * Checks the job protocol without sockets or a real clock: requests are encoded, cut into pieces
 * and fed to a JobRequestReader, with the time passed in as plain numbers. The reader moves
 * through user, group, job name and text; a line end finishes a name, a NUL finishes the text, and
 * an expired wait also moves it on. Check() then gives the verdict, where None means accepted.
 * ProgramLines and LineReader are tested beside it, since they turn received bytes back into
 * lines.
 */
#include "production/jobprotocol.h"

#include <gtest/gtest.h>

namespace ruma::production {
namespace {

using Step = JobRequestReader::Step;

TEST(JobProtocol, RequestBytesAreTheFieldsTheTextAnEmptyLineAndTheNul)
{
    // An empty program line travels as a bare CR LF, just like the empty line that closes the
    // text, so only the NUL marks the end. It is added as a char because a literal would be cut
    // there.
    EXPECT_EQ(EncodeJobRequest("meier", "Konstruktion", "meier-Kontur.rmp", {"gerade 10", "", "links 90"}),
              std::string("meier\r\nKonstruktion\r\nmeier-Kontur.rmp\r\ngerade 10\r\n\r\nlinks 90\r\n\r\n") + '\0' +
                  "\r\n");
}

TEST(JobProtocol, ReaderTakesARequestInAnySplit)
{
    const std::string bytes = EncodeJobRequest("meier", "Gruppe", "meier-a.rmp", {"gerade 10", "links 90"});
    // With 2, "meier\r\n" arrives as "me", "ie", "r\r", and its LF opens the fourth piece; with 7
    // the first piece is exactly that line. Half a line end must survive between two Feed calls.
    for (std::size_t chunk : {std::size_t(1), std::size_t(2), std::size_t(7), bytes.size()}) {
        JobRequestReader r(0);
        for (std::size_t i = 0; i < bytes.size(); i += chunk)
            r.Feed(std::string_view(bytes).substr(i, chunk), 1);
        ASSERT_TRUE(r.done()) << "chunk " << chunk;
        EXPECT_EQ(r.request().user, "meier");
        EXPECT_EQ(r.request().group, "Gruppe");
        EXPECT_EQ(r.request().jobName, "meier-a.rmp");
        EXPECT_EQ(ProgramLines(r.request().text), (std::vector<std::string>{"gerade 10", "links 90"}));
        EXPECT_EQ(r.Check(), JobRefusal::None);
        EXPECT_FALSE(r.anyTimedOut());
    }
}

TEST(JobProtocol, ASilentReadGivesAnEmptyFieldAndKeepsItsBytes)
{
    JobRequestReader r(0, kMaxJobProgramBytes, 3000);
    r.Feed("meier\r\nGru", 100);
    EXPECT_EQ(r.step(), Step::Group);
    // Bytes keep a read alive: the wait is for further bytes.
    r.Tick(3099);
    EXPECT_EQ(r.step(), Step::Group);
    // The last bytes came at 100, so the wait of 3000 runs out at exactly 3100.
    r.Tick(3100);
    EXPECT_EQ(r.step(), Step::JobName);
    EXPECT_EQ(r.request().group, "");
    // The unfinished "Gru" is the start of the next read.
    r.Feed("ppe\r\n", 3200);
    EXPECT_EQ(r.request().jobName, "Gruppe");
    EXPECT_EQ(r.step(), Step::Text);
    // The length 6 is given because the bare literal would end at the NUL.
    r.Feed(std::string("x\r\n\0\r\n", 6), 3300);
    ASSERT_TRUE(r.done());
    EXPECT_TRUE(r.anyTimedOut());
    EXPECT_EQ(r.Check(), JobRefusal::FieldMissing);
}

TEST(JobProtocol, AClientThatSendsNothingIsDoneAfterFourWaits)
{
    JobRequestReader r(0, kMaxJobProgramBytes, 3000);
    // One Tick can end several waits: 11999 holds three full waits of 3000, which use up user,
    // group and job name; 12000 completes the fourth.
    r.Tick(11999);
    EXPECT_EQ(r.step(), Step::Text);
    r.Tick(12000);
    ASSERT_TRUE(r.done());
    // The names are missing too, but the unfinished text takes precedence.
    EXPECT_EQ(r.Check(), JobRefusal::TextUnfinished);
}

TEST(JobProtocol, LimitsOfNamesAndText)
{
    JobRequestReader longName(0);
    // No line end is sent: the limit must act on the bytes gathered so far, or an endless name
    // would grow without bound.
    longName.Feed(std::string(kMaxNameBytes + 10, 'a'), 1);
    EXPECT_TRUE(longName.overflow());
    EXPECT_EQ(longName.Check(), JobRefusal::NameTooLong);
    JobRequestReader longJob(0);
    longJob.Feed("u\r\ng\r\n" + std::string(kMaxNameBytes + 1, 'j') + "\r\n", 1);
    EXPECT_EQ(longJob.Check(), JobRefusal::NameTooLong);

    JobRequestReader bigText(0, 100);
    bigText.Feed("u\r\ng\r\nj\r\n", 1);
    bigText.Feed(std::string(101, 'x'), 2);
    EXPECT_TRUE(bigText.overflow());
    EXPECT_EQ(bigText.Check(), JobRefusal::TooLarge);

    JobRequestReader fits(0, 100);
    // Exactly at the limit: 100 bytes pass and the NUL is not counted. The reader is done at the
    // NUL, without the CR LF that normally follows.
    fits.Feed("u\r\ng\r\nj\r\n" + std::string(100, 'x') + std::string(1, '\0'), 1);
    EXPECT_TRUE(fits.done());
}

TEST(JobProtocol, NamesThatCannotGoIntoTheListOrAFolderAreRefused)
{
    struct Case {
        const char* why;
        std::string user, group, job;
        JobRefusal expected;
    };
    // Umlaut bytes are negative where char is signed, so a plain "below 32" test would take them
    // for control characters.
    const Case cases[] = {
        {"plain names", "meier", "Konstruktion", "meier-a.rmp", JobRefusal::None},
        {"umlauts are fine", "m\xfcller", "B\xfcro", "m\xfcller-\xe4.rmp", JobRefusal::None},
        {"semicolon in the user shifts the list", "mei;er", "g", "j", JobRefusal::BadUserName},
        {"control character in the user", "mei\ter", "g", "j", JobRefusal::BadUserName},
        {"semicolon in the group", "u", "a;b", "j", JobRefusal::BadGroupName},
        {"parent folder as group", "u", "..", "j", JobRefusal::BadGroupName},
        {"current folder as group", "u", ".", "j", JobRefusal::BadGroupName},
        {"absolute path as group", "u", "/etc", "j", JobRefusal::BadGroupName},
        {"Windows path as group", "u", "C:\\x", "j", JobRefusal::BadGroupName},
        {"job name with a folder", "u", "g", "../x", JobRefusal::BadJobName},
        {"job name with a backslash", "u", "g", "a\\b", JobRefusal::BadJobName},
        {"job name with a drive", "u", "g", "c:x", JobRefusal::BadJobName},
        {"job name with a carriage return", "u", "g", "a\rb", JobRefusal::BadJobName},
        {"blank user", "  ", "g", "j", JobRefusal::BadUserName},
        {"empty job name", "u", "g", "", JobRefusal::NameEmpty},
    };
    for (const Case& c : cases) {
        JobRequestReader r(0);
        // A CR inside a field cannot travel in a line, so it is put in place.
        r.Feed(EncodeJobRequest("u", "g", "j", {}), 1);
        ASSERT_TRUE(r.done());
        r.request().user = c.user;
        r.request().group = c.group;
        r.request().jobName = c.job;
        EXPECT_EQ(r.Check(), c.expected) << c.why;
    }
}

TEST(JobProtocol, ProgramLinesDropOnlyTrailingEmptyLines)
{
    EXPECT_EQ(ProgramLines("a\r\n\r\nb\r\n\r\n\r\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(ProgramLines("a\nb\rc"), (std::vector<std::string>{"a", "b", "c"}));
    // LF then CR is two line ends, not one.
    EXPECT_EQ(ProgramLines("a\n\rb\r\n"), (std::vector<std::string>{"a", "", "b"}));
    // Line ends alone give no lines at all, not one empty line.
    EXPECT_TRUE(ProgramLines("\r\n\r\n").empty());
}

TEST(JobProtocol, LineReaderSplitsGreetingAndReply)
{
    LineReader r;
    // After a lone CR the line is still open, as its LF may come in the next piece.
    r.Feed("cutter1\r");
    EXPECT_FALSE(r.HasLine());
    r.Feed("\nAuftrag empfangen\n");
    ASSERT_TRUE(r.HasLine());
    EXPECT_EQ(r.TakeLine(), "cutter1");
    ASSERT_TRUE(r.HasLine());
    EXPECT_EQ(r.TakeLine(), "Auftrag empfangen");
    EXPECT_FALSE(r.HasLine());
}

}  // namespace
}  // namespace ruma::production
