// Byte access to I/O port addresses: the only way the interface drivers
// reach the hardware. Backends: a simulation (simport.h), the kernel's
// parallel-port device (ppdevport.h) and direct port access (directport.h).
#pragma once
#include "machine/machineerror.h"

#include <cstdint>

namespace ruma::machine {

// Called from the one thread that runs the cut; not thread-safe. A read or
// write takes about a microsecond on real hardware and never blocks longer.
class PortIO {
public:
    virtual ~PortIO() = default;
    virtual std::uint8_t Read(std::uint16_t port) = 0;
    virtual void Write(std::uint16_t port, std::uint8_t value) = 0;
    // The first access that failed (a device that went away, a port outside
    // the backend's reach); the engine ends the run when it is set.
    virtual MachineError Failure() const { return {}; }
};

}  // namespace ruma::machine
