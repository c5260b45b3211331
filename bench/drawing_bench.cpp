// The drawing window's model work: rebuilding the element list (done at
// every repaint), one pointer move of a tool on a large drawing, and the
// whole chain from file to element list per command, in this process
// and as a fresh rumacad-cli process.
//
//   build/release/bench/drawing_bench --benchmark_counters_tabular=true
#include "zigzag.h"
#include "common/inifile.h"
#include "drawing/drawingmodel.h"
#include "drawing/drawingtools.h"
#include "script/parser.h"
#include "script/programfile.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ruma::drawing;
using namespace ruma::script;

namespace {

std::vector<std::string> Drawing(int n) { return ruma::bench::ZigzagDrawing(n, 200, 1.5, 3.0); }

// A repaint: the program is as it was at the last run.
void BM_RebuildElementList(benchmark::State& state)
{
    DrawingModel model;
    model.Load(Drawing(int(state.range(0))));
    for (auto _ : state) {
        model.Rebuild();
        benchmark::DoNotOptimize(model.Elements().data());
    }
    state.counters["elements"] = double(model.ElementCount());
}

// The first rebuild after an edit runs the program text.
void BM_RebuildAfterEdit(benchmark::State& state)
{
    DrawingModel model;
    model.Load(Drawing(int(state.range(0))));
    for (auto _ : state) {
        model.DrawingProgram();  // taken to be changed
        model.Rebuild();
        benchmark::DoNotOptimize(model.Elements().data());
    }
}

// A pointer move with the line tool's rubber band, and a drag of a vertex
// in the middle of the drawing (the arc reshaped, the panel refreshed).
void BM_ToolMove(benchmark::State& state, int tool)
{
    DrawingModel model;
    model.Mode = DisplayMode::Drawing;
    model.Load(Drawing(int(state.range(0))));
    DrawingTools tools(model);
    tools.SelectTool(tool);
    const TDrawCommand& mid = model.Elements()[size_t(model.ElementCount() / 2 + 8)];
    PointerEvent e;
    e.type = PointerEvent::Press;
    e.pos = mid.Shape.P2;
    tools.Handle(e);
    e.type = PointerEvent::Move;
    e.buttonDown = true;
    int k = 0;
    for (auto _ : state) {
        e.pos = {mid.Shape.P2.X + (k % 7), mid.Shape.P2.Y - (k % 5)};
        ++k;
        tools.Handle(e);
        benchmark::DoNotOptimize(tools.Overlay().bands.data());
    }
}
void BM_LineToolMove(benchmark::State& s) { BM_ToolMove(s, ToolLine); }
void BM_DragToolMove(benchmark::State& s) { BM_ToolMove(s, ToolDrag); }

// The press of the drag tool: point hit tests over the whole list.
void BM_DragPressHitTest(benchmark::State& state)
{
    DrawingModel model;
    model.Load(Drawing(int(state.range(0))));
    DrawingTools tools(model);
    const PointI last = model.Elements()[size_t(model.ElementCount() - 2)].Shape.P2;
    for (auto _ : state)
        benchmark::DoNotOptimize(tools.HitPoint(last));
}

// A program whose run executes n commands, two on a line (the program
// files hold at most a million lines).
std::string ChainProgram(long long n)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("rumacad-drawing-bench-" + std::to_string(n) + ".rmp")).string();
    std::ofstream out(path, std::ios::binary);
    for (long long i = 0; i < n; i += 2) {
        if (i % 4 == 0)
            out << "zp " << (i % 500) << " " << (i % 300) << " vw 5\r\n";
        else
            out << "li 30 bo " << (i % 500 + 10) << " " << (i % 300) << " " << (i % 500 + 5) << " " << (i % 300 + 5)
                << " * turn\r\n";
    }
    return path;
}

// Resident memory of the process in bytes: pages that hold data, not
// address space that was only set aside.
double ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    double size = 0, resident = 0;
    statm >> size >> resident;
    return resident * double(sysconf(_SC_PAGESIZE));
}

// Read, check, expand, load, run, as rumacad-cli prepares and runs a file:
// commands per second, and the resident memory the element list and
// program add per element.
void BM_WholeChain(benchmark::State& state)
{
    const std::string path = ChainProgram(state.range(0));
    CommandTable table;
    size_t elements = 0;
    double bytes = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const double before = ResidentBytes();
        ProgramText text = ReadProgramText(path);
        PreparedProgram p = PrepareProgramText(text.text, table);
        text = {};
        TProg prog(table);
        prog.AddLines(std::move(p.lines));
        prog.Origins = std::move(p.origins);
        Interpreter interp(DefaultView(), table);
        interp.RunSilently(prog);
        elements = interp.Elements().size();
        if (elements < size_t(state.range(0))) {
            state.SkipWithError("the program did not run to its end");
            break;
        }
        bytes = (ResidentBytes() - before) / double(elements);
        benchmark::DoNotOptimize(interp.Elements().data());
    }
    state.counters["cmd/s"] = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/element"] = bytes;
    state.counters["sizeof(element)"] = double(sizeof(TDrawCommand));
}

// The chain as a user meets it: a fresh `rumacad-cli length` process.
// Peak memory per element is the process's peak less that of the same
// command on a one-line program (libraries, translations, vocabulary).
struct ProcessRun {
    double seconds = 0;
    double peakBytes = 0;
    bool ok = false;
};

ProcessRun RunLength(const std::string& program)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execl(RUMACAD_CLI, RUMACAD_CLI, "--home", RUMA_DATA_DIR, "length", program.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ProcessRun r;
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.peakBytes = double(usage.ru_maxrss) * 1024.0;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

void BM_WholeChainFreshProcess(benchmark::State& state)
{
    const std::string path = ChainProgram(state.range(0));
    const std::string small = ChainProgram(2);
    double bytes = 0;
    for (auto _ : state) {
        const ProcessRun base = RunLength(small);
        const ProcessRun big = RunLength(path);
        if (!base.ok || !big.ok) {
            state.SkipWithError("rumacad-cli length failed");
            break;
        }
        state.SetIterationTime(big.seconds);
        bytes = (big.peakBytes - base.peakBytes) / double(state.range(0));
    }
    state.counters["cmd/s"] = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak bytes/element"] = bytes;
}

}  // namespace

BENCHMARK(BM_RebuildElementList)->Arg(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildAfterEdit)->Arg(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineToolMove)->Arg(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragToolMove)->Arg(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragPressHitTest)->Arg(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeChain)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WholeChainFreshProcess)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

BENCHMARK_MAIN();
