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

// The options both simulators take alike: --link, --baud and --fail-after.
// True when option is one of them; error then tells what is wrong with its
// value, or stays empty.
inline bool SharedOption(std::string_view option, std::string_view value, std::string& link, int& baud,
                         long long& failAfter, std::string& error)
{
    double n = 0;
    if (option == "--link") {
        link = value;
    } else if (option == "--baud") {
        if (!ParseOptionNumber(value, n) || n != static_cast<int>(n) || n > 4'000'000)
            error = "--baud needs a whole number up to 4000000";
        else
            baud = static_cast<int>(n);
    } else if (option == "--fail-after") {
        if (!ParseOptionNumber(value, n) || n != static_cast<long long>(n))
            error = "--fail-after needs a whole number";
        else
            failAfter = static_cast<long long>(n);
    } else {
        return false;
    }
    return true;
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
