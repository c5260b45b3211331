// An interface board of the step-driven machines, as the step engine sees
// it: prepare, start, write a step pattern, read the switches and the
// emergency input. Each board makes its bytes in a file of its own
// (fischerboard, modulebusboard, oktobusboard, uartboard, oktolptboard,
// lptoutputboard); MakeBoard picks the one of the settings.
#pragma once
#include "machine/machineerror.h"
#include "machine/portio.h"
#include "machine/settings.h"

#include <cstdint>
#include <memory>

namespace ruma::machine {

// The base address the cut run passes to the board: the card base; the
// parallel-port and UART boards take their own addresses from the settings.
inline std::uint16_t InterfaceBase(const TSettings& s) { return s.CardBase; }

// Used by the thread that runs the cut; not thread-safe. A board works on
// the run's settings record: the port search writes LptBase and the boards
// on a parallel port CardBase into it, as the former program did.
class Board {
public:
    Board(TSettings& s, PortIO& port) : m_s(s), m_port(port) {}
    virtual ~Board() = default;
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Before a run (RunReady); most boards start as for a run.
    virtual void Prepare(std::uint16_t base) { Start(base); }
    // At the start of a run.
    virtual void Start(std::uint16_t base) = 0;
    // Motor coils and the wire bit.
    virtual void WriteOutputs(std::uint8_t b) = 0;
    // The switch byte; boards without inputs give 0.
    virtual std::uint8_t ReadInputs() { return 0; }
    // Searches the board on the parallel ports and sets LptBase to the one
    // found (0: none). Only the shift-register board can be searched.
    virtual void FindPort() {}

    // The emergency input: bit 5 of the status register of the parallel
    // port at LptBase, active as the setting EmergencyInput says (1: the bit
    // reads 0, -1: it reads 1). Never active with EmergencyInput 0.
    bool EmergencyActive();

    // The first failure of the board (UART not ready or silent) or of the
    // port itself; the run ends when it is set.
    MachineError Failure() const { return m_failure ? m_failure : m_port.Failure(); }

protected:
    TSettings& m_s;
    PortIO& m_port;
    MachineError m_failure;
};

// The board of s.InterfaceType; a board that writes nothing for none.
std::unique_ptr<Board> MakeBoard(TSettings& s, PortIO& port);

}  // namespace ruma::machine
