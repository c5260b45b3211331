/*
 * Works a controller link by hand: a button's slot sends a command, and the reply bytes are
 * written as text into the info memo. Reports the link makes by itself come back through the
 * observer methods, which update the status label, the program memo, the speed field or raise a
 * warning. The slots that print replies read them straight from the link's one receive buffer, so
 * a reply has to be printed before the next command goes out. Showing the window starts a delayed
 * search for the controller; closing it ends the search and gives the port back, while hiding
 * leaves both alone.
 */
#include "rumausbform.h"

#include "common/filedialogs.h"
#include "common/messagedlg.h"
#include "common/qtcp1252.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "machine/settings.h"
#include "script/programfile.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace ruma::machine {

namespace {

using common::FromCp1252;
using common::Text;
using common::ToCp1252Lossy;

constexpr const char* kSeparator = "------------";

}  // namespace

TRumaUSBForm::TRumaUSBForm(ControllerLink& link, QWidget* parent) : QWidget(parent, Qt::Window), m_link(&link)
{
    m_link->SetObserver(this);
    // The default sink is a modal message box with this window as parent. A caller that must not
    // be blocked, such as a test, replaces it through setErrorSink.
    m_showError = [this](const QString& text) {
        common::ShowMessageDlg(text, common::MsgWarning, common::BtnOk, this);
    };
    // The folder is read from the settings at each call, not when the window is built, so a later
    // change of the program folder takes effect without a new window.
    m_chooseFile = [this] {
        return common::ChooseOpenFile(this, QString(), QString::fromStdString(Settings().ProgramFolder),
                                      QStringLiteral("*.ksr;;*.rmp;;*"), QStringLiteral("ksr"));
    };
    Build();
}

// The link outlives the window, so the observer must be taken out here; a later report would
// otherwise call into a destroyed object.
TRumaUSBForm::~TRumaUSBForm() { m_link->SetObserver(nullptr); }

// Creates the widgets behind the public pointers and places them in rows. They are children of the
// window or of the test panel, so Qt deletes them with it and nothing here may be deleted by hand.
void TRumaUSBForm::Build()
{
    setWindowTitle(QStringLiteral("RumaCUT - USB/COM - Tester"));
    auto* top = new QVBoxLayout(this);
    TitelLbl = new QLabel(QStringLiteral("RumaCUT - USB/COM - Tester"), this);
    QFont bold = TitelLbl->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    TitelLbl->setFont(bold);
    StatusLbl = new QLabel(this);
    top->addWidget(TitelLbl);
    top->addWidget(StatusLbl);

    // Makes a button and connects it in one step. The button is not yet in a layout; the rows
    // below decide where it appears.
    auto button = [this](const QString& caption, void (TRumaUSBForm::*slot)()) {
        auto* b = new QPushButton(caption, this);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    OpenComBtn = button(QStringLiteral("Open COM"), &TRumaUSBForm::OpenComBtnClick);
    SendPingBtn = button(QStringLiteral("SendPing"), &TRumaUSBForm::SendPingBtnClick);
    GetInfoBtn = button(QStringLiteral("GetInfo"), &TRumaUSBForm::GetInfoBtnClick);
    NullpunktBtn = button(Text(TextId::TesterZeroPoint), &TRumaUSBForm::NullpunktBtnClick);
    TestprogrammBtn = button(Text(TextId::TesterTestProgram), &TRumaUSBForm::TestprogrammBtnClick);
    TempoBtn = button(Text(TextId::TesterSetSpeed), &TRumaUSBForm::TempoBtnClick);
    StartBtn = button(Text(TextId::TesterStart), &TRumaUSBForm::StartBtnClick);
    SendenBtn = button(Text(TextId::TesterSendProgram), &TRumaUSBForm::SendenBtnClick);
    StopBtn = button(Text(TextId::StopButton), &TRumaUSBForm::StopBtnClick);
    TempoLesenBtn = button(QStringLiteral("Tempo lesen"), &TRumaUSBForm::TempoLesenBtnClick);
    DateiBtn = button(QStringLiteral("..."), &TRumaUSBForm::DateiBtnClick);
    BufferBtn = button(QStringLiteral("Bufferinhalt"), &TRumaUSBForm::BufferBtnClick);
    SchliessenBtn = button(Text(TextId::TesterHideButton), &TRumaUSBForm::SchliessenBtnClick);

    auto* link = new QHBoxLayout;
    for (QPushButton* b : {OpenComBtn, SendPingBtn, GetInfoBtn, BufferBtn})
        link->addWidget(b);
    top->addLayout(link);

    auto* machine = new QHBoxLayout;
    for (QPushButton* b : {NullpunktBtn, StartBtn, StopBtn})
        machine->addWidget(b);
    top->addLayout(machine);

    auto* speed = new QHBoxLayout;
    TempoCaptionLbl = new QLabel(Text(TextId::TesterSpeed), this);
    TempoEd = new QSpinBox(this);
    // Tenths of a millimetre per second: 10 to 400 is 1.0 to 40.0 mm/s, and the initial 66 is 6.6
    // mm/s. SpeedSet tests against these same limits.
    TempoEd->setRange(10, 400);
    TempoEd->setValue(66);
    EinheitLbl = new QLabel(QStringLiteral("1/10 mm/s"), this);
    TempoLbl = new QLabel(QStringLiteral("--"), this);
    speed->addWidget(TempoCaptionLbl);
    speed->addWidget(TempoEd);
    speed->addWidget(EinheitLbl);
    speed->addWidget(TempoBtn);
    speed->addWidget(TempoLesenBtn);
    speed->addWidget(TempoLbl);
    speed->addStretch();
    top->addLayout(speed);

    auto* memos = new QGridLayout;
    ProgrammLbl = new QLabel(Text(TextId::TesterProgram), this);
    InfoLbl = new QLabel(Text(TextId::TesterInfo), this);
    ProgrammMemo = new QPlainTextEdit(this);
    InfoMemo = new QPlainTextEdit(this);
    InfoMemo->setReadOnly(true);
    DateiEd = new QLineEdit(this);
    DateiEd->setReadOnly(true);
    auto* file = new QHBoxLayout;
    file->addWidget(DateiEd);
    file->addWidget(DateiBtn);
    auto* programButtons = new QHBoxLayout;
    programButtons->addWidget(TestprogrammBtn);
    programButtons->addWidget(SendenBtn);
    memos->addWidget(ProgrammLbl, 0, 0);
    memos->addWidget(InfoLbl, 0, 1);
    memos->addLayout(file, 1, 0);
    memos->addWidget(ProgrammMemo, 2, 0);
    // Starts at row 1 and spans two rows, so the replies stand beside both the file row and the
    // program memo.
    memos->addWidget(InfoMemo, 1, 1, 2, 1);
    memos->addLayout(programButtons, 3, 0);
    top->addLayout(memos, 1);

    TestPnl = new QGroupBox(Text(TextId::TestCutsCaption), this);
    auto* tests = new QHBoxLayout(TestPnl);
    // Pairs a caption with the command code its button sends. The degree sign lies outside ASCII,
    // which is why the captions go through fromUtf8 below.
    const std::pair<const char*, std::uint8_t> cuts[] = {{"0°", CmdTestCut0},
                                                         {"45°", CmdTestCut45},
                                                         {"90°", CmdTestCut90},
                                                         {"270°", CmdTestCut270},
                                                         {"315°", CmdTestCut315}};
    for (auto [caption, code] : cuts) {
        auto* b = new QPushButton(QString::fromUtf8(caption), TestPnl);
        // The code is copied into the lambda by an init capture: the loop variable is gone by the
        // time the button is clicked.
        connect(b, &QPushButton::clicked, this, [this, c = code] { TestCutClick(c); });
        tests->addWidget(b);
    }
    // An explicit hide keeps the panel hidden when the window is shown; Qt shows along with a
    // parent only the children that were not hidden themselves.
    TestPnl->hide();
    top->addWidget(TestPnl);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(SchliessenBtn);
    top->addLayout(bottom);

    SuchTimer = new QTimer(this);
    // Fires once per start, so a failed search does not repeat by itself and warn the user again
    // and again.
    SuchTimer->setSingleShot(true);
    SuchTimer->setInterval(500);
    connect(SuchTimer, &QTimer::timeout, this, &TRumaUSBForm::SuchTimerTimer);
    resize(640, 520);
}

// Leaves an open link alone. Starting a timer that already runs only restarts its 500 ms, so calls
// in quick succession end in a single search.
void TRumaUSBForm::StartService()
{
    if (!m_link->IsOpen())
        SuchTimer->start();
}

// Hiding sends no close event, so the port stays open and a pending search still runs.
void TRumaUSBForm::HideTester() { hide(); }

// show() does nothing for a window that is already visible but covered, hence the raise and the
// activation.
void TRumaUSBForm::ShowTester()
{
    show();
    raise();
    activateWindow();
}

void TRumaUSBForm::ToggleTester()
{
    if (TesterShown())
        HideTester();
    else
        ShowTester();
}

// The flag and the caption change together, so that the button says what SchliessenBtnClick will
// do.
void TRumaUSBForm::SetFreeMode(bool free)
{
    m_free = free;
    SchliessenBtn->setText(Text(free ? TextId::CloseButton : TextId::TesterHideButton));
}

// Qt also sends this event when a minimised window is restored; a link that is still closed is
// then searched for again.
void TRumaUSBForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    StartService();
}

// The timer stops first, or a pending search could open the port again after the window has
// closed. During an exchange the port is left open, because the exchange still needs the line.
void TRumaUSBForm::closeEvent(QCloseEvent* event)
{
    SuchTimer->stop();
    if (!m_link->InExchange())
        m_link->ClosePort();
    QWidget::closeEvent(event);
}

void TRumaUSBForm::Info(const QString& line) { InfoMemo->appendPlainText(line); }

// Silent for a good result, and also when the sink has been set to an empty function.
void TRumaUSBForm::Warn(const LinkResult& r)
{
    if (!r.ok() && m_showError)
        m_showError(QString::fromStdString(LinkMessage(r)));
}

// first is both the index into bytes and the number printed, so callers pass the start of the
// buffer and not an offset pointer. With first 5, count 2 and the bytes 10 and 0 at 5 and 6 the
// text is "[5]10  [6]0". The buffer must hold first + count bytes.
QString TRumaUSBForm::ByteList(int first, int count, const std::uint8_t* bytes) const
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += (i ? QStringLiteral("  [") : QStringLiteral("[")) + QString::number(first + i) + QStringLiteral("]") +
             QString::number(bytes[first + i]);
    return s;
}

void TRumaUSBForm::LinkStatus(const std::string& text) { StatusLbl->setText(QString::fromStdString(text)); }

// Puts the general message and the problems met during the search, one per line, into a single
// warning, so the user has one box to close.
void TRumaUSBForm::ControllerNotFound()
{
    if (!m_showError)
        return;
    QString text = Text(TextId::NoControllerFound);
    for (const std::string& p : m_link->SearchProblems())
        text += QStringLiteral("\r\n") + QString::fromStdString(p);
    m_showError(text);
}

// Replaces the whole memo with the link's form of the program. SendenBtnClick hands over a copy of
// the lines, so this cannot change a program already passed to the transfer.
void TRumaUSBForm::ProgramNormalised(const std::vector<std::string>& lines)
{
    QStringList text;
    for (const std::string& l : lines)
        text << FromCp1252(l);
    ProgrammMemo->setPlainText(text.join(QLatin1Char('\n')));
}

// A value outside the range is ignored, because the spin box would clamp it and show a speed
// nobody set: 500 would appear as 400.
void TRumaUSBForm::SpeedSet(int tenthsMmPerS)
{
    if (tenthsMmPerS >= TempoEd->minimum() && tenthsMmPerS <= TempoEd->maximum())
        TempoEd->setValue(tenthsMmPerS);
}

// Empty lines are kept, so an empty memo gives one empty line and a final line break adds one
// more. Characters that Windows-1252 lacks do not survive the conversion.
std::vector<std::string> TRumaUSBForm::ProgramLines() const
{
    std::vector<std::string> lines;
    for (const QString& l : ProgrammMemo->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(ToCp1252Lossy(l));
    return lines;
}

// On failure the memo and the file name stay as they were, so the previous program can still be
// sent.
bool TRumaUSBForm::LoadProgramFile(const QString& path)
{
    script::ProgramLoadOptions options;
    options.currentLanguage = Settings().Language;
    script::OpenResult r = script::OpenProgram(path.toStdString(), options);
    if (!r.ok) {
        if (m_showError) {
            // The two-argument arg fills both places in one pass; chained calls would take a "%2"
            // inside the path for a placeholder.
            QString text = r.message != TextId::None ? Text(r.message).arg(path, QString::fromStdString(r.reason))
                                                     : path + QStringLiteral(": ") + QString::fromStdString(r.reason);
            m_showError(text);
        }
        return false;
    }
    QStringList text;
    for (const std::string& l : r.program.lines)
        text << FromCp1252(l);
    ProgrammMemo->setPlainText(text.join(QLatin1Char('\n')));
    DateiEd->setText(QFileInfo(path).fileName());
    return true;
}

void TRumaUSBForm::SuchTimerTimer() { m_link->FindController(); }

// Closes the port before searching, so the button also serves to connect afresh while a link is
// open, without the timer's delay.
void TRumaUSBForm::OpenComBtnClick()
{
    m_link->ClosePort();
    m_link->FindController();
}

void TRumaUSBForm::SendPingBtnClick()
{
    if (m_link->Command(CmdPing, kPingReply) == kExchangeBusy)
        return;
    Info(QString::number(m_link->ReceiveBuffer()[0]));
}

// The pointer is taken once and reads the later replies too, since they arrive in the same buffer.
// Bytes 1 and 2 print as a version, 2 and 5 as "2.5"; bytes 3 to 7 follow with a caption of their
// own.
void TRumaUSBForm::GetInfoBtnClick()
{
    const std::uint8_t* r = m_link->ReceiveBuffer().data();
    if (m_link->Command(CmdStatus, kStatusReply) == kExchangeBusy)
        return;
    StatusLbl->setText(QStringLiteral("Übertragene Bytes: ") + QString::number(m_link->BytesRead()));
    Info(Text(TextId::TesterStatus) + QLatin1Char(' ') + QString::number(r[0]));
    Info(Text(TextId::TesterVersion) + QLatin1Char(' ') + QString::number(r[1]) + QLatin1Char('.') +
         QString::number(r[2]));
    const TextId captions[] = {TextId::TesterByte3, TextId::TesterByte4, TextId::TesterByte5, TextId::TesterByte6,
                               TextId::TesterByte7};
    for (int i = 0; i < 5; ++i)
        Info(Text(captions[i]) + QLatin1Char(' ') + QString::number(r[3 + i]));
    Info(QString::fromLatin1(kSeparator));
    // Within a pass the value and its raw bytes are printed before the next command overwrites
    // them.
    for (auto [code, caption] :
         {std::pair{CmdValue43, TextId::TesterValue43}, std::pair{CmdValue42, TextId::TesterValue42}}) {
        m_link->Command(code, kValueReply);
        Info(Text(caption) + QLatin1Char(' ') + QString::number(ReplyValue(std::span(r, kValueReply))) +
             QStringLiteral("  ") + Text(TextId::TesterBytes) + QLatin1Char(' ') + ByteList(0, kValueReply, r));
    }
}

void TRumaUSBForm::NullpunktBtnClick() { m_link->ControllerHome(); }

// Only fills the memo; nothing is sent. The path goes to 10,10, round a rectangle 20 wide and 10
// high, and back to 0,0.
void TRumaUSBForm::TestprogrammBtnClick()
{
    ProgrammMemo->setPlainText(
        QStringLiteral("* kleines Testprogramm\nZumPunkt 10 10\nZumPunkt 30 10\nZumPunkt 30 20\n"
                       "ZumPunkt 10 20\nZumPunkt 10 10\nZumPunkt 0 0"));
}

void TRumaUSBForm::TempoBtnClick() { m_link->SetSpeed(TempoEd->value()); }

// A negative result means that no speed was read and shows the same dashes as before the first
// reading.
void TRumaUSBForm::TempoLesenBtnClick()
{
    const int v = m_link->ReadSpeed();
    TempoLbl->setText(v < 0 ? QStringLiteral("--") : QString::number(v));
}

// Asks for two replies and prints them before the start command, which goes out last; a busy line
// ends the method before anything is started.
void TRumaUSBForm::StartBtnClick()
{
    const std::uint8_t* r = m_link->ReceiveBuffer().data();
    if (m_link->Command(CmdLength, kValueReply) == kExchangeBusy)
        return;
    Info(Text(TextId::TesterBytes) + QLatin1Char(' ') + ByteList(0, kValueReply, r));
    m_link->Command(CmdValue44, kValueReply);
    Info(Text(TextId::TesterBytes) + QLatin1Char(' ') + ByteList(0, kValueReply, r));
    // A is put together with the high byte first, B with the low byte first: the bytes 1, 2, 3, 4
    // at positions 1 to 4 give A = 258 and B = 1027.
    Info(Text(TextId::TesterValueA) + QLatin1Char(' ') + QString::number((r[1] << 8) | r[2]) + QStringLiteral("  ") +
         Text(TextId::TesterValueB) + QLatin1Char(' ') + QString::number(r[3] | (r[4] << 8)));
    m_link->StartStop(true);
}

void TRumaUSBForm::StopBtnClick()
{
    // During a transfer the line is taken: the stop could not even be sent.
    const bool busy = m_link->InExchange();
    // busy was read before the attempt, so the message tells a line that was already taken from a
    // stop the controller did not confirm.
    if (!m_link->StartStop(false) && m_showError)
        m_showError(Text(busy ? TextId::LinkInUse : TextId::CutStopUnconfirmed));
}

// The button is off during the transfer, so a second click cannot start another one. It comes back
// whatever the result, and before the warning, which may wait for the user.
void TRumaUSBForm::SendenBtnClick()
{
    SendenBtn->setEnabled(false);
    LinkResult r = m_link->TransferProgram(ProgramLines());
    SendenBtn->setEnabled(true);
    Warn(r);
}

// An empty path, from a cancelled dialog or a missing chooser, leaves the loaded program in place.
void TRumaUSBForm::DateiBtnClick()
{
    const QString path = m_chooseFile ? m_chooseFile() : QString();
    if (!path.isEmpty())
        LoadProgramFile(path);
}

// Sends nothing; it shows what the last exchange left in both buffers. A dump reads nine bytes:
// byte 0, then two 32-bit values from bytes 1 to 4 and 5 to 8.
void TRumaUSBForm::BufferBtnClick()
{
    auto dump = [this](const std::uint8_t* b, const QString& first) {
        Info(first + QString::number(b[0]));
        Info(QStringLiteral("erstes LW:  ") + QString::number(ReadInt32(std::span(b + 1, 4))) + QLatin1Char(' ') +
             ByteList(1, 4, b));
        Info(QStringLiteral("zweites LW: ") + QString::number(ReadInt32(std::span(b + 5, 4))) + QLatin1Char(' ') +
             ByteList(5, 4, b));
    };
    dump(m_link->SendBuffer().data(), QString());
    Info(QString::fromLatin1(kSeparator));
    Info(QStringLiteral("Rückmeldung:"));
    dump(m_link->ReceiveBuffer().data(), QStringLiteral("  ReadBuffer-Inhalt: "));
}

// close() goes through closeEvent and so gives up the port, while hiding keeps the link for
// further use.
void TRumaUSBForm::SchliessenBtnClick()
{
    if (m_free)
        close();
    else
        HideTester();
}

// The buttons' lambdas pass the code as an int; it has to fit in one byte, as the command is
// narrowed to that.
void TRumaUSBForm::TestCutClick(int code)
{
    const std::uint8_t* r = m_link->ReceiveBuffer().data();
    if (m_link->Command(static_cast<std::uint8_t>(code), kTestCutReply) == kExchangeBusy)
        return;
    Info(Text(TextId::TesterBytes) + QLatin1Char(' ') + ByteList(0, kTestCutReply, r));
}

}  // namespace ruma::machine
