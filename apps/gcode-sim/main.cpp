// gcode-sim: a simulated GRBL 1.1 controller on a pseudo-terminal, for
// tests, benchmarks and trying the G-code cut without a machine.
#include "ptyline.h"
#include "simtool.h"
#include "simgrbl.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

using ruma::cutsim::ParseOptionNumber;

namespace {

constexpr const char* kUsage =
    "Usage: gcode-sim --link PATH [--baud N] [--speedup N] [--homing] [--travel X,Y[,Z,A]]\n"
    "                 [--fail-after N] [--error-at LINE CODE] [--record FILE]\n"
    "\n"
    "Simulates a GRBL 1.1 controller (a hot wire on the spindle output) on a\n"
    "pseudo-terminal and makes PATH a symbolic link to its device; point the\n"
    "G-code port of the settings or rumacad-cli cut --grbl at PATH.\n"
    "\n"
    "  --link PATH          the link to create (replaced if it is a stale link)\n"
    "  --baud N             line speed the reading is paced to, 10 bits a byte\n"
    "                       (default 115200; 0: no pacing)\n"
    "  --speedup N          motion, dwells and homing N times faster (default 1)\n"
    "  --homing             homing enabled: $H works and the controller starts\n"
    "                       locked in an alarm until $H or $X\n"
    "  --travel X,Y[,Z,A]   soft limits: each axis from 0 to so many mm\n"
    "  --fail-after N       stop answering after N G-code lines\n"
    "  --error-at LINE CODE answer error:CODE to the LINE-th G-code line\n"
    "  --record FILE        write every byte received to FILE\n"
    "\n"
    "Receive buffer 128 bytes (an overflow is reported loudly), planner 16\n"
    "blocks. Prints \"heat on S..\" and \"heat off\" as they happen and a summary\n"
    "when it ends on SIGTERM or SIGINT; removes the link.\n";

// The 2 becomes the exit status for a bad command line or record file; a line that can't be opened
// ends with 1.
int Usage(const std::string& why)
{
    std::fprintf(stderr, "gcode-sim: %s\n\n%s", why.c_str(), kUsage);
    return 2;
}

// Flushes each line because stdout to a pipe is buffered in blocks: a program waiting for "heat
// on", as the end-to-end test does, would otherwise see it much later.
void Print(const std::string& line)
{
    std::printf("gcode-sim: %s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

// Checks the options and opens the record file before it touches the pseudo-terminal, so a wrong
// command line leaves no link behind. After that one loop carries bytes and time into the model
// and its replies and events out, until a stop signal ends it.
int main(int argc, char** argv)
{
    std::string link, record;
    ruma::gcodesim::SimOptions options;
    int baud = 115200;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Has to come before the value is fetched below: this flag has none and would swallow the
        // next argument.
        if (a == "--homing") {
            options.homing = true;
            continue;
        }
        if (!a.starts_with("--"))
            return Usage("unknown argument " + std::string(a));
        if (i + 1 >= argc)
            return Usage("option " + std::string(a) + " needs a value");
        const std::string_view v = argv[++i];
        if (std::string error; ruma::cutsim::SharedOption(a, v, link, baud, options.failAfter, error)) {
            if (!error.empty())
                return Usage(error);
            continue;
        }
        double n = 0;
        if (a == "--record") {
            record = v;
        } else if (a == "--speedup") {
            // The model divides waiting times by this number, so zero must not get through. At 200
            // the two seconds of homing take 10 ms.
            if (!ParseOptionNumber(v, n) || n < 0.01 || n > 10000)
                return Usage("--speedup needs a number from 0.01 to 10000");
            options.speedup = n;
        } else if (a == "--error-at") {
            double code = 0;
            // Takes a second argument, so the test of i + 1 must stand before ++i in this chain.
            // Comparing with the cast value refuses fractions: 3 20 is accepted, 3.5 20 is not.
            if (!ParseOptionNumber(v, n) || n < 1 || n != static_cast<long long>(n) || i + 1 >= argc ||
                !ParseOptionNumber(argv[++i], code) || code < 1 || code > 255 || code != static_cast<int>(code))
                return Usage("--error-at needs a line from 1 and an error code from 1 to 255");
            options.errorAtLine = static_cast<long long>(n);
            options.errorCode = static_cast<int>(code);
        } else if (a == "--travel") {
            std::string list(v);
            int axis = 0;
            size_t start = 0;
            // For 300,200 the first pass finds the comma at 3 and reads 300; the second starts at
            // 4, finds none and reads the rest, since substr cuts an overlong count to the end.
            // Axes left out keep 0, which means no limit.
            while (axis < 4 && start <= list.size()) {
                const size_t comma = list.find(',', start);
                if (!ParseOptionNumber(std::string_view(list).substr(start, comma - start), n))
                    return Usage("--travel needs two to four numbers of mm, such as 300,200");
                options.travel[axis++] = n;
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
            if (axis < 2)
                return Usage("--travel needs two to four numbers of mm, such as 300,200");
        } else {
            return Usage("unknown option " + std::string(a));
        }
    }
    if (link.empty())
        return Usage("--link PATH is required");

    int recordFd = -1;
    if (!record.empty()) {
        recordFd = ::open(record.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (recordFd < 0)
            return Usage("cannot write the record file " + record);
    }

    // Comes before the link is made, so that a stop signal from then on ends the loop and
    // line.Close still runs.
    ruma::cutsim::CatchStopSignals();

    ruma::cutsim::PtyLine line(baud, 10);
    std::string reason;
    if (!line.Open(link, reason)) {
        std::fprintf(stderr, "gcode-sim: %s\n", reason.c_str());
        return 1;
    }
    Print("GRBL 1.1 on " + line.SlavePath() + ", linked from " + link);

    ruma::gcodesim::SimGrbl sim(options);
    auto nowUs = [] { return ruma::cutsim::PtyLine::NowNs() / 1000; };
    // Events are fetched even when the reply is empty, because some come without an answer, such
    // as the one for falling silent.
    auto send = [&](const std::string& reply) {
        if (!reply.empty())
            line.Write(std::span(reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size()));
        for (const std::string& e : sim.TakeEvents())
            Print(e);
    };
    while (!ruma::cutsim::StopRequested()) {
        const std::vector<std::uint8_t> bytes = line.Read(1);
        if (!bytes.empty()) {
            // The record is written before the model sees the bytes, so it also holds real-time
            // bytes and those an overflow drops. A failed write ends the recording, not the
            // simulation.
            if (recordFd >= 0 && ::write(recordFd, bytes.data(), bytes.size()) < 0) {
                std::fprintf(stderr, "gcode-sim: writing the record failed\n");
                recordFd = -1;
            }
            send(sim.Receive(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), nowUs()));
        }
        // Runs in each pass, with or without input, since moves, dwells and waiting lines finish
        // by time alone.
        send(sim.Tick(nowUs()));
    }
    line.Close();
    if (recordFd >= 0)
        ::close(recordFd);
    const ruma::gcodesim::SimStats& s = sim.Stats();
    char summary[320];
    // Without a move the streaming time is 0, and the shares fall back to 0 instead of dividing by
    // it. Empty time is part of the low time: 2 s streamed with 0.5 s low and 0.1 s empty give
    // 25.00 % and 5.00 %.
    std::snprintf(summary, sizeof summary,
                  "%lld lines, %lld overflows, %lld errors, most bytes waiting %d; streaming %.3f s, planner below "
                  "4 blocks %.2f %%, empty %.2f %%",
                  s.lines, s.overflows, s.errors, s.maxRxUsed, s.streamSeconds,
                  s.streamSeconds > 0 ? 100 * s.lowSeconds / s.streamSeconds : 0.0,
                  s.streamSeconds > 0 ? 100 * s.emptySeconds / s.streamSeconds : 0.0);
    Print(summary);
    Print(sim.HeatOn() ? "heat: on" : "heat: off");
    return 0;
}
