/*
 * Lets the operator pick one of up to four machines from a list file, sends the current job to it,
 * shows the transfer, and edits that list in a memo. NetCutterChoice holds the page and the button
 * states; handlers change it and then call ApplyChoice, which carries it over to the widgets. A
 * transfer is one long click handler: network calls run on a worker thread while nested event
 * loops keep the window alive, so clicks and a close can arrive in the middle of it. m_sending,
 * m_client and m_closing carry the state that such nested calls need.
 */
#include "netzcutterdlg.h"

#include "common/helpkey.h"
#include "common/fileio.h"
#include "common/inifile.h"
#include "common/messagedlg.h"
#include "common/qtcp1252.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "machine/settings.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <atomic>
#include <optional>
#include <thread>

namespace ruma::production {

namespace {

using common::FromCp1252;

// The left column is laid out by y alone: a button is 60 high, so tops at 8 and 76 leave a gap of
// 8.
QPushButton* BigButton(const QString& text, QWidget* parent, int y)
{
    auto* b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setGeometry(8, y, 130, 60);
    QFont f = b->font();
    f.setPointSize(f.pointSize() + 1);
    f.setBold(true);
    b->setFont(f);
    return b;
}

}  // namespace

// Builds all widgets once with fixed geometry; the machine buttons stay hidden until
// setProgramFolder has read a list. The port from the settings replaces the member's default, so
// setPort takes effect only when called after construction.
TNetzCutterDlg::TNetzCutterDlg(QWidget* parent) : QDialog(parent)
{
    // The cutting workstations of a workshop listen on the port it chose.
    m_port = machine::Settings().JobPort;
    setWindowTitle(common::Text(TextId::SendingCaption));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(701, 442);
    MaschinenBtn = BigButton(common::Text(TextId::MachinesTitle), this, 8);
    SendBtn = BigButton(common::Text(TextId::SendButton), this, 76);
    HelpBtn = BigButton(common::Text(TextId::DialogHelp), this, 300);
    QuitBtn = BigButton(common::Text(TextId::SendingExit), this, 368);
    MaschinenBtn->setEnabled(false);
    SendBtn->setEnabled(false);
    MaschinenBtn->setObjectName("MaschinenBtn");
    SendBtn->setObjectName("SendBtn");
    HelpBtn->setObjectName("HelpBtn");
    QuitBtn->setObjectName("QuitBtn");

    // Pages are shown by index, so they must be added in the order of NetCutterChoice::Page:
    // machines 0, transfer 1, list editor 2. The stack takes ownership of each page.
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName("Notebook1");
    Notebook1->setGeometry(148, 8, 545, 426);

    auto* machines = new QWidget;
    const TextId captions[kMaxCutterButtons] = {TextId::Machine1, TextId::Machine2, TextId::Machine3, TextId::Machine4};
    // Rows are 100 apart: button 3 covers y 308 to 368 and its address label 370 to 390, which
    // still fits the page height of 426.
    for (int i = 0; i < kMaxCutterButtons; ++i) {
        mbtn[i] = new QPushButton(common::Text(captions[i]), machines);
        mbtn[i]->setObjectName(QStringLiteral("m%1btn").arg(i + 1));
        mbtn[i]->setGeometry(120, 8 + 100 * i, 300, 60);
        mbtn[i]->setCheckable(true);
        QFont f = mbtn[i]->font();
        f.setPointSize(f.pointSize() + 3);
        f.setBold(true);
        mbtn[i]->setFont(f);
        // A QPushButton emits clicked for the left button only, so the right button has to be
        // caught in eventFilter.
        mbtn[i]->installEventFilter(this);
        mbtn[i]->hide();
        mlbl[i] = new QLabel(machines);
        mlbl[i]->setObjectName(QStringLiteral("m%1lbl").arg(i + 1));
        mlbl[i]->setGeometry(120, 70 + 100 * i, 300, 20);
        mlbl[i]->setAlignment(Qt::AlignHCenter);
        mlbl[i]->hide();
        connect(mbtn[i], &QPushButton::clicked, this, [this, i] { MachineClick(i); });
    }
    Notebook1->addWidget(machines);

    auto* transfer = new QWidget;
    comp1lbl = new QLabel(transfer);
    comp1lbl->setGeometry(8, 8, 170, 24);
    Label1 = new QLabel(common::Text(TextId::SendsTo), transfer);
    Label1->setGeometry(186, 8, 170, 24);
    Label1->setAlignment(Qt::AlignCenter);
    comp2lbl = new QLabel(transfer);
    comp2lbl->setGeometry(364, 8, 170, 24);
    comp2lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = comp2lbl->font();
    bold.setBold(true);
    comp1lbl->setFont(bold);
    comp2lbl->setFont(bold);
    ipLbl = new QLabel(transfer);
    ipLbl->hide();
    Messagememo = new QPlainTextEdit(transfer);
    Messagememo->setGeometry(8, 40, 529, 100);
    Messagememo->setReadOnly(true);
    Messagememo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #d3d3d3; }"));
    Messagememo->setPlainText(common::Text(TextId::ChooseCutter));
    ProgMemo = new QPlainTextEdit(transfer);
    ProgMemo->setGeometry(8, 148, 529, 270);
    ProgMemo->setReadOnly(true);
    ProgMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    comp1lbl->setObjectName("comp1lbl");
    Label1->setObjectName("Label1");
    comp2lbl->setObjectName("comp2lbl");
    ipLbl->setObjectName("ipLbl");
    Messagememo->setObjectName("Messagememo");
    ProgMemo->setObjectName("ProgMemo");
    Notebook1->addWidget(transfer);

    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName("Memo1");
    Notebook1->addWidget(Memo1);

    // A default that callers may replace. It has to be set before setProgramFolder, which calls it
    // when the list cannot be read.
    showError = [this](const QString& text) { common::ShowMessageDlg(text, common::MsgError, common::BtnOk, this); };
    connect(QuitBtn, &QPushButton::clicked, this, &TNetzCutterDlg::reject);
    ruma::common::HelpOnF1(*this, *HelpBtn);
    // showHelp is tested at the click, so it can be assigned at any time after construction, or
    // not at all.
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        if (showHelp)
            showHelp(3110);
    });
    connect(MaschinenBtn, &QPushButton::clicked, this, [this] { MaschinenBtnClick(); });
    connect(SendBtn, &QPushButton::clicked, this, [this] { SendBtnClick(); });

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

TNetzCutterDlg::~TNetzCutterDlg() = default;

void TNetzCutterDlg::setJob(const std::string& user, const std::string& group, const std::string& jobName,
                            const std::vector<std::string>& lines)
{
    m_user = user;
    m_group = group;
    m_job = jobName;
    m_lines = lines;
}

// The path is kept because MaschinenBtnClick saves to the same file. An empty folder leaves the
// bare file name, which is relative to the working directory. When reading fails, the memo is
// emptied first, so BuildButtons hides all four buttons.
void TNetzCutterDlg::setProgramFolder(const QString& folder)
{
    QString f = folder;
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    m_listPath = f + QString::fromLatin1(kNetCutFile);
    const common::FileBytes bytes = common::ReadWholeFile(m_listPath.toStdString(), 1 << 20);
    if (!bytes.ok()) {
        Memo1->clear();
        showError(common::Text(TextId::CutterListMissing).replace(QStringLiteral("%1"), m_listPath));
    } else {
        Memo1->setPlainText(FromCp1252(bytes.bytes));
    }
    BuildButtons();
}

void TNetzCutterDlg::setPauses(int connectMs, int greetingMs, int lineMs)
{
    m_connectPause = connectMs;
    m_greetingPause = greetingMs;
    m_linePause = lineMs;
}

// Works from the memo, not from the file, so it serves both a fresh read and an edited list. Line
// i belongs to button i: with two lines, buttons 0 and 1 show and 2 and 3 are hidden with empty
// addresses. Lines after the fourth get no button but stay in the memo and are saved with it. A
// text that does not convert to Windows-1252 counts as empty.
void TNetzCutterDlg::BuildButtons()
{
    const std::string text = common::Utf8ToCp1252(Memo1->toPlainText().toStdString()).value_or(std::string());
    const std::vector<std::string> lines = common::SplitLines(text);
    for (int i = 0; i < kMaxCutterButtons; ++i) {
        const bool exists = i < static_cast<int>(lines.size());
        const NetCutter c = exists ? ParseNetCutLine(lines[static_cast<std::size_t>(i)]) : NetCutter{};
        m_address[i] = c.address;
        mbtn[i]->setVisible(exists);
        mlbl[i]->setVisible(exists);
        mbtn[i]->setChecked(false);
        if (exists) {
            mbtn[i]->setText(FromCp1252(c.name));
            mlbl[i]->setText(FromCp1252(c.address));
        }
    }
    m_choice.ListRead();
    ApplyChoice();
}

// Has to follow every change of m_choice or m_sending, since nothing else brings the widgets up to
// date. QuitBtn is left alone, so a running transfer can still be ended.
void TNetzCutterDlg::ApplyChoice()
{
    Notebook1->setCurrentIndex(m_choice.page());
    SendBtn->setEnabled(m_choice.sendEnabled() && !m_sending);
    MaschinenBtn->setEnabled(m_choice.machinesEnabled() && !m_sending);
}

// The clicked button has already toggled itself, so only the others are raised here.
void TNetzCutterDlg::MachineClick(int tag)
{
    // At most one button is down, and all may be up.
    for (int i = 0; i < kMaxCutterButtons; ++i)
        if (i != tag)
            mbtn[i]->setChecked(false);
    m_choice.MachineClicked(tag);
    SendBtn->setProperty("tag", tag);
    ipLbl->setText(FromCp1252(m_address[tag]));
    ApplyChoice();
}

// The event type is tested before the cast, because only mouse events may be read as QMouseEvent.
// Returning true keeps the release from the button. During a transfer the editor stays shut, as it
// would switch the page away.
bool TNetzCutterDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
        !m_sending)
        for (QPushButton* b : mbtn)
            if (watched == b) {
                m_choice.EditList();
                ApplyChoice();
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

// Leaves either the editor, saving the list first, or the transfer page, where raising the buttons
// is enough.
void TNetzCutterDlg::MaschinenBtnClick()
{
    if (m_choice.BackToMachines()) {
        std::string lines;
        const auto text = common::Utf8ToCp1252(Memo1->toPlainText().toStdString());
        // This is the reason shown when the conversion fails, as the write that would fill in its
        // own is then skipped.
        std::string why = "Windows-1252";
        bool saved = false;
        if (text) {
            // Every line gets its CR LF, the last one too: the lines "a;b" and "c;d" become "a;b",
            // CR LF, "c;d", CR LF.
            for (const std::string& l : common::SplitLines(*text))
                lines += l + "\r\n";
            saved = common::WriteFileAtomically(m_listPath.toStdString(), lines, &why);
        }
        if (!saved)
            showError(common::Text(TextId::CutterListNotSaved).replace(QStringLiteral("%1"), m_listPath) +
                      QStringLiteral("\r\n") + QString::fromStdString(why));
        // Runs after a failed save as well, so the buttons follow the edited text even if the file
        // does not.
        BuildButtons();
        return;
    }
    for (QPushButton* b : mbtn)
        b->setChecked(false);
    ApplyChoice();
}

// The body is in this source file, so it can only be instantiated here; bool and an optional line
// are the result types in use.
template <typename T>
T TNetzCutterDlg::InBackground(std::function<T()> work)
{
    std::atomic<bool> done{false};
    T result{};
    // The worker only sets the flag and never touches the event loop; the timer asks for it every
    // 10 ms on the window's thread.
    std::thread worker([&] {
        result = work();
        done = true;
    });
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    poll.start(10);
    if (!done)
        loop.exec();
    // The join must come before the return: the worker writes to locals of this call, and result
    // may be read only once it has ended.
    worker.join();
    return result;
}

// A close during the wait does not shorten it; the answer turns false when the time is up. Once
// m_closing is set, further calls return at once.
bool TNetzCutterDlg::Pause(int ms)
{
    if (m_closing)
        return false;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return !m_closing;
}

// Each step runs only if the one before succeeded, and all paths meet in the clean-up at the end.
// With the default pauses, 200 program lines take at least 10 seconds to show.
void TNetzCutterDlg::SendBtnClick()
{
    if (m_sending || !m_choice.BeginSend())
        return;
    const int tag = m_choice.sendTag();
    // Set before the first event is processed, so that a second click, a right click or a close
    // finds the transfer running.
    m_sending = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ProgMemo->clear();
    comp1lbl->setText(common::Text(TextId::ThisComputer));
    comp2lbl->setText(mbtn[tag]->text());
    ApplyChoice();
    Messagememo->clear();
    Messagememo->appendPlainText(common::Text(TextId::ConnectingTo) + mbtn[tag]->text() + QLatin1Char('"'));
    QCoreApplication::processEvents();

    JobClient client;
    // Lets reject reach the client, which lives on this stack frame; the pointer is cleared again
    // before the frame ends.
    m_client = &client;
    const std::string address = m_address[tag];
    std::string why;
    bool ok = InBackground<bool>([&] { return client.Connect(address, m_port, m_limits.connectMs, &why); });
    ok = ok && Pause(m_connectPause);
    std::optional<std::string> line;
    if (ok) {
        line = InBackground<std::optional<std::string>>([&] { return client.ReadLine(m_limits.greetingMs, &why); });
        ok = line.has_value();
    }
    if (ok) {
        Messagememo->appendPlainText(common::Text(TextId::ReplyFrom) + FromCp1252(*line));
        ok = Pause(m_greetingPause);
    }
    if (ok) {
        Messagememo->appendPlainText(common::Text(TextId::ConnectedSending));
        const std::string request = EncodeJobRequest(m_user, m_group, m_job, m_lines);
        ok = InBackground<bool>([&] { return client.SendAll(request, m_limits.sendMs, &why); });
    }
    // The text has gone out; the lines are only shown, one by one.
    for (std::size_t i = 0; ok && i < m_lines.size(); ++i) {
        ProgMemo->appendPlainText(FromCp1252(m_lines[i]));
        ok = Pause(m_linePause);
    }
    if (ok) {
        // The reply is awaited only after the last line is shown. Any line that arrives counts as
        // success, a refusal too, so its text in ProgMemo tells the operator the outcome.
        line = InBackground<std::optional<std::string>>([&] { return client.ReadLine(m_limits.replyMs, &why); });
        ok = line.has_value();
        if (ok)
            ProgMemo->appendPlainText(FromCp1252(*line));
    }
    client.Close();
    m_client = nullptr;
    QApplication::restoreOverrideCursor();
    if (!ok) {
        Messagememo->clear();
        Messagememo->appendPlainText(common::Text(TextId::TransferFailed));
    }
    // Has to be cleared before ApplyChoice, which keeps both buttons disabled while it is set.
    m_sending = false;
    m_choice.SendEnded(ok);
    ApplyChoice();
    if (m_closing)
        QDialog::reject();
}

// QuitBtn, Escape and the window's close button all end here. Closing at once would let the dialog
// go while SendBtnClick is still on the stack, so a close during a transfer is only noted and
// carried out at that handler's end.
void TNetzCutterDlg::reject()
{
    if (m_sending) {
        // The transfer ends at its next wait; the dialog closes then.
        m_closing = true;
        // Null if the close arrives in the processEvents call before the client exists; the Pause
        // after connecting then stops the transfer.
        if (m_client)
            m_client->cancel();
        return;
    }
    QDialog::reject();
}

}  // namespace ruma::production
