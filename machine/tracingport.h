// A port that counts the writes passing through it and reports each with
// its time, for the cut's trace file; the bytes go on unchanged.
#pragma once
#include "machine/portio.h"
#include "machine/stepclock.h"

#include <functional>

namespace ruma::machine {

class TracingPort final : public PortIO {
public:
    using Sink = std::function<void(Nanos t, std::uint16_t port, std::uint8_t value)>;
    TracingPort(PortIO& inner, StepClock& clock, Sink sink = {})
        : m_inner(inner), m_clock(clock), m_sink(std::move(sink))
    {
    }

    std::uint8_t Read(std::uint16_t port) override { return m_inner.Read(port); }
    void Write(std::uint16_t port, std::uint8_t value) override
    {
        m_inner.Write(port, value);
        ++m_writes;
        if (m_sink)
            m_sink(m_clock.Now(), port, value);
    }
    MachineError Failure() const override { return m_inner.Failure(); }
    std::uint64_t Writes() const { return m_writes; }

private:
    PortIO& m_inner;
    StepClock& m_clock;
    Sink m_sink;
    std::uint64_t m_writes = 0;
};

}  // namespace ruma::machine
