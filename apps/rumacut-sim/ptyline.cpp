#include "ptyline.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace ruma::cutsim {

namespace {

// A UART's receive FIFO: the controller sees bytes in groups of at most this
// many, which keeps the pacing fine-grained.
constexpr size_t kFifoBytes = 16;

}  // namespace

PtyLine::PtyLine(int baud, int bitsPerByte) : m_byteNs(baud > 0 ? bitsPerByte * 1'000'000'000LL / baud : 0) {}

PtyLine::~PtyLine() { Close(); }

std::int64_t PtyLine::NowNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

void PtyLine::SleepUntil(std::int64_t ns)
{
    timespec ts{static_cast<time_t>(ns / 1'000'000'000LL), static_cast<long>(ns % 1'000'000'000LL)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {}
}

bool PtyLine::Open(const std::string& link, std::string& reason)
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        reason = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    char name[128] = {};
    if (::ptsname_r(m_master, name, sizeof name) != 0) {
        reason = std::string("cannot name the pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    m_slave = name;
    // Raw bytes both ways; settings on the master apply to the pair.
    termios t{};
    if (::tcgetattr(m_master, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(m_master, TCSANOW, &t);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);

    // Replace a stale link of an earlier run, but never a real file.
    struct stat st {};
    if (::lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            reason = link + " exists and is not a symbolic link";
            return false;
        }
        ::unlink(link.c_str());
    }
    if (::symlink(m_slave.c_str(), link.c_str()) != 0) {
        reason = "cannot create the link " + link + ": " + std::strerror(errno);
        return false;
    }
    m_link = link;
    m_lineFreeNs = NowNs();
    return true;
}

std::vector<std::uint8_t> PtyLine::Read(int timeoutMs)
{
    std::vector<std::uint8_t> bytes;
    if (m_master < 0)
        return bytes;
    pollfd p{m_master, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return bytes;
    if (p.revents & POLLHUP) {
        // No PC has the device open; wait for one without spinning.
        ::usleep(static_cast<useconds_t>(std::min(timeoutMs, 5)) * 1000);
        return bytes;
    }
    std::uint8_t buf[kFifoBytes];
    const ssize_t n = ::read(m_master, buf, sizeof buf);
    if (n <= 0)
        return bytes;
    bytes.assign(buf, buf + n);
    if (m_byteNs > 0) {
        // Bytes that waited in the PC's queue follow the previous ones
        // back to back; bytes written into an idle line start now.
        const std::int64_t now = NowNs();
        const std::int64_t start = now - m_lineFreeNs < 1'000'000 ? m_lineFreeNs : now;
        m_lineFreeNs = std::max(start, m_lineFreeNs) + n * m_byteNs;
        SleepUntil(m_lineFreeNs);
    }
    return bytes;
}

void PtyLine::Write(std::span<const std::uint8_t> bytes)
{
    if (m_master < 0 || bytes.empty())
        return;
    if (m_byteNs > 0)
        SleepUntil(NowNs() + static_cast<std::int64_t>(bytes.size()) * m_byteNs);
    size_t done = 0;
    const std::int64_t giveUp = NowNs() + 1'000'000'000LL;
    while (done < bytes.size() && NowNs() < giveUp) {
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return;  // nobody listens; the reply is lost as on a real line
        } else {
            ::usleep(1000);
        }
    }
}

void PtyLine::Close()
{
    if (!m_link.empty()) {
        char target[256] = {};
        const ssize_t n = ::readlink(m_link.c_str(), target, sizeof target - 1);
        if (n > 0 && m_slave == std::string(target, static_cast<size_t>(n)))
            ::unlink(m_link.c_str());
        m_link.clear();
    }
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
}

}  // namespace ruma::cutsim
