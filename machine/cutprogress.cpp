/*
 * Two judges take the controller's replies poll by poll, and once a poll has ended the run or the
 * wait, later polls return the same outcome. CutProgress::Tick tests a record number against the
 * total, then against the distance the machine can have covered since the base reading, and only
 * then moves the bar and counts finished readings. IdleWatch::Feed works on raw status bytes, with
 * one limit for silence and one for the whole wait.
 */
#include "cutprogress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ruma::machine {

namespace {

// One decimal with a comma for the messages: 1500 ms gives 1,5.
std::string Seconds(std::int64_t ms)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(ms) / 1000.0);
    std::string s = buf;
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

}  // namespace

// Keeps the path and speed of an earlier SetPace; of the pace data only the base record goes back
// to 0.
void CutProgress::SetTotal(int n)
{
    m_total = n;
    m_position = 0;
    m_missed = 0;
    m_finished = 0;
    m_outcome = Outcome::Running;
    m_fault = {};
    m_baseRecord = 0;
}

void CutProgress::SetPace(std::vector<double> recordStartsMm, double mmPerSecond, std::int64_t startMs)
{
    m_starts = std::move(recordStartsMm);
    m_mmPerSecond = mmPerSecond;
    m_baseRecord = 0;
    m_baseMs = startMs;
}

CutProgress::Outcome CutProgress::Faulty(LinkResult why)
{
    m_fault = std::move(why);
    return m_outcome = Outcome::LinkFault;
}

CutProgress::Outcome CutProgress::Tick(const ControllerLink::ProgressReading& r, std::int64_t nowMs)
{
    if (m_outcome != Outcome::Running)
        return m_outcome;
    if (r.portFailed)
        return m_outcome = Outcome::LinkLost;
    if (!r.answered) {
        // A silent poll breaks the row, so two finished readings with a gap between them do not
        // complete the cut.
        m_finished = 0;
        if (++m_missed >= kMaxMissedPolls)
            m_outcome = Outcome::LinkLost;
        return m_outcome;
    }
    m_missed = 0;
    const int total = std::max(m_total, 0);
    if (r.value < 0 || r.value > total)
        return Faulty({TextId::FaultBeyondTotal, {std::to_string(r.value), std::to_string(total)}});
    // With starts 0, 10, 20, 30 mm, 10 mm/s, base record 0 and 1 s elapsed, reach is 10 + 10 * 1.5
    // = 25 mm, or 27.5 with the tenth of tolerance: record 2 passes, record 3 is a fault that
    // names 2 as the furthest.
    if (!m_starts.empty() && m_mmPerSecond > 0 && r.value > m_baseRecord) {
        // At the base reading the controller was inside record base at the
        // most; the record it reports now begins further along the path.
        auto at = [&](int record) { return m_starts[std::min<std::size_t>(record, m_starts.size() - 1)]; };
        const std::int64_t elapsedMs = std::max<std::int64_t>(nowMs - m_baseMs, 0);
        const double reach = at(m_baseRecord + 1) + m_mmPerSecond * (elapsedMs + kPaceSlackMs) / 1000.0;
        if (at(r.value) > reach * 1.1 + 1e-6) {
            int furthest = m_baseRecord + 1;
            while (furthest < total && at(furthest + 1) <= reach * 1.1 + 1e-6)
                ++furthest;
            return Faulty(
                {TextId::FaultTooFast, {std::to_string(r.value), Seconds(elapsedMs), std::to_string(furthest)}});
        }
    }
    // An equal reading renews the time; a lower one keeps the old base, so the next check still
    // measures from the furthest record.
    if (r.value >= m_baseRecord) {
        m_baseRecord = r.value;
        m_baseMs = nowMs;
    }
    if (r.value > m_position)
        m_position = r.value;
    // With a total of 5, readings 4 and 5 count as finished. The wide type keeps the subtraction
    // from overflowing.
    if (static_cast<long long>(r.value) >= static_cast<long long>(m_total) - 1) {
        if (++m_finished >= kFinishedPolls)
            m_outcome = Outcome::Completed;
    } else {
        m_finished = 0;
    }
    return m_outcome;
}

IdleWatch::IdleWatch(std::int64_t startMs, std::int64_t silentLimitMs, std::int64_t busyLimitMs)
    : m_start(startMs), m_lastAnswer(startMs), m_silentLimit(silentLimitMs), m_busyLimit(busyLimitMs)
{
}

IdleWatch::Outcome IdleWatch::Feed(std::span<const std::uint8_t> reply, bool portFailed, std::int64_t nowMs)
{
    if (m_outcome != Outcome::Busy)
        return m_outcome;
    if (portFailed)
        return m_outcome = Outcome::LinkLost;
    if (reply.size() < static_cast<std::size_t>(kStatusReply)) {
        m_idle = 0;
        if (nowMs - m_lastAnswer >= m_silentLimit)
            m_outcome = Outcome::LinkLost;
    } else {
        m_lastAnswer = nowMs;
        if (!m_haveVersion) {
            m_haveVersion = true;
            m_version[0] = reply[1];
            m_version[1] = reply[2];
        } else if (reply[1] != m_version[0] || reply[2] != m_version[1]) {
            m_fault = {TextId::FaultStatusChanged, {}};
            return m_outcome = Outcome::LinkFault;
        }
        if (reply[kStatusBusyByte] == 0) {
            if (++m_idle >= 2)
                return m_outcome = Outcome::Idle;
        } else {
            m_idle = 0;
        }
    }
    // Tested after short replies too, but a link already judged lost keeps that outcome.
    if (m_outcome == Outcome::Busy && nowMs - m_start >= m_busyLimit) {
        m_fault = {TextId::FaultStaysBusy, {Seconds(nowMs - m_start)}};
        m_outcome = Outcome::LinkFault;
    }
    return m_outcome;
}

}  // namespace ruma::machine
