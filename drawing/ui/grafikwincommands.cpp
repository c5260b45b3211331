// The drawing window's machine, file and help commands: the cut on the cut
// screen (the machine moves on its own thread, the window paints what the
// run reports), the home runs, the speed controls, and the commands the
// window hands to the main window.
#include "grafikwin.h"

#include "common/messagedlg.h"
#include "common/translations.h"
#include "drawing/coordinatepanel.h"
#include "drawing/ui/drawingpainter.h"
#include "drawing/ui/cutfollowpanel.h"
#include "drawing/ui/grafikwingcode.h"
#include "drawing/ui/homerundlg.h"
#include "drawing/ui/mathline.h"
#include "drawing/ui/drawingcanvas.h"
#include "drawing/ui/skala.h"
#include "machine/cutprogram.h"
#include "machine/machineerror.h"
#include "machine/settings.h"
#include "script/geometry.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace ruma::drawing {

using common::Text;
using machine::OperatorEvent;
using machine::Settings;

namespace {

constexpr int kPollMs = 30;     // how often the window looks at the run
constexpr int kFollowMs = 100;  // how often the wire's place and the bar are shown
const QColor kCutPen(0, 0, 255);
const QColor kCutBackground(192, 192, 192);  // silver
const QColor kWorkpieceBorder(128, 128, 128);

// The operator's keys and mouse buttons anywhere in the program go to the
// run while it lasts, as the stepping loop once took them from the
// program's message queue. The window's own speed controls keep their
// clicks.
class OperatorFilter : public QObject {
public:
    OperatorFilter(CutSession& session, std::vector<QWidget*> speedControls)
        : m_session(session), m_speed(std::move(speedControls))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            // A modifier alone is half of a key (Shift for "+" on many
            // keyboards): it neither stops nor changes the speed.
            if (!IsModifierKey(k->key()))
                m_session.Post(KeyEvent(*k));
            return true;  // keys belong to the run: no shortcut fires
        }
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: return true;
        case QEvent::MouseButtonRelease: {
            if (OnSpeedControl(watched))
                return false;
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::RightButton) {
                m_session.Post(OperatorEvent::RightButtonUp);
                return true;
            }
            if (m->button() == Qt::LeftButton)
                m_session.Post(OperatorEvent::LeftButtonUp);
            return false;
        }
        default: return false;
        }
    }

private:
    static bool IsModifierKey(int key)
    {
        switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_Mode_switch: return true;
        default: return false;
        }
    }
    static OperatorEvent KeyEvent(const QKeyEvent& k)
    {
        const bool keypad = k.modifiers() & Qt::KeypadModifier;
        switch (k.key()) {
        case Qt::Key_Plus: return OperatorEvent::SpeedUp;
        case Qt::Key_Minus: return OperatorEvent::SpeedDown;
        case Qt::Key_4: return keypad ? OperatorEvent::SpeedUp : OperatorEvent::OtherKey;
        case Qt::Key_7: return keypad ? OperatorEvent::SpeedDown : OperatorEvent::OtherKey;
        default: return OperatorEvent::OtherKey;
        }
    }
    bool OnSpeedControl(QObject* watched) const
    {
        for (QWidget* w : m_speed)
            if (watched == w || (watched->isWidgetType() && w->isAncestorOf(static_cast<QWidget*>(watched))))
                return true;
        return false;
    }

    CutSession& m_session;
    std::vector<QWidget*> m_speed;
};

QString MachineText(const machine::MachineError& e) { return QString::fromStdString(machine::MachineErrorText(e)); }

}  // namespace

void TGrafikWin::SetupMachineCommands()
{
    m_cutSession = std::make_unique<CutSession>(Settings());
    SetupCutScreen();
    showPause = [this](const QString& text) {
        common::ShowMessageDlg(text, common::MsgInformation, common::BtnOk, this);
    };

    // The speed arrows beside the speed display.
    auto* ud = new QHBoxLayout(UpDown1);
    ud->setContentsMargins(0, 0, 0, 0);
    ud->setSpacing(0);
    UpDown1Up = new QToolButton(UpDown1);
    UpDown1Down = new QToolButton(UpDown1);
    UpDown1Up->setObjectName(QStringLiteral("UpDown1Up"));
    UpDown1Down->setObjectName(QStringLiteral("UpDown1Down"));
    UpDown1Up->setArrowType(Qt::UpArrow);
    UpDown1Down->setArrowType(Qt::DownArrow);
    ud->addWidget(UpDown1Up);
    ud->addWidget(UpDown1Down);
    ud->addStretch(1);
    connect(UpDown1Up, &QToolButton::clicked, this, [this] { SpeedClick(+5); });
    connect(UpDown1Down, &QToolButton::clicked, this, [this] { SpeedClick(-5); });
    // Label4: the left button raises, the right button lowers.
    Label4->installEventFilter(this);
    Label4->setToolTip(Text(TextId::SpeedPlusMinus));
    for (QWidget* w :
         {static_cast<QWidget*>(TempoLbl), static_cast<QWidget*>(TempoAnz), UpDown1, static_cast<QWidget*>(Label4)})
        w->setVisible(false);

    connect(Starten1, &QAction::triggered, this, &TGrafikWin::CutExecute);
    connect(CutterBtn, &QToolButton::clicked, this, &TGrafikWin::CutExecute);
    // A double click runs home at the highest speed; a single click waits
    // for the double click's time so that it does not start a slow run first.
    m_homeClick = new QTimer(this);
    m_homeClick->setSingleShot(true);
    connect(m_homeClick, &QTimer::timeout, this, [this] { CutHomeExecute(false); });
    connect(HomeBtn, &QToolButton::clicked, this, [this] {
        if (!m_busy)
            m_homeClick->start(QApplication::doubleClickInterval());
    });
    HomeBtn->installEventFilter(this);
    connect(ZumNullpunktfahren1, &QAction::triggered, this, [this] { CutHomeExecute(false); });
    statusBar()->installEventFilter(this);

    connect(SendBtn, &QToolButton::clicked, this, [this] {
        if (services.send)
            services.send();
    });
    connect(SendenanProduktionsmaschine1, &QAction::triggered, this, [this] {
        if (services.send)
            services.send();
    });
    connect(Drucken1, &QAction::triggered, this, &TGrafikWin::PrintDrawing);
    connect(Neu1, &QAction::triggered, this, [this] {
        if (!services.newProgram || !services.newProgram())
            return;
        m_model.Clear();
        m_tools.ResetPointer();
        InvalidateAll();
        UpdateButtons();
    });
    connect(Oeffnen, &QAction::triggered, this, [this] { FileCommand(services.openProgram, true); });
    connect(Anhaengen, &QAction::triggered, this, [this] { FileCommand(services.appendProgram, false); });
    connect(Importieren, &QAction::triggered, this, [this] { FileCommand(services.importProgram, false); });
    connect(Speichern1, &QAction::triggered, this, [this] {
        if (services.save)
            services.save();
    });
    connect(Speichernunter1, &QAction::triggered, this, [this] {
        if (services.saveAs)
            services.saveAs();
    });
    connect(ber1, &QAction::triggered, this, [this] {
        if (services.about)
            services.about();
    });
    connect(Abmessungen1, &QAction::triggered, this, [this] {
        if (!services.dimensions)
            return;
        const script::Extents e = m_model.Extents();
        services.dimensions(e.MaxX, e.MaxY);
    });
    // Overview, script, drawing, production, troubleshooting; the button
    // opens the drawing topic.
    const int contexts[5] = {1, 1000, 2000, 3000, 3500};
    for (int i = 0; i < 5; ++i)
        connect(HelpTopics[i], &QAction::triggered, this, [this, c = contexts[i]] {
            if (services.help)
                services.help(c);
        });
    connect(HelpBtn, &QToolButton::clicked, this, [this] {
        if (services.help)
            services.help(2000);
    });
}

bool TGrafikWin::MachineEvent(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease && watched == Label4) {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton || m->button() == Qt::RightButton)
            SpeedClick(m->button() == Qt::LeftButton ? +5 : -5);
        return true;
    }
    if (e->type() == QEvent::MouseButtonDblClick && watched == HomeBtn) {
        m_homeClick->stop();
        CutHomeExecute(true);
        return true;
    }
    if (e->type() == QEvent::MouseButtonRelease && watched == statusBar()) {
        if (Settings().ProductionMode && services.controller)
            services.controller->ToggleTester();
        return false;
    }
    return false;
}

void TGrafikWin::UpdateMachineCommands()
{
    const bool on = CutSession::MachineAvailable(Settings());
    Maschine1->setEnabled(on);
    Maschine1->menuAction()->setEnabled(on);
    for (QAction* a : {Starten1, ZumNullpunktfahren1})
        a->setEnabled(on);
    for (QToolButton* b : {HomeBtn, CutterBtn})
        b->setEnabled(on);
    FortsetzenAbStopp1->setEnabled(on && CanResume());
}

// ---------------------------------------------------------------- speed

void TGrafikWin::ShowSpeed() { TempoAnz->setText(QString::fromStdString(PanelNumber(m_cutSession->Speed() / 10.0))); }

bool TGrafikWin::SpeedClick(int delta)
{
    const bool changed = m_cutSession->ChangeSpeed(delta);
    ShowSpeed();
    return changed;
}

// ---------------------------------------------------------------- cut

void TGrafikWin::CutExecute()
{
    if (!Settings().ProductionMode || m_busy)
        return;
    if (m_model.Lines().empty()) {
        showMessage(Text(TextId::NothingToCut), common::MsgWarning);
        return;
    }
    // The start wizard of the controller first needs the machine.
    if (m_cutSession->OnController() && !ControllerPresent()) {
        showMessage(Text(TextId::ControllerNotFound), common::MsgPlain);
        return;
    }
    // A drawing is cut in absolute commands with collinear lines merged, and
    // the editor shows what is cut. A shown program is the editor's own text
    // with its loops expanded: it is cut as it stands and not handed back,
    // which would cost the editor its loops.
    if (m_model.Mode != DisplayMode::View) {
        m_model.PrepareForCut();
        QCoreApplication::processEvents();
    }
    std::vector<std::string> program = m_model.Lines();
    // Asked before the start dialog, which would have the operator set up
    // block and wire for a path the machine cannot cut.
    if (const QString q = QString::fromStdString(machine::WorkAreaQuestion(program));
        !q.isEmpty() && common::ShowMessageDlg(q, common::MsgQuestion, common::BtnYes | common::BtnNo, this,
                                               common::BtnNo) != common::ResultYes)
        return;
    if (!services.askCutStart || !services.askCutStart(program))
        return;
    if (RunCut(program) && services.cutCompleted)
        services.cutCompleted();
}

bool TGrafikWin::RunCut(const std::vector<std::string>& absolute)
{
    if (!CutSession::MachineAvailable(Settings()) || absolute.empty() || m_busy)
        return false;
    if (m_model.Lines() != absolute)
        m_model.Load(absolute);
    BeginCutScreen();
    bool completed = false;
    if (Settings().MachineType == machine::MachineKind::GcodeController) {
        completed = CutOnGcodeFromDrawing(*this, absolute);
    } else if (m_cutSession->OnController()) {
        // The controller takes lines and arcs to absolute points only; a
        // shown program is converted on a model of its own, or its other
        // commands would be left out of the cut.
        std::vector<std::string> program = absolute;
        if (!DrawingModel::IsAbsoluteProgram(program, m_model.Table())) {
            DrawingModel converted;
            converted.Load(program);
            converted.Mode = DisplayMode::Drawing;
            if (!converted.ToAbsolute())
                program = converted.Lines();
        }
        if (services.controller)
            return FollowControllerCut(program);
    } else {
        return RunStepCut([&] { return m_cutSession->StartCut(absolute); });
    }
    EndCutScreen();
    return completed;
}

void TGrafikWin::BeginCutScreen()
{
    CloseCutEnd();
    m_resumedFrom.reset();
    LockForRun(true);
    m_tools.Cancel();
    // The whole area at the zoom that fits the machine.
    m_viewFactor = 1;
    FitZoom();
    UpdateScrollBars();
    View().Height = BoxHeight();
    const script::Extents e = m_model.Extents();
    QImage& screen = PaintBox1->StartImage(kCutBackground);
    {
        // The workpiece: from the left and bottom edges to 10 mm beyond the path.
        QPainter p(&screen);
        const script::PointI corner = View().ModelToPixel({e.MaxX + 10, e.MaxY + 10});
        const QRect piece(QPoint(0, corner.Y), QPoint(corner.X, PaintBox1->height() - 1));
        p.setPen(QPen(kWorkpieceBorder, 1));
        p.setBrush(Qt::white);
        p.drawRect(piece.normalized());
    }
    m_cutPaint = std::make_unique<script::Interpreter>(View(), m_model.Table());
    m_cutPaint->ResetTurtle();
    StepBtn->setVisible(false);
    // The controller cuts at the speed it was sent; only the display shows.
    const bool steps = !m_cutSession->OnController();
    TempoLbl->setVisible(true);
    TempoAnz->setVisible(true);
    UpDown1->setVisible(steps);
    Label4->setVisible(steps);
    ShowSpeed();
    XAnz->setText(QString::fromStdString(PanelNumber(0)));
    YAnz->setText(QString::fromStdString(PanelNumber(0)));
    SkalaX->update();
    SkalaY->update();
    PaintBox1->update();
}

void TGrafikWin::LockForRun(bool running)
{
    // Nothing may edit, scroll or zoom the drawing while the machine moves;
    // the speed controls stay.
    m_busy = running;
    PaintBox1->busy = running;
    for (QWidget* w : {ZeichenBtnPnl, EditPanel, static_cast<QWidget*>(menuBar()), static_cast<QWidget*>(ScrollBarX),
                       static_cast<QWidget*>(ScrollBarY), static_cast<QWidget*>(OKBtn)})
        w->setEnabled(!running);
    if (running)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TGrafikWin::EndCutScreen()
{
    for (QWidget* w :
         {static_cast<QWidget*>(TempoLbl), static_cast<QWidget*>(TempoAnz), UpDown1, static_cast<QWidget*>(Label4)})
        w->setVisible(false);
    m_cutPaint.reset();
    LockForRun(false);
    InvalidateAll();
}

void TGrafikWin::PaintReported()
{
    // Only what the commands painted goes to the screen again.
    const QRect dirty = PaintReportedCommands();
    if (!dirty.isEmpty())
        PaintBox1->update(dirty);
}

QRect TGrafikWin::PaintReportedCommands()
{
    std::vector<script::TDrawCommand> commands = m_cutSession->TakeCommands();
    if (commands.empty() || !m_cutPaint)
        return {};
    QRect dirty;
    QPainter p(&PaintBox1->Image());
    p.setRenderHint(QPainter::Antialiasing, false);
    PathPainter painter(p, View());
    script::Interpreter& run = *m_cutPaint;
    run.SetObserver(&painter);
    for (script::TDrawCommand& c : commands) {
        painter.SetColour(kCutPen);
        c.BuildOutline(run.Turtle().Position, View());
        run.Execute(c, true);
        // A small black arrowhead where the command ends.
        const script::PointI end = View().ModelToPixel(run.Turtle().Position);
        const script::TCanvasLine& sh = c.Shape;
        QRect r = QRect(QPoint(sh.P1.X, sh.P1.Y), QPoint(sh.P2.X, sh.P2.Y)).normalized();
        if (sh.Kind == script::ShapeArc) {
            const int radius = static_cast<int>(std::ceil(std::hypot(sh.P1.X - sh.CX, sh.P1.Y - sh.CY)));
            r |= QRect(sh.CX - radius, sh.CY - radius, 2 * radius + 1, 2 * radius + 1);
        }
        r |= QRect(end.X - 13, end.Y - 13, 27, 27);
        dirty |= r.adjusted(-3, -3, 3, 3);
        p.setPen(QPen(Qt::black, 1));
        for (double turn : {160.0, -160.0}) {
            const double a = (run.Turtle().Heading + turn) * M_PI / 180;
            p.drawLine(QPointF(end.X, end.Y), QPointF(end.X + 12 * std::cos(a), end.Y - 12 * std::sin(a)));
        }
    }
    run.SetObserver(nullptr);
    // A followed cut shows where the wire is, not where the command ends.
    if (!m_following) {
        XAnz->setText(QString::fromStdString(PanelNumber(run.Turtle().Position.X)));
        YAnz->setText(QString::fromStdString(PanelNumber(run.Turtle().Position.Y)));
    }
    return dirty;
}

void TGrafikWin::FollowRun()
{
    auto* filter = new OperatorFilter(*m_cutSession, {UpDown1, static_cast<QWidget*>(Label4), CutPanel});
    m_operatorFilter.reset(filter);
    qApp->installEventFilter(filter);
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollMs);
    QElapsedTimer sinceFollow;
    sinceFollow.start();
    connect(&poll, &QTimer::timeout, &loop, [&] {
        PaintReported();
        // The bar and the wire at a pace the eye follows, never per step.
        if (m_following && sinceFollow.elapsed() >= kFollowMs) {
            sinceFollow.restart();
            FollowTick();
        }
        ShowSpeed();
        if (std::optional<std::string> text = m_cutSession->PendingPause()) {
            // The question's own keys answer it, not the run; the screen
            // shows the wire where it waits.
            poll.stop();
            FollowTick();
            qApp->removeEventFilter(filter);
            showPause(QString::fromStdString(*text));
            m_cutSession->AnswerPause();
            qApp->installEventFilter(filter);
            poll.start();
        }
        if (m_cutSession->Finished())
            loop.quit();
    });
    poll.start();
    loop.exec();
    qApp->removeEventFilter(filter);
    m_operatorFilter.reset();
    PaintReported();
}

void TGrafikWin::ShowRunEnd(const CutSession::Outcome& o)
{
    const machine::MachineError& error = o.kind == CutSession::Outcome::Home ? o.home.error : o.cut.error;
    const machine::StopCause cause = o.kind == CutSession::Outcome::Home ? o.home.cause : o.cut.cause;
    if (!o.memoryLockFailure.empty())
        showMessage(MachineText({TextId::MemoryNotLocked, {o.memoryLockFailure}}), common::MsgInformation);
    // A stop by the operator is what the operator wanted; anything else
    // that ended the run early is said.
    if (error)
        showMessage(MachineText(error), common::MsgWarning);
    else if (cause == machine::StopCause::Emergency)
        showMessage(MachineText({TextId::StoppedByEmergency, {}}), common::MsgWarning);
}

// ---------------------------------------------------------------- home

void TGrafikWin::CutHomeExecute(bool quick)
{
    if (!Settings().ProductionMode || m_busy || !m_cutSession->HomeNeeded())
        return;
    if (Settings().MachineType == machine::MachineKind::GcodeController) {
        HomeOnGcodeFromDrawing(*this);
        m_cutSession->ControllerWentHome();
        return;
    }
    if (m_cutSession->OnController()) {
        if (!ControllerPresent()) {
            showMessage(Text(TextId::ControllerNotFound), common::MsgPlain);
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // A home run leaves the place a stopped cut would go on from.
        m_controllerResumable = false;
        if (services.controller && services.controller->Home())
            m_cutSession->ControllerWentHome();
        QApplication::restoreOverrideCursor();
        return;
    }
    CloseCutEnd();
    m_controllerResumable = false;
    if (!m_cutSession->StartHome(quick)) {
        if (m_cutSession->StartError())
            showMessage(MachineText(m_cutSession->StartError()), common::MsgWarning);
        return;
    }
    LockForRun(true);
    // The home run is seen and stopped in a window of its own: a machine
    // whose switches never close would otherwise seem to hang.
    THomeRunDlg dlg(this);
    connect(&dlg, &THomeRunDlg::stopRequested, this, [this] { m_cutSession->Stop(); });
    // How far the machine still has to go, or that it looks for its switches.
    QTimer distance;
    distance.setInterval(kFollowMs);
    auto showDistance = [&] { dlg.ShowRemaining(m_cutSession->HomeRemainingMm()); };
    connect(&distance, &QTimer::timeout, &dlg, showDistance);
    showDistance();
    distance.start();
    dlg.show();
    FollowRun();
    distance.stop();
    const CutSession::Outcome o = m_cutSession->Finish();
    dlg.hide();
    LockForRun(false);
    InvalidateAll();
    ShowRunEnd(o);
}

// ---------------------------------------------------------------- files and print

void TGrafikWin::FileCommand(const std::function<bool()>& command, bool open)
{
    if (!command || m_busy)
        return;
    const bool done = command();
    if (done) {
        m_model.ClearUndo();
        m_model.Clear();
        m_model.ResetTurtle();
        m_tools.ResetPointer();
        if (services.editorProgram) {
            const std::vector<std::string> program = services.editorProgram();
            if (m_model.Mode == DisplayMode::Drawing)
                m_model.Reload(program);
            else
                m_model.Load(program);
        }
        if (m_model.Mode == DisplayMode::Drawing)
            SelectTool(ToolMark);
    }
    if (open) {
        show();
        raise();
        activateWindow();
    }
    InvalidateAll();
    UpdateButtons();
}

bool TGrafikWin::ControllerPresent() const { return services.controller && services.controller->ControllerPresent(); }

void TGrafikWin::PrintDrawing()
{
    // The drawing as it stands, not the editor's text.
    if (services.print && !m_busy)
        services.print(m_model.Lines());
}

}  // namespace ruma::drawing
