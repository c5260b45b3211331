#include "cutmessagedlg.h"

#include "common/messagedlg.h"
#include "common/translations.h"
#include "machine/settings.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace ruma::machine {

using common::Text;

TCutMessageDlg::TCutMessageDlg(ControllerLink& link, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_link(link),
      m_production(Settings().ProductionMode)
{
    setWindowTitle(Text(TextId::CuttingCaption));
    setFixedSize(489, 124);
    Label1 = new QLabel(Text(TextId::CuttingLabel), this);
    FortschrittLbl = new QLabel(Text(TextId::ProgressLabel), this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    RestzeitLbl = new QLabel(this);
    RestzeitLbl->setObjectName(QStringLiteral("RestzeitLbl"));
    RestzeitLbl->setMinimumWidth(110);
    StopBtn = new QPushButton(Text(TextId::StopButton), this);
    QFont big = StopBtn->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() * 3 / 2);
    StopBtn->setFont(big);
    StopBtn->setMinimumHeight(36);
    connect(StopBtn, &QPushButton::clicked, this, &TCutMessageDlg::StopBtnClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    auto* bar = new QHBoxLayout;
    bar->addWidget(FortschrittLbl);
    bar->addWidget(ProgressBar1, 1);
    bar->addWidget(RestzeitLbl);
    layout->addLayout(bar);
    layout->addWidget(StopBtn);

    CutTimer = new QTimer(this);
    CutTimer->setInterval(250);
    connect(CutTimer, &QTimer::timeout, this, &TCutMessageDlg::CutTimerTimer);

    m_showError = [this](const QString& text) {
        common::ShowMessageDlg(text, common::MsgWarning, common::BtnOk, parentWidget());
    };
}

void TCutMessageDlg::SetTotal(int n)
{
    m_progress.SetTotal(n);
    ProgressBar1->setRange(0, std::max(n, 0));
    ProgressBar1->setValue(0);
}

void TCutMessageDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_production || m_started)
        return;
    m_started = true;
    // A missing acknowledgement is not final: the polls decide whether the
    // controller is there.
    m_link.StartStop(true);
    const std::int64_t now = m_link.Clock().NowMs();
    if (m_mmPerSecond > 0 && !m_starts.empty())
        m_progress.SetPace(m_starts, m_mmPerSecond, now);
    // One element per record, or the bar would tell another path.
    if (!m_path.empty() && static_cast<int>(m_path.size()) == m_progress.Total()) {
        m_follow = CutFollow(m_path, now);
        FollowReading start;
        start.nowMs = now;
        start.element = 0;
        start.speedMmPerS = m_followSpeed;
        m_follow.Update(start);
        ProgressBar1->setTextVisible(true);
        ShowFollow();
    }
    CutTimer->start();
}

void TCutMessageDlg::Finish(int result)
{
    CutTimer->stop();
    done(result);
}

void TCutMessageDlg::CutTimerTimer()
{
    // A poll waits for its reply in the event loop, where the next tick may
    // already be due.
    if (m_polling || m_progress.State() != CutProgress::Outcome::Running)
        return;
    m_polling = true;
    const CutProgress::Outcome o = m_progress.Tick(m_link.ReadProgress(), m_link.Clock().NowMs());
    m_polling = false;
    if (m_stopAfterPoll) {
        StopBtnClick();
        return;
    }
    ProgressBar1->setValue(m_progress.Position());
    if (!m_follow.Path().empty()) {
        FollowReading r;
        r.nowMs = m_link.Clock().NowMs();
        r.element = m_progress.Position();
        r.speedMmPerS = m_followSpeed;
        m_follow.Update(r);
        if (o != CutProgress::Outcome::Running)
            m_follow.Finish(o == CutProgress::Outcome::Completed);
        ShowFollow();
    }
    ProgressBar1->repaint();
    if (o == CutProgress::Outcome::Completed) {
        Finish(QDialog::Accepted);
    } else if (o == CutProgress::Outcome::LinkFault) {
        // Replies that cannot be true: whatever the machine does, it is
        // stopped, and the operator learns that the link is damaged.
        const bool confirmed = m_link.StartStop(false);
        Finish(QDialog::Rejected);
        QString text = QString::fromStdString(LinkMessage({TextId::CutLinkFault, {LinkMessage(m_progress.Fault())}}));
        if (!confirmed)
            text += QStringLiteral("\r\n\r\n") + Text(TextId::CutStopUnconfirmed);
        if (m_showError)
            m_showError(text);
    } else if (o == CutProgress::Outcome::LinkLost) {
        // The controller may still be cutting, or stopped half way: the
        // operator has to know that the part is not necessarily finished.
        Finish(QDialog::Rejected);
        if (m_showError)
            m_showError(Text(TextId::CutLinkLost));
    }
}

void TCutMessageDlg::ShowFollow()
{
    ProgressBar1->setFormat(Text(TextId::CutScreenPercent).arg(static_cast<int>(std::floor(m_follow.Percent()))));
    RestzeitLbl->setText(
        Text(TextId::CutScreenRemaining).arg(QString::fromStdString(ClockText(m_follow.RemainingSeconds()))));
    if (onFollow)
        onFollow(m_follow);
}

void TCutMessageDlg::StopBtnClick()
{
    if (!m_production) {
        Finish(QDialog::Rejected);
        return;
    }
    // Pressed while a poll waits for its reply: the line is in use, so the
    // stop goes out as soon as the poll is over.
    if (m_polling) {
        m_stopAfterPoll = true;
        return;
    }
    m_stopAfterPoll = false;
    CutTimer->stop();
    m_progress.Stop();
    if (!m_follow.Path().empty()) {
        m_follow.Finish(false);
        ShowFollow();
    }
    const bool confirmed = m_link.StartStop(false);
    Finish(QDialog::Rejected);
    if (!confirmed && m_showError)
        m_showError(Text(TextId::CutStopUnconfirmed));
}

void TCutMessageDlg::reject()
{
    if (m_progress.State() == CutProgress::Outcome::Running)
        StopBtnClick();
    else
        Finish(QDialog::Rejected);
}

void TCutMessageDlg::closeEvent(QCloseEvent* event)
{
    CutTimer->stop();
    QDialog::closeEvent(event);
}

}  // namespace ruma::machine
