// The program transfer to the RumaCUT controller, against the lowest time
// the 254-byte schedule allows: a 100 ms pause after every full piece, and
// the last piece at 57600 baud with 11 bits a byte. The simulator paces its
// reading to that line speed (a pseudo-terminal alone would be far faster)
// and checks every record's check byte; the controller's record count after
// the transfer proves that none was lost or damaged.
//
//   build/release/bench/link_bench --benchmark_counters_tabular=true
#include "common/translations.h"
#include "machine/controllerlink.h"
#include "machine/serialtransport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace ruma::machine;
namespace fs = std::filesystem;

namespace {

// Nine lines to one arc, as a drawn contour has them.
std::vector<std::string> Program(int records)
{
    std::vector<std::string> lines = {"* Benchmark"};
    for (int i = 0; i < records; ++i) {
        const std::string x = std::to_string(i % 500) + "." + std::to_string(i % 7);
        lines.push_back(i % 10 == 9 ? "bogen " + x + " 20 " + std::to_string(i % 500) + ".5 25.25"
                                    : "zumpunkt " + x + " " + std::to_string(i % 40));
    }
    return lines;
}

void BM_TransferToSimulator(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    const std::vector<std::string> program = Program(records);
    const PreparedTransfer prepared = PrepareTransfer(program);
    const std::vector<size_t> chunks = ChunkSchedule(prepared);
    const double bound = TransferLowerBoundSeconds(chunks);

    const fs::path dir = fs::temp_directory_path() / ("ruma-link-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string link = (dir / "rumacut").string();
    QProcess sim;
    sim.start(RUMACUT_SIM, {"--link", QString::fromStdString(link)});
    for (int i = 0; i < 500 && !fs::is_symlink(link); ++i)
        QThread::msleep(10);

    ControllerLink controller(std::make_unique<SerialTransport>(), std::make_unique<EventLoopClock>());
    if (LinkResult r = controller.OpenDevice(link); !r.ok()) {
        state.SkipWithError(("cannot open the simulator: " + LinkMessage(r)).c_str());
    } else {
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            const LinkResult sent = controller.SendProgram(program);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
            if (!sent.ok()) {
                state.SkipWithError(LinkMessage(sent).c_str());
                break;
            }
            state.SetIterationTime(took.count());
            state.counters["ratio"] = took.count() / bound;
        }
    }
    state.counters["bound_s"] = bound;
    state.counters["records"] = records;
    state.counters["bytes"] = static_cast<double>(prepared.stream.size());
    state.counters["pieces"] = static_cast<double>(chunks.size());
    state.counters["held"] = controller.ProgramLength();
    controller.ClosePort();
    sim.terminate();
    sim.waitForFinished(5000);
    fs::remove_all(dir);
}

BENCHMARK(BM_TransferToSimulator)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ruma::common::OpenTranslations(QStringLiteral(RUMA_DATA_DIR "/rumacad-fl.abs"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
