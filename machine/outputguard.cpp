/*
 * Passes port writes on to an inner port, notes those that make up the off sequence, and replays
 * them when the process crashes, terminates or exits. Armed guards and serial lines sit in fixed
 * tables of atomic slots, which ForceAllOutputsOff walks without taking a lock.
 * InstallFatalHandlers ties that walk to signals, std::terminate and normal exit.
 */
#include "outputguard.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <unistd.h>

namespace ruma::machine {

namespace {

// A fixed table, so that a signal handler can walk it without a lock.
constexpr int kSlots = 16;
std::array<std::atomic<OutputGuard*>, kSlots> g_armed{};
std::atomic<void (*)()> g_after{nullptr};
constexpr int kLineSlots = 4;
// Free slots hold -1, since 0 is a valid descriptor.
std::array<std::atomic<int>, kLineSlots> g_lines{-1, -1, -1, -1};

void ResetLines() noexcept
{
    for (auto& slot : g_lines) {
        // Taking the descriptor out of its slot keeps a second pass from writing to the line
        // again.
        const int fd = slot.exchange(-1);
        if (fd < 0)
            continue;
        const char reset = 0x18;
        if (::write(fd, &reset, 1) == 1) {
            const char off[] = "M5\n";
            [[maybe_unused]] ssize_t w = ::write(fd, off, sizeof off - 1);
        }
    }
}

void FatalSignal(int sig)
{
    ForceAllOutputsOff();
    if (auto hook = g_after.load())
        hook();
    // The handler was reset on entry: the signal now does what it would have.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

void OutputGuard::Write(std::uint16_t port, std::uint8_t value)
{
    if (m_forced.load(std::memory_order_acquire))
        return;
    if (m_recording) {
        const int n = m_offCount.load(std::memory_order_relaxed);
        if (n < kMaxOffWrites) {
            m_off[static_cast<size_t>(n)] = {port, value};
            // The count is released only after the entry is filled, so ForceOff never replays a
            // half-written one.
            m_offCount.store(n + 1, std::memory_order_release);
        }
    }
    m_inner.Write(port, value);
}

void OutputGuard::BeginOffSequence()
{
    m_offCount.store(0, std::memory_order_release);
    m_recording = true;
}

// The table holds a bare pointer: the guard must leave it before it is destroyed.
void OutputGuard::Arm()
{
    if (m_armed.exchange(true))
        return;
    for (auto& slot : g_armed) {
        OutputGuard* empty = nullptr;
        if (slot.compare_exchange_strong(empty, this))
            return;
    }
}

void OutputGuard::Disarm()
{
    if (!m_armed.exchange(false))
        return;
    for (auto& slot : g_armed) {
        OutputGuard* self = this;
        slot.compare_exchange_strong(self, nullptr);
    }
}

void OutputGuard::ForceOff() noexcept
{
    // The flag goes up before the replay, so later calls to Write are dropped; the replay
    // therefore goes straight to m_inner.
    if (m_forced.exchange(true, std::memory_order_acq_rel))
        return;
    const int n = m_offCount.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        m_inner.Write(m_off[static_cast<size_t>(i)].port, m_off[static_cast<size_t>(i)].value);
}

void ForceAllOutputsOff() noexcept
{
    for (auto& slot : g_armed)
        if (OutputGuard* g = slot.load(std::memory_order_acquire))
            g->ForceOff();
    ResetLines();
}

void ArmLineOff(int fd) noexcept
{
    for (auto& slot : g_lines) {
        int empty = -1;
        if (slot.compare_exchange_strong(empty, fd))
            return;
    }
}

void DisarmLineOff(int fd) noexcept
{
    for (auto& slot : g_lines) {
        int self = fd;
        slot.compare_exchange_strong(self, -1);
    }
}

// The hook may run inside a signal handler, so it is bound to async-signal-safe calls. A normal
// exit does not run it.
void SetAfterForcedOff(void (*hook)()) noexcept { g_after.store(hook); }

void InstallFatalHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction sa {};
        sa.sa_handler = FatalSignal;
        sigemptyset(&sa.sa_mask);
        // SA_RESETHAND makes a repeat of the same signal fatal instead of looping; SA_NODEFER lets
        // the raise in FatalSignal act at once.
        sa.sa_flags = SA_RESETHAND | SA_NODEFER;
        for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
            sigaction(sig, &sa, nullptr);
        std::set_terminate([] {
            ForceAllOutputsOff();
            if (auto hook = g_after.load())
                hook();
            // abort raises SIGABRT, so FatalSignal follows: the outputs are already off by then,
            // but the hook runs again.
            std::abort();
        });
        std::atexit([] { ForceAllOutputsOff(); });
    });
}

}  // namespace ruma::machine
