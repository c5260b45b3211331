// The editor must stay interactive on large programs: open, check and
// long/short conversion of a 100,000-line program, and the time from
// creating the main window to the login dialog.
//
//   QT_QPA_PLATFORM=offscreen build/release/bench/editor_bench
#include "common/messagedlg.h"
#include "common/translations.h"
#include "mainwindow/rumascriptform.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

using namespace ruma;

namespace {

const QString kFolder = QStringLiteral(RUMA_DATA_DIR) + '/';

// Writes the program once per process and returns the same path afterwards. The stream is closed
// on return, so the file is complete before anyone opens it.
std::string BigProgram()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = (std::filesystem::temp_directory_path() / "rumacad-editor-bench.rmp").string();
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 100000; ++i) {
        // Five kinds of line take turns, 20,000 of each; i = 1000 gives "zumpunkt 190 100".
        switch (i % 5) {
        case 0: out << "zumpunkt " << i % 270 << " " << i % 180 << "\r\n"; break;
        // The umlaut is the single byte E4, as in Latin-1, not UTF-8. The escape ends at the r
        // because that is no hex digit.
        case 1: out << "vorw\xE4rts 10 links 30 * Kante " << i << "\r\n"; break;
        case 2: out << "bogenlinks 45 10\r\n"; break;
        case 3: out << "bogen 20 10 15 15\r\n"; break;
        default: out << "gerade 1.5 -2\r\n"; break;
        }
    }
    return path;
}

// The form holds pointers to the drawing window and the controller, so both are declared before
// it: they are constructed first and destroyed last.
struct Window {
    ruma::drawing::StandInDrawingWindow drawing;
    ruma::drawing::NoController controller;
    mainwindow::TRumaScriptForm form{{kFolder, QString()}, &drawing, &controller};
    Window()
    {
        // Both hooks are set before StartUp, so that messages and the login are answered in code
        // and no dialog blocks the run.
        form.showMessage = [](const QString&, std::uint8_t, std::uint16_t) { return int(common::ResultOk); };
        form.askLogin = [](bool, QString& u, QString& g) {
            u = QStringLiteral("bench");
            g = QStringLiteral("bench");
            return true;
        };
        form.StartUp();
    }
};

// The same window opens the file again in each iteration; the events this leaves pending are part
// of the measured time.
void BM_Open(benchmark::State& state)
{
    Window w;
    const QString path = QString::fromStdString(BigProgram());
    for (auto _ : state) {
        w.form.OpenFile(path);
        QApplication::processEvents();
    }
    state.counters["lines"] = double(w.form.ProgEdit->document()->blockCount());
}

void BM_Check(benchmark::State& state)
{
    Window w;
    w.form.OpenFile(QString::fromStdString(BigProgram()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.form.Check());
        QApplication::processEvents();
    }
}

// The direction alternates, so each pass has text to convert. The four iterations registered below
// make two passes each way, and the reported time is the mean of both.
void BM_Convert(benchmark::State& state)
{
    Window w;
    w.form.OpenFile(QString::fromStdString(BigProgram()));
    bool toShort = true;
    for (auto _ : state) {
        w.form.ConvertForm(toShort);
        QApplication::processEvents();
        toShort = !toShort;
    }
}

// From creating the main window to the moment it asks for user and group.
void BM_StartUpToLogin(benchmark::State& state)
{
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        double seconds = 0;
        ruma::drawing::StandInDrawingWindow drawing;
        ruma::drawing::NoController controller;
        mainwindow::TRumaScriptForm form({kFolder, QString()}, &drawing, &controller);
        form.showMessage = [](const QString&, std::uint8_t, std::uint16_t) { return int(common::ResultOk); };
        // Reads the clock as soon as the login is requested, then declines it. StartUp has to call
        // this before it returns, since the time is handed over right after it.
        form.askLogin = [&](bool, QString&, QString&) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            return false;
        };
        form.show();
        form.StartUp();
        // Only the time up to the login request is reported; the rest of StartUp and the
        // destruction of the form are left out. This needs UseManualTime at the registration.
        state.SetIterationTime(seconds);
    }
}

}  // namespace

BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Convert)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_StartUpToLogin)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Loaded before any window is created; if the file can't be opened, the program ends with 1
    // and measures nothing.
    if (!common::OpenTranslations(kFolder + QStringLiteral("rumacad-fl.abs")))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
