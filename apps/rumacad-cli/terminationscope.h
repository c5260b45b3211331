// The termination signals (Ctrl+C, SIGTERM from a shutdown, SIGHUP from a
// closed terminal, SIGQUIT) for the time of a cut: the cut's own handler
// while it runs, the old handlers after it.
#pragma once

#include <array>
#include <csignal>
#include <cstddef>

namespace ruma::cli {

class TerminationScope {
public:
    explicit TerminationScope(void (*handler)(int))
    {
        struct sigaction stop {};
        stop.sa_handler = handler;
        sigemptyset(&stop.sa_mask);
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            sigaction(kSignals[i], &stop, &m_previous[i]);
    }
    ~TerminationScope()
    {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    TerminationScope(const TerminationScope&) = delete;
    TerminationScope& operator=(const TerminationScope&) = delete;

private:
    static constexpr std::array<int, 4> kSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    std::array<struct sigaction, 4> m_previous{};
};

}  // namespace ruma::cli
