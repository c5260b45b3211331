#include "startuptrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace ruma::common {

namespace {

// Milliseconds since the launch: the wall-clock time in nanoseconds the
// launcher put into RUMA_STARTUP_TRACE (`$(date +%s%N)`), which also counts
// exec and loading the libraries; else the process's start time from /proc,
// which the kernel keeps only to 10 ms.
double MsSinceLaunch(const char* launchNs)
{
    timespec real{};
    clock_gettime(CLOCK_REALTIME, &real);
    char* end = nullptr;
    const unsigned long long launch = std::strtoull(launchNs, &end, 10);
    if (end != launchNs && *end == '\0' && launch > 0)
        return (real.tv_sec * 1e9 + real.tv_nsec - static_cast<double>(launch)) / 1e6;

    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double nowMs = boot.tv_sec * 1000.0 + boot.tv_nsec / 1e6;
    FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f)
        return 0;
    char buf[1024];
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    // Field 22, counted after the command name's closing bracket (the name
    // may itself hold blanks or brackets).
    const char* p = nullptr;
    for (char* c = buf; *c; ++c)
        if (*c == ')')
            p = c;
    unsigned long long ticks = 0;
    if (!p || std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                          &ticks) != 1)
        return 0;
    return nowMs - ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

void StartupMark(const char* what)
{
    static const char* const launch = std::getenv("RUMA_STARTUP_TRACE");
    if (launch)
        std::fprintf(stderr, "startup: %7.1f ms %s\n", MsSinceLaunch(launch), what);
}

}  // namespace ruma::common
