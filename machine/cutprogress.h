// The rules of the cut progress dialog without the dialog: what a progress
// reading of the controller does to the bar and when the cut is over, and
// when the controller's status says that it has come to rest.
//
// The controller's replies carry no check byte, so a damaged line shows only
// in what the replies say. Both judges take a reading only when it can be
// true: a record number within the program and no further than the machine
// can have cut since the reading before; a cut counts as finished, and the
// controller as idle, only when two polls in a row say so. A reply that
// cannot be true ends the cut as a link fault, never as done.
#pragma once
#include "common/textid.h"
#include "controllerlink.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ruma::machine {

class CutProgress {
public:
    enum class Outcome { Running, Completed, Stopped, LinkLost, LinkFault };

    // Polls without a whole reply after which the controller counts as lost
    // (2 s at the dialog's 250 ms).
    static constexpr int kMaxMissedPolls = 8;
    // Readings in a row that must say "finished".
    static constexpr int kFinishedPolls = 2;
    // Room for the time a poll and its reply take, on top of the time
    // between two readings.
    static constexpr int kPaceSlackMs = 500;

    // ProgressTotal = n; the bar's maximum n, its position 0.
    void SetTotal(int n);
    // Checks the readings against the path: where each record begins
    // (RecordStartsMm of the program sent) and the controller's speed; the
    // cut started at startMs. Without it only the range is checked.
    void SetPace(std::vector<double> recordStartsMm, double mmPerSecond, std::int64_t startMs);
    int Total() const { return m_total; }
    // The bar: never moves back, never beyond the total.
    int Position() const { return m_position; }
    Outcome State() const { return m_outcome; }
    // Why the replies could not be true (LinkFault), as a translation text.
    const LinkResult& Fault() const { return m_fault; }

    // One poll at nowMs. The cut is complete when the controller reports
    // record total - 1 or beyond twice in a row; a failed port or a
    // controller that stays silent ends it as lost, a reading that cannot be
    // true as a fault.
    Outcome Tick(const ControllerLink::ProgressReading& reading, std::int64_t nowMs = 0);
    void Stop() { m_outcome = Outcome::Stopped; }

private:
    Outcome Faulty(LinkResult why);

    int m_total = 0;
    int m_position = 0;
    int m_missed = 0;
    int m_finished = 0;
    Outcome m_outcome = Outcome::Running;
    LinkResult m_fault;
    std::vector<double> m_starts;
    double m_mmPerSecond = 0;
    // The latest reading that did not go back: where the controller was and when.
    int m_baseRecord = 0;
    std::int64_t m_baseMs = 0;
};

// After the last record: the status polls until the controller is at rest.
// Idle needs status byte 7 = 0 in two whole replies in a row; the version
// (bytes 1 and 2) must stay what the first reply said.
class IdleWatch {
public:
    enum class Outcome { Busy, Idle, LinkLost, LinkFault };

    // silentLimitMs: no whole reply for this long is a lost link;
    // busyLimitMs: longer busy than the rest of the cut can take is a fault.
    IdleWatch(std::int64_t startMs, std::int64_t silentLimitMs, std::int64_t busyLimitMs);

    // One poll: the bytes read (a whole reply has kStatusReply of them).
    Outcome Feed(std::span<const std::uint8_t> reply, bool portFailed, std::int64_t nowMs);
    Outcome State() const { return m_outcome; }
    const LinkResult& Fault() const { return m_fault; }

private:
    std::int64_t m_start, m_lastAnswer;
    std::int64_t m_silentLimit, m_busyLimit;
    int m_idle = 0;
    bool m_haveVersion = false;
    std::uint8_t m_version[2] = {0, 0};
    Outcome m_outcome = Outcome::Busy;
    LinkResult m_fault;
};

}  // namespace ruma::machine
