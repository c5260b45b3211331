/*
 * Every access passes Allowed, which checks the port range and obtains the calling thread's
 * permission before inb or outb runs. The first failure is kept in m_failure and blocks all later
 * accesses of this object.
 */
#include "directport.h"

#include <cerrno>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define RUMA_HAVE_PORT_IO 1
#endif

namespace ruma::machine {

namespace {

constexpr unsigned kFirst = 0x200;
constexpr unsigned kCount = 0x200;

#ifdef RUMA_HAVE_PORT_IO
// The right to the ports belongs to each thread.
thread_local bool t_permitted = false;

// Returns 0 or the errno of ioperm. Success is remembered per thread, so the system call is not
// repeated for each port access.
int AskForPorts()
{
    if (t_permitted)
        return 0;
    if (ioperm(kFirst, kCount, 1) != 0)
        return errno;
    t_permitted = true;
    return 0;
}
#endif

}  // namespace

MachineError DirectPort::Open()
{
#ifdef RUMA_HAVE_PORT_IO
    if (int err = AskForPorts())
        m_failure = {TextId::DirectDenied, {std::strerror(err)}};
#else
    m_failure = {TextId::DirectNotX86, {}};
#endif
    return m_failure;
}

bool DirectPort::Allowed(std::uint16_t port)
{
    if (m_failure)
        return false;
    // $378 passes, $400 does not: ioperm covers only this range, and an access without permission
    // would kill the process with a signal.
    if (port < kFirst || port >= kFirst + kCount) {
        m_failure = {TextId::PortFailed, {HexPort(port), "outside the interface ports $200 to $3FF"}};
        return false;
    }
#ifdef RUMA_HAVE_PORT_IO
    if (int err = AskForPorts()) {
        m_failure = {TextId::DirectDenied, {std::strerror(err)}};
        return false;
    }
    return true;
#else
    m_failure = {TextId::DirectNotX86, {}};
    return false;
#endif
}

std::uint8_t DirectPort::Read(std::uint16_t port)
{
    // A refused read gives 0xFF, which a port can also deliver; only Failure tells them apart.
    if (!Allowed(port))
        return 0xFF;
#ifdef RUMA_HAVE_PORT_IO
    return inb(port);
#else
    return 0xFF;
#endif
}

void DirectPort::Write(std::uint16_t port, std::uint8_t value)
{
    if (!Allowed(port))
        return;
#ifdef RUMA_HAVE_PORT_IO
    // The value comes first in outb, the port second.
    outb(value, port);
#endif
}

}  // namespace ruma::machine
