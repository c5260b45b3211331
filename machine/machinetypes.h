// The machine types and interface boards the settings can name, and one
// table row for each: what the settings reader forces, how a run gets ready
// and starts, the coil patterns and the home switches. Adding a machine
// type means adding a row here (and a board, if it brings a new one).
//
// The settings file stores the numbers; the enumerators carry them. A
// number without an enumerator (only possible from code, the reader keeps
// to 0..11) behaves like "no machine": it is not ready and moves nothing.
#pragma once
#include "machine/phaselayout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ruma::machine {

// The interface board (setting INTERFACE), named as the configuration
// program's interface list names them.
enum class InterfaceKind : int {
    None = 0,
    Fischer = 1,      // "FischerTechnik": shift registers on the parallel port
    ModuleBus = 2,    // "AK-Modulbus": 8255 card with addressed modules
    AkRs = 3,         // "AK-RS": serial board behind a UART, 19200 baud
    Oktobus = 4,      // "Oktobus": 8255 card
    OktoLpt = 5,      // "Okto an LPT": parallel port, 8 bits out, nibbles in
    ProvisLpt = 6,    // "PROVIS an LPT": parallel port, output only
    TesselLpt = 7,    // "Tessel an LPT": parallel port $378, output only
    SerialBoard = 8,  // serial board behind a UART, 9600 baud
    Controller = 10,  // the serial controller; no board of the step engine
};

// The machine (setting MACHINE / GERAET).
enum class MachineKind : int {
    Off = 0,               // no machine: nothing is cut
    Fischer = 1,           // shift-register board, home switches on bits 0-3
    ModuleBus = 2,         // module card, home switches on bits 6 and 7
    Card = 3,              // card or UART board, home switches on bits 0 and 1
    Oktobus = 4,           // Oktobus card, home switches on bits 4 and 5 (active low)
    FischerNoHome = 5,     // shift-register board without home switches
    Serial9600 = 6,        // serial board at 9600 baud; no step drive here
    OktoLpt = 7,           // "Okto an LPT", home switches as Card
    ProvisLpt = 8,         // "PROVIS an LPT", home by counting steps
    TesselLpt = 9,         // "Tessel an LPT", home by counting steps
    Controller = 10,       // the serial controller cuts by itself
    GcodeController = 11,  // a G-code controller (GRBL 1.1 / grblHAL) streamed line by line
};

constexpr int ToNumber(InterfaceKind k) { return static_cast<int>(k); }
constexpr int ToNumber(MachineKind k) { return static_cast<int>(k); }

// Where an interface board sits, and so which base address the reader
// picks for it from the setting INTERFACEPORT (BaseIndex).
enum class BoardBase : std::uint8_t {
    None,           // no board
    ParallelPort,   // the parallel port of LptBase (shift registers)
    IsaCard,        // CardBase from $300, $200, $240, $2C0, $340
    ParallelCard,   // CardBase from the parallel ports $378, $278, $3BC
    Uart,           // UartBase from $2F8, $3F8, $3E8, $2E8, $2E8
    FixedParallel,  // the parallel port $378, whatever the settings say
};

// An interface's row: where its board sits (the base the settings reader
// picks, the ports the parallel-port device claims or refuses).
struct InterfaceRow {
    InterfaceKind kind;
    BoardBase base;
};

// The row of an interface; a number without a row gets the row of None.
const InterfaceRow& RowOf(InterfaceKind k);

// How RunReady decides whether a run can start.
enum class Readiness : std::uint8_t {
    Off,               // not ready ("no machine")
    FindParallelPort,  // search the shift-register board when its port is unknown
    PrepareBoard,      // prepare the board; ready
    NoStepDrive,       // not ready: the serial board has no step drive here
    Controller,        // ready, but the controller cuts; nothing is written
};

// The axis letters a G-code controller moves: one tower (XY) or two that
// cut the same contour (XYZA, XYUV).
enum class GcodeAxes : std::uint8_t { XY, XYZA, XYUV };

// Clears a direction on the way home when the switch reads as given.
struct HomeSwitch {
    int direction = 0;  // the step direction it acts on; 0: no switch
    int bit = 0;        // in the input byte
    bool activeLow = false;
};

enum class HomeSense : std::uint8_t {
    None,      // the home probe never ends by itself
    Switches,  // the switches of homeX / homeY
    Count,     // as many steps as the last cut ended away from home
};

struct MachineRow {
    MachineKind kind;
    // The settings reader: the interface a MACHINE line forces at once, the
    // one forced again after the scan, and (when set) the only interface the
    // after-scan rule replaces.
    std::optional<InterfaceKind> interfaceOnRead;
    std::optional<InterfaceKind> interfaceAfterScan;
    std::optional<InterfaceKind> afterScanOnlyFrom;
    Readiness readiness;
    // Ready only with this interface; the start then needs it as well.
    std::optional<InterfaceKind> needsInterface;
    // Whether the start of a run starts the board, and with which
    // interfaces only (empty: any).
    bool startsBoard;
    std::vector<InterfaceKind> startOnlyWith;
    PhaseLayout phases;
    // The coil patterns on the 2-bit boards (Oktobus, Okto an LPT), when
    // they differ.
    std::optional<PhaseLayout> phasesOnOcto;
    HomeSense home;
    std::array<HomeSwitch, 2> homeX;
    std::array<HomeSwitch, 2> homeY;
    // The wire mask takes the high nibble of every output byte.
    bool wireInHighNibble;
};

// The row of a machine type; a number without a row gets the row of Off.
const MachineRow& RowOf(MachineKind k);

// The coil patterns of a machine type on an interface.
const PhaseLayout& PhaseLayoutFor(MachineKind machine, InterfaceKind interface);

}  // namespace ruma::machine
