// A failure of the machine side as the user reads it: a translation text
// number with the values for its placeholders %1, %2, ... The window that
// started the action shows it; the CLI prints it.
#pragma once
#include <string>
#include <vector>

namespace ruma::machine {

// Message numbers of the translation table used by the step engine.
enum MachineText : int {
    TextNothingToCut = 379,        // an empty program
    TextPauseContinue = 382,       // "anhalten": second text
    TextPauseMachineWaits = 383,   // "anhalten": first text
    TextMachineOff = 880,          // MachineType 0
    TextMachineType6 = 881,        // MachineType 6 has no step drive
    TextNoFischerPort = 882,       // FindPort found nothing
    TextWrongInterface = 883,      // %1 machine type, %2 interface needed, %3 interface set
    TextUartNotReady = 884,        // %1 UART base
    TextUartNoAnswer = 885,        // %1 UART base
    TextWaitFailed = 886,          // %1 reason
    TextParportOpen = 887,         // %1 device, %2 reason
    TextDirectDenied = 888,        // %1 reason
    TextNeedsDirect = 889,         // %1 interface type
    TextDirectNotX86 = 890,
    TextTooFar = 891,              // %1 program line, %2 mm
    TextEmergencyNoPort = 892,
    TextStoppedByOperator = 893,
    TextStoppedByEmergency = 894,
    TextProductionOff = 895,
    TextPortFailed = 896,          // %1 port, %2 reason
    TextNoParport = 897,           // %1 port address
    TextControllerMachine = 898,   // MachineType 10 is cut by its controller
    TextMemoryNotLocked = 840,     // %1 reason
    TextOutsideWorkArea = 822,     // %1 width, %2 height, %3..%6 min X, max X, min Y, max Y (mm)
    TextStartAnyway = 823,         // question after 822
    TextHomeTimedOut = 1100,       // %1 seconds: no home switch closed
    TextHomeRunning = 1101,        // the home run window's message
};

struct MachineError {
    int message = 0;  // 0 = no failure
    std::vector<std::string> args;
    explicit operator bool() const { return message != 0; }
};

// "$378": port addresses as the settings and the manuals write them.
std::string HexPort(unsigned port);

// The message in the user's language, placeholders filled in (UTF-8).
std::string MachineErrorText(const MachineError& e);

}  // namespace ruma::machine
