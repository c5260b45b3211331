// When the main window's machine and send commands are offered, from the
// workstation's settings and the length of the program: the rules that need
// no window.
#pragma once
#include "machine/settings.h"

namespace ruma::mainwindow {

// A production workstation cutting on the RumaCUT controller: its cut and
// home go to the controller, the tester window belongs to it, and a cut
// starts with the start dialogs.
bool IsControllerWorkstation(const machine::TSettings& s);

// The machine menu: a production workstation with a machine.
bool MachineMenuAvailable(const machine::TSettings& s);

// The home and cut buttons: as the menu, and a program of more than two lines.
bool MachineButtonsAvailable(const machine::TSettings& s, int programLines);

// Sending: a program of more than one line and a networked cutter set up.
bool SendAvailable(const machine::TSettings& s, int programLines);

}  // namespace ruma::mainwindow
