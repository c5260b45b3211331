/*
 * Checks the rules by which polled readings become a progress bar and an end of the cut.
 * CutProgress takes one reading per tick and moves its bar forward until two end readings in a
 * row, a lost link, a fault or a stop settle the outcome; with a pace set it also rejects records
 * the machine cannot have reached yet. IdleWatch judges raw status replies instead and believes
 * idle only on two in a row. The table tests feed polls until the state leaves Running or Busy,
 * then compare.
 */
#include "machine/cutprogress.h"

#include <gtest/gtest.h>
#include "testnames.h"

using namespace ruma::machine;

namespace {

using Outcome = CutProgress::Outcome;

// The fields are the record, whether a reply came, and whether the port failed.
ControllerLink::ProgressReading Value(int v) { return {v, true, false}; }
// Carries the same 0 as a real reading of record 0; only the second field tells them apart.
ControllerLink::ProgressReading Silent() { return {0, false, false}; }
ControllerLink::ProgressReading PortFailed() { return {-1, false, true}; }

struct ProgressCase {
    const char* why;
    int total;
    std::vector<ControllerLink::ProgressReading> polls;
    int position;
    Outcome outcome;
    size_t ticks;  // polls until the outcome was reached
};

class CutProgressRules : public ::testing::TestWithParam<ProgressCase> {};

// The ticks are compared as well as the outcome, so an end that comes a poll too early or too late
// fails even when the state is right. Polls listed after the end are not fed.
TEST_P(CutProgressRules, BarAndEnd)
{
    const ProgressCase& c = GetParam();
    CutProgress p;
    p.SetTotal(c.total);
    size_t ticks = 0;
    for (const auto& r : c.polls) {
        ++ticks;
        if (p.Tick(r) != Outcome::Running)
            break;
    }
    EXPECT_EQ(p.Position(), c.position);
    EXPECT_EQ(p.State(), c.outcome);
    EXPECT_EQ(ticks, c.ticks);
}

// The end is a reading of total - 1 or more, twice in a row: with 50 records, 49 and then 50 close
// the cut, while 49, 11, 49 does not. Totals of 0 and 1 meet this from the first reading, hence
// the close at the second tick. One good poll and eight silent ones make the 9 ticks of the lost
// link.
INSTANTIATE_TEST_SUITE_P(
    Cut, CutProgressRules,
    ::testing::Values(
        ProgressCase{"50 records close when record 49 is reported twice",
                     50,
                     {Value(10), Value(48), Value(49), Value(50)},
                     50,
                     Outcome::Completed,
                     4},
        ProgressCase{"one reading of the end among others is no end",
                     50,
                     {Value(10), Value(49), Value(11), Value(49), Value(12)},
                     49,
                     Outcome::Running,
                     5},
        ProgressCase{
            "a total of 0 closes at the second tick", 0, {Value(0), Value(0), Value(0)}, 0, Outcome::Completed, 2},
        ProgressCase{"a total of 1 closes at the second tick", 1, {Value(0), Value(1)}, 1, Outcome::Completed, 2},
        ProgressCase{"a lower record does not move the bar back",
                     50,
                     {Value(30), Value(20), Value(25)},
                     30,
                     Outcome::Running,
                     3},
        ProgressCase{"a port failure ends the cut as lost, not complete",
                     50,
                     {Value(30), PortFailed(), Value(49)},
                     30,
                     Outcome::LinkLost,
                     2},
        ProgressCase{
            "replies of zeros keep the bar", 50, {Value(12), Value(0), Value(0), Value(0)}, 12, Outcome::Running, 4},
        ProgressCase{
            "a controller silent for eight polls is lost",
            50,
            {Value(5), Silent(), Silent(), Silent(), Silent(), Silent(), Silent(), Silent(), Silent(), Value(49)},
            5,
            Outcome::LinkLost,
            9},
        ProgressCase{"a silent poll between two end readings breaks the pair",
                     50,
                     {Silent(), Value(7), Value(49), Silent(), Value(49), Value(49)},
                     49,
                     Outcome::Completed,
                     6},
        ProgressCase{"a record beyond the program is a fault, not the end",
                     50,
                     {Value(3), Value(1 << 30), Value(49)},
                     3,
                     Outcome::LinkFault,
                     2},
        ProgressCase{"a negative record is a fault", 50, {Value(3), Value(-5)}, 3, Outcome::LinkFault, 2}),
    ruma::test::NameByWhy());

// Ten records of 10 mm each at 10 mm/s, polled every 250 ms: a record a
// second at most.
struct PaceCase {
    const char* why;
    std::vector<std::pair<std::int64_t, int>> polls;  // time since start, record
    Outcome outcome;
};

class CutProgressPace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(CutProgressPace, ReadingsCannotRunAheadOfTheMachine)
{
    std::vector<ProgramRecord> records;
    for (int i = 1; i <= 10; ++i)
        records.push_back({kLineRecord, i * 10000, 0});
    CutProgress p;
    p.SetTotal(10);
    // The cut begins at 1000 ms and each record is 10 mm long, so record 9 begins at 90 mm and is
    // due after 9 s.
    p.SetPace(RecordStartsMm(records), 10.0, 1000);
    for (const auto& [t, record] : GetParam().polls)
        if (p.Tick(Value(record), 1000 + t) != Outcome::Running)
            break;
    EXPECT_EQ(p.State(), GetParam().outcome);
    if (p.State() == Outcome::LinkFault) {
        EXPECT_EQ(p.Fault().text, ruma::TextId::FaultTooFast);
    }
}

// Record 6 begins at 60 mm, but 2.5 s at 10 mm/s make only 25 mm. A low reading must not become
// the base of the next check: from 1 back to 5 in 250 ms would look like a jump of 40 mm.
INSTANTIATE_TEST_SUITE_P(
    Cut, CutProgressPace,
    ::testing::Values(
        PaceCase{"a cut at its pace ends", {{250, 0}, {1250, 1}, {5250, 5}, {9250, 9}, {9500, 9}}, Outcome::Completed},
        PaceCase{"a flipped bit that jumps to the end is a fault", {{250, 0}, {500, 9}, {750, 9}}, Outcome::LinkFault},
        PaceCase{"a jump of a few records within a second is a fault", {{2250, 2}, {2500, 6}}, Outcome::LinkFault},
        PaceCase{"a low reading in between does not make the next true one too fast",
                 {{5250, 5}, {5500, 1}, {5750, 5}, {6250, 6}},
                 Outcome::Running},
        PaceCase{"a controller that stood still may not catch up at once",
                 {{250, 1}, {5250, 1}, {5500, 7}},
                 Outcome::LinkFault}),
    ruma::test::NameByWhy());

struct IdleCase {
    const char* why;
    std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>> polls;  // time, reply bytes
    IdleWatch::Outcome outcome;
};

class IdleWatchRules : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleWatchRules, IdleOnlyWhenTwoWholeRepliesSaySo)
{
    // Starts at 0 and allows 2000 ms without a whole reply and 10000 ms of being busy.
    IdleWatch w(0, 2000, 10000);
    for (const auto& [t, reply] : GetParam().polls)
        if (w.Feed(reply, false, t) != IdleWatch::Outcome::Busy)
            break;
    EXPECT_EQ(w.State(), GetParam().outcome);
}

// kBusy and kIdle differ in the fifth and the last byte; kIdleOtherVersion differs from kIdle in
// the third alone.
const std::vector<std::uint8_t> kBusy = {1, 2, 1, 1, 1, 0, 0, 1};
const std::vector<std::uint8_t> kIdle = {1, 2, 1, 1, 0, 0, 0, 0};
const std::vector<std::uint8_t> kIdleOtherVersion = {1, 2, 5, 1, 0, 0, 0, 0};
const std::vector<std::uint8_t> kShort = {1, 2, 1};

// A short reply is no sign of life: the last whole one came at 0, so at 2100 the 2000 ms are over.
// The busy limit strikes at 10000 itself, while 5000 is still Busy.
INSTANTIATE_TEST_SUITE_P(
    Cut, IdleWatchRules,
    ::testing::Values(
        IdleCase{"two idle replies", {{0, kBusy}, {250, kIdle}, {500, kIdle}}, IdleWatch::Outcome::Idle},
        IdleCase{"one idle reply is not enough", {{0, kBusy}, {250, kIdle}, {500, kBusy}}, IdleWatch::Outcome::Busy},
        IdleCase{"a short reply breaks the pair", {{0, kIdle}, {250, kShort}, {500, kIdle}}, IdleWatch::Outcome::Busy},
        IdleCase{"another version is a damaged reply",
                 {{0, kBusy}, {250, kIdleOtherVersion}},
                 IdleWatch::Outcome::LinkFault},
        IdleCase{"silence is a lost link", {{0, kBusy}, {1000, kShort}, {2100, {}}}, IdleWatch::Outcome::LinkLost},
        IdleCase{"busy beyond the limit is a fault",
                 {{0, kBusy}, {5000, kBusy}, {10000, kBusy}},
                 IdleWatch::Outcome::LinkFault}),
    ruma::test::NameByWhy());

// Readings after Stop neither move the bar from 3 to 9 nor change the outcome.
TEST(CutProgressRules, StopWins)
{
    CutProgress p;
    p.SetTotal(10);
    p.Tick(Value(3));
    p.Stop();
    EXPECT_EQ(p.Tick(Value(9)), Outcome::Stopped);
    EXPECT_EQ(p.Position(), 3);
}

}  // namespace
