// Kerf compensation of one closed contour of 10,000 elements: a gear of
// 2,500 teeth (each tooth two flanks, a convex arc at its tip and a concave
// arc at its root), so that every kind of corner and arc occurs. Beside it,
// as the baseline under the same load, one pass over the same elements that
// only sums their lengths. Compensation must take at most 10 ms.
//
//   build/release/bench/kerf_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "script/contourpath.h"
#include "script/kerfoffset.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using ruma::script::ContourElement;
using ruma::script::PointF;

constexpr double kPi = std::numbers::pi;

PointF Polar(double r, double a) { return {2100 + r * std::cos(a), 2100 + r * std::sin(a)}; }

std::vector<ContourElement> Gear(int teeth)
{
    std::vector<ContourElement> out;
    // A pitch of 5 mm: teeth and gaps of a few millimetres, wider than the kerf.
    const double step = 2 * kPi / teeth, inner = 2000, outer = 2004;
    for (int i = 0; i < teeth; ++i) {
        const double a = i * step;
        const PointF root0 = Polar(inner, a), root1 = Polar(inner, a + 0.25 * step);
        const PointF tip0 = Polar(outer, a + 0.45 * step), tip1 = Polar(outer, a + 0.8 * step);
        const PointF next = Polar(inner, a + step);
        out.push_back({true, root0, root1, Polar(inner, a + 0.125 * step), false});  // root, concave from outside
        out.push_back({false, root1, tip0, {}, false});
        out.push_back({true, tip0, tip1, Polar(outer, a + 0.625 * step), false});  // tip, convex
        out.push_back({false, tip1, next, {}, false});
    }
    return out;
}

const std::vector<ContourElement>& Contour()
{
    static const std::vector<ContourElement> gear = Gear(2500);
    return gear;
}

void Compensate(benchmark::State& state)
{
    const std::vector<ContourElement>& path = Contour();
    std::size_t out = 0;
    for (auto _ : state) {
        ruma::script::KerfPath p = ruma::script::CompensateKerf(path, 0.8);
        out = p.elements.size();
        benchmark::DoNotOptimize(p);
    }
    state.counters["elements"] = static_cast<double>(path.size());
    state.counters["wire_elements"] = static_cast<double>(out);
}
BENCHMARK(Compensate)->Unit(benchmark::kMillisecond);

void BaselineLengths(benchmark::State& state)
{
    const std::vector<ContourElement>& path = Contour();
    for (auto _ : state) {
        double sum = 0;
        for (const ContourElement& e : path)
            sum += std::hypot(e.to.X - e.from.X, e.to.Y - e.from.Y);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BaselineLengths)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
