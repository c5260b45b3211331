// Following a step-driven cut on the cut screen: the wire's marker and the
// part already cut, the bar and the remaining time, pause and stop, and
// after the run its end over the drawing with the way to go on after a
// stop. What is shown comes from the cut session's follow model.
#include "grafikwin.h"

#include "common/messagedlg.h"
#include "common/translations.h"
#include "drawing/coordinatepanel.h"
#include "drawing/ui/cutfollowpanel.h"
#include "drawing/ui/drawingcanvas.h"
#include "drawing/ui/mathline.h"
#include "machine/machineerror.h"
#include "machine/settings.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <chrono>

namespace ruma::drawing {

namespace {

std::int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void TGrafikWin::SetupCutScreen()
{
    CutPanel = new TCutFollowPanel(PaintBox1);
    CutPanel->move(8, 8);
    CutPanel->hide();
    connect(CutPanel, &TCutFollowPanel::pauseToggled, this, [this](bool hold) {
        m_cutSession->SetHold(hold);
        FollowTick();
    });
    connect(CutPanel, &TCutFollowPanel::stopRequested, this, [this] { m_cutSession->Stop(); });
    connect(CutPanel, &TCutFollowPanel::resumeRequested, this, [this] {
        if (ResumeCut() && services.cutCompleted)
            services.cutCompleted();
    });
    connect(CutPanel, &TCutFollowPanel::closeRequested, this, &TGrafikWin::CloseCutEnd);

    FortsetzenAbStopp1 = Maschine1->addAction(common::Text(TextId::ResumeFromStop));
    FortsetzenAbStopp1->setObjectName(QStringLiteral("FortsetzenAbStopp1"));
    FortsetzenAbStopp1->setEnabled(false);
    connect(FortsetzenAbStopp1, &QAction::triggered, this, [this] {
        if (ResumeCut() && services.cutCompleted)
            services.cutCompleted();
    });

    PaintBox1->paintRun = [this](QPainter& p) {
        if (m_following && m_shownFollow)
            m_wireRect = PaintWire(p, View(), *m_shownFollow);
    };
    auto crop = PaintBox1->paintOver;
    PaintBox1->paintOver = [this, crop](QPainter& p) {
        if (crop)
            crop(p);
        PaintCutEnd(p);
    };
    // A changed drawing is no longer the one the end was shown on.
    connect(this, &TGrafikWin::ProgramChanged, this, &TGrafikWin::CloseCutEnd);
}

bool TGrafikWin::RunStepCut(const std::function<bool()>& start)
{
    if (!start()) {
        EndCutScreen();
        if (m_cutSession->StartError())
            showMessage(QString::fromStdString(machine::MachineErrorText(m_cutSession->StartError())),
                        common::MsgWarning);
        return false;
    }
    m_following = true;
    m_shownFollow = &m_cutSession->Follow();
    m_cutDone = 0;
    m_wireRect = {};
    m_followStart = SteadyMs();
    CutPanel->Start(true);
    CutPanel->show();
    CutPanel->raise();
    FollowRun();
    const CutSession::Outcome o = m_cutSession->Finish();
    m_following = false;
    CutPanel->hide();
    EndCutScreen();
    ShowRunEnd(o);
    if (o.cut.ready)
        ShowCutEnd(m_cutSession->CanResume());
    UpdateMachineCommands();
    return o.cut.completed;
}

void TGrafikWin::FollowTick()
{
    if (!m_following)
        return;
    m_cutSession->UpdateFollow(SteadyMs() - m_followStart);
    ShowFollow(m_cutSession->Follow());
}

void TGrafikWin::ShowControllerFollow(const machine::CutFollow& f)
{
    if (!m_following)
        return;
    // The dialog's model lives as long as its cut; its end stays here.
    if (f.Ended() != machine::CutFollow::State::Running) {
        m_controllerEnd = f;
        m_shownFollow = &m_controllerEnd;
    } else {
        m_shownFollow = &f;
    }
    ShowFollow(*m_shownFollow);
}

void TGrafikWin::ShowFollow(const machine::CutFollow& f)
{
    // Elements behind the wire go into the image in the cut colour once;
    // the element being cut is painted over the image at each refresh.
    QRect dirty = m_wireRect;
    if (f.Element() > m_cutDone) {
        QPainter p(&PaintBox1->Image());
        PaintCutElements(p, View(), f, m_cutDone, f.Element());
        for (int i = m_cutDone; i < f.Element(); ++i) {
            const machine::FollowElement& e = f.Path()[static_cast<size_t>(i)];
            const script::PointI a = View().ModelToPixel(e.start), b = View().ModelToPixel(e.end);
            dirty |= QRect(QPoint(a.X, a.Y), QPoint(b.X, b.Y)).normalized().adjusted(-3, -3, 3, 3);
            if (e.kind == machine::FollowElement::Arc) {
                const script::PointI c = View().ModelToPixel(e.centre);
                const int r = static_cast<int>(e.radius * View().ZoomScale) + 3;
                dirty |= QRect(c.X - r, c.Y - r, 2 * r + 1, 2 * r + 1);
            }
        }
        m_cutDone = f.Element();
    }
    dirty |= WireRect(View(), f);
    PaintBox1->update(dirty);
    CutPanel->ShowRunning(f, !m_cutSession->OnController() && m_cutSession->HoldRequested());
    XAnz->setText(QString::fromStdString(PanelNumber(f.Wire().X)));
    YAnz->setText(QString::fromStdString(PanelNumber(f.Wire().Y)));
}

void TGrafikWin::ShowCutEnd(bool canResume)
{
    if (!m_shownFollow)
        return;
    const machine::CutFollow& f = *m_shownFollow;
    m_cutEndShown = true;
    CutPanel->ShowEnd(f, canResume, m_cutSession->OnController());
    CutPanel->show();
    CutPanel->raise();
    XAnz->setText(QString::fromStdString(PanelNumber(f.Wire().X)));
    YAnz->setText(QString::fromStdString(PanelNumber(f.Wire().Y)));
    PaintBox1->update();
}

void TGrafikWin::CloseCutEnd()
{
    if (!m_cutEndShown)
        return;
    m_cutEndShown = false;
    CutPanel->hide();
    PaintBox1->update();
}

void TGrafikWin::PaintCutEnd(QPainter& p)
{
    if (!m_cutEndShown || !m_shownFollow)
        return;
    if (m_resumedFrom)
        PaintCutElements(p, View(), *m_resumedFrom, 0, m_resumedFrom->Element());
    const machine::CutFollow& f = *m_shownFollow;
    PaintCutElements(p, View(), f, 0, f.Element());
    PaintWire(p, View(), f);
}

bool TGrafikWin::FollowControllerCut(const std::vector<std::string>& program)
{
    ControllerAccess& c = *services.controller;
    m_following = true;
    m_shownFollow = nullptr;
    m_cutDone = 0;
    m_wireRect = {};
    // The controller's own dialog has the stop; it cannot hold the wire.
    CutPanel->Start(false);
    CutPanel->show();
    CutPanel->raise();
    c.followCut = [this](const machine::CutFollow& f) { ShowControllerFollow(f); };
    const bool completed = c.Cut(program);
    c.followCut = nullptr;
    // Only the end of a cut that started stays to be shown.
    if (m_shownFollow != &m_controllerEnd)
        m_shownFollow = nullptr;
    m_following = false;
    m_controllerResumable = m_shownFollow && machine::ResumableFromRecord(m_controllerEnd);
    CutPanel->hide();
    EndCutScreen();
    ShowCutEnd(m_controllerResumable);
    UpdateMachineCommands();
    return completed;
}

bool TGrafikWin::CanResume() const
{
    return m_cutSession->OnController() ? m_controllerResumable : m_cutSession->CanResume();
}

bool TGrafikWin::ResumeCut()
{
    if (m_busy || !CutSession::MachineAvailable(machine::Settings()) || !CanResume())
        return false;
    if (m_cutSession->OnController()) {
        if (!services.controller)
            return false;
        // The controller stands where it stopped: it takes the way back
        // and the rest as a program of its own.
        const machine::CutFollow stopped = m_controllerEnd;
        const std::vector<std::string> program = stopped.ResumeProgram();
        m_controllerResumable = false;
        BeginCutScreen();
        m_resumedFrom = stopped;
        {
            QPainter p(&PaintBox1->Image());
            PaintCutElements(p, View(), stopped, 0, stopped.Element());
        }
        return FollowControllerCut(program);
    }
    const machine::CutFollow stopped = m_cutSession->Follow();
    BeginCutScreen();
    // What the stopped cut cut stays in the cut colour.
    m_resumedFrom = stopped;
    {
        QPainter p(&PaintBox1->Image());
        PaintCutElements(p, View(), stopped, 0, stopped.Element());
    }
    // The drawing of the run starts where the machine stands.
    m_cutPaint->Turtle().Position = m_cutSession->ResumeFrom();
    return RunStepCut([this] { return m_cutSession->StartResume(); });
}

}  // namespace ruma::drawing
