// Timed marks of a program's start, written to standard error when
// RUMA_STARTUP_TRACE is set, so the time to the first window can be taken
// apart on a user's machine without a profiler.
#pragma once

namespace ruma::common {

// Writes "startup: <ms since the launch> <what>" when
// tracing is on; costs one getenv the first time and nothing after when off.
void StartupMark(const char* what);

}  // namespace ruma::common
