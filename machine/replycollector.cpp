/*
 * Tracks how much of a reply is in and how long to wait for the rest: arrivals move the interval
 * deadline, while the total deadline stays fixed from the start.
 */
#include "replycollector.h"

#include <algorithm>

namespace ruma::machine {

ReplyCollector::ReplyCollector(std::size_t expected, ReadTimeouts timeouts, std::int64_t startMs)
    : m_expected(expected), m_timeouts(timeouts), m_start(startMs)
{
}

void ReplyCollector::Arrived(std::size_t count, std::int64_t nowMs)
{
    // An empty read must not restart the interval time-out.
    if (count == 0)
        return;
    m_have += std::min(count, Wanted());
    m_last = nowMs;
}

std::int64_t ReplyCollector::DeadlineMs() const
{
    const std::int64_t total = m_start + m_timeouts.totalMs;
    // The interval time-out only runs once the first byte is in.
    return m_have > 0 ? std::min(total, m_last + m_timeouts.intervalMs) : total;
}

bool ReplyCollector::Done(std::int64_t nowMs) const { return Wanted() == 0 || nowMs >= DeadlineMs(); }

}  // namespace ruma::machine
