// The step engine: what planning costs per step, and how exactly real steps
// come on time.
//
//   build/release/bench/machine_bench --benchmark_filter=Plan
//   build/release/bench/machine_bench --benchmark_filter=StepTiming
//
// StepTiming runs a cut of RUMA_BENCH_STEPS steps (default 100,000) on the
// simulated port with real waits, at 500 and 2,000 steps per second, with
// the other core idle or kept busy by a spinning thread, and with the
// stepping thread under the normal or the FIFO real-time policy. Each of
// RUMA_BENCH_ROUNDS rounds (default 3) runs the cut and, as baselines, a
// bare loop that only sleeps and spins 100 us before each deadline, plain
// and with the engine's gentle catch-up, under the same load. Counters
// (medians over the rounds): lateness of each step against the time it was
// due (p50, p99, p99.9, maximum, in microseconds) of the cut and of both
// loops; p99 behind the ideal schedule (a step stays behind it while a
// stall is caught up at no more than 4/3 of the speed; the plain loop
// catches up at once); the ratios of like to like; the drift of the last
// step from the ideal end; the CPU share of the stepping thread and of the
// loops; steps lost or doubled at the motors (sums).
//
// The other core busy, no real-time policy, 2,000 steps per second:
//   RUMA_BENCH_STEPS=20000 build/release/bench/machine_bench
//     --benchmark_filter='StepTiming/rate:2000/load:1/rt:0'
//   (one command line)

#include "machine/cutrun.h"
#include "machine/cutworker.h"
#include "machine/monotonicclock.h"
#include "machine/simport.h"

#include "samples.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace ruma;
using namespace ruma::machine;

namespace {

using ruma::bench::Median;
using ruma::bench::Percentile;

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
    explicit TimingLog(size_t n)
    {
        lateness.reserve(n);
        behindSchedule.reserve(n);
    }
    void StepWritten(Nanos ideal, Nanos due, Nanos actual) override
    {
        if (lateness.empty())
            first = ideal;
        lateness.push_back(actual - due);
        behindSchedule.push_back(actual - ideal);
        last = actual;
    }
    // Against the time the step was due, and against the ideal schedule
    // (which a step stays behind while a stall is caught up gently).
    std::vector<Nanos> lateness;
    std::vector<Nanos> behindSchedule;
    Nanos first = 0;
    Nanos last = 0;
};

std::uint64_t BenchSteps()
{
    const char* e = std::getenv("RUMA_BENCH_STEPS");
    const long n = e ? std::atol(e) : 0;
    return n > 0 ? static_cast<std::uint64_t>(n) : 100'000;
}

int BenchRounds()
{
    const char* e = std::getenv("RUMA_BENCH_ROUNDS");
    const int n = e ? std::atoi(e) : 0;
    return n > 0 ? n : 3;
}

struct Round {
    double p50 = 0, p99 = 0, p999 = 0, max = 0;  // lateness, microseconds
    double scheduleP99 = 0;                      // behind the ideal schedule
    double cpu = 0;                              // share of a core
    double lost = 0, doubled = 0;
};

Round Summarise(const std::vector<Nanos>& lateness, const std::vector<Nanos>& behindSchedule, Nanos cpu, Nanos wall)
{
    Round r;
    r.scheduleP99 = Percentile(behindSchedule, 0.99) / 1000;
    r.p50 = Percentile(lateness, 0.50) / 1000;
    r.p99 = Percentile(lateness, 0.99) / 1000;
    r.p999 = Percentile(lateness, 0.999) / 1000;
    r.max = lateness.empty() ? 0 : double(*std::max_element(lateness.begin(), lateness.end())) / 1000.0;
    r.cpu = wall > 0 ? double(cpu) / double(wall) : 0;
    return r;
}

// The baseline: what this machine allows a thread that does nothing but
// wait, with the same preparation as the stepping thread (timer slack,
// real-time policy) and the usual recipe of sleeping until 100 us before
// each deadline and spinning the rest. Plain, it waits for the ideal
// deadlines and so catches a stall up at once; gentle, it catches up as
// the engine does (no step sooner than 3/4 of a period after the one
// before, a new schedule after a stall of more than 250 ms), so that the
// waits alone are compared.
Round BareLoop(std::uint64_t steps, Nanos period, bool realtime, bool gentle)
{
    std::vector<Nanos> lateness, behind;
    lateness.reserve(steps);
    behind.reserve(steps);
    Nanos cpu = 0, wall = 0;
    std::thread t([&] {
        const SteppingThread st = PrepareSteppingThread(realtime);
        MonotonicClock clock;
        const Nanos cpu0 = ThreadCpuTime();
        const Nanos t0 = clock.Now();
        Nanos ideal = t0, last = t0;
        for (std::uint64_t i = 0; i < steps; ++i) {
            ideal += period;
            const Nanos deadline = gentle ? std::max(ideal, last + period * 3 / 4) : ideal;
            const Nanos wake = deadline - 100'000;
            timespec ts{static_cast<time_t>(wake / 1'000'000'000), static_cast<long>(wake % 1'000'000'000)};
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {}
            Nanos now;
            while ((now = clock.Now()) < deadline) {
#if defined(__x86_64__) || defined(__i386__)
                __builtin_ia32_pause();
#endif
            }
            lateness.push_back(now - deadline);
            behind.push_back(now - ideal);
            if (gentle && now - ideal > std::max<Nanos>(10 * period, 250'000'000))
                ideal = now;
            last = now;
        }
        wall = clock.Now() - t0;
        cpu = ThreadCpuTime() - cpu0;
        EndSteppingThread(st);
    });
    t.join();
    return Summarise(lateness, behind, cpu, wall);
}

struct ProjectRun {
    Round round;
    double drift = 0;  // us
    double spin = 0;   // us, the spin margin learned at the end
    bool realtime = false;
    bool completed = false;
};

ProjectRun StepRun(const TSettings& s, std::uint64_t steps, bool realtime)
{
    const double mm = double(steps) * s.StepX;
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

    ProjectRun p;
    p.round = Summarise(log.lateness, log.behindSchedule, worker.CpuTime(), wall);
    p.round.lost = double(steps > port.MotorSteps(0) ? steps - port.MotorSteps(0) : 0) + double(port.PhaseJumps());
    p.round.doubled = double(port.MotorSteps(0) > steps ? port.MotorSteps(0) - steps : 0);
    // The period the engine aims at: the speed's, or the minimum.
    const double ideal =
        std::max(double(engine.Planner().DelayFor(s.CutSpeed)) * 1e9 / kTicksPerSecond, s.MinStepPeriod * 1e6);
    // The first step's ideal time is one period after the start.
    const double idealEnd = double(log.first) + ideal * double(log.lateness.size() - 1);
    p.drift = (double(log.last) - idealEnd) / 1000.0;
    p.spin = double(clock.SpinMargin()) / 1000.0;
    p.realtime = worker.Realtime();
    p.completed = worker.LastCut().completed;
    return p;
}

// args: steps per second, other core busy (0/1), real-time policy (0/1).
// Each round runs the cut and the bare loop one after the other (the order
// alternating) under the same load; the counters are medians over the
// rounds, lost and doubled steps their sums.
void BM_StepTiming(benchmark::State& state)
{
    const int rate = static_cast<int>(state.range(0));
    const bool load = state.range(1) != 0;
    const bool realtime = state.range(2) != 0;
    const std::uint64_t steps = BenchSteps();
    const int rounds = BenchRounds();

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
    const Nanos period = rate == 500 ? 2'000'000 : 500'000;

    for (auto _ : state) {
        std::atomic<bool> spinning{load};
        std::thread hog;
        if (load)
            hog = std::thread([&] {
                while (spinning.load(std::memory_order_relaxed)) {}
            });

        std::vector<ProjectRun> project;
        std::vector<Round> bare, gentle;
        const Nanos t0 = MonotonicClock().Now();
        for (int i = 0; i < rounds; ++i) {
            // The order turns each round, so that no run always follows the
            // same one.
            for (int k = 0; k < 3; ++k) {
                switch ((i + k) % 3) {
                case 0: project.push_back(StepRun(s, steps, realtime)); break;
                case 1: bare.push_back(BareLoop(steps, period, realtime, false)); break;
                default: gentle.push_back(BareLoop(steps, period, realtime, true)); break;
                }
            }
        }
        const Nanos wall = MonotonicClock().Now() - t0;
        spinning = false;
        if (hog.joinable())
            hog.join();
        state.SetIterationTime(double(wall) / 1e9);

        auto med = [](const auto& runs, auto field) {
            std::vector<double> v;
            for (const auto& r : runs)
                v.push_back(field(r));
            return Median(v);
        };
        double lost = 0, doubled = 0, completed = 1, rt = 1;
        for (const ProjectRun& p : project) {
            lost += p.round.lost;
            doubled += p.round.doubled;
            completed = std::min(completed, p.completed ? 1.0 : 0.0);
            rt = std::min(rt, p.realtime ? 1.0 : 0.0);
        }
        const double p99 = med(project, [](const ProjectRun& p) { return p.round.p99; });
        const double bareP99 = med(bare, [](const Round& r) { return r.p99; });
        const double schedule = med(project, [](const ProjectRun& p) { return p.round.scheduleP99; });
        const double gentleP99 = med(gentle, [](const Round& r) { return r.p99; });
        state.counters["rounds"] = rounds;
        state.counters["steps"] = double(steps);
        state.counters["lost"] = lost;
        state.counters["doubled"] = doubled;
        state.counters["p50_us"] = med(project, [](const ProjectRun& p) { return p.round.p50; });
        state.counters["p99_us"] = p99;
        state.counters["p999_us"] = med(project, [](const ProjectRun& p) { return p.round.p999; });
        state.counters["p99_schedule_us"] = schedule;
        state.counters["max_us"] = med(project, [](const ProjectRun& p) { return p.round.max; });
        state.counters["bare_p50_us"] = med(bare, [](const Round& r) { return r.p50; });
        state.counters["bare_p99_us"] = bareP99;
        state.counters["bare_p999_us"] = med(bare, [](const Round& r) { return r.p999; });
        state.counters["gentle_p99_us"] = gentleP99;
        state.counters["gentle_p99_schedule_us"] = med(gentle, [](const Round& r) { return r.scheduleP99; });
        // Like against like: the waits against the gentle baseline's, the
        // schedule against the plain loop's.
        state.counters["p99_vs_gentle"] = gentleP99 > 0 ? p99 / gentleP99 : 0;
        state.counters["schedule_vs_bare"] = bareP99 > 0 ? schedule / bareP99 : 0;
        state.counters["cpu_share"] = med(project, [](const ProjectRun& p) { return p.round.cpu; });
        state.counters["bare_cpu_share"] = med(bare, [](const Round& r) { return r.cpu; });
        state.counters["gentle_cpu_share"] = med(gentle, [](const Round& r) { return r.cpu; });
        state.counters["drift_us"] = med(project, [](const ProjectRun& p) { return p.drift; });
        state.counters["spin_us"] = med(project, [](const ProjectRun& p) { return p.spin; });
        state.counters["realtime"] = rt;
        state.counters["completed"] = completed;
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
