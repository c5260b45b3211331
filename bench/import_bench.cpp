// The DXF/SVG import from file to program text: 100,000 LINE entities in
// 1,000 closed contours, and an SVG of 10,000 cubic Bezier segments. The
// peak memory beyond the process's baseline is reported per entity.
//
//   build/release/bench/import_bench --benchmark_counters_tabular=true
#include "import/importer.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr double kPi = std::numbers::pi;

fs::path Dir()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("ruma-import-bench-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// 1,000 polygons of 100 sides, 40 x 25 of them 12 mm apart; written line by
// line, so that the file's text never sits in this process's memory.
std::string LinesDxf()
{
    const fs::path p = Dir() / "lines.dxf";
    if (fs::exists(p))
        return p.string();
    std::FILE* f = std::fopen(p.c_str(), "w");
    std::fputs("0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n", f);
    for (int c = 0; c < 1000; ++c) {
        const double cx = 12.0 * (c % 40), cy = 12.0 * (c / 40);
        for (int k = 0; k < 100; ++k) {
            const double a0 = 2 * kPi * k / 100, a1 = 2 * kPi * (k + 1) / 100;
            std::fprintf(f, "0\nLINE\n8\n0\n10\n%.4f\n20\n%.4f\n11\n%.4f\n21\n%.4f\n", cx + 5 * std::cos(a0),
                         cy + 5 * std::sin(a0), cx + 5 * std::cos(a1), cy + 5 * std::sin(a1));
        }
    }
    std::fputs("0\nENDSEC\n0\nEOF\n", f);
    std::fclose(f);
    return p.string();
}

// 100 closed wavy blobs of 100 cubic segments each.
std::string BeziersSvg()
{
    const fs::path p = Dir() / "beziers.svg";
    if (fs::exists(p))
        return p.string();
    std::ofstream f(p);
    f << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400mm\" height=\"400mm\" viewBox=\"0 0 400 400\">\n";
    for (int b = 0; b < 100; ++b) {
        const double cx = 20 + 40 * (b % 10), cy = 20 + 40 * (b / 10);
        auto at = [&](double a) {
            const double r = 15 + 2 * std::sin(7 * a);
            return std::pair{cx + r * std::cos(a), cy + r * std::sin(a)};
        };
        f << "<path d=\"M" << at(0).first << " " << at(0).second;
        for (int k = 0; k < 100; ++k) {
            const double a0 = 2 * kPi * k / 100, a1 = 2 * kPi * (k + 1) / 100, h = (a1 - a0) / 3;
            const auto p1 = at(a0 + h), p2 = at(a1 - h), p3 = at(a1);
            f << " C" << p1.first << " " << p1.second << " " << p2.first << " " << p2.second << " " << p3.first << " "
              << p3.second;
        }
        f << "Z\"/>\n";
    }
    f << "</svg>\n";
    return p.string();
}

long Hwm()
{
    std::ifstream s("/proc/self/status");
    std::string key;
    long kb = 0;
    while (s >> key)
        if (key == "VmHWM:" && s >> kb)
            return kb * 1024;
    return 0;
}

// The highest resident size while importing, beyond the size before it.
double PeakBeyondBaseline(const std::string& file)
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";  // the high-water mark starts again from here
    const long before = Hwm();
    {
        const ruma::import::ImportResult r = ruma::import::Import(file);
        benchmark::DoNotOptimize(r.program.data());
    }
    return double(Hwm() - before);
}

void Run(benchmark::State& state, const std::string& file, double entities)
{
    const double peak = PeakBeyondBaseline(file);
    size_t lines = 0;
    for (auto _ : state) {
        const ruma::import::ImportResult r = ruma::import::Import(file);
        if (!r.ok)
            state.SkipWithError("import failed");
        lines = r.program.size();
        benchmark::DoNotOptimize(r.program.data());
    }
    state.counters["lines"] = double(lines);
    state.counters["peak_B_per_entity"] = peak / entities;
}

void BM_Dxf100kLinesToProgram(benchmark::State& state) { Run(state, LinesDxf(), 100000); }
void BM_Svg10kBeziersToProgram(benchmark::State& state) { Run(state, BeziersSvg(), 10000); }

BENCHMARK(BM_Dxf100kLinesToProgram)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Svg10kBeziersToProgram)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(Dir(), ec);
    return 0;
}
