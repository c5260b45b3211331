// rumacut-sim: a simulated RumaCUT controller on a pseudo-terminal, for
// tests, benchmarks and trying the cut without a machine.
#include "linenoise.h"
#include "ptyline.h"
#include "simtool.h"
#include "simcontroller.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using ruma::cutsim::ParseOptionNumber;

namespace {

// The defaults named here are typed by hand; the values in force are the initialisers of
// SimOptions and NoiseOptions and main's baud, so a change there needs one here too.
constexpr const char* kUsage =
    "Usage: rumacut-sim --link PATH [--records-per-second N | --pace speed] [--speed N]\n"
    "                   [--fail-after N] [--baud N] [--flip P] [--garble P] [--flood N] [--seed N]\n"
    "\n"
    "Simulates a RumaCUT controller on a pseudo-terminal and makes PATH a\n"
    "symbolic link to its device; point ComPort, \"usecom.txt\" or\n"
    "rumacad-cli's --device at PATH.\n"
    "\n"
    "  --link PATH               the link to create (replaced if it is a stale link)\n"
    "  --records-per-second N    pace of the progress after start (default 50)\n"
    "  --pace speed              the records follow each other along the path at\n"
    "                            the speed set, as on a real machine\n"
    "  --speed N                 the speed at power-on, tenths of mm/s (default 66)\n"
    "  --fail-after N            stop answering after N commands\n"
    "  --baud N                  line speed the reading is paced to, 11 bits a\n"
    "                            byte (default 57600; 0: no pacing)\n"
    "  --flip P                  flips one bit in a share P (0 to 1) of the replies\n"
    "  --garble P                replaces a share P of the replies by random bytes\n"
    "  --flood N                 sends N random bytes a second unasked\n"
    "  --seed N                  seed of the damage (default 1)\n"
    "\n"
    "Ends on SIGTERM or SIGINT and removes the link.\n";

// Returns 2 so that a caller can write "return Usage(...)"; a line that cannot be opened ends with
// 1 instead.
int Usage(const std::string& why)
{
    std::fprintf(stderr, "rumacut-sim: %s\n\n%s", why.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string link;
    ruma::cutsim::SimOptions options;
    ruma::cutsim::NoiseOptions noise;
    int baud = 57600;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!a.starts_with("--"))
            return Usage("unknown argument " + std::string(a));
        if (i + 1 >= argc)
            return Usage("option " + std::string(a) + " needs a value");
        // Every option but the help takes a value, and the increment consumes it, so a value such
        // as "--seed" is not read as an option.
        const std::string_view v = argv[++i];
        // True means only that the name matched: a bad value also lands here, told apart by a
        // non-empty error.
        if (std::string error; ruma::cutsim::SharedOption(a, v, link, baud, options.failAfter, error)) {
            if (!error.empty())
                return Usage(error);
            continue;
        }
        double n = 0;
        if (a == "--records-per-second") {
            // ParseOptionNumber already refuses negative numbers, so the second test is there for
            // 0.
            if (!ParseOptionNumber(v, n) || n <= 0)
                return Usage("--records-per-second needs a number above 0");
            options.recordsPerSecond = n;
        } else if (a == "--pace") {
            if (v != "speed" && v != "records")
                return Usage("--pace needs speed or records");
            options.paceBySpeed = v == "speed";
        } else if (a == "--speed") {
            // The cast drops the fraction: 66.5 becomes 66, differs from n and is refused.
            if (!ParseOptionNumber(v, n) || n != static_cast<int>(n) || n < 1 || n > 65535)
                return Usage("--speed needs a whole number from 1 to 65535");
            options.speed = static_cast<int>(n);
        } else if (a == "--flip" || a == "--garble") {
            if (!ParseOptionNumber(v, n) || n > 1)
                return Usage(std::string(a) + " needs a share from 0 to 1");
            (a == "--flip" ? noise.flip : noise.garble) = n;
        } else if (a == "--flood") {
            if (!ParseOptionNumber(v, n) || n > 1e6)
                return Usage("--flood needs a number of bytes a second");
            noise.flood = n;
        } else if (a == "--seed") {
            if (!ParseOptionNumber(v, n) || n != static_cast<std::uint32_t>(n))
                return Usage("--seed needs a whole number");
            noise.seed = static_cast<std::uint32_t>(n);
        } else {
            return Usage("unknown option " + std::string(a));
        }
    }
    // Also reached when --link was given with an empty value.
    if (link.empty())
        return Usage("--link PATH is required");

    // Comes before Open, so that a signal arriving once the link exists still leads through the
    // loop's test to Close.
    ruma::cutsim::CatchStopSignals();

    ruma::cutsim::PtyLine line(baud);
    std::string reason;
    // On failure PtyLine's destructor closes what was opened; it removes a link only if Open got
    // as far as making it.
    if (!line.Open(link, reason)) {
        std::fprintf(stderr, "rumacut-sim: %s\n", reason.c_str());
        return 1;
    }
    std::printf("rumacut-sim: controller on %s, linked from %s\n", line.SlavePath().c_str(), link.c_str());
    // Output into a pipe or file is buffered in full, so without the flush a program waiting for
    // this line would not see it while the loop runs.
    std::fflush(stdout);

    ruma::cutsim::SimController sim(options);
    ruma::cutsim::LineNoise damage(noise);
    while (!ruma::cutsim::StopRequested()) {
        // The wait bounds how long a quiet line delays the rest of the round. With a flood of 1000
        // bytes a second, 10 ms lets about 10 bytes fall due at a time, 50 ms about 50.
        std::vector<std::uint8_t> bytes = line.Read(noise.flood > 0 ? 10 : 50);
        // Taken after Read, which sleeps until the line could have carried the bytes, so the
        // controller sees their arrival time. Receive, Flood and Tick share this one monotonic
        // value.
        const std::int64_t nowMs = ruma::cutsim::PtyLine::NowNs() / 1'000'000;
        if (!bytes.empty())
            line.Write(noise.any() ? damage.Reply(sim.Receive(bytes, nowMs)) : sim.Receive(bytes, nowMs));
        // Outside the test for received bytes, because the flood must also reach a PC that sends
        // nothing.
        if (noise.flood > 0)
            line.Write(damage.Flood(nowMs));
        // Runs in rounds without bytes too, since a stalled program shows only by time passing,
        // and after Receive, so that bytes just read are handed over before the stall is judged.
        sim.Tick(nowMs);
    }
    line.Close();
    return 0;
}
