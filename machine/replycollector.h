// Collects one reply of a known length from bytes that arrive in pieces,
// under the read time-outs of controllertransport.h. Pure: the transport
// tells it what arrived when, it tells the transport when to stop waiting.
#pragma once
#include "controllertransport.h"

#include <cstddef>
#include <cstdint>

namespace ruma::machine {

class ReplyCollector {
public:
    ReplyCollector(std::size_t expected, ReadTimeouts timeouts, std::int64_t startMs);

    std::size_t Wanted() const { return m_expected - m_have; }
    std::size_t Have() const { return m_have; }
    // count bytes (at most Wanted()) arrived at nowMs.
    void Arrived(std::size_t count, std::int64_t nowMs);
    bool Done(std::int64_t nowMs) const;
    // The time after which the read ends unless more bytes arrive.
    std::int64_t DeadlineMs() const;

private:
    std::size_t m_expected;
    std::size_t m_have = 0;
    ReadTimeouts m_timeouts;
    std::int64_t m_start;
    std::int64_t m_last = 0;
};

}  // namespace ruma::machine
