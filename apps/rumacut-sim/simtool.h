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

// The signals that end a simulator call stop (which sets a flag the main
// loop watches); a reader that went away is no reason to die.
inline void CatchStopSignals(void (*stop)(int))
{
    struct sigaction sa {};
    sa.sa_handler = stop;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace ruma::cutsim
