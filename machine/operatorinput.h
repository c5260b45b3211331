// The operator's keys and mouse buttons during a cut. The window (or the
// CLI) posts what the operator did; the stepping thread takes at most one
// event per wait, as the former program took one pending input message.
#pragma once
#include <cstdint>
#include <deque>
#include <mutex>

namespace ruma::machine {

enum class OperatorEvent : std::uint8_t {
    None,
    SpeedUp,        // numeric keypad + or 4
    SpeedDown,      // numeric keypad - or 7
    OtherKey,       // any other key: stops the cut
    LeftButtonUp,   // taken without effect
    RightButtonUp,  // stops the cut
};

// Polled by the stepping thread once per wait; must not block.
class OperatorInput {
public:
    virtual ~OperatorInput() = default;
    virtual OperatorEvent Poll() = 0;
};

// Events posted from any thread, taken in order by the stepping thread.
class InputQueue final : public OperatorInput {
public:
    void Post(OperatorEvent e)
    {
        std::lock_guard lock(m_mutex);
        if (m_events.size() < kMaxPending)
            m_events.push_back(e);
    }
    OperatorEvent Poll() override
    {
        std::lock_guard lock(m_mutex);
        if (m_events.empty())
            return OperatorEvent::None;
        OperatorEvent e = m_events.front();
        m_events.pop_front();
        return e;
    }

private:
    // A key held down repeats; more than this many unread events say
    // nothing new.
    static constexpr size_t kMaxPending = 64;
    std::mutex m_mutex;
    std::deque<OperatorEvent> m_events;
};

// No operator at all (benchmarks, the home probe of a test).
class NoInput final : public OperatorInput {
public:
    OperatorEvent Poll() override { return OperatorEvent::None; }
};

}  // namespace ruma::machine
