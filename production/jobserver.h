// The job server of the cutting workstation: accepts jobs on TCP (port 8090
// by default), stores each program as a file in its group's folder below the
// job base folder and enters it at the top of the group's production list.
//
// Threads: one I/O thread serves every connection (epoll, non-blocking
// sockets), so a slow or idle client never holds up another; one storing
// thread writes jobs under ProductionListLock(), taking every job that has
// arrived meanwhile in one go (one list write and one flush per group). A
// client gets its reply only after its job is on disk, or a text saying why
// it was not stored.
#pragma once
#include "common/textid.h"
#include "production/jobprotocol.h"
#include "production/productionlist.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ruma::production {

// Translation text numbers of the replies: 238 for a stored job, the rest
// when the job is not stored. Each reply is one line.
TextId RefusalText(JobRefusal why);
// Why the server could not start, as a German sentence with the port (%1)
// and the error number (%2): the text number for the system's error.
TextId StartFailureText(int sysError);

struct JobServerConfig {
    std::string bindAddress;                           // empty: every local address
    std::uint16_t port = kJobPort;                     // 0: any free port (see JobServer::port())
    std::string computerName;                          // the greeting, sent in lower case (Windows-1252)
    std::string baseFolder;                            // job base folder, a local path (UTF-8)
    std::string listName = "produktionsliste.lst";     // text no. 237
    std::string okReply = "Auftrag empfangen";         // text no. 238, Windows-1252
    std::map<JobRefusal, std::string> refusalReplies;  // Windows-1252 lines
    std::map<JobRefusal, std::string> refusalReasons;  // UTF-8, for a log (JobEvent::refusalText)
    // With GroupProtection on: is the group in the group list? Empty: all are.
    std::function<bool(const std::string& group)> groupPermitted;
    int maxConnections = 1000;
    std::int64_t fieldWaitMs = kFieldWaitMs;
    std::int64_t requestDeadlineMs = kRequestDeadlineMs;
    std::size_t maxProgramBytes = kMaxJobProgramBytes;
    std::function<StampTexts()> stamp = LocalStamp;
};

// Fills the replies and the reasons from the translation store. Call on the
// thread that opened the store, before the server starts: the server's
// threads never look a text up themselves.
void LoadReplyTexts(JobServerConfig& config);

struct JobEvent {
    bool stored = false;
    JobRefusal refusal = JobRefusal::None;
    long nr = 0;
    std::string peer;                  // address of the sender
    std::string user, group, jobName;  // as received (Windows-1252)
    std::string file;                  // local path of the job file when stored
    std::string reason;                // the system's reason when storing failed
    std::string refusalText;           // why, in the user's words (UTF-8; from refusalReasons)
};

class JobServer {
public:
    // Called for every job stored or refused, on one of the server's two
    // threads (so possibly two at once); never on the caller's thread.
    using Observer = std::function<void(const JobEvent&)>;

    JobServer(JobServerConfig config, Observer observer);
    ~JobServer();
    JobServer(const JobServer&) = delete;
    JobServer& operator=(const JobServer&) = delete;

    // Binds and starts listening. False with a sentence on failure (English,
    // for the log); startError() is then the system's error number.
    bool Start(std::string* error);
    int startError() const { return m_startError; }
    // Stops accepting, drops unfinished requests, answers the jobs being
    // stored and ends both threads.
    void Stop();
    std::uint16_t port() const { return m_port; }
    bool running() const { return m_ioThread.joinable(); }
    // Open connections right now (for tests and the benchmark).
    int connections() const { return m_connections.load(); }

private:
    struct Conn;
    struct Pending {
        int fd;
        std::uint64_t id;
        JobToStore job;
        std::string peer;
    };
    struct Done {
        int fd;
        std::uint64_t id;
        std::string reply;
    };

    void IoLoop();
    // The 3000 ms rule of the reads and the deadline of whole requests.
    void ApplyTimeRules(std::int64_t now);
    void StoreLoop();
    void Accept(std::int64_t now);
    void OnReadable(Conn& c, std::int64_t now);
    void Finish(Conn& c);
    void Refuse(Conn& c, JobRefusal why);
    void Reply(Conn& c, std::string line);
    void FlushOut(Conn& c);
    void Close(int fd);
    void Watch(Conn& c);
    void Report(const JobEvent& e);

    JobServerConfig m_cfg;
    Observer m_observer;
    std::uint16_t m_port = 0;
    int m_startError = 0;
    int m_listen = -1, m_epoll = -1, m_wake = -1;
    std::thread m_ioThread, m_storeThread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::map<int, std::unique_ptr<Conn>> m_conns;  // I/O thread only
    std::uint64_t m_nextId = 1;
    std::int64_t m_acceptPausedUntil = 0;

    std::mutex m_qLock;
    std::condition_variable m_qCv;
    std::vector<Pending> m_queue;
    std::vector<Done> m_done;
    bool m_storeStop = false;
};

// The lower-case host name of this computer (Windows-1252), for the greeting.
std::string LocalComputerName();

}  // namespace ruma::production
