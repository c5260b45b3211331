// The interface's outputs (motor coils and the hot wire) are switched off
// however the process ends: a run ends through OutputsOff, and what cannot
// end that way (a fatal signal, std::terminate, exit while a cut runs, a
// second termination signal) calls ForceAllOutputsOff.
//
// The engine talks to its port through an OutputGuard. The guard records
// the writes of the last OutputsOff; while armed (a run is going on) it is
// listed globally, and ForceOff replays those writes on the real port and
// drops every later write, so the stepping thread cannot switch the wire
// on again after a forced stop.
#pragma once
#include "machine/portio.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace ruma::machine {

class OutputGuard final : public PortIO {
public:
    explicit OutputGuard(PortIO& inner) : m_inner(inner) {}
    ~OutputGuard() override { Disarm(); }
    OutputGuard(const OutputGuard&) = delete;
    OutputGuard& operator=(const OutputGuard&) = delete;

    std::uint8_t Read(std::uint16_t port) override { return m_inner.Read(port); }
    void Write(std::uint16_t port, std::uint8_t value) override;
    MachineError Failure() const override { return m_inner.Failure(); }

    // The writes between these two are the ones that switch the outputs off.
    void BeginOffSequence();
    void EndOffSequence() { m_recording = false; }

    // Listed while a run may have the outputs on.
    void Arm();
    void Disarm();

    // Replays the off sequence and drops all later writes. Async-signal-safe as far as the
    // port's own Write is: the real ports make one system call or one
    // instruction a byte.
    void ForceOff() noexcept;
    bool Forced() const { return m_forced.load(std::memory_order_acquire); }

private:
    struct PortWrite {
        std::uint16_t port;
        std::uint8_t value;
    };
    static constexpr int kMaxOffWrites = 64;

    PortIO& m_inner;
    std::array<PortWrite, kMaxOffWrites> m_off{};
    std::atomic<int> m_offCount{0};
    bool m_recording = false;
    std::atomic<bool> m_forced{false};
    std::atomic<bool> m_armed{false};
};

// Switches off every armed guard. Async-signal-safe.
void ForceAllOutputsOff() noexcept;

// The serial line of a G-code controller while it cuts: forcing the
// outputs off writes a soft reset (0x18, which switches the heat off) to
// it, and "M5" after it when the line still takes bytes.
void ArmLineOff(int fd) noexcept;
void DisarmLineOff(int fd) noexcept;

// Called after the outputs were forced off by a fatal signal or
// std::terminate, before the process dies (flushes a trace, for example).
// Must be async-signal-safe.
void SetAfterForcedOff(void (*hook)()) noexcept;

// SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, std::terminate and exit() switch
// the armed outputs off; the signal then ends the process as it would have.
// Idempotent.
void InstallFatalHandlers();

}  // namespace ruma::machine
