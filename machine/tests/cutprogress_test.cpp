#include "machine/cutprogress.h"

#include <gtest/gtest.h>
#include "testnames.h"

using namespace ruma::machine;

namespace {

using Outcome = CutProgress::Outcome;

ControllerLink::ProgressReading Value(int v) { return {v, true, false}; }
ControllerLink::ProgressReading Silent() { return {0, false, false}; }
ControllerLink::ProgressReading PortFailed() { return {-1, false, true}; }

struct Case {
    const char* why;
    int total;
    std::vector<ControllerLink::ProgressReading> polls;
    int position;
    Outcome outcome;
    size_t ticks;  // polls until the outcome was reached
};

class CutProgressRules : public ::testing::TestWithParam<Case> {};

TEST_P(CutProgressRules, BarAndEnd)
{
    const Case& c = GetParam();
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

INSTANTIATE_TEST_SUITE_P(
    Cut, CutProgressRules,
    ::testing::Values(
        Case{"50 records close at record 49", 50, {Value(10), Value(48), Value(49), Value(50)}, 49,
             Outcome::Completed, 3},
        Case{"a total of 0 closes at the first tick", 0, {Value(0), Value(0)}, 0, Outcome::Completed, 1},
        Case{"a total of 1 closes at the first tick", 1, {Value(0), Value(0)}, 0, Outcome::Completed, 1},
        Case{"a lower record does not move the bar back", 50, {Value(30), Value(20), Value(25)}, 30,
             Outcome::Running, 3},
        Case{"a port failure ends the cut as lost, not complete", 50, {Value(30), PortFailed(), Value(49)}, 30,
             Outcome::LinkLost, 2},
        Case{"replies of zeros keep the bar", 50, {Value(12), Value(0), Value(0), Value(0)}, 12, Outcome::Running,
             4},
        Case{"a controller silent for eight polls is lost", 50,
             {Value(5), Silent(), Silent(), Silent(), Silent(), Silent(), Silent(), Silent(), Silent(), Value(49)},
             5, Outcome::LinkLost, 9},
        Case{"a silent poll or two are forgiven", 50,
             {Silent(), Silent(), Value(7), Silent(), Silent(), Silent(), Silent(), Silent(), Silent(), Silent(),
              Value(49)},
             49, Outcome::Completed, 11},
        Case{"a wild value only fills the bar", 50, {Value(1 << 30)}, 50, Outcome::Completed, 1}),
    ruma::test::NameByWhy());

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
