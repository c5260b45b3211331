// The sending side of the job protocol: a blocking TCP client whose every
// wait has a limit, so a dead or silent cutter never hangs the sender.
// Calls block the calling thread; the sending dialog runs them on a worker
// thread and keeps its window responsive meanwhile. cancel() may be called
// from any thread and ends a wait within about 50 ms.
#pragma once
#include "production/jobprotocol.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ruma::production {

struct JobClientLimits {
    int connectMs = 10000;
    int greetingMs = 15000;
    int sendMs = 30000;
    // The server answers only after the job is on disk.
    int replyMs = 60000;
};

class JobClient {
public:
    JobClient() = default;
    ~JobClient() { Close(); }
    JobClient(const JobClient&) = delete;
    JobClient& operator=(const JobClient&) = delete;

    // host may be a name or an address; false with a sentence on failure.
    bool Connect(const std::string& host, std::uint16_t port, int timeoutMs, std::string* reason);
    // One line up to LF (CR dropped); nothing on time-out, close or error.
    std::optional<std::string> ReadLine(int timeoutMs, std::string* reason);
    bool SendAll(std::string_view bytes, int timeoutMs, std::string* reason);
    void Close();
    void cancel() { m_cancel = true; }

private:
    // Waits for the socket to become ready; false on time-out or cancel.
    bool WaitFor(short events, std::int64_t deadlineMs, std::string* reason);

    int m_fd = -1;
    LineReader m_lines;
    std::atomic<bool> m_cancel{false};
};

// "HOST" or "HOST:PORT" (a bracketed IPv6 address for the latter); the port
// defaults to 8090. False when the port is no number from 1 to 65535.
bool SplitHostPort(const std::string& text, std::string& host, std::uint16_t& port);

struct SendOutcome {
    enum class Stage { Done, Connect, Greeting, Send, Reply };
    Stage failedAt = Stage::Done;  // Done: a reply came
    std::string greeting, reply;   // Windows-1252
    std::string reason;            // the system's reason of a failure
};

// The whole exchange without pauses: connect, greeting, request, reply.
SendOutcome SendJob(const std::string& host, std::uint16_t port, std::string_view user, std::string_view group,
                    std::string_view jobName, const std::vector<std::string>& lines,
                    const JobClientLimits& limits = {});

// The job name the sender builds: user + "-" + the file name of the program
// (without its folder).
std::string JobNameFor(std::string_view user, std::string_view programPath);

}  // namespace ruma::production
