// The job protocol between a sending workstation and the job server of a
// cutting workstation: one job per TCP connection, single-byte text.
//
//   server: computer name CR LF            (greeting)
//   client: user CR LF, group CR LF, job name CR LF,
//           program lines each CR LF, CR LF, NUL, CR LF
//   server: one reply line CR LF, then closes
//
// Pure codec: bytes and times in, fields out. The transport lives in
// jobserver.h and jobclient.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ruma::production {

inline constexpr std::uint16_t kJobPort = 8090;
// Each of the server's four reads waits this long for further bytes.
inline constexpr std::int64_t kFieldWaitMs = 3000;
// A whole request (greeting to NUL) may take this long, so that a client
// trickling a byte now and then cannot hold a connection for ever.
inline constexpr std::int64_t kRequestDeadlineMs = 30000;
// Program texts above this size are refused (a job over the network, not a
// program file: see script::kMaxProgramBytes).
inline constexpr std::size_t kMaxJobProgramBytes = 16u << 20;
// User, group and job name lines longer than this are refused.
inline constexpr std::size_t kMaxNameBytes = 1000;

// The bytes a client sends after the greeting (steps 2 to 6).
std::string EncodeJobRequest(std::string_view user, std::string_view group, std::string_view jobName,
                             const std::vector<std::string>& lines);

// A line for the wire: text, CR LF.
std::string EncodeLine(std::string_view text);

// The lines of a received program text (CR LF, LF or CR end a line) without
// the empty lines at its end; empty lines inside stay.
std::vector<std::string> ProgramLines(std::string_view text);

// Why a job is not stored. Each has a reply text of its own.
enum class JobRefusal {
    None,
    FieldMissing,       // a read ran out of time: user, group or job name empty
    TextUnfinished,     // the program text did not end with its NUL in time
    NameEmpty,          // user, group or job name sent empty
    BadUserName,        // ";" or a control character in the user name
    BadGroupName,       // ";", a control character, a path or "."/".." as group
    BadJobName,         // the same for the job name
    GroupNotPermitted,  // GroupProtection on and the group not in the group list
    TooLarge,           // program text beyond its limit
    NameTooLong,        // a user, group or job name line beyond kMaxNameBytes
    ReservedJobName,    // the job name is the list's or a temporary file's
    TooSlow,            // the whole request took longer than its deadline
    StoreFailed,        // folder, job file or list could not be written
    ListDamaged,        // line 1 of the list holds no job number
    ClosedEarly,        // the client went away before the NUL: no reply
};

// A name that goes into the semicolon-separated list: no ";" and no control
// character (line breaks included), not blank.
bool IsListSafeName(std::string_view name);
// A name used as one path component below the job base folder: list-safe,
// no "\", "/" or ":", and not "." or "..".
bool IsSafePathComponent(std::string_view name);

struct JobRequest {
    std::string user, group, jobName;
    std::string text;  // the program text up to the NUL
};

// Reads one request from the bytes a connection delivers, with the 3000 ms
// rule: a read that sees no new byte for kFieldWaitMs gives an empty field
// (bytes already received stay for the next read) and the next step begins.
// Times are milliseconds of a steady clock.
class JobRequestReader {
public:
    enum class Step { User, Group, JobName, Text, Done, Overflow };

    explicit JobRequestReader(std::int64_t startMs, std::size_t maxText = kMaxJobProgramBytes,
                              std::int64_t fieldWaitMs = kFieldWaitMs);

    void Feed(std::string_view bytes, std::int64_t nowMs);
    // Applies the time rule up to now; call when NextDeadline() has passed.
    void Tick(std::int64_t nowMs);
    // When the current read gives up (only while reading).
    std::int64_t NextDeadline() const { return m_lastProgress + m_fieldWait; }

    Step step() const { return m_step; }
    bool done() const { return m_step == Step::Done; }
    bool overflow() const { return m_step == Step::Overflow; }
    // Did any read end by its time rather than by its terminator?
    bool anyTimedOut() const { return m_timedOut; }
    bool textTimedOut() const { return m_textTimedOut; }
    const JobRequest& request() const { return m_req; }
    JobRequest& request() { return m_req; }

    // The verdict on a finished request (before storing): None or why not.
    JobRefusal Check() const;

private:
    void Parse();
    void Advance(std::string field);

    Step m_step = Step::User;
    std::string m_buf;
    std::size_t m_scanned = 0;  // bytes of m_buf already searched for a terminator
    std::int64_t m_lastProgress;
    std::int64_t m_fieldWait;
    std::size_t m_maxText;
    bool m_timedOut = false;
    bool m_textTimedOut = false;
    bool m_nameTooLong = false;
    JobRequest m_req;
};

// Reads lines (greeting, reply) on the client side: up to LF, a CR in front
// of it dropped. Bytes after a line stay for the next one.
class LineReader {
public:
    explicit LineReader(std::size_t maxBytes = 64 * 1024) : m_max(maxBytes) {}
    void Feed(std::string_view bytes) { m_buf.append(bytes); }
    // A complete line, or one cut at the limit, is ready.
    bool HasLine() const;
    std::string TakeLine();
    bool overLimit() const { return m_buf.size() > m_max; }

private:
    std::string m_buf;
    std::size_t m_max;
};

}  // namespace ruma::production
