// What the simulated controllers (rumacut-sim, gcode-sim) share around
// their model: reading the numbers of their options and ending cleanly on a
// signal, so that the pseudo-terminal's link is removed however they end.
#pragma once

#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

namespace ruma::cutsim {

// A number of an option: not negative, finite, wholly a number.
inline bool ParseOptionNumber(std::string_view text, double& out)
{
    std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && out >= 0 && out < 1e12;
}

// Set by the signals that end a simulator; its main loop watches it.
inline volatile std::sig_atomic_t g_stopRequested = 0;

inline void OnStopSignal(int) { g_stopRequested = 1; }

// The signals that end a simulator ask its loop to stop, so that it closes
// its line and removes the link; a reader that went away is no reason to die.
inline void CatchStopSignals()
{
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

inline bool StopRequested() { return g_stopRequested != 0; }

}  // namespace ruma::cutsim
