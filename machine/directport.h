// Direct I/O port access (ioperm, inb, outb) for the ISA cards and the UART
// boards, which the parallel-port device cannot reach. Needs root or the
// capability CAP_SYS_RAWIO; x86 only.
#pragma once
#include "machine/portio.h"

namespace ruma::machine {

class DirectPort final : public PortIO {
public:
    // Asks for the right to the interface ports ($200..$3FF) for the
    // calling thread; the thread that steps asks again on its first access.
    MachineError Open();

    std::uint8_t Read(std::uint16_t port) override;
    void Write(std::uint16_t port, std::uint8_t value) override;
    MachineError Failure() const override { return m_failure; }

private:
    bool Allowed(std::uint16_t port);
    MachineError m_failure;
};

}  // namespace ruma::machine
