/*
 * Streams a G-code program to a Grbl controller over a serial line while a modal dialog shows
 * progress and takes pause, stop and feed requests. The two entry points at the end obtain the
 * G-code, then a shared runner opens the port, runs the dialog and shows the reason if the cut did
 * not complete. A 10 ms timer drives the dialog: each step writes the stream's pending bytes,
 * feeds it what the line returned and lets it act on the time. Buttons, keys and closing become
 * requests to the same stream, so the window ends through the stream's own end. The port must stay
 * open for as long as the dialog exists.
 */
#include "grblcutdlg.h"

#include "common/messagedlg.h"
#include "common/translations.h"
#include "machine/gcode/grblrunner.h"
#include "machine/outputguard.h"
#include "machine/settings.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

namespace ruma::machine {

namespace {

// Fills %1 to %9 in a single pass, so a percent sign inside an inserted argument, such as a device
// path, is not expanded again. A placeholder without an argument stays as it is: with two
// arguments, "%3" is kept literally. Only one digit is read, so "%12" gives argument 1 followed by
// "2".
QString Arg(TextId id, const std::vector<std::string>& args)
{
    QString t = common::Text(id);
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == QLatin1Char('%') && i + 1 < t.size()) {
            const int n = t[i + 1].digitValue();
            if (n >= 1 && static_cast<size_t>(n) <= args.size()) {
                out += QString::fromStdString(args[static_cast<size_t>(n - 1)]);
                ++i;
                continue;
            }
        }
        out += t[i];
    }
    return out;
}

QString Number(double v, int decimals) { return QString::number(v, 'f', decimals); }

}  // namespace

TGrblCutDlg::TGrblCutDlg(const GcodeProgram& program, GrblLine& line, int lineFd, GrblStreamOptions options,
                         double programFeed, QWidget* parent)
    : QDialog(parent),
      m_program(program),
      m_line(line),
      m_fd(lineFd),
      m_stream(program, options),
      m_programFeed(programFeed)
{
    setWindowTitle(common::Text(TextId::GcodeCutCaption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    StatusLbl = new QLabel(common::Text(TextId::CuttingLabel), this);
    StatusLbl->setWordWrap(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    FeedLbl = new QLabel(this);
    PositionLbl = new QLabel(this);
    TimeLbl = new QLabel(this);
    auto* keys = new QLabel(common::Text(TextId::GcodeCutKeys), this);
    keys->setWordWrap(true);
    PauseBtn = new QPushButton(common::Text(TextId::GcodePauseButton), this);
    StopBtn = new QPushButton(common::Text(TextId::StopButton), this);
    QFont big = StopBtn->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    StopBtn->setFont(big);
    for (QPushButton* b : {PauseBtn, StopBtn}) {
        // Together with the missing focus, this keeps Enter and Space from pressing a button
        // instead of reaching keyPressEvent.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);  // every key goes to the cut
    }
    layout->addWidget(StatusLbl);
    layout->addWidget(ProgressBar1);
    layout->addWidget(FeedLbl);
    layout->addWidget(PositionLbl);
    layout->addWidget(TimeLbl);
    layout->addWidget(keys);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PauseBtn);
    buttons->addWidget(StopBtn, 1);
    layout->addLayout(buttons);
    resize(489, 220);
    connect(PauseBtn, &QPushButton::clicked, this,
            [this] { Request(m_stream.Paused() ? GrblRequest::Resume : GrblRequest::Pause); });
    connect(StopBtn, &QPushButton::clicked, this, [this] { Request(GrblRequest::Stop); });
    m_timer = new QTimer(this);
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &TGrblCutDlg::Step);
    Show();
}

TGrblCutDlg::~TGrblCutDlg()
{
    // Still set only if the dialog goes before Step saw the stream finish; Step sets it to -1
    // after disarming, so that is not done twice. The descriptor belongs to the caller and is not
    // closed here.
    if (m_fd >= 0)
        DisarmLineOff(m_fd);
}

void TGrblCutDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once; a second Start would begin the stream again in the
    // middle of a cut.
    if (m_started)
        return;
    m_started = true;
    if (m_fd >= 0)
        ArmLineOff(m_fd);
    m_stream.Start(SteadyMs());
    m_timer->start();
}

void TGrblCutDlg::Request(GrblRequest r)
{
    const std::int64_t now = SteadyMs();
    switch (r) {
    case GrblRequest::None: break;
    case GrblRequest::Pause: m_stream.Pause(now); break;
    case GrblRequest::Resume: m_stream.Resume(now); break;
    case GrblRequest::Stop: m_stream.Stop(now); break;
    case GrblRequest::FeedUp: m_stream.FeedOverride(+1); break;
    case GrblRequest::FeedDown: m_stream.FeedOverride(-1); break;
    case GrblRequest::Feed100: m_stream.FeedOverride(0); break;
    }
    // Stepping at once passes on what the request has queued instead of leaving it for the next
    // timer tick.
    Step();
}

void TGrblCutDlg::Step()
{
    const std::string out = m_stream.TakeOutput();
    // A failed write is final: from then on nothing is written or read. The stream still gets
    // empty input and the time below, so it can notice the silence.
    if (!out.empty() && !m_lineFailed && !m_line.Write(out))
        m_lineFailed = true;
    const std::string in = m_lineFailed ? std::string() : m_line.Read(0);
    const std::int64_t now = SteadyMs();
    m_stream.Receive(in, now);
    m_stream.Tick(now);
    // Grbl closes a status report with '>', so the display is refreshed when a report ends and not
    // on each 10 ms tick. The end of the stream refreshes it too, even without a report.
    if (in.find('>') != std::string::npos || m_stream.Finished()) {
        Show();
        if (m_progress)
            m_progress(m_stream);
    }
    if (m_stream.Finished()) {
        // Receive or Tick may have queued bytes while finishing the stream. The timer stops here,
        // so no later step would send them.
        const std::string last = m_stream.TakeOutput();
        if (!last.empty() && !m_lineFailed)
            m_line.Write(last);
        m_timer->stop();
        if (m_fd >= 0)
            DisarmLineOff(m_fd);
        m_fd = -1;
        done(m_stream.End() == GrblEnd::Completed ? QDialog::Accepted : QDialog::Rejected);
    }
}

void TGrblCutDlg::Show()
{
    const GrblCutDisplay d = DisplayOf(m_stream, m_program, m_programFeed);
    ProgressBar1->setValue(d.percent);
    FeedLbl->setText(Arg(TextId::GcodeFeed, {Number(d.feed, 0).toStdString(), std::to_string(d.overridePercent)}));
    PositionLbl->setText(Arg(TextId::GcodePosition, {Number(d.x, 1).toStdString(), Number(d.y, 1).toStdString()}));
    // A negative time means that none is known and shows as "-"; otherwise it is rounded to whole
    // seconds, 12.6 giving 13.
    TimeLbl->setText(
        Arg(TextId::GcodeRemaining,
            {d.remainingSeconds < 0 ? std::string("-") : std::to_string(std::lround(d.remainingSeconds))}));
    PauseBtn->setText(common::Text(m_stream.Paused() ? TextId::GcodeContinueButton : TextId::GcodePauseButton));
    StatusLbl->setText(m_stream.Paused() ? common::Text(TextId::GcodePaused) : common::Text(TextId::CuttingLabel));
}

void TGrblCutDlg::keyPressEvent(QKeyEvent* event)
{
    // Holding plus or minus goes on repeating, but other keys act once per press. The request
    // depends on whether the stream is paused, so a repeating key could flip between pause and
    // resume.
    if (event->isAutoRepeat() && event->key() != Qt::Key_Plus && event->key() != Qt::Key_Minus)
        return;
    Request(RequestForKey(event->key(), event->modifiers() & Qt::KeypadModifier, m_stream.Paused()));
}

// The base class is not called, as it would close the dialog while the stream is still running;
// Step calls done() once the stream has finished.
void TGrblCutDlg::reject() { Request(GrblRequest::Stop); }

void TGrblCutDlg::closeEvent(QCloseEvent* event)
{
    // The window goes only with the stream: a close stops the cut first.
    if (!m_stream.Finished()) {
        Request(GrblRequest::Stop);
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

namespace {

std::optional<GrblEnd> RunOnGcodeController(const GcodeProgram& g, bool homeFirst, double feed, const QString& title,
                                            const TSettings& settings, QWidget* parent,
                                            const std::function<void(const QString&)>& show,
                                            const std::function<void(const GrblStream&)>& progress = {})
{
    const std::string device = GcodeDevicePath(settings.Gcode.device, settings.Gcode.comPort);
    // Declared before the dialog and so destroyed after it: the dialog's destructor may still use
    // the descriptor.
    PosixSerial line;
    // Stands when the device path is empty, since Open is then not called; otherwise Open receives
    // it to report its own reason.
    std::string reason = "no such serial device";
    if (device.empty() || !line.Open(device, settings.Gcode.baud, reason)) {
        show(Arg(TextId::GcodeOpenFailed,
                 {device.empty() ? "COM" + std::to_string(settings.Gcode.comPort) : device, reason}));
        return std::nullopt;
    }
    GrblStreamOptions so;
    so.homing = homeFirst;
    TGrblCutDlg dlg(g, line, line.Fd(), so, feed, parent);
    if (!title.isEmpty())
        dlg.StatusLbl->setText(title);
    if (progress)
        dlg.setProgressSink(progress);
    // In the upper right corner, where it covers least of a path drawn from the origin.
    if (parent) {
        const QRect r = parent->window()->frameGeometry();
        // The width must be settled before the move uses it: with a right edge at 1919 and a width
        // of 489, the left edge lands at 1406.
        dlg.adjustSize();
        dlg.move(r.right() - dlg.width() - 24, r.top() + 80);
    }
    dlg.exec();
    const GrblStream& s = dlg.Stream();
    if (s.End() != GrblEnd::Completed) {
        QString text =
            Arg(s.EndText(), s.EndText() == TextId::GcodeNoBanner ? std::vector<std::string>{device} : s.EndArgs());
        if (s.NeedsUnlock())
            text += "\r\n\r\n" + common::Text(TextId::GcodeNeedsUnlock);
        show(text);
    }
    // An empty result means that the port was not opened. Once the dialog has run, a cut that was
    // stopped or failed returns its end as well.
    return s.End();
}

std::function<void(const QString&)> Shower(QWidget* parent, const std::function<void(const QString&)>& showError)
{
    if (showError)
        return showError;
    return [parent](const QString& text) { common::ShowMessageDlg(text, common::MsgWarning, common::BtnOk, parent); };
}

}  // namespace

std::optional<GrblEnd> CutOnGcodeController(const std::vector<std::string>& program, const TSettings& settings,
                                            QWidget* parent, const std::function<void(const QString&)>& showError,
                                            const std::function<void(const GrblStream&)>& progress)
{
    const auto show = Shower(parent, showError);
    const GcodeOptions options = GcodeOptionsOf(settings);
    const GcodeProgram g = WriteGcode(program, options);
    // Checked before the port is opened, so a program that cannot be converted sends nothing to
    // the machine.
    if (!g) {
        show(Arg(g.error, {std::to_string(g.errorLine)}));
        return std::nullopt;
    }
    return RunOnGcodeController(g, settings.Gcode.homing, options.feed, QString(), settings, parent, show, progress);
}

std::optional<GrblEnd> HomeOnGcodeController(const TSettings& settings, QWidget* parent,
                                             const std::function<void(const QString&)>& showError)
{
    const GcodeProgram g = HomeRunGcode(settings.Gcode.axes, settings.Gcode.homing);
    // Homing is already decided in HomeRunGcode, so the stream is not asked to home first as well.
    // The 3000 serves as the program feed from which the display is worked out.
    return RunOnGcodeController(g, false, 3000, common::Text(TextId::GcodeHomeRun), settings, parent,
                                Shower(parent, showError));
}

}  // namespace ruma::machine
