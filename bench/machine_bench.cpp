// The step engine: what planning costs per step, and how exactly real steps
// come on time.
//
//   build/release/bench/machine_bench --benchmark_filter=Plan
//   build/release/bench/machine_bench --benchmark_filter=StepTiming
//
// StepTiming runs a cut of RUMA_BENCH_STEPS steps (default 100,000) on the
// simulated port with real waits, at 500 and 2,000 steps per second, with
// the other core idle or kept busy by a spinning thread, and with the
// stepping thread under the normal or the FIFO real-time policy. Counters:
// lateness of each step against its ideal time (p50, p99, p99.9, maximum,
// in microseconds), the drift of the last step from the ideal end, steps
// lost or doubled at the motors, and the CPU share of the stepping thread.
#include "machine/cutrun.h"
#include "machine/cutworker.h"
#include "machine/monotonicclock.h"
#include "machine/simport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace ruma;
using namespace ruma::machine;

namespace {

class CountingSink final : public StepSink {
public:
    void Step(int sx, int sy) override { count += std::abs(sx) + std::abs(sy) > 0; }
    std::uint64_t count = 0;
};

void BM_PlanLine(benchmark::State& state)
{
    TSettings s;
    MotionState m;
    CountingSink sink;
    MotionPlanner planner(s, m, sink);
    m.TargetDelay = planner.SpeedToDelay(70);
    s.RampSteps = 50;
    s.StartSpeedPercent = 50;
    planner.PrepareRamp();
    bool out = true;
    for (auto _ : state) {
        // 2,000 steps at a slant, back and forth.
        planner.MoveBy(out ? 100 : -100, out ? 37 : -37);
        out = !out;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(sink.count));
    state.counters["ns_per_step"] =
        benchmark::Counter(static_cast<double>(sink.count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}
BENCHMARK(BM_PlanLine);

void BM_PlanArc(benchmark::State& state)
{
    TSettings s;
    MotionState m;
    CountingSink sink;
    MotionPlanner planner(s, m, sink);
    for (auto _ : state) {
        // A full circle of 100 mm radius: some 11,000 steps.
        planner.TurtleArcMove(1, 100, 360);
        planner.TurtleArcMove(-1, 17.3, 77);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(sink.count));
    state.counters["ns_per_step"] =
        benchmark::Counter(static_cast<double>(sink.count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}
BENCHMARK(BM_PlanArc);

class TimingLog final : public StepTimingObserver {
public:
    explicit TimingLog(size_t n) { lateness.reserve(n); }
    void StepWritten(Nanos ideal, Nanos actual) override
    {
        if (lateness.empty())
            first = ideal;
        lateness.push_back(actual - ideal);
        last = actual;
    }
    std::vector<Nanos> lateness;
    Nanos first = 0;
    Nanos last = 0;
};

double Percentile(std::vector<Nanos> v, double p)
{
    if (v.empty())
        return 0;
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * double(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
    return double(v[i]) / 1000.0;
}

std::uint64_t BenchSteps()
{
    const char* e = std::getenv("RUMA_BENCH_STEPS");
    const long n = e ? std::atol(e) : 0;
    return n > 0 ? static_cast<std::uint64_t>(n) : 100'000;
}

// args: steps per second, other core busy (0/1), real-time policy (0/1)
void BM_StepTiming(benchmark::State& state)
{
    const int rate = static_cast<int>(state.range(0));
    const bool load = state.range(1) != 0;
    const bool realtime = state.range(2) != 0;
    const std::uint64_t steps = BenchSteps();

    TSettings s;
    s.MachineType = MachineKind::Fischer;
    s.InterfaceType = InterfaceKind::Fischer;
    s.LptBase = 0x378;
    s.LptUnknown = false;
    if (rate == 500) {
        s.StepX = s.StepY = 0.05;
        s.CutSpeed = 250;  // 25 mm/s: 2386 ticks, 2.0 ms
    } else {
        s.StepX = s.StepY = 0.01;
        s.CutSpeed = 200;  // 20 mm/s: 596 ticks, 0.5 ms
        s.MinStepPeriod = 0.25;
    }
    const double mm = double(steps) * s.StepX;

    for (auto _ : state) {
        std::atomic<bool> spinning{load};
        std::thread hog;
        if (load)
            hog = std::thread([&] {
                while (spinning.load(std::memory_order_relaxed)) {
                }
            });

        MonotonicClock clock;
        SimPort port(s, &clock);
        NoInput input;
        StepEngine engine(s, port, clock, input);
        TimingLog log(steps);
        engine.SetTimingObserver(&log);
        CutRun run(engine);
        CutWorker worker(run, engine, realtime);
        script::TProg prog;
        prog.AddLine("ge " + std::to_string(mm) + " 0");

        const Nanos t0 = clock.Now();
        worker.StartCut(prog);
        worker.Join();
        const Nanos wall = clock.Now() - t0;
        spinning = false;
        if (hog.joinable())
            hog.join();

        state.SetIterationTime(double(wall) / 1e9);
        const CutResult& r = worker.LastCut();
        const Nanos period = (log.lateness.size() > 1) ? (log.last - log.first) / Nanos(log.lateness.size() - 1) : 0;
        // The period the engine aims at: the speed's, or the minimum.
        const double ideal = std::max(double(engine.Planner().DelayFor(s.CutSpeed)) * 1e9 / kTicksPerSecond,
                                      s.MinStepPeriod * 1e6);
        // The first step's ideal time is one period after the start.
        const double idealEnd = double(log.first) + ideal * double(log.lateness.size() - 1);
        state.counters["steps"] = double(port.MotorSteps(0));
        state.counters["lost"] = double(steps > port.MotorSteps(0) ? steps - port.MotorSteps(0) : 0) +
                                 double(port.PhaseJumps());
        state.counters["doubled"] = double(port.MotorSteps(0) > steps ? port.MotorSteps(0) - steps : 0);
        state.counters["p50_us"] = Percentile(log.lateness, 0.50);
        state.counters["p99_us"] = Percentile(log.lateness, 0.99);
        state.counters["p999_us"] = Percentile(log.lateness, 0.999);
        state.counters["max_us"] = log.lateness.empty() ? 0 : double(*std::max_element(log.lateness.begin(), log.lateness.end())) / 1000.0;
        state.counters["drift_us"] = (double(log.last) - idealEnd) / 1000.0;
        state.counters["period_us"] = double(period) / 1000.0;
        state.counters["cpu_share"] = double(worker.CpuTime()) / double(wall);
        state.counters["realtime"] = worker.Realtime() ? 1 : 0;
        state.counters["completed"] = r.completed ? 1 : 0;
        state.counters["spin_us"] = double(clock.SpinMargin()) / 1000.0;
    }
}
BENCHMARK(BM_StepTiming)
    ->ArgNames({"rate", "load", "rt"})
    ->ArgsProduct({{500, 2000}, {0, 1}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
