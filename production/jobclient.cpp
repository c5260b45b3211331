/*
 * Sends one job to a job server and collects its answer over a non-blocking socket. Connect,
 * ReadLine and SendAll each turn their time-out into a deadline and leave the waiting to WaitFor,
 * which also notices cancel(). Received bytes gather in m_lines, so whatever arrives behind one
 * line is kept for the next ReadLine. SendJob runs the steps in the order the protocol demands and
 * records the stage at which they stopped.
 */
#include "jobclient.h"

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ruma::production {

namespace {

// The steady clock keeps the deadlines right when the system time is set while a wait is running.
std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Set(std::string* reason, std::string text)
{
    if (reason)
        *reason = std::move(text);
}

}  // namespace

// An error or hang-up on the socket also counts as ready, because poll reports it whatever was
// asked for; the caller's next socket call then finds the cause.
bool JobClient::WaitFor(short events, std::int64_t deadlineMs, std::string* reason)
{
    for (;;) {
        if (m_cancel) {
            Set(reason, "cancelled");
            return false;
        }
        const std::int64_t left = deadlineMs - NowMs();
        if (left <= 0) {
            Set(reason, "no answer in time");
            return false;
        }
        pollfd p{m_fd, events, 0};
        // Waits in slices of at most 50 ms so that m_cancel is looked at in between: with 120 ms
        // left the slices are 50, 50 and 20. A slice that ends empty or is interrupted by a signal
        // goes round again with the same deadline.
        const int n = ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left, 50)));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR) {
            Set(reason, std::strerror(errno));
            return false;
        }
    }
}

bool JobClient::Connect(const std::string& host, std::uint16_t port, int timeoutMs, std::string* reason)
{
    Close();
    m_cancel = false;
    // Bytes left from an earlier connection must not be read as the greeting of the new one.
    m_lines = LineReader();
    if (host.empty()) {
        Set(reason, "no address given");
        return false;
    }
    // One deadline serves the whole list of addresses, so a host with several of them does not
    // multiply the time-out.
    const std::int64_t deadline = NowMs() + timeoutMs;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        Set(reason, host + ": " + ::gai_strerror(rc));
        return false;
    }
    std::string why = "no address";
    for (addrinfo* a = found; a; a = a->ai_next) {
        // Being non-blocking, connect() returns at once with EINPROGRESS, and the waiting happens
        // in WaitFor, where it can be limited and cancelled.
        m_fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (m_fd < 0) {
            why = std::strerror(errno);
            continue;
        }
        if (::connect(m_fd, a->ai_addr, a->ai_addrlen) == 0) {
            why.clear();
            break;
        }
        if (errno == EINPROGRESS && WaitFor(POLLOUT, deadline, &why)) {
            // A writable socket only says that the attempt is over; SO_ERROR tells whether it
            // succeeded.
            int err = 0;
            socklen_t len = sizeof err;
            ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len);
            if (err == 0) {
                why.clear();
                break;
            }
            why = std::strerror(err);
        } else if (errno != EINPROGRESS) {
            why = std::strerror(errno);
        }
        ::close(m_fd);
        m_fd = -1;
    }
    ::freeaddrinfo(found);
    // The loop leaves m_fd open only for a connected socket. After each failed address it is -1
    // again, and why holds the reason of the last one.
    if (m_fd < 0) {
        Set(reason, host + ":" + service + ": " + why);
        return false;
    }
    int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

std::optional<std::string> JobClient::ReadLine(int timeoutMs, std::string* reason)
{
    const std::int64_t deadline = NowMs() + timeoutMs;
    // A line that is already buffered is returned without touching the socket, so the time-out
    // matters only when bytes are lacking.
    while (!m_lines.HasLine()) {
        if (m_fd < 0 || !WaitFor(POLLIN, deadline, reason))
            return std::nullopt;
        char buf[4096];
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        if (n > 0) {
            m_lines.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
        } else if (n == 0) {
            Set(reason, "the connection was closed");
            return std::nullopt;
        } else if (errno != EINTR && errno != EAGAIN) {
            Set(reason, std::strerror(errno));
            return std::nullopt;
        }
    }
    return m_lines.TakeLine();
}

bool JobClient::SendAll(std::string_view bytes, int timeoutMs, std::string* reason)
{
    const std::int64_t deadline = NowMs() + timeoutMs;
    while (!bytes.empty()) {
        if (m_fd < 0)
            return false;
        // MSG_NOSIGNAL turns a connection closed by the server into an EPIPE error; without it the
        // signal SIGPIPE would end the program by default.
        const ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(POLLOUT, deadline, reason))
                return false;
        } else if (n < 0 && errno != EINTR) {
            Set(reason, std::strerror(errno));
            return false;
        }
    }
    return true;
}

void JobClient::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// Examples: "cutter:9000" gives cutter and 9000, "[::1]:9000" gives ::1 and 9000, and "fe80::1"
// has more than one colon, so it is all host and keeps the default port. The outputs may already
// be changed when the result is false.
bool SplitHostPort(const std::string& text, std::string& host, std::uint16_t& port)
{
    port = kJobPort;
    std::string rest;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos)
            return false;
        host = text.substr(1, close - 1);
        rest = text.substr(close + 1);
        if (!rest.empty() && rest.front() != ':')
            return false;
    } else if (std::count(text.begin(), text.end(), ':') == 1) {
        const std::size_t colon = text.find(':');
        host = text.substr(0, colon);
        rest = text.substr(colon);
    } else {
        host = text;
    }
    if (rest.empty())
        return true;
    rest.erase(0, 1);
    // Five digits at most keep std::stoi within int. A colon with nothing behind it is refused
    // rather than read as the default port.
    if (rest.empty() || rest.size() > 5 || rest.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int p = std::stoi(rest);
    if (p < 1 || p > 65535)
        return false;
    port = static_cast<std::uint16_t>(p);
    return true;
}

SendOutcome SendJob(const std::string& host, std::uint16_t port, std::string_view user, std::string_view group,
                    std::string_view jobName, const std::vector<std::string>& lines, const JobClientLimits& limits)
{
    SendOutcome o;
    JobClient c;
    if (!c.Connect(host, port, limits.connectMs, &o.reason)) {
        o.failedAt = SendOutcome::Stage::Connect;
        return o;
    }
    // The server speaks first, so the request waits until its greeting line is in.
    auto greeting = c.ReadLine(limits.greetingMs, &o.reason);
    if (!greeting) {
        o.failedAt = SendOutcome::Stage::Greeting;
        return o;
    }
    o.greeting = *greeting;
    if (!c.SendAll(EncodeJobRequest(user, group, jobName, lines), limits.sendMs, &o.reason)) {
        // A server that refuses a job early (too large) answers before it
        // closes; its reason is worth more than a broken pipe.
        if (auto early = c.ReadLine(1000, nullptr)) {
            // failedAt stays Done because a reply did come, although reason already holds the
            // failure of the sending.
            o.reply = *early;
            return o;
        }
        o.failedAt = SendOutcome::Stage::Send;
        return o;
    }
    auto reply = c.ReadLine(limits.replyMs, &o.reason);
    if (!reply) {
        o.failedAt = SendOutcome::Stage::Reply;
        return o;
    }
    o.reply = *reply;
    return o;
}

std::string JobNameFor(std::string_view user, std::string_view programPath)
{
    // Both separators count, whatever system the path comes from: user "ann" and "C:\jobs\a.txt"
    // give "ann-a.txt".
    const std::size_t slash = programPath.find_last_of("/\\");
    std::string name(user);
    name += '-';
    name += slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
    return name;
}

}  // namespace ruma::production
