// "Oktobus": a card with an 8255; outputs go to port A (written twice),
// the switches come from port B. Base = the card base.
#pragma once
#include "machine/board.h"

namespace ruma::machine {

class OktobusBoard final : public Board {
public:
    OktobusBoard(TSettings& s, PortIO& port) : Board(s, port), m_base(InterfaceBase(s)) {}

    void Start(std::uint16_t base) override
    {
        m_base = base;
        m_port.Write(m_base + 3, 0x82);
        m_port.Write(m_base + 2, 0x89);
        m_port.Write(m_base + 2, 0x10);
    }
    void WriteOutputs(std::uint8_t b) override
    {
        m_port.Write(m_base, b);
        m_port.Write(m_base, b);
    }
    std::uint8_t ReadInputs() override { return m_port.Read(m_base + 1); }

private:
    std::uint16_t m_base;
};

}  // namespace ruma::machine
