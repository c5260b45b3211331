// The drawing window on a 10,000-element drawing, offscreen: a full repaint
// (render of the cached drawing and its copy to the paint box), a pointer
// move with a rubber band including the overlay paint, and a zoom step.
//
//   QT_QPA_PLATFORM=offscreen build/release/bench/drawingwindow_bench
#include "zigzag.h"
#include "common/translations.h"
#include "drawing/ui/grafikwin.h"
#include "drawing/ui/drawingcanvas.h"
#include "drawing/ui/skala.h"
#include "machine/settings.h"
#include "script/parser.h"

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

using namespace ruma::drawing;
using namespace ruma::script;

namespace {

// Over the whole working area.
std::vector<std::string> Drawing(int n) { return ruma::bench::ZigzagDrawing(n, 160, 1.6, 2.7); }

// Built on the first call and then shared by the benchmarks, so a tool or zoom left by one carries
// over to the next. It needs the QApplication that main creates first, and it is not deleted.
TGrafikWin& Window()
{
    static TGrafikWin* win = [] {
        ruma::machine::Settings().MachineWidth = 270;
        ruma::machine::Settings().MachineHeight = 180;
        ruma::machine::Settings().GridSpacing = 5;
        auto* w = new TGrafikWin;
        w->askConvert = [] { return true; };
        w->ShowDrawingMode(Drawing(10000), {});
        w->resize(1280, 1000);
        // Handles the events queued during setup here, so that they do not fall into the first
        // timed iteration.
        QApplication::processEvents();
        return w;
    }();
    return *win;
}

// sendEvent returns only after the handler has run, so the repaint that follows already sees the
// new position. A move changes no button, hence NoButton, while LeftButton stays held for the
// drag.
void Move(TGrafikWin& w, QPoint at)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(at), w.PaintBox1->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w.PaintBox1, &e);
}

void BM_FullRepaint(benchmark::State& state)
{
    TGrafikWin& w = Window();
    for (auto _ : state) {
        w.InvalidateAll();
        w.PaintBox1->repaint();
    }
    state.counters["elements"] = double(w.Model().ElementCount());
    state.counters["box_w"] = w.PaintBox1->width();
    state.counters["box_h"] = w.PaintBox1->height();
}

void BM_PointerMoveWithRubberBand(benchmark::State& state)
{
    TGrafikWin& w = Window();
    w.SelectTool(ToolLine);
    const QPoint start(300, 300);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(start), w.PaintBox1->mapToGlobal(QPointF(start)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Sent once, outside the timed loop, so the moves are measured against a line already begun at
    // (300, 300).
    QApplication::sendEvent(w.PaintBox1, &press);
    w.PaintBox1->repaint();
    int i = 0;
    for (auto _ : state) {
        // x runs over 200 to 499 and y over 200 to 369: i = 170 gives (370, 200). The unequal
        // cycles repeat a point only after 5,100 moves.
        Move(w, QPoint(200 + (i % 300), 200 + (i % 170)));
        w.PaintBox1->repaint();
        w.SkalaX->repaint();
        w.SkalaY->repaint();
        ++i;
    }
    // No release event is sent, so the pending line is dropped here before the shared window is
    // used again.
    w.Tools().Cancel();
}

void BM_ZoomInAndOut(benchmark::State& state)
{
    TGrafikWin& w = Window();
    for (auto _ : state) {
        w.ZoomIn();
        w.PaintBox1->repaint();
        w.ZoomOut();
        w.PaintBox1->repaint();
    }
    // An iteration holds two zoom steps with their repaints: 8 ms reported means 4 ms a step.
    state.counters["steps_per_iter"] = 2;
}

}  // namespace

BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerMoveWithRubberBand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZoomInAndOut)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must precede the QApplication, whose constructor picks the platform. An unset or empty
    // variable becomes offscreen; another value stays.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
