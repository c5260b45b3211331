/*
 * Takes jobs over TCP and stores them with two threads: one runs an epoll loop over non-blocking
 * sockets, the other writes to disk. A connection is greeted, its bytes go through a
 * JobRequestReader, and the finished request is either refused at once or put into m_queue. The
 * storing thread takes whole batches from there, puts the replies into m_done and wakes the loop
 * through an eventfd; the loop then sends each reply and closes. m_qLock guards both queues, while
 * the connections are touched by the I/O thread alone, so results travel as descriptor plus id
 * instead of as pointers. LoadReplyTexts() has to fill the configuration before the server is
 * built from it.
 */
#include "jobserver.h"

#include "common/textcodec.h"
#include "common/translations.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ruma::production {

namespace {

// Steady clock, as JobRequestReader expects: setting the wall clock neither ends a wait early nor
// stretches it.
std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Reads the global errno, so it has to be called before anything else can overwrite it.
std::string Errno() { return std::strerror(errno); }

// An address family other than IPv4 or IPv6 gives an empty string, since the buffer starts zeroed.
std::string PeerText(const sockaddr_storage& a)
{
    char buf[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, buf, sizeof buf);
    else if (a.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(a).sin6_addr, buf, sizeof buf);
    return buf;
}

// A reply is one line: a text of several lines is joined with blanks.
std::string OneLine(std::string s)
{
    // CR is dropped and LF becomes a blank, so "a", CR LF, "b" gives "a b" with one blank, not
    // two. A line break left inside would end the reply early for the client's line reader.
    std::string out;
    for (char c : s) {
        if (c == '\r')
            continue;
        out += c == '\n' ? ' ' : c;
    }
    return out;
}

}  // namespace

// The switch has no default, so a compiler can warn when a new JobRefusal has no text yet. The
// return behind it only serves values outside the enumeration.
TextId RefusalText(JobRefusal why)
{
    switch (why) {
    case JobRefusal::None: return TextId::JobReceived;
    case JobRefusal::FieldMissing: return TextId::JobLate;
    case JobRefusal::TextUnfinished: return TextId::JobTextIncomplete;
    case JobRefusal::NameEmpty: return TextId::JobNameEmpty;
    case JobRefusal::BadUserName: return TextId::JobUserInvalid;
    case JobRefusal::BadGroupName: return TextId::JobGroupInvalid;
    case JobRefusal::BadJobName: return TextId::JobNameInvalid;
    case JobRefusal::GroupNotPermitted: return TextId::JobGroupRefused;
    case JobRefusal::TooLarge: return TextId::JobTooLarge;
    case JobRefusal::NameTooLong: return TextId::JobNameTooLong;
    case JobRefusal::ReservedJobName: return TextId::JobNameReserved;
    case JobRefusal::TooSlow: return TextId::JobTooSlow;
    case JobRefusal::StoreFailed: return TextId::JobNotWritten;
    case JobRefusal::ListDamaged: return TextId::JobListDamaged;
    case JobRefusal::ClosedEarly: return TextId::JobConnectionLost;
    }
    return TextId::JobNotWritten;
}

// Takes an errno value. The EADDRNOTAVAIL that Start() records for an unknown address has no case
// of its own and falls to PortNotOpened.
TextId StartFailureText(int sysError)
{
    switch (sysError) {
    case EADDRINUSE: return TextId::PortInUse;
    case EACCES:
    case EPERM: return TextId::PortNotPermitted;
    default: return TextId::PortNotOpened;
    }
}

// Fetches every text the two threads need later, so it has to run on the thread that owns the
// translation store and before the configuration is handed to JobServer.
void LoadReplyTexts(JobServerConfig& config)
{
    auto ansi = [](TextId n) { return common::Utf8ToCp1252(OneLine(common::TextUtf8(n))).value_or("???"); };
    config.okReply = ansi(TextId::JobReceived);
    config.listName = common::TextUtf8(TextId::ProductionListFile);
    for (JobRefusal r :
         {JobRefusal::FieldMissing, JobRefusal::TextUnfinished, JobRefusal::NameEmpty, JobRefusal::BadUserName,
          JobRefusal::BadGroupName, JobRefusal::BadJobName, JobRefusal::GroupNotPermitted, JobRefusal::TooLarge,
          JobRefusal::NameTooLong, JobRefusal::ReservedJobName, JobRefusal::TooSlow, JobRefusal::StoreFailed,
          JobRefusal::ListDamaged, JobRefusal::ClosedEarly}) {
        // A client that has gone away gets no reply, so ClosedEarly has a reason for the observer
        // but no reply text.
        if (r != JobRefusal::ClosedEarly)
            config.refusalReplies[r] = ansi(RefusalText(r));
        config.refusalReasons[r] = common::TextUtf8(RefusalText(r));
    }
}

std::string LocalComputerName()
{
    // One byte is held back from gethostname(), because a name that is cut off need not be
    // terminated; the zeroed last byte ends it.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    return common::LowerAnsi(name);
}

// State of one connection, owned by m_conns and used on the I/O thread only. It goes from Reading
// to Storing to Replying, or straight from Reading to Replying when the request is refused.
struct JobServer::Conn {
    Conn(int f, std::uint64_t i, std::string p, std::int64_t now, const JobServerConfig& cfg)
        : fd(f),
          id(i),
          peer(std::move(p)),
          reader(now, cfg.maxProgramBytes, cfg.fieldWaitMs),
          deadline(now + cfg.requestDeadlineMs)
    {
    }
    enum class State { Reading, Storing, Replying };
    int fd;
    // The kernel reuses descriptor numbers. If descriptor 12 is closed while its job is being
    // stored and a new client gets 12, the id differs and the old result is not sent to the new
    // client.
    std::uint64_t id;
    std::string peer;
    JobRequestReader reader;
    // Fixed when the connection is accepted and not moved by incoming bytes: accepted at 10000
    // with a limit of 30000 ms, it ends at 40000. The reader's own wait, in contrast, starts again
    // with progress.
    std::int64_t deadline;
    State state = State::Reading;
    std::string out;
    // Bytes of out already sent; anything beyond it makes Watch() ask for EPOLLOUT.
    std::size_t outPos = 0;
    bool closeWhenSent = false;
    // The event mask last given to epoll. It starts at 0 to match the empty mask with which
    // Accept() registers the descriptor.
    std::uint32_t watched = 0;
};

JobServer::JobServer(JobServerConfig config, Observer observer)
    : m_cfg(std::move(config)), m_observer(std::move(observer))
{
}

JobServer::~JobServer() { Stop(); }

// Opens socket, epoll and eventfd first and starts the threads last, because both threads use
// these descriptors from the beginning. Calling it on a running server changes nothing and returns
// true.
bool JobServer::Start(std::string* error)
{
    // The error number is read before the sentence is built.
    auto fail = [&](int sysError, std::string why) {
        // An error number of 0 would read as success in m_startError, so EIO takes its place.
        m_startError = sysError != 0 ? sysError : EIO;
        if (error)
            *error = std::move(why);
        if (m_listen >= 0)
            ::close(m_listen);
        if (m_epoll >= 0)
            ::close(m_epoll);
        if (m_wake >= 0)
            ::close(m_wake);
        m_listen = m_epoll = m_wake = -1;
        return false;
    };
    if (running())
        return true;
    addrinfo hints{};
    // Without a bind address the server listens on all IPv4 interfaces: a null host with
    // AI_PASSIVE gives the wildcard address. With one, the address itself decides between IPv4 and
    // IPv6.
    hints.ai_family = m_cfg.bindAddress.empty() ? AF_INET : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(m_cfg.port);
    m_startError = 0;
    if (int rc = ::getaddrinfo(m_cfg.bindAddress.empty() ? nullptr : m_cfg.bindAddress.c_str(), port.c_str(), &hints,
                               &found);
        rc != 0)
        return fail(EADDRNOTAVAIL, "the address " + m_cfg.bindAddress + " is unknown: " + ::gai_strerror(rc));
    m_listen = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listen < 0) {
        ::freeaddrinfo(found);
        return fail(errno, Errno());
    }
    // Lets the server open its port again right after a restart, while old connections on it are
    // still in TIME_WAIT.
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const bool bound = ::bind(m_listen, found->ai_addr, found->ai_addrlen) == 0;
    // Saved at once, because freeaddrinfo() may change errno before the message is built.
    const int bindError = errno;
    ::freeaddrinfo(found);
    if (!bound)
        return fail(bindError, "port " + port + " cannot be opened: " + std::strerror(bindError));
    if (::listen(m_listen, SOMAXCONN) != 0)
        return fail(errno, Errno());
    // Asks for the port really bound: with a configured port of 0 the system picks one, and m_port
    // then holds that number.
    sockaddr_storage local{};
    socklen_t len = sizeof local;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&local), &len);
    m_port = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(local).sin6_port
                                               : reinterpret_cast<sockaddr_in&>(local).sin_port);
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_epoll < 0 || m_wake < 0)
        return fail(errno, Errno());
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = m_listen;
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listen, &ev);
    ev.data.fd = m_wake;
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &ev);
    m_stop = false;
    m_storeStop = false;
    m_storeThread = std::thread([this] { StoreLoop(); });
    m_ioThread = std::thread([this] { IoLoop(); });
    return true;
}

// The order matters. The I/O thread ends first, and while it winds down it still needs the storing
// thread for outstanding replies. The eventfd is closed after both have ended, since the storing
// thread writes to it. A second call finds no joinable thread and returns.
void JobServer::Stop()
{
    if (!m_ioThread.joinable())
        return;
    m_stop = true;
    const std::uint64_t one = 1;
    // Wakes epoll_wait(), which could otherwise sleep on until its next time rule before it sees
    // m_stop.
    [[maybe_unused]] ssize_t n = ::write(m_wake, &one, sizeof one);
    m_ioThread.join();
    {
        // Set under the lock so that the change cannot fall between the storing thread's test of
        // its condition and its going to sleep, where the notification would be lost.
        std::lock_guard<std::mutex> g(m_qLock);
        m_storeStop = true;
    }
    m_qCv.notify_all();
    m_storeThread.join();
    ::close(m_epoll);
    ::close(m_wake);
    m_epoll = m_wake = -1;
}

// Runs on the I/O thread for refusals and lost connections and on the storing thread for stored or
// failed jobs, with no lock held. The observer therefore has to cope with calls from both threads
// at the same time.
void JobServer::Report(const JobEvent& e)
{
    if (!m_observer)
        return;
    // The texts were fetched before the threads started: the translation
    // store belongs to the thread that opened it.
    if (e.refusal != JobRefusal::None) {
        JobEvent withText = e;
        auto it = m_cfg.refusalReasons.find(e.refusal);
        withText.refusalText = it != m_cfg.refusalReasons.end() ? it->second : std::string();
        m_observer(withText);
        return;
    }
    m_observer(e);
}

// Brings the epoll mask in line with the state of the connection. It has to follow each change of
// state or of unsent output, or the loop would miss EPOLLOUT or keep waking for input nobody
// reads.
void JobServer::Watch(Conn& c)
{
    std::uint32_t want = 0;
    // After the request is complete, input is no longer watched: epoll is level-triggered here,
    // and unread bytes would wake the loop again and again. EPOLLHUP and EPOLLERR are reported
    // even with an empty mask.
    if (c.state == Conn::State::Reading)
        want |= EPOLLIN | EPOLLRDHUP;
    if (c.outPos < c.out.size())
        want |= EPOLLOUT;
    if (want == c.watched)
        return;
    epoll_event ev{};
    ev.events = want;
    ev.data.fd = c.fd;
    ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, c.fd, &ev);
    c.watched = want;
}

// Destroys the Conn, so any reference to it is dead afterwards. Callers that go on keep the
// descriptor and look it up in m_conns again.
void JobServer::Close(int fd)
{
    auto it = m_conns.find(fd);
    if (it == m_conns.end())
        return;
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    m_conns.erase(it);
    m_connections = static_cast<int>(m_conns.size());
}

void JobServer::Accept(std::int64_t now)
{
    // Accepts until the queue of waiting clients is empty, so one wake-up serves a whole burst.
    for (;;) {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        int fd = ::accept4(m_listen, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: stop accepting for a moment instead of
                // spinning on a listening socket that stays readable.
                ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, m_listen, nullptr);
                // IoLoop() puts the listening socket back once this time has come; 0 means not
                // paused. Waiting clients stay in the kernel's queue meanwhile.
                m_acceptPausedUntil = now + 100;
            }
            return;
        }
        // Above the limit the client is closed without a greeting, and the loop goes on so that
        // the waiting queue still drains.
        if (static_cast<int>(m_conns.size()) >= m_cfg.maxConnections) {
            ::close(fd);
            continue;
        }
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto conn = std::make_unique<Conn>(fd, m_nextId++, PeerText(addr), now, m_cfg);
        Conn& c = *conn;
        m_conns.emplace(fd, std::move(conn));
        m_connections = static_cast<int>(m_conns.size());
        epoll_event ev{};
        ev.events = 0;
        ev.data.fd = fd;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev);
        c.out = EncodeLine(common::LowerAnsi(m_cfg.computerName));
        // A failed send closes the connection and destroys c, hence the lookup before c is used
        // again.
        FlushOut(c);
        if (m_conns.count(fd))
            Watch(c);
    }
}

// Sends as much as the socket takes. What is left stays in out from outPos on, and the caller has
// to call Watch() to be woken for the rest. It may close the connection, so c must not be used
// afterwards without a new lookup.
void JobServer::FlushOut(Conn& c)
{
    while (c.outPos < c.out.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE would end the process by default.
        ssize_t n = ::send(c.fd, c.out.data() + c.outPos, c.out.size() - c.outPos, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            // The client is gone; a job being stored still gets stored.
            if (c.state != Conn::State::Storing)
                Close(c.fd);
            else
                c.out.clear(), c.outPos = 0;
            return;
        }
        c.outPos += static_cast<std::size_t>(n);
    }
    c.out.clear();
    c.outPos = 0;
    if (c.closeWhenSent) {
        // Unread bytes (the CR LF after the NUL) would turn the close into a
        // reset that can overtake the reply, so they are read first.
        char sink[4096];
        // The socket does not block, so reading ends as soon as nothing is there. The bound of 64
        // reads of 4096 bytes, 262144 in all, keeps a client that goes on sending from holding up
        // the loop.
        for (int i = 0; i < 64; ++i)
            if (::recv(c.fd, sink, sizeof sink, 0) <= 0)
                break;
        ::shutdown(c.fd, SHUT_WR);
        Close(c.fd);
    }
}

// Queues the last line of a connection, which closes once it is sent. The line is appended to out,
// so a greeting that is still unsent goes first.
void JobServer::Reply(Conn& c, std::string line)
{
    c.state = Conn::State::Replying;
    c.out += EncodeLine(line);
    c.closeWhenSent = true;
    const int fd = c.fd;
    FlushOut(c);
    if (auto it = m_conns.find(fd); it != m_conns.end())
        Watch(*it->second);
}

// Reports before replying, because Reply() may destroy c, and so that the event is out before the
// client sees the answer.
void JobServer::Refuse(Conn& c, JobRefusal why)
{
    JobEvent e;
    e.refusal = why;
    e.peer = c.peer;
    e.user = c.reader.request().user;
    e.group = c.reader.request().group;
    e.jobName = c.reader.request().jobName;
    Report(e);
    auto text = m_cfg.refusalReplies.find(why);
    Reply(c, text != m_cfg.refusalReplies.end() ? text->second : "Auftrag abgelehnt");
}

// Decides on a request the reader has finished with, whether complete, timed out or over a limit.
// Only a request that passes Check() is put to groupPermitted, which runs on the I/O thread and
// holds up all connections while it works.
void JobServer::Finish(Conn& c)
{
    JobRefusal why = c.reader.Check();
    const JobRequest& r = c.reader.request();
    if (why == JobRefusal::None && m_cfg.groupPermitted && !m_cfg.groupPermitted(r.group))
        why = JobRefusal::GroupNotPermitted;
    if (why != JobRefusal::None) {
        Refuse(c, why);
        return;
    }
    // The state changes before the job is queued, so input is no longer watched and the time rules
    // no longer apply while the disk is busy.
    c.state = Conn::State::Storing;
    Watch(c);
    // The program text is moved, not copied, as it can be megabytes long; the names are copied and
    // stay in the reader.
    Pending p{c.fd, c.id, JobToStore{r.user, r.group, r.jobName, std::move(c.reader.request().text)}, c.peer};
    {
        std::lock_guard<std::mutex> g(m_qLock);
        m_queue.push_back(std::move(p));
    }
    m_qCv.notify_one();
}

void JobServer::OnReadable(Conn& c, std::int64_t now)
{
    char buf[65536];
    // Reads until the socket is empty or the request is finished. One block may hold several
    // fields or the whole job, which the reader sorts out in Feed().
    for (;;) {
        ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) {
            c.reader.Feed(std::string_view(buf, static_cast<std::size_t>(n)), now);
            if (c.reader.done() || c.reader.overflow()) {
                Finish(c);
                return;
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // Closed (or broken) before the job was complete: nothing is stored.
        JobEvent e;
        // The event is filled before Close(), which destroys the reader holding these names.
        e.refusal = JobRefusal::ClosedEarly;
        e.peer = c.peer;
        e.user = c.reader.request().user;
        e.group = c.reader.request().group;
        e.jobName = c.reader.request().jobName;
        Close(c.fd);
        Report(e);
        return;
    }
}

void JobServer::ApplyTimeRules(std::int64_t now)
{
    // The descriptors are collected first, because Refuse() and Finish() can erase entries from
    // m_conns, which would invalidate the iterator of a running loop.
    std::vector<int> due;
    for (auto& [fd, c] : m_conns)
        if (c->state == Conn::State::Reading && (now >= c->deadline || now >= c->reader.NextDeadline()))
            due.push_back(fd);
    for (int fd : due) {
        auto it = m_conns.find(fd);
        if (it == m_conns.end())
            continue;
        Conn& c = *it->second;
        // The limit for the whole request comes before the wait for a single field, so a
        // connection past both is refused as TooSlow.
        if (now >= c.deadline) {
            Refuse(c, JobRefusal::TooSlow);
            continue;
        }
        // A wait that runs out need not end the request: the reader goes on to its next step, and
        // only a finished one is passed on.
        c.reader.Tick(now);
        if (c.reader.done() || c.reader.overflow())
            Finish(c);
    }
}

void JobServer::IoLoop()
{
    std::vector<epoll_event> events(256);
    // The earliest time rule of any reading connection. It never moves
    // earlier by itself: a new connection's waits end after every older
    // one's, and bytes only push a wait further out. So the connections are
    // only looked through when it has come.
    std::int64_t earliest = 0;
    while (!m_stop) {
        std::int64_t now = NowMs();
        if (now >= earliest) {
            ApplyTimeRules(now);
            // Looks again after a second at the latest. At 10000 with one connection whose wait
            // ends at 10200 the next look is at 10200; if it ends at 12500, the look is at 11000.
            earliest = now + 1000;
            for (auto& [fd, c] : m_conns)
                if (c->state == Conn::State::Reading)
                    earliest = std::min({earliest, c->deadline, c->reader.NextDeadline()});
        }
        std::int64_t next = earliest;
        if (m_acceptPausedUntil)
            next = std::min(next, m_acceptPausedUntil);
        // The sleep ends at the nearer of time rule and accept pause: at 4000 with 5000 and 4100
        // it is 100 ms. A time already past gives 0, as a negative value would make epoll_wait()
        // sleep without limit.
        const int wait = static_cast<int>(std::max<std::int64_t>(0, next - now));
        const int n = ::epoll_wait(m_epoll, events.data(), static_cast<int>(events.size()), wait);
        // Taken again after the sleep, so that received bytes and new connections are stamped with
        // their arrival and not with the start of the wait.
        now = NowMs();
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == m_listen) {
                Accept(now);
                continue;
            }
            if (fd == m_wake) {
                std::uint64_t v;
                // Reading sets the eventfd counter back to 0; otherwise it would stay readable and
                // wake the loop without end. One read covers several wake-ups, since all waiting
                // results are taken together.
                [[maybe_unused]] ssize_t r = ::read(m_wake, &v, sizeof v);
                std::vector<Done> done;
                {
                    std::lock_guard<std::mutex> g(m_qLock);
                    done.swap(m_done);
                }
                for (Done& d : done) {
                    auto it = m_conns.find(d.fd);
                    if (it != m_conns.end() && it->second->id == d.id)
                        Reply(*it->second, std::move(d.reply));
                }
                continue;
            }
            // An earlier event of the same batch, such as a finished store, may already have
            // closed this connection.
            auto it = m_conns.find(fd);
            if (it == m_conns.end())
                continue;
            Conn& c = *it->second;
            const std::uint32_t ev = events[i].events;
            // A hang-up also goes through reading, so bytes that arrived before it are still used
            // and can complete the job.
            if (c.state == Conn::State::Reading && (ev & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR))) {
                OnReadable(c, now);
                continue;
            }
            if (ev & EPOLLOUT) {
                FlushOut(c);
                if (auto again = m_conns.find(fd); again != m_conns.end())
                    Watch(*again->second);
                continue;
            }
            if ((ev & (EPOLLHUP | EPOLLERR)) && c.state == Conn::State::Replying)
                Close(fd);
            // A hang-up while storing waits for the store to finish.
        }
        if (m_acceptPausedUntil && now >= m_acceptPausedUntil) {
            m_acceptPausedUntil = 0;
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.fd = m_listen;
            ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listen, &ev);
        }
    }

    // Stopping: no new connections, unfinished requests are dropped; jobs
    // being stored are answered when the storing thread is done with them.
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, m_listen, nullptr);
    ::close(m_listen);
    m_listen = -1;
    std::vector<int> reading;
    for (auto& [fd, c] : m_conns)
        if (c->state == Conn::State::Reading)
            reading.push_back(fd);
    for (int fd : reading)
        Close(fd);
    // Waits at most 5 seconds for outstanding replies. The short sleeps of 50 ms let the loop
    // check this limit and m_done even when no event comes.
    const std::int64_t giveUp = NowMs() + 5000;
    while (!m_conns.empty() && NowMs() < giveUp) {
        const int n = ::epoll_wait(m_epoll, events.data(), static_cast<int>(events.size()), 50);
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == m_wake) {
                std::uint64_t v;
                [[maybe_unused]] ssize_t r = ::read(m_wake, &v, sizeof v);
            } else if (auto it = m_conns.find(fd); it != m_conns.end()) {
                if (events[i].events & EPOLLOUT)
                    FlushOut(*it->second);
                else if (it->second->state == Conn::State::Replying)
                    Close(fd);
            }
        }
        std::vector<Done> done;
        {
            std::lock_guard<std::mutex> g(m_qLock);
            done.swap(m_done);
        }
        for (Done& d : done)
            if (auto it = m_conns.find(d.fd); it != m_conns.end() && it->second->id == d.id)
                Reply(*it->second, std::move(d.reply));
    }
    // Whatever is still open after the limit is closed without a reply; its job stays with the
    // storing thread, which Stop() still waits for.
    std::vector<int> left;
    for (auto& [fd, c] : m_conns)
        left.push_back(fd);
    for (int fd : left)
        Close(fd);
}

// Stores jobs in batches until Stop() asks for the end. The lock is held only to exchange the
// queues, so the I/O thread is not blocked while files are written.
void JobServer::StoreLoop()
{
    for (;;) {
        std::vector<Pending> batch;
        {
            std::unique_lock<std::mutex> g(m_qLock);
            // Runs until Stop() has ended the I/O thread, so that jobs being
            // stored while it stops still get their reply.
            m_qCv.wait(g, [this] { return !m_queue.empty() || m_storeStop; });
            // Tests the queue and not m_storeStop, so jobs still waiting when the server stops are
            // stored before the thread ends.
            if (m_queue.empty())
                return;
            // Takes everything at once: three jobs that arrive during one store go into the next
            // StoreJobs() call together, with one stamp.
            batch.swap(m_queue);
        }
        std::vector<JobToStore> jobs;
        jobs.reserve(batch.size());
        for (Pending& p : batch)
            jobs.push_back(p.job);
        const std::vector<StoredJob> results = StoreJobs(m_cfg.baseFolder, m_cfg.listName, jobs, m_cfg.stamp());
        std::vector<JobEvent> events;
        std::vector<Done> done;
        {
            for (std::size_t i = 0; i < batch.size(); ++i) {
                // Results are matched by position, so StoreJobs() has to return one entry per job
                // in the order given.
                const StoredJob& r = results[i];
                std::string reply = m_cfg.okReply;
                if (r.refusal != JobRefusal::None) {
                    auto t = m_cfg.refusalReplies.find(r.refusal);
                    reply = t != m_cfg.refusalReplies.end() ? t->second : "Auftrag nicht gespeichert";
                }
                done.push_back(Done{batch[i].fd, batch[i].id, std::move(reply)});
                JobEvent e;
                e.stored = r.refusal == JobRefusal::None;
                e.refusal = r.refusal;
                e.nr = r.nr;
                e.peer = batch[i].peer;
                e.user = jobs[i].user;
                e.group = jobs[i].group;
                e.jobName = jobs[i].jobName;
                e.file = r.file;
                e.reason = r.reason;
                events.push_back(std::move(e));
            }
        }
        // Reported before the replies go out, so that a log line never
        // comes after the sender has seen its answer.
        for (const JobEvent& e : events)
            Report(e);
        {
            std::lock_guard<std::mutex> g(m_qLock);
            for (Done& d : done)
                m_done.push_back(std::move(d));
        }
        // Written after m_done is filled, so the I/O thread finds the results when it wakes.
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_wake, &one, sizeof one);
    }
}

}  // namespace ruma::production
