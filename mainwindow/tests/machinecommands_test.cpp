/*
 * Checks from a table of workstation settings which machine commands are offered. Each row fills a
 * fresh TSettings, and the single test body puts it to four functions: two judge by the settings
 * alone, two also by the number of program lines.
 */
#include "mainwindow/machinecommands.h"

#include <gtest/gtest.h>
#include "testnames.h"

using namespace ruma::mainwindow;
using ruma::machine::MachineKind;
using ruma::machine::TSettings;

namespace {

// Rows are filled by position: the inputs first, then the four answers in the order the test asks
// for them. A field moved or inserted here shifts the values in the table below.
struct MachineCase {
    const char* why;
    MachineKind machine;
    bool production;
    const char* netCutter;
    int lines;
    bool controller, menu, buttons, send;
};

class MachineCommandRules : public ::testing::TestWithParam<MachineCase> {};

TEST_P(MachineCommandRules, Offered)
{
    const MachineCase& c = GetParam();
    TSettings s;
    s.MachineType = c.machine;
    s.ProductionMode = c.production;
    s.NetCutter = c.netCutter;
    EXPECT_EQ(IsControllerWorkstation(s), c.controller);
    EXPECT_EQ(MachineMenuAvailable(s), c.menu);
    EXPECT_EQ(MachineButtonsAvailable(s, c.lines), c.buttons);
    EXPECT_EQ(SendAvailable(s, c.lines), c.send);
}

// Cutting takes three lines and sending two: a Fischer machine offers its buttons at 3 lines and
// not at 2, and the cutter "Halle 2" is offered at 2 lines and not at 1. The menu ignores the line
// count and stays at 2. A machine type alone is not enough either, as a Controller without
// ProductionMode gets neither menu nor buttons.
INSTANTIATE_TEST_SUITE_P(Workstations, MachineCommandRules,
                         ::testing::Values(MachineCase{"design workstation offers no machine", MachineKind::Controller,
                                                       false, "", 10, false, false, false, false},
                                           MachineCase{"controller on the production workstation",
                                                       MachineKind::Controller, true, "", 3, true, true, true, false},
                                           MachineCase{"parallel port machine is no controller", MachineKind::Fischer,
                                                       true, "", 3, false, true, true, false},
                                           MachineCase{"no machine on a production workstation", MachineKind::Off, true,
                                                       "", 10, false, false, false, false},
                                           MachineCase{"two lines are too few to cut", MachineKind::Fischer, true, "",
                                                       2, false, true, false, false},
                                           MachineCase{"sending needs a cutter and two lines", MachineKind::Off, false,
                                                       "Halle 2", 2, false, false, false, true},
                                           MachineCase{"one line is too few to send", MachineKind::Off, false,
                                                       "Halle 2", 1, false, false, false, false}),
                         ruma::test::NameByWhy());

}  // namespace
