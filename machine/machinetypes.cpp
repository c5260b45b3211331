/*
 * Holds the constant tables behind the settings' machine and interface numbers and the lookups
 * into them. The lookups index by position instead of searching the kind column, so the order of
 * the rows is part of the contract. They return references into the tables, which stay valid while
 * the program runs, and an unknown number falls back to the first row. PhaseLayoutFor builds on
 * the machine lookup and picks between a row's two layouts.
 */
#include "machinetypes.h"

namespace ruma::machine {

namespace {

using IK = InterfaceKind;
using MK = MachineKind;

const std::array<InterfaceRow, 10> kInterfaces = {{
    {IK::None, BoardBase::None},
    {IK::Fischer, BoardBase::ParallelPort},
    {IK::ModuleBus, BoardBase::IsaCard},
    {IK::AkRs, BoardBase::Uart},
    {IK::Oktobus, BoardBase::IsaCard},
    {IK::OktoLpt, BoardBase::ParallelCard},
    {IK::ProvisLpt, BoardBase::ParallelCard},
    {IK::TesselLpt, BoardBase::FixedParallel},
    {IK::SerialBoard, BoardBase::Uart},
    {IK::Controller, BoardBase::None},
}};

// Half steps of a unipolar motor on four bits.
const std::vector<std::uint8_t> kHalfStep = {10, 2, 6, 4, 5, 1, 9, 8};
// Neighbouring entries of the half-step list differ in one bit, also from the last back to the
// first (8 to 10). This layout and the next share it and only swap the shifts 4 and 0.
const PhaseLayout kHalfStepXHigh{kHalfStep, 4, 0, 0x0F, 0};
const PhaseLayout kHalfStepXLow{kHalfStep, 0, 4, 0x0F, 0};
const PhaseLayout kTwoBitLow{{0, 2, 3, 1}, 0, 2, 0x03, 0xF0};
// The same ring of patterns as 0, 2, 3, 1 walked the other way round. The mask 0x03 shifted by 4
// and by 2 covers 0x3C, and 0xC3 is the rest of the byte.
const PhaseLayout kTwoBitMiddle{{0, 1, 3, 2}, 4, 2, 0x03, 0xC3};
// The machine table copies these layouts, so they must stay above it: objects at namespace scope
// in one file are initialised from top to bottom.
const PhaseLayout kNoPattern{};

constexpr std::array<HomeSwitch, 2> kNoSwitch{};
// A row that lists one switch leaves the second array element at its defaults, where direction 0
// means no switch.
constexpr HomeSwitch Switch(int direction, int bit, bool activeLow = false) { return {direction, bit, activeLow}; }

// clang-format off
const std::array<MachineRow, 12> kMachines = {{
    // kind, on read, after scan, only from, readiness, needs, starts board, only with,
    // phases, on octo boards, home, X switches, Y switches, wire in high nibble
    {MK::Off, {}, {}, {}, Readiness::Off, {}, false, {},
     kNoPattern, {}, HomeSense::None, kNoSwitch, kNoSwitch, false},
    {MK::Fischer, IK::Fischer, IK::Fischer, {}, Readiness::FindParallelPort, {}, true, {},
     kHalfStepXHigh, {}, HomeSense::Switches, {Switch(+1, 0), Switch(-1, 2)}, {Switch(+1, 1), Switch(-1, 3)}, false},
    {MK::ModuleBus, {}, IK::ModuleBus, IK::Fischer, Readiness::PrepareBoard, {}, true, {IK::ModuleBus, IK::AkRs},
     kTwoBitLow, {}, HomeSense::Switches, {Switch(+1, 7)}, {Switch(+1, 6)}, true},
    {MK::Card, {}, {}, {}, Readiness::PrepareBoard, {}, true, {},
     kHalfStepXHigh, kTwoBitMiddle, HomeSense::Switches, {Switch(-1, 0)}, {Switch(-1, 1)}, false},
    {MK::Oktobus, {}, {}, {}, Readiness::PrepareBoard, {}, true, {},
     kHalfStepXHigh, kTwoBitMiddle, HomeSense::Switches, {Switch(+1, 4, true)}, {Switch(-1, 5, true)}, false},
    {MK::FischerNoHome, IK::Fischer, IK::Fischer, {}, Readiness::FindParallelPort, {}, true, {},
     kHalfStepXHigh, {}, HomeSense::None, kNoSwitch, kNoSwitch, false},
    {MK::Serial9600, {}, IK::SerialBoard, {}, Readiness::NoStepDrive, {}, true, {},
     kNoPattern, {}, HomeSense::None, kNoSwitch, kNoSwitch, false},
    {MK::OktoLpt, IK::OktoLpt, {}, {}, Readiness::PrepareBoard, {}, true, {},
     kHalfStepXHigh, kTwoBitMiddle, HomeSense::Switches, {Switch(-1, 0)}, {Switch(-1, 1)}, false},
    {MK::ProvisLpt, IK::ProvisLpt, {}, {}, Readiness::PrepareBoard, IK::ProvisLpt, true, {IK::ProvisLpt},
     kHalfStepXLow, {}, HomeSense::Count, kNoSwitch, kNoSwitch, false},
    {MK::TesselLpt, IK::TesselLpt, {}, {}, Readiness::PrepareBoard, IK::TesselLpt, true, {IK::TesselLpt},
     kHalfStepXLow, {}, HomeSense::Count, kNoSwitch, kNoSwitch, false},
    {MK::Controller, IK::Controller, {}, {}, Readiness::Controller, {}, false, {},
     kNoPattern, {}, HomeSense::None, kNoSwitch, kNoSwitch, false},
    {MK::GcodeController, IK::Controller, {}, {}, Readiness::Controller, {}, false, {},
     kNoPattern, {}, HomeSense::None, kNoSwitch, kNoSwitch, false},
}};
// clang-format on

}  // namespace

const InterfaceRow& RowOf(InterfaceKind k)
{
    const int n = ToNumber(k);
    // Numbers 0 to 8 equal their row index. Number 9 has no kind and 10 sits at index 9, so a new
    // interface number needs a change here as well as a row.
    if (n >= 0 && n <= 8)
        return kInterfaces[static_cast<size_t>(n)];
    if (k == IK::Controller)
        return kInterfaces[9];
    return kInterfaces[0];
}

// Row n must describe machine number n, since the kind stored in the row is not compared. Both -1
// and 12 give the row of Off.
const MachineRow& RowOf(MachineKind k)
{
    const int n = ToNumber(k);
    return n >= 0 && n < static_cast<int>(kMachines.size()) ? kMachines[static_cast<size_t>(n)] : kMachines[0];
}

const PhaseLayout& PhaseLayoutFor(MachineKind machine, InterfaceKind interface)
{
    const MachineRow& row = RowOf(machine);
    // Both conditions count: Card on OktoLpt gets the two-bit layout and on ModuleBus the half
    // steps, while Fischer, which has no second layout, keeps its half steps on either octo board.
    if (row.phasesOnOcto && (interface == IK::Oktobus || interface == IK::OktoLpt))
        return *row.phasesOnOcto;
    return row.phases;
}

}  // namespace ruma::machine
