// A G-code stream run on a line until it ends: the loop that moves bytes
// between a GrblStream and its line, asks the operator and reports the
// progress. While it runs, the outputs-off guard knows the line, so that a
// signal or a crash still resets the controller (heat off).
#pragma once
#include "machine/gcode/grblstream.h"
#include "machine/gcode/posixserial.h"

#include <functional>

#include <cstdint>

namespace ruma::machine {

enum class GrblRequest { None, Pause, Resume, Stop, FeedUp, FeedDown, Feed100 };

struct GrblRunHooks {
    // Asked every pass (about every 10 ms).
    std::function<GrblRequest()> poll;
    // After every status report.
    std::function<void(const GrblStream&)> progress;
    // Milliseconds of a monotonic clock; the steady clock when empty.
    std::function<std::int64_t()> now;
};

// Runs the stream to its end. The line's file descriptor (-1: none) is the
// one the guard resets when the process dies meanwhile.
GrblEnd RunGrblStream(GrblStream& stream, GrblLine& line, const GrblRunHooks& hooks, int guardFd = -1);

// Milliseconds of the steady clock: the clock of a stream when none is given.
std::int64_t SteadyMs();

}  // namespace ruma::machine
