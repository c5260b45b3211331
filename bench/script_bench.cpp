// Speed of the script chain on large programs: check, loop expansion and a
// silent run, each on its own, against `wc -l` on the same file.
//
//   build/release/bench/script_bench --benchmark_counters_tabular=true
#include "common/inifile.h"
#include "script/interpreter.h"
#include "script/parser.h"
#include "script/programfile.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace ruma::script;

namespace {

struct Generated {
    std::string path;
    std::vector<std::string> lines;
    long long commands = 0;  // commands executed by a run
};

// A program whose run executes at least n commands: straight moves, turtle
// arcs, three-point arcs, a loop and calls of one procedure.
const Generated& Program(long long n)
{
    static std::map<long long, Generated> cache;
    auto it = cache.find(n);
    if (it != cache.end())
        return it->second;
    Generated g;
    std::vector<std::string> main;
    long long count = 0;
    int i = 0;
    while (count < n) {
        int x = i % 500, y = (i * 7) % 300;
        main.push_back("zp " + std::to_string(x) + " " + std::to_string(y));
        main.push_back("ge 1,5 -2 vw 5 li 30");
        main.push_back("bl 45 10 * Bogen");
        main.push_back("br 45 10");
        main.push_back("bo " + std::to_string(x + 10) + " " + std::to_string(y) + " " + std::to_string(x + 5) + " " +
                       std::to_string(y + 5));
        main.push_back("wh 10");
        main.push_back("vw 1 re 36");
        main.push_back("we");
        main.push_back("go stern");
        count += 1 + 4 + 1 + 1 + 1 + 20 + 1 + 5;  // the call itself and the procedure body
        ++i;
    }
    for (auto& l : main)
        g.lines.push_back(l);
    g.lines.push_back("pr stern");
    g.lines.push_back("vw 10 re 144 vw 10");
    g.lines.push_back("re 144 vw 10");
    g.lines.push_back("pe");
    g.commands = count;
    g.path = (std::filesystem::temp_directory_path() / ("rumacad-bench-" + std::to_string(n) + ".rmp")).string();
    std::ofstream out(g.path, std::ios::binary);
    for (auto& l : g.lines)
        out << l << "\r\n";
    return cache.emplace(n, std::move(g)).first->second;
}

// Resident memory of the process in bytes: pages that hold data, not
// address space that was only set aside (a large run sets aside room for
// the longest element list it may keep).
double ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    double size = 0, resident = 0;
    statm >> size >> resident;
    return resident * double(sysconf(_SC_PAGESIZE));
}

void Counters(benchmark::State& state, long long commands)
{
    state.counters["commands"] = static_cast<double>(commands);
    state.counters["cmd/s"] =
        benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_WcL(benchmark::State& state)
{
    const Generated& g = Program(state.range(0));
    const std::string cmd = "wc -l " + g.path + " > /dev/null";
    for (auto _ : state)
        benchmark::DoNotOptimize(std::system(cmd.c_str()));
    Counters(state, g.commands);
}

void BM_Check(benchmark::State& state)
{
    const Generated& g = Program(state.range(0));
    CommandTable table;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> lines = g.lines;
        state.ResumeTiming();
        benchmark::DoNotOptimize(CheckProgram(lines, table));
    }
    Counters(state, g.commands);
}

void BM_Expand(benchmark::State& state)
{
    const Generated& g = Program(state.range(0));
    CommandTable table;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> lines = g.lines;
        state.ResumeTiming();
        Expansion e = ExpandLoops(lines, table);
        benchmark::DoNotOptimize(e.text.data());
    }
    Counters(state, g.commands);
}

// cold: a new interpreter each time, so the element list is fresh memory;
// warm: one interpreter that runs again, as the drawing window does on
// every repaint, reusing the list's memory.
void RunSilentlyBench(benchmark::State& state, bool warm)
{
    const Generated& g = Program(state.range(0));
    CommandTable table;
    PreparedProgram p = PrepareProgram(g.lines, table);
    TProg prog(table);
    prog.MaxCommands = 1LL << 40;
    for (auto& l : p.lines)
        prog.AddLine(l);
    double bytesPerElement = 0;
    size_t elements = 0;
    Interpreter kept(DefaultView(), table);
    if (warm)
        kept.RunSilently(prog);  // the run before, whose memory is reused
    for (auto _ : state) {
        Interpreter fresh(DefaultView(), table);
        Interpreter& interp = warm ? kept : fresh;
        const double before = ResidentBytes();
        interp.RunSilently(prog);
        elements = interp.Elements().size();
        if (!warm)
            bytesPerElement = (ResidentBytes() - before) / double(elements);
    }
    Counters(state, g.commands);
    state.counters["elements"] = static_cast<double>(elements);
    if (!warm)
        state.counters["bytes/element"] = bytesPerElement;
}

void BM_RunSilentlyCold(benchmark::State& state) { RunSilentlyBench(state, false); }
void BM_RunSilentlyWarm(benchmark::State& state) { RunSilentlyBench(state, true); }

// Reading the file, check, expansion, loading and the run, as the program
// prepares a cut or a drawing.
void BM_WholeChain(benchmark::State& state)
{
    const Generated& g = Program(state.range(0));
    CommandTable table;
    for (auto _ : state) {
        ProgramText text = ReadProgramText(g.path);
        PreparedProgram p = PrepareProgramText(text.text, table);
        text = {};
        TProg prog(table);
        prog.MaxCommands = 1LL << 40;
        prog.AddLines(std::move(p.lines));
        prog.Origins = std::move(p.origins);
        Interpreter interp(DefaultView(), table);
        interp.RunSilently(prog);
        benchmark::DoNotOptimize(interp.Elements().size());
    }
    Counters(state, g.commands);
}

}  // namespace

BENCHMARK(BM_WcL)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Check)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Expand)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSilentlyCold)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSilentlyWarm)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeChain)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
