// "AK-Modulbus": a card with an 8255 whose port A reaches up to four
// modules, selected through port B. Port A = base, port B = base + 1,
// control = base + 3. The motors are on module 1.
#pragma once
#include "machine/board.h"

#include <array>

namespace ruma::machine {

class ModuleBusBoard final : public Board {
public:
    ModuleBusBoard(TSettings& s, PortIO& port) : Board(s, port), m_base(InterfaceBase(s)) {}

    void Start(std::uint16_t base) override
    {
        m_base = base;
        ModuleInit();
    }
    void WriteOutputs(std::uint8_t b) override { ModuleWrite(1, b); }
    std::uint8_t ReadInputs() override { return ModuleRead(1); }

    void Select(int module, int rw);
    void ModuleWrite(int module, std::uint8_t b);
    std::uint8_t ModuleRead(int module);
    void ModuleInit();

    // The last byte written to each module.
    std::array<std::uint8_t, 4> ModuleShadow{};

private:
    std::uint16_t m_base;
};

}  // namespace ruma::machine
