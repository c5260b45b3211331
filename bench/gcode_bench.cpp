// G-code for GRBL controllers.
//
// GcodeExport: a cut program of 1,000,000 elements (lines and arcs in
// turn) written as G-code; the figure is the time of one export, at most
// 1 s. GcodeExportBaseline joins the same lines into one text, the
// baseline of the same run.
//
// GcodeStream: 20,000 lines of 0.5 mm segments streamed at 115,200 baud to
// gcode-sim (paced like the line, 10 bits a byte) with the cut's own stream
// and serial line. At 600 mm/min and --speedup 16 a segment takes 3.1 ms,
// above the 1.8 ms a line of about 21 bytes takes on the wire. Figures:
// receive-buffer overflows and errors (both must be 0), the share of the
// streaming time the planner held fewer than 4 blocks, and ran empty.
//
//   cmake --preset release && cmake --build build/release -j6 --target gcode_bench gcode-sim
//   build/release/bench/gcode_bench
#include "machine/gcode/gcodewriter.h"
#include "machine/gcode/grblrunner.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::vector<std::string> Program(int elements)
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(elements));
    double x = 0, y = 0;
    char buf[128];
    for (int i = 0; i < elements; ++i) {
        const double a = i * 0.01;
        if (i % 2 == 0) {
            x = 100 + 80 * std::cos(a);
            y = 100 + 80 * std::sin(a);
            std::snprintf(buf, sizeof buf, "zumpunkt %.3f %.3f", x, y);
        } else {
            // A quarter-millimetre bulge over the next stretch.
            const double ex = 100 + 80 * std::cos(a + 0.01), ey = 100 + 80 * std::sin(a + 0.01);
            const double mx = (x + ex) / 2 + 0.25 * std::cos(a), my = (y + ey) / 2 + 0.25 * std::sin(a);
            std::snprintf(buf, sizeof buf, "bogen %.3f %.3f %.3f %.3f", ex, ey, mx, my);
            x = ex, y = ey;
        }
        lines.emplace_back(buf);
    }
    return lines;
}

void GcodeExport(benchmark::State& state)
{
    const std::vector<std::string> program = Program(static_cast<int>(state.range(0)));
    ruma::machine::GcodeOptions o;
    size_t bytes = 0;
    for (auto _ : state) {
        ruma::machine::GcodeProgram g = ruma::machine::WriteGcode(program, o);
        bytes = g.text.size();
        benchmark::DoNotOptimize(g.text.data());
    }
    state.counters["gcode_bytes"] = static_cast<double>(bytes);
    state.counters["elements"] = static_cast<double>(program.size());
}
BENCHMARK(GcodeExport)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);

void GcodeExportBaseline(benchmark::State& state)
{
    const std::vector<std::string> program = Program(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string text;
        text.reserve(program.size() * 24);
        for (const std::string& l : program) {
            text += l;
            text += '\n';
        }
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(GcodeExportBaseline)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The simulator as a child process whose output comes through a pipe.
struct Sim {
    pid_t pid = -1;
    int out = -1;
    std::string link;
    std::string Stop()
    {
        ::kill(pid, SIGTERM);
        std::string text;
        char buf[4096];
        for (ssize_t n; (n = ::read(out, buf, sizeof buf)) > 0;)
            text.append(buf, static_cast<size_t>(n));
        ::waitpid(pid, nullptr, 0);
        ::close(out);
        return text;
    }
};

Sim StartSim(const std::string& speedup)
{
    Sim s;
    s.link = (std::filesystem::temp_directory_path() / ("gcode-bench-" + std::to_string(::getpid()))).string();
    int fds[2];
    if (::pipe(fds) != 0)
        return s;
    s.pid = ::fork();
    if (s.pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::execl(GCODE_SIM, GCODE_SIM, "--link", s.link.c_str(), "--speedup", speedup.c_str(), "--baud", "115200",
                static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(fds[1]);
    s.out = fds[0];
    for (int i = 0; i < 500 && !std::filesystem::is_symlink(s.link); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return s;
}

double After(const std::string& text, const std::string& label)
{
    const size_t at = text.rfind(label);
    return at == std::string::npos ? -1 : std::strtod(text.c_str() + at + label.size(), nullptr);
}

void GcodeStream(benchmark::State& state)
{
    std::vector<std::string> lines;
    const double d = 0.5 / std::sqrt(2.0);
    for (int i = 1; i <= 20'000; ++i) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "zumpunkt %.4f %.4f", i * d, (i % 2) * d);
        lines.emplace_back(buf);
    }
    ruma::machine::GcodeOptions o;
    o.feed = 600;
    o.preheatSeconds = 0;
    const ruma::machine::GcodeProgram program = ruma::machine::WriteGcode(lines, o);
    for (auto _ : state) {
        Sim sim = StartSim(std::to_string(state.range(0)));
        ruma::machine::PosixSerial line;
        std::string reason;
        if (!line.Open(sim.link, 115200, reason)) {
            state.SkipWithError(("cannot open the simulator: " + reason).c_str());
            sim.Stop();
            return;
        }
        ruma::machine::GrblStream stream(program);
        const auto end = ruma::machine::RunGrblStream(stream, line, {});
        line.Close();
        const std::string said = sim.Stop();
        if (end != ruma::machine::GrblEnd::Completed)
            state.SkipWithError("the stream did not complete");
        state.counters["overflows"] = After(said, "lines, ");
        state.counters["errors"] = After(said, "overflows, ");
        state.counters["low_pct"] = After(said, "below 4 blocks ");
        state.counters["empty_pct"] = After(said, "empty ");
        state.counters["stream_s"] = After(said, "streaming ");
        state.counters["peak_unacked"] = stream.PeakUnacknowledged();
        std::fputs(said.c_str(), stderr);
    }
}
BENCHMARK(GcodeStream)->Arg(16)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
