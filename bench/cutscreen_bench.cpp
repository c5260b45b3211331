// What following a cut on the drawing window's cut screen costs: a cut of
// 10,000 elements (a staircase of 0.02 mm steps along X and Y, 20,000
// motor steps at 2,000 steps per second, about 10 s) on the simulated port
// with the real clock, once with the window open (the cut screen paints
// the commands, the wire's marker, the cut part, the bar and the time left)
// and once without a window (the same session, its thread only waiting).
//
//   QT_QPA_PLATFORM=offscreen build/release/bench/cutscreen_bench
//
// Counters (medians over RUMA_BENCH_ROUNDS rounds, default 3, the two runs
// alternating): the window thread's CPU time as a share of one core over
// the cut (must stay at or below 0.02 beyond the cut itself, i.e. against
// the run without a window), the stepping thread's share, and the step
// lateness against the time due (p50, p99, p99.9 in microseconds) with and
// without the window; p99_ratio is with / without (the step timing must not
// suffer from the screen: near 1).
#include "common/translations.h"
#include "drawing/cutsession.h"
#include "drawing/ui/grafikwin.h"
#include "machine/monotonicclock.h"
#include "machine/settings.h"
#include "script/commandtable.h"

#include "samples.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace ruma;
using machine::Nanos;

namespace {

using ruma::bench::Median;
using ruma::bench::Percentile;

constexpr int kElements = 10000;
constexpr double kStepMm = 0.02;

std::vector<std::string> Staircase()
{
    std::vector<std::string> lines;
    double x = 5, y = 5;
    lines.push_back("zumpunkt " + script::FormatNumber(x) + "  " + script::FormatNumber(y));
    for (int i = 1; i < kElements; ++i) {
        (i % 2 ? x : y) += kStepMm;
        lines.push_back("zumpunkt " + script::FormatNumber(x) + "  " + script::FormatNumber(y));
    }
    return lines;
}

void Machine()
{
    machine::TSettings& s = machine::Settings();
    s.MachineType = machine::MachineKind::Fischer;
    s.InterfaceType = machine::InterfaceKind::Fischer;
    s.LptBase = 0x378;
    s.LptUnknown = false;
    s.PortAccess = machine::PortAccessMode::Sim;
    s.ProductionMode = true;
    s.HomeSwitches = false;
    s.MachineWidth = 270;
    s.MachineHeight = 180;
    s.StepX = s.StepY = 0.01;
    s.CutSpeed = 200;  // 20 mm/s: 0.5 ms per step
    s.MaxSpeed = 350;
    s.MinStepPeriod = 0.25;
}

class Lateness final : public machine::StepTimingObserver {
public:
    void StepWritten(Nanos, Nanos due, Nanos actual) override { late.push_back(actual - due); }
    std::vector<Nanos> late;
};

struct Run {
    double windowShare = 0, stepShare = 0, p50 = 0, p99 = 0, p999 = 0;
    bool completed = false;
};

drawing::TGrafikWin& Window()
{
    static drawing::TGrafikWin* win = [] {
        auto* w = new drawing::TGrafikWin;
        w->askConvert = [] { return true; };
        w->showMessage = [](const QString&, int) {};
        w->resize(1280, 900);
        w->show();
        QApplication::processEvents();
        return w;
    }();
    return *win;
}

Run WithWindow(const std::vector<std::string>& program)
{
    drawing::TGrafikWin& w = Window();
    w.Cutting().ResetToHome();
    Lateness log;
    w.Cutting().timing = &log;
    const Nanos cpu0 = machine::ThreadCpuTime();
    QElapsedTimer wall;
    wall.start();
    Run r;
    r.completed = w.RunCut(program);
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    r.windowShare = double(machine::ThreadCpuTime() - cpu0) / 1e9 / seconds;
    w.Cutting().timing = nullptr;
    r.p50 = Percentile(log.late, 0.5) / 1000;
    r.p99 = Percentile(log.late, 0.99) / 1000;
    r.p999 = Percentile(log.late, 0.999) / 1000;
    return r;
}

Run WithoutWindow(const std::vector<std::string>& program)
{
    drawing::CutSession session(machine::Settings());
    Lateness log;
    session.timing = &log;
    const Nanos cpu0 = machine::ThreadCpuTime();
    QElapsedTimer wall;
    wall.start();
    Run r;
    if (!session.StartCut(program))
        return r;
    while (!session.Finished())
        QThread::msleep(30);
    r.completed = session.Finish().cut.completed;
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    r.windowShare = double(machine::ThreadCpuTime() - cpu0) / 1e9 / seconds;
    r.p50 = Percentile(log.late, 0.5) / 1000;
    r.p99 = Percentile(log.late, 0.99) / 1000;
    r.p999 = Percentile(log.late, 0.999) / 1000;
    return r;
}

void BM_CutScreenDuringCut(benchmark::State& state)
{
    Machine();
    const std::vector<std::string> program = Staircase();
    const char* e = std::getenv("RUMA_BENCH_ROUNDS");
    const int rounds = e && std::atoi(e) > 0 ? std::atoi(e) : 3;
    for (auto _ : state) {
        std::vector<Run> with, without;
        for (int i = 0; i < rounds; ++i) {
            // The order turns each round.
            if (i % 2) {
                without.push_back(WithoutWindow(program));
                with.push_back(WithWindow(program));
            } else {
                with.push_back(WithWindow(program));
                without.push_back(WithoutWindow(program));
            }
        }
        auto med = [](const std::vector<Run>& runs, double Run::*f) {
            std::vector<double> v;
            for (const Run& r : runs)
                v.push_back(r.*f);
            return Median(v);
        };
        double completed = 1;
        for (const Run& r : with)
            completed = std::min(completed, r.completed ? 1.0 : 0.0);
        for (const Run& r : without)
            completed = std::min(completed, r.completed ? 1.0 : 0.0);
        state.counters["elements"] = kElements;
        state.counters["window_share"] = med(with, &Run::windowShare);
        state.counters["headless_share"] = med(without, &Run::windowShare);
        state.counters["screen_cost"] = med(with, &Run::windowShare) - med(without, &Run::windowShare);
        state.counters["p50_us"] = med(with, &Run::p50);
        state.counters["p99_us"] = med(with, &Run::p99);
        state.counters["p999_us"] = med(with, &Run::p999);
        state.counters["headless_p50_us"] = med(without, &Run::p50);
        state.counters["headless_p99_us"] = med(without, &Run::p99);
        state.counters["headless_p999_us"] = med(without, &Run::p999);
        const double base = med(without, &Run::p99);
        state.counters["p99_ratio"] = base > 0 ? med(with, &Run::p99) / base : 0;
        state.counters["completed"] = completed;
    }
}
BENCHMARK(BM_CutScreenDuringCut)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    common::OpenTranslations(QStringLiteral(RUMA_DATA_DIR "/rumacad-fl.abs"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
