// The parallel ports through the kernel's parallel-port devices
// (/dev/parportN): data, status and control register of each port by
// ioctl. Needs no root, only access to the device (group "lp").
#pragma once
#include "machine/portio.h"

#include <map>
#include <string>

namespace ruma::machine {

// The device of the parallel port at base: the port whose
// <procRoot>/parportN/base-addr names that address, else by the usual order
// ($378 parport0, $278 parport1, $3BC parport2). Empty for other addresses.
std::string ParportDeviceFor(std::uint16_t base, const std::string& procRoot = "/proc/sys/dev/parport",
                             const std::string& devRoot = "/dev");

class PpdevPort final : public PortIO {
public:
    PpdevPort() = default;
    ~PpdevPort() override;
    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;

    // Opens and claims the port at base now, so that missing rights show
    // before a run. A port whose device does not exist is no failure: it
    // reads $FF like an empty socket, as the port search expects.
    MachineError Open(std::uint16_t base);

    std::uint8_t Read(std::uint16_t port) override;
    void Write(std::uint16_t port, std::uint8_t value) override;
    MachineError Failure() const override { return m_failure; }

private:
    // The open device of the port whose registers include port, or -1;
    // *reg receives 0 data, 1 status, 2 control.
    int DeviceOf(std::uint16_t port, int* reg);
    void Fail(std::uint16_t port, const std::string& why);

    std::map<std::uint16_t, int> m_fds;  // base -> fd, -1 when absent
    MachineError m_failure;
};

}  // namespace ruma::machine
