// A failure of the machine side as the user reads it: a translation text
// number with the values for its placeholders %1, %2, ... The window that
// started the action shows it; the CLI prints it.
#pragma once
#include "common/textid.h"
#include <string>
#include <vector>

namespace ruma::machine {

// BEGIN old text names: the generated names replace them at every call site.
inline constexpr TextId TextNothingToCut = TextId::NothingToCut;  // an empty program
inline constexpr TextId TextPauseContinue = TextId::PauseContinue;  // "anhalten": second text
inline constexpr TextId TextPauseMachineWaits = TextId::PauseMachineWaits;  // "anhalten": first text
inline constexpr TextId TextMachineOff = TextId::MachineOff;  // MachineType 0
inline constexpr TextId TextMachineType6 = TextId::MachineType6;  // MachineType 6 has no step drive
inline constexpr TextId TextNoFischerPort = TextId::NoFischerPort;  // FindPort found nothing
inline constexpr TextId TextWrongInterface = TextId::WrongInterface;  // %1 machine type, %2 interface needed, %3 interface set
inline constexpr TextId TextUartNotReady = TextId::UartNotReady;  // %1 UART base
inline constexpr TextId TextUartNoAnswer = TextId::UartNoAnswer;  // %1 UART base
inline constexpr TextId TextWaitFailed = TextId::WaitFailed;  // %1 reason
inline constexpr TextId TextParportOpen = TextId::ParportOpen;  // %1 device, %2 reason
inline constexpr TextId TextDirectDenied = TextId::DirectDenied;  // %1 reason
inline constexpr TextId TextNeedsDirect = TextId::NeedsDirect;  // %1 interface type
inline constexpr TextId TextDirectNotX86 = TextId::DirectNotX86;
inline constexpr TextId TextTooFar = TextId::TooFar;  // %1 program line, %2 mm
inline constexpr TextId TextEmergencyNoPort = TextId::EmergencyNoPort;
inline constexpr TextId TextStoppedByOperator = TextId::CutStopped;
inline constexpr TextId TextStoppedByEmergency = TextId::StoppedByEmergency;
inline constexpr TextId TextProductionOff = TextId::ProductionOff;
inline constexpr TextId TextPortFailed = TextId::PortFailed;  // %1 port, %2 reason
inline constexpr TextId TextNoParport = TextId::NoParport;  // %1 port address
inline constexpr TextId TextControllerMachine = TextId::ControllerMachine;  // MachineType 10 is cut by its controller
inline constexpr TextId TextMemoryNotLocked = TextId::MemoryNotLocked;  // %1 reason
inline constexpr TextId TextOutsideWorkArea = TextId::OutsideWorkArea;  // %1 width, %2 height, %3..%6 min X, max X, min Y, max Y (mm)
inline constexpr TextId TextStartAnyway = TextId::StartAnyway;  // question after 822
inline constexpr TextId TextHomeTimedOut = TextId::HomeTimedOut;  // %1 seconds: no home switch closed
inline constexpr TextId TextHomeRunning = TextId::HomeRunning;  // the home run window's message
// END old text names

struct MachineError {
    TextId message = TextId::None;  // 0 = no failure
    std::vector<std::string> args;
    explicit operator bool() const { return message != TextId::None; }
};

// "$378": port addresses as the settings and the manuals write them.
std::string HexPort(unsigned port);

// The message in the user's language, placeholders filled in (UTF-8).
std::string MachineErrorText(const MachineError& e);

}  // namespace ruma::machine
