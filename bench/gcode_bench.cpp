// G-code for GRBL controllers.
//
// GcodeExport: a cut program of 1,000,000 elements (lines and arcs in
// turn) written as G-code; the figure is the time of one export.
//
//   cmake --preset release && cmake --build build/release -j6 --target gcode_bench
//   build/release/bench/gcode_bench --benchmark_filter=GcodeExport
#include "machine/gcode/gcodewriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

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

}  // namespace

BENCHMARK_MAIN();
