// The interface boards of the step-driven machines, byte for byte: boards on
// the parallel port (shift registers, nibble input, plain output), cards
// with an 8255, and boards behind a UART. Only maps bytes to ports; the
// step patterns come from the step engine.
#pragma once
#include "machine/portio.h"
#include "machine/settings.h"

#include <array>
#include <cstdint>

namespace ruma::machine {

inline constexpr std::uint16_t kTesselPort = 0x378;

// The base address the cut run passes to the interface: the card base; the
// parallel-port and UART boards take their own addresses from the settings.
inline std::uint16_t InterfaceBase(const TSettings& s) { return s.CardBase; }

enum class FindPortVariant { A, B };

// Not thread-safe; used by the thread that runs the cut.
class InterfaceDriver {
public:
    // s is the run's settings record: the port search writes PortAddress
    // and the LPT boards CardBase into it, as the former program did.
    InterfaceDriver(TSettings& s, PortIO& port) : m_s(s), m_port(port), m_base(InterfaceBase(s)) {}

    void PrepareInterface(std::uint16_t base);
    void StartInterface(std::uint16_t base);
    void WriteOutputs(std::uint8_t b);
    std::uint8_t ReadInputs();
    // Searches $378, $278, $3BC; sets PortAddress to the port found, or 0.
    std::uint16_t FindPort(FindPortVariant variant);

    // Shift-register board at PortAddress (nothing when it is 0).
    void ShiftOut(std::uint8_t b) { ShiftOutAt(m_s.PortAddress, b); }
    std::uint8_t ShiftIn() { return ShiftInAt(m_s.PortAddress); }
    bool Probe(std::uint16_t p);

    // Modules on an 8255 card at base.
    void Select(int module, int rw);
    void ModuleWrite(int module, std::uint8_t b);
    std::uint8_t ModuleRead(int module);
    void ModuleInit();
    void CardInit();

    // UART board at UartBase.
    void UartWrite(std::uint8_t b);
    std::uint8_t UartRead();
    void UartInit(bool fast);

    std::uint8_t NibbleRead();

    // The first failure of a board (UART not ready or silent) or of the
    // port itself; the run ends when it is set.
    MachineError Failure() const { return m_failure ? m_failure : m_port.Failure(); }

    std::array<std::uint8_t, 4> ModuleShadow{};
    std::int32_t UartStatus = 0;

    // Polls of the UART's line status before it counts as not there; at
    // about a microsecond per read, some 30 ms.
    static constexpr int kUartPolls = 30000;

private:
    void ShiftOutAt(std::uint16_t p, std::uint8_t b);
    std::uint8_t ShiftInAt(std::uint16_t p);
    bool TestPort(std::uint16_t p);
    bool UartSend(std::uint8_t b);
    std::uint8_t UartReceive();
    void WriteZero(std::uint16_t base);

    TSettings& m_s;
    PortIO& m_port;
    std::uint16_t m_base;
    MachineError m_failure;
};

}  // namespace ruma::machine
