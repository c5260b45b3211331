/*
 * Reads and writes the data, status and control registers of parallel ports with ioctls on the
 * kernel's port devices. Read and Write hand the address to DeviceOf, which finds the port it
 * belongs to and opens that port on first use, so calling Open beforehand only brings errors
 * forward. Descriptors stay in m_fds until the destructor, with -1 for a port that is absent or
 * could not be claimed. The first failed access is kept in m_failure, where Failure() shows it.
 */
#include "ppdevport.h"

#include "common/fileio.h"
#include "machine/lptbases.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace ruma::machine {

namespace {

}  // namespace

std::string ParportDeviceFor(std::uint16_t base, const std::string& procRoot, const std::string& devRoot)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // With ec a missing folder gives an empty loop instead of an exception, and the usual order
    // below decides.
    for (const fs::directory_entry& d : fs::directory_iterator(procRoot, ec)) {
        const std::string name = d.path().filename().string();
        if (name.rfind("parport", 0) != 0)
            continue;
        common::FileBytes f = common::ReadWholeFile(d.path().string() + "/base-addr", 4096);
        if (!f.ok())
            continue;
        // "888\t1912": the first number is the register base.
        unsigned long value = std::strtoul(f.bytes.c_str(), nullptr, 10);
        if (value == base)
            return devRoot + "/" + name;
    }
    for (int i = 0; i < 3; ++i)
        if (kLptBases[i] == base)
            return devRoot + "/parport" + std::to_string(i);
    return {};
}

PpdevPort::~PpdevPort()
{
    for (auto& [base, fd] : m_fds) {
        if (fd < 0)
            continue;
        // The claim is given back while the descriptor that holds it is still open.
        ioctl(fd, PPRELEASE);
        close(fd);
    }
}

MachineError PpdevPort::Open(std::uint16_t base)
{
    if (m_fds.count(base))
        return m_failure;
    int& fd = m_fds[base];
    // Entered before anything can fail, so that DeviceOf finds the base and does not try to open
    // it again at each access.
    fd = -1;
    const std::string dev = ParportDeviceFor(base);
    if (dev.empty())
        return {TextId::NoParport, {HexPort(base)}};
    fd = ::open(dev.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENODEV || errno == ENXIO)
            return {};  // no such port on this computer
        m_failure = {TextId::ParportOpen, {dev, std::strerror(errno)}};
        return m_failure;
    }
    if (ioctl(fd, PPCLAIM) != 0) {
        m_failure = {TextId::ParportOpen, {dev, std::strerror(errno)}};
        close(fd);
        fd = -1;
        return m_failure;
    }
    int forward = 0;
    // Direction 0 lets the computer drive the data lines, which output through the data register
    // needs.
    ioctl(fd, PPDATADIR, &forward);
    return {};
}

// Address 0x379 belongs to the port at 0x378 and gives register 1. A *reg of -1 means an address
// outside the known ports, which Read and Write report as a failure; -1 returned with a valid *reg
// means a port without a device, which they pass over silently.
int PpdevPort::DeviceOf(std::uint16_t port, int* reg)
{
    for (std::uint16_t base : kLptBases) {
        if (port < base || port > base + 2)
            continue;
        *reg = port - base;
        if (!m_fds.count(base))
            Open(base);
        return m_fds[base];
    }
    *reg = -1;
    return -1;
}

void PpdevPort::Fail(std::uint16_t port, const std::string& why)
{
    if (!m_failure)
        m_failure = {TextId::PortFailed, {HexPort(port), why}};
}

std::uint8_t PpdevPort::Read(std::uint16_t port)
{
    int reg = -1;
    const int fd = DeviceOf(port, &reg);
    if (reg < 0) {
        Fail(port, "the parallel-port device reaches only the registers of a parallel port");
        return 0xFF;
    }
    if (fd < 0)
        return 0xFF;
    unsigned char v = 0xFF;
    const unsigned long request = reg == 0 ? PPRDATA : reg == 1 ? PPRSTATUS : PPRCONTROL;
    if (ioctl(fd, request, &v) != 0) {
        Fail(port, std::strerror(errno));
        return 0xFF;
    }
    return v;
}

void PpdevPort::Write(std::uint16_t port, std::uint8_t value)
{
    int reg = -1;
    const int fd = DeviceOf(port, &reg);
    if (reg < 0 || reg == 1) {
        if (reg < 0)
            Fail(port, "the parallel-port device reaches only the registers of a parallel port");
        return;  // the status register is read-only
    }
    if (fd < 0)
        return;
    unsigned char v = value;
    if (ioctl(fd, reg == 0 ? PPWDATA : PPWCONTROL, &v) != 0)
        Fail(port, std::strerror(errno));
}

}  // namespace ruma::machine
