/*
 * Pure tests on the settings and the line count; the button rule builds on the menu rule, so
 * whatever withdraws the machine menu also withdraws the home and cut buttons.
 */
#include "mainwindow/machinecommands.h"

namespace ruma::mainwindow {

bool IsControllerWorkstation(const machine::TSettings& s)
{
    return s.MachineType == machine::MachineKind::Controller && s.ProductionMode;
}

bool MachineMenuAvailable(const machine::TSettings& s)
{
    return s.MachineType != machine::MachineKind::Off && s.ProductionMode;
}

bool MachineButtonsAvailable(const machine::TSettings& s, int programLines)
{
    return MachineMenuAvailable(s) && programLines > 2;
}

bool SendAvailable(const machine::TSettings& s, int programLines) { return programLines > 1 && !s.NetCutter.empty(); }

}  // namespace ruma::mainwindow
