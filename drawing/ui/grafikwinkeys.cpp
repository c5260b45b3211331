// The drawing window's keys: a letter per drawing tool, Del for the marked
// elements, the zoom, and the file commands with the main window's keys. The tools'
// keys count in drawing mode only, where the tools are.
#include "drawing/ui/grafikwin.h"

#include <QAction>

namespace ruma::drawing {

void TGrafikWin::SetupKeys()
{
    auto key = [this](const QKeySequence& seq, std::function<void()> run) {
        auto* a = new QAction(this);
        a->setShortcut(seq);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, std::move(run));
        addAction(a);
        return a;
    };
    const std::pair<Qt::Key, int> tools[] = {{Qt::Key_L, ToolLine},   {Qt::Key_A, ToolArc},  {Qt::Key_V, ToolDrag},
                                             {Qt::Key_E, ToolDelete}, {Qt::Key_B, ToolBend}, {Qt::Key_M, ToolMark}};
    for (auto [k, tool] : tools)
        key(QKeySequence(k), [this, tool = tool] {
            if (m_model.Mode == DisplayMode::Drawing && !m_busy)
                SelectTool(tool);
        });
    key(QKeySequence(Qt::Key_Delete), [this] { DeleteMarked(); });
    // The view's keys count in every mode (the menu with them is only there
    // in drawing mode).
    key(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { FitArea(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_1), [this] { FitDrawing(); });
    QAction* in = key(QKeySequence::ZoomIn, [this] { ZoomIn(); });
    in->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    key(QKeySequence::ZoomOut, [this] { ZoomOut(); });
    Neu1->setShortcut(QKeySequence::New);
    Oeffnen->setShortcut(QKeySequence::Open);
    Speichern1->setShortcut(QKeySequence::Save);
    Drucken1->setShortcut(QKeySequence::Print);
}

}  // namespace ruma::drawing
