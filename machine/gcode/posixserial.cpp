/*
 * Opens a terminal device in raw mode and moves bytes through it without blocking for long. The
 * descriptor is non-blocking, and both Write() and Read() depend on that: they wait in poll() with
 * a time limit and treat a full or empty queue as a normal case. Open() closes an earlier line
 * first, and the destructor closes the last one.
 */
#include "posixserial.h"

#include "machine/serialdevices.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace ruma::machine {

namespace {

// B0 serves as "unknown rate"; to termios it means hang up, so Open() refuses it before it gets
// there.
speed_t SpeedOf(int baud)
{
    switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    case 2000000: return B2000000;
    default: return B0;
    }
}

}  // namespace

bool PosixSerial::Open(const std::string& device, int baud, std::string& reason)
{
    Close();
    const speed_t speed = SpeedOf(baud);
    if (speed == B0) {
        reason = "the baud rate " + std::to_string(baud) + " is not supported";
        return false;
    }
    // O_NOCTTY keeps the device from becoming the controlling terminal, O_NONBLOCK keeps the open
    // from waiting for a carrier, and O_CLOEXEC keeps programs started later from inheriting the
    // line.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
        ::cfmakeraw(&t);
        // CLOCAL ignores the modem control lines and CREAD enables receiving. The raw mode set
        // above passes all 8 bits, which the override bytes from 0x90 up need.
        t.c_cflag |= CLOCAL | CREAD;
        t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS);
        t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
        ::cfsetispeed(&t, speed);
        ::cfsetospeed(&t, speed);
        ::tcsetattr(fd, TCSANOW, &t);
    }
    m_fd = fd;
    return true;
}

void PosixSerial::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool PosixSerial::Write(std::string_view bytes)
{
    if (m_fd < 0)
        return false;
    size_t done = 0;
    int stalls = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (w > 0) {
            // A write may take only part of the bytes; the loop goes on from there. After a false
            // return some of them may already be sent.
            done += static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && errno != EAGAIN)
            return false;
        // The line's queue is full: a controller that takes nothing for a
        // second is not there any more.
        pollfd p{m_fd, POLLOUT, 0};
        // Each wait is up to 100 ms and the eleventh without room gives up, after about 1.1 s.
        if (::poll(&p, 1, 100) <= 0 && ++stalls > 10)
            return false;
    }
    return true;
}

std::string PosixSerial::Read(int timeoutMs)
{
    std::string out;
    if (m_fd < 0)
        return out;
    pollfd p{m_fd, POLLIN, 0};
    const int r = ::poll(&p, 1, timeoutMs);
    if (r <= 0 || !(p.revents & POLLIN))
        return out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<size_t>(n));
            // A short read means the queue is drained. After a full buffer another read follows,
            // and if nothing is left it returns at once with EAGAIN.
            if (n < static_cast<ssize_t>(sizeof buf))
                break;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    return out;
}

std::string GcodeDevicePath(const std::string& device, int comPort)
{
    // A path wins over the COM number, which is then not looked at.
    if (!device.empty())
        return device;
    return comPort > 0 ? DevicePath(PortTarget{comPort, {}}, ListSerialDevices()) : std::string();
}

}  // namespace ruma::machine
