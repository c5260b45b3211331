// "Okto an LPT": eight outputs on the data register of the parallel port at
// CardBase, eight inputs read as two nibbles of its status register,
// chosen through its control register (base + 2).
#pragma once
#include "machine/board.h"

namespace ruma::machine {

class OktoLptBoard final : public Board {
public:
    using Board::Board;

    void Start(std::uint16_t base) override
    {
        m_s.CardBase = base;
        m_port.Write(base, 0);
    }
    void WriteOutputs(std::uint8_t b) override { m_port.Write(m_s.CardBase, b); }
    std::uint8_t ReadInputs() override
    {
        const std::uint16_t b = m_s.CardBase;
        m_port.Write(b + 2, 0x0F);
        const std::uint8_t s1 = m_port.Read(b + 1);
        m_port.Write(b + 2, 0x0E);
        const std::uint8_t s2 = m_port.Read(b + 1);
        return static_cast<std::uint8_t>((s2 ^ 0x8F) + ((s1 ^ 0x8F) >> 4));
    }
};

}  // namespace ruma::machine
