// "FischerTechnik": shift registers on the parallel port at LptBase. D2
// carries the data, D3 the clock, D0 latches, D1 loads the inputs; D4 and
// D5 stay 1. Nothing is written while LptBase is 0.
#pragma once
#include "machine/board.h"

namespace ruma::machine {

enum class FindPortVariant {
    A,  // probe each port through the board (RunReady of the machine types 1 and 5)
    B,  // test the status line of each port (preparing the board)
};

class FischerBoard final : public Board {
public:
    using Board::Board;

    // Searches the port when it is unknown (variant B).
    void Prepare(std::uint16_t base) override;
    void Start(std::uint16_t) override { ShiftOut(0); }
    void WriteOutputs(std::uint8_t b) override { ShiftOut(b); }
    std::uint8_t ReadInputs() override { return ShiftIn(); }
    void FindPort() override { FindPort(FindPortVariant::A); }

    // Searches $378, $278, $3BC; sets LptBase to the port found, or 0.
    std::uint16_t FindPort(FindPortVariant variant);

    void ShiftOut(std::uint8_t b) { ShiftOutAt(m_s.LptBase, b); }
    std::uint8_t ShiftIn() { return ShiftInAt(m_s.LptBase); }
    bool Probe(std::uint16_t p);

private:
    void ShiftOutAt(std::uint16_t p, std::uint8_t b);
    std::uint8_t ShiftInAt(std::uint16_t p);
    bool TestPort(std::uint16_t p);
};

}  // namespace ruma::machine
