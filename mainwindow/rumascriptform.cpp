/*
 * Joins the editor, the message panel, the command list and the login of the main window to the
 * script functions and the program document. StartUp must run after the constructor: it reads the
 * settings, loads the command list and vocabulary of their language, and then asks for the login.
 * Text leaves the editor as CP1252 lines through EditorLines, is checked or converted, and returns
 * either as a whole or line by line, so that undo and caret survive where possible. m_settingText
 * is raised while the code itself writes the text, and m_messageFlag says that the panel holds a
 * message.
 */
#include "mainwindow/rumascriptform.h"

#include "common/inifile.h"
#include "common/messagedlg.h"
#include "common/qtcp1252.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "common/windowgeometry.h"
#include "machine/settings.h"
#include "machine/settingsfile.h"
#include "mainwindow/editorcommands.h"
#include "mainwindow/filecommands.h"
#include "mainwindow/helppages.h"
#include "mainwindow/helpwindow.h"
#include "mainwindow/machinecommands.h"
#include "mainwindow/productioncommands.h"
#include "mainwindow/recentfilesmenu.h"
#include "environment/programenvironment.h"
#include "script/parser.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

namespace ruma::mainwindow {

using common::Text;
using machine::Settings;

namespace {

using common::EncodableInCp1252;
using common::FromCp1252;
using common::ToCp1252Lossy;

// Room for a title bar below the configured height, so the frame fits.
constexpr int kTitleAllowance = 32;

// The message panel's hues: red says error, aqua says the program is
// correct. They tint the palette's own background, so the text keeps the
// palette's colour and stays readable in light and dark styles alike.
const QColor kErrorColour(Qt::red);
const QColor kOkColour(0, 255, 255);  // aqua
const QColor kClearedColour;          // no tint

// Moves each channel 30 percent of the way from the base to the hue and rounds. A grey of 240,
// 240, 240 tinted with red becomes 245, 168, 168. An invalid colour, such as a default QColor,
// leaves the base as it is.
QColor Tinted(const QColor& base, const QColor& hue)
{
    if (!hue.isValid())
        return base;
    constexpr double kAmount = 0.3;
    auto mix = [](int a, int b) { return static_cast<int>(a + (b - a) * kAmount + 0.5); };
    return QColor(mix(base.red(), hue.red()), mix(base.green(), hue.green()), mix(base.blue(), hue.blue()));
}

}  // namespace

QString QtFileFilter(const QString& pipeFilter)
{
    const QStringList parts = pipeFilter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        if (!name.contains('('))
            name += QStringLiteral(" (") + QString(parts[i + 1]).replace(';', ' ') + ')';
        out << name;
    }
    return out.isEmpty() ? pipeFilter : out.join(QStringLiteral(";;"));
}

// Members are initialised in the order of their declaration, so m_options must stay declared
// before m_document, which takes the program folder from it.
TRumaScriptForm::TRumaScriptForm(MainWindowOptions options, DrawingWindowAccess* drawing, ControllerAccess* controller,
                                 QWidget* parent)
    : QMainWindow(parent),
      m_options(std::move(options)),
      m_drawing(drawing),
      m_controller(controller),
      m_document(Settings(), m_options.programFolder, UserRecentFileStore())
{
    // An environment handed in by the caller stays the caller's; otherwise the form owns one, and
    // m_options merely points to it.
    if (!m_options.environment) {
        m_ownEnvironment = environment::ProgramEnvironment::InFolder(m_options.programFolder.toStdString());
        m_options.environment = m_ownEnvironment.get();
    }
    InstallDialogs();
    QApplication::setApplicationDisplayName(QString());
    BuildLayout();
    BuildMenus();
    // The menu entries of the tool bar's commands carry the same pictures.
    for (const auto& [item, button] : {std::pair{NewItem, NewBtn},
                                       {OpenItem, OpenBtn},
                                       {SaveItem, SaveBtn},
                                       {CopyItem, CopyBtn},
                                       {CutItem, CutBtn},
                                       {PasteItem, PasteBtn},
                                       {HomeItem, HomeBtn},
                                       {StartItem, CutterBtn},
                                       {SendItem, SendBtn},
                                       {ExitItem, ExitBtn}})
        item->setIcon(button->icon());
    ApplyTexts();
    // Created after the layout and the menus, and before StartUp, whose login step already stops
    // and starts the job server through it.
    m_production = std::make_unique<ProductionCommands>(*this);
    connect(ProduktionBtn, &QPushButton::clicked, this, [this] { m_production->OpenProductionList(); });
    setMinimumSize(640, 480);
    m_document.MakeUntitled();
    ShowTitle();
    UpdateButtons();
    ConnectDrawingWindow();
    // Size and place as the user left them, at first the whole area less
    // panels; before the first show, so that the position is the frame's.
    common::RestoreWindowPlacement(*this, QStringLiteral("mainWindow"), common::AvailableArea(*this));
}

TRumaScriptForm::~TRumaScriptForm()
{
    // Ended first, while the form's widgets and other members still exist, because it holds a
    // reference to this form.
    m_production.reset();
    // The help window is created without a parent, so Qt does not delete it along with the form.
    delete m_help;
}

// Returns false only when the login at the start is aborted; missing settings, lists or
// vocabularies are reported and the start goes on. The order matters: the settings name the
// language of the files loaded next, and the login must be known before a program is opened.
bool TRumaScriptForm::StartUp()
{
    machine::SettingsReadOptions opts;
    opts.commandLineArg = m_options.commandLineArg.toStdString();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        opts.screenWidth = screen->geometry().width();
        opts.screenHeight = screen->geometry().height();
    }
    // Keys written in the words of the windows count too (and are named).
    opts.interfaceLanguage = common::TranslationsLanguage().toStdString();
    machine::SettingsReadResult read = Environment().ReadSettings(opts);
    if (!read.ok())
        showMessage(Text(read.message).arg(FromCp1252(read.file), FromCp1252(read.reason)), common::MsgWarning,
                    common::BtnOk);
    machine::TSettings& s = Settings();

    // Command list and vocabulary of the language.
    const QString listFile = m_options.programFolder + CommandListFileFor(QString::fromStdString(s.Language));
    if (!LoadCommandList(listFile)) {
        // Without a word the list would just stay empty.
        SetMessage(Text(TextId::CommandListMissing).arg(listFile), kErrorColour);
        m_messageFlag = true;
    }
    // The panel holds one message at a time, so a missing command list takes precedence over this
    // hint.
    if (!read.otherLanguageKeys.empty() && !m_messageFlag) {
        QStringList keys;
        for (const std::string& k : read.otherLanguageKeys)
            keys << QString::fromStdString(k);
        SetMessage(
            Text(TextId::KeysOfOtherLanguage).arg(QString::fromStdString(s.Language), keys.join(QStringLiteral(", "))),
            kClearedColour);
        m_messageFlag = true;
    }
    const environment::VocabularySetup vocabulary = Environment().LoadVocabulary(s.Language);
    if (const script::VocabularyLoad& load = vocabulary.load; !load)
        showMessage(VocabularyMissingMessage(vocabulary.file, load),
                    load.status == script::VocabularyLoad::Missing ? common::MsgWarning : common::MsgError,
                    common::BtnOk);
    // Kept for the later checks and preparations, which pass these words along with the
    // vocabulary.
    m_words = vocabulary.words;
    // Set a second time because the untitled name comes from the command table, and the vocabulary
    // has been loaded since the constructor took it.
    m_document.MakeUntitled();
    ShowTitle();
    // The machine is taken to stand where a home run would take it.
    if (m_drawing)
        m_drawing->MachineAtHome();

    // A first start takes the size of the settings, kept on the area.
    if (!common::HasStoredPlacement(QStringLiteral("mainWindow")) && s.ScreenMaxX > 0 && s.ScreenMaxY > 0) {
        const common::WindowRect area = common::AvailableArea(*this);
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires. With a minimum width of 640 on an area 1024 wide, a setting of 1200 gives 1024
        // and one of 300 gives 640; an area 768 high allows 736.
        resize(std::clamp(s.ScreenMaxX, minimumWidth(), std::max(area.width, minimumWidth())),
               std::clamp(s.ScreenMaxY, minimumHeight(), std::max(area.height - kTitleAllowance, minimumHeight())));
    }

    CadPnl->setVisible(s.DrawingPart());
    ZeichnenBtn->setVisible(s.DrawingEnabled);
    UpdateMachineButtons();
    ProgEdit->setFocus();

    if (!AskUser(true))
        return false;

    // An argument beginning with "-" is not taken as a program file. The file is opened after the
    // login because a program without an author gets the user's name.
    if (!m_options.commandLineArg.isEmpty() && !m_options.commandLineArg.startsWith('-'))
        OpenFile(m_options.commandLineArg);

    if (s.NetCutter.empty()) {
        SendBtn->setEnabled(false);
        SendItem->setVisible(false);
    }
    if (!s.ScriptPart() && m_drawing)
        m_drawing->EnterDrawingMode(Request({}, false));
    // m_firstShow lets the tester be prepared once, even if StartUp were run again.
    if (IsControllerWorkstation(s) && m_firstShow && m_controller) {
        m_firstShow = false;
        m_controller->PrepareTester();
    }
    UpdateButtons();
    return true;
}

// Gives one CP1252 string per text block; characters outside that code page are converted with
// loss. A text "a", break, "b", break has three blocks and yields two lines, and an empty editor
// yields none. Just one empty line is taken off the end, so further blank lines there are kept.
std::vector<std::string> TRumaScriptForm::EditorLines() const
{
    std::vector<std::string> lines;
    const QTextDocument* doc = ProgEdit->document();
    const int blocks = doc->blockCount();
    lines.reserve(blocks);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        lines.push_back(ToCp1252Lossy(b.text()));
    // A text ending in a line break has no further line.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// Without keepUndo the text counts as another program: setPlainText discards the undo history and
// the old message goes. With keepUndo the change is a single step the user can take back, and the
// message stays.
void TRumaScriptForm::SetEditorLines(const std::vector<std::string>& lines, bool keepUndo)
{
    QString text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += '\n';
        text += FromCp1252(lines[i]);
    }
    if (keepUndo) {
        ReplaceWholeText(text);
        return;
    }
    m_settingText = true;
    ProgEdit->setPlainText(text);
    m_settingText = false;
    // A program of its own: what was said about the one before no longer holds.
    if (m_messageFlag)
        ClearMessage();
    UpdateButtons();
}

void TRumaScriptForm::ReplaceWholeText(const QString& text)
{
    m_settingText = true;
    QTextCursor c(ProgEdit->document());
    // The edit block joins the removal and the insertion, so one undo brings the whole former text
    // back.
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.insertText(text);
    c.endEditBlock();
    m_settingText = false;
    UpdateButtons();
}

void TRumaScriptForm::ApplyNormalisedLines(const std::vector<std::string>& lines)
{
    // Only the lines the check rewrote are touched, so the user's undo
    // history and caret stay.
    m_settingText = true;
    QTextCursor c(ProgEdit->document());
    c.beginEditBlock();
    QTextBlock b = ProgEdit->document()->begin();
    // Lines and blocks are paired by index, and the loop ends with the shorter of the two; no
    // block is added or removed. The lines must therefore come from EditorLines with their order
    // and number unchanged.
    for (size_t i = 0; i < lines.size() && b.isValid(); ++i, b = b.next()) {
        const QString now = FromCp1252(lines[i]);
        if (b.text() != now) {
            QTextCursor lc(b);
            // EndOfBlock stops before the paragraph separator, so the replacement does not join
            // the line to the next one.
            lc.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            lc.insertText(now);
        }
    }
    c.endEditBlock();
    m_settingText = false;
}

// Removes the characters CP1252 cannot hold, since they would be lost when the lines are read. The
// message names one of them, the one nearest the start of the text, because the loop runs towards
// the start and keeps the last it met.
void TRumaScriptForm::FilterInput()
{
    m_filterPending = false;
    QTextDocument* doc = ProgEdit->document();
    QChar refused;
    m_settingText = true;
    QTextCursor c(doc);
    c.beginEditBlock();
    // Going backwards keeps the positions still to be visited valid, as a removal shifts only what
    // follows it.
    for (int i = doc->characterCount() - 1; i >= 0; --i) {
        const QChar ch = doc->characterAt(i);
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator || ch.isNull() || EncodableInCp1252(ch))
            continue;
        refused = ch;
        c.setPosition(i);
        c.setPosition(i + 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    c.endEditBlock();
    m_settingText = false;
    if (!refused.isNull()) {
        ShowError(Text(TextId::CharacterRefused).arg(QString(refused)));
    }
}

void TRumaScriptForm::SetMessage(const QString& text, const QColor& colour)
{
    // Starts from the form's palette and not the panel's own; otherwise one tint would be laid
    // over the previous one. The message flag is left to the callers.
    QPalette p = palette();
    p.setColor(QPalette::Window, Tinted(palette().color(QPalette::Window), colour));
    Meldungen->setPalette(p);
    Meldungen->setText(text);
}

void TRumaScriptForm::ShowError(const QString& text)
{
    SetMessage(text, kErrorColour);
    m_messageFlag = true;
}

void TRumaScriptForm::ClearMessage()
{
    SetMessage(QString(), kClearedColour);
    m_messageFlag = false;
}

// Checks the editor's program and shows the outcome in the panel; an error is also selected in the
// text. The rewritten lines go back into the editor even when the check fails, so the error
// position fits the text the user sees.
bool TRumaScriptForm::Check()
{
    std::vector<std::string> lines = EditorLines();
    script::ProgramCheck r = script::CheckProgram(lines, script::Vocabulary(), m_words);
    ApplyNormalisedLines(lines);
    if (!r.ok) {
        QTextBlock b = ProgEdit->document()->findBlockByNumber(r.line);
        const std::string_view lineText =
            r.line >= 0 && static_cast<size_t>(r.line) < lines.size() ? std::string_view(lines[r.line]) : "";
        const auto [pos, len] = CheckErrorSpan(lineText, r.errPos, r.errLen);
        QTextCursor c(b);
        // A block's length counts its separator, so length less one is the last place for the
        // caret. For "ABC" at position 10 the length is 4: an error at 1 with length 5 selects
        // from 11 to 13 and not into the next line.
        c.setPosition(b.position() + std::min<int>(pos, b.length() - 1));
        c.setPosition(std::min(b.position() + pos + len, b.position() + b.length() - 1), QTextCursor::KeepAnchor);
        ProgEdit->setTextCursor(c);
        ProgEdit->setFocus();
        // The check counts lines from 0, the message from 1.
        ShowError(Text(TextId::CheckErrorInLine).arg(r.line + 1).arg(Text(r.message)));
        return false;
    }
    SetMessage(Text(TextId::ProgramCorrect), kOkColour);
    m_messageFlag = true;
    return true;
}

void TRumaScriptForm::ConvertForm(bool toShort)
{
    if (!Check())
        return;
    // Read again after the check, which may have rewritten lines in the editor.
    std::vector<std::string> lines = EditorLines();
    const bool slow = IsLongConversion(static_cast<int>(lines.size()));
    if (slow) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SetMessage(Text(TextId::PleaseWait), kClearedColour);
        // Painted at once, because the conversion below keeps the event loop from doing it.
        Meldungen->repaint();
    }
    for (std::string& l : lines)
        l = script::ConvertLine(l, toShort);
    SetEditorLines(lines, true);
    if (slow) {
        QApplication::restoreOverrideCursor();
        ClearMessage();
    }
}

bool TRumaScriptForm::PrepareEditorProgram(std::vector<std::string>& prepared)
{
    // Not repainted for each line the check and the short form rewrite.
    ProgEdit->setUpdatesEnabled(false);
    // The destructor switches the updates on again at whichever return the function leaves by.
    struct Show {
        QPlainTextEdit* e;
        ~Show() { e->setUpdatesEnabled(true); }
    } show{ProgEdit};
    if (!Check())
        return false;
    std::vector<std::string> lines = EditorLines();
    if (lines.empty())
        return false;
    script::PreparedProgram p = script::PrepareProgram(lines, script::Vocabulary(), m_words);
    // The editor keeps its loops, in the short form, each line ending in
    // one blank, whether the expansion succeeded or not.
    for (std::string& l : lines)
        l = script::ConvertLine(l, true) + ' ';
    ApplyNormalisedLines(lines);
    if (!p.ok())
        return false;
    // Handed over only on success; on a failure the caller's vector is left untouched.
    prepared = std::move(p.lines);
    return true;
}

void TRumaScriptForm::InsertFromCommandList(int line)
{
    // The cursor inserts past the editor's own read-only guard.
    if (ProgEdit->isReadOnly())
        return;
    const QTextBlock b = BefehlsMemo->document()->findBlockByNumber(line);
    if (!b.isValid() || b.text().isEmpty())
        return;
    // Inserted directly, not through the clipboard, so whatever the user
    // had copied stays there.
    QTextCursor c = ProgEdit->textCursor();
    // At the end of the text the command gets a line of its own: after "A" a click on "B" gives
    // "A", "B" with no break behind. Elsewhere the command and a break go in at the caret, so
    // before "A" the result is "B", "A"; a selection is replaced.
    if (c.atEnd() && !c.hasSelection()) {
        if (!ProgEdit->document()->isEmpty() && c.block().length() > 1)
            c.insertText(QStringLiteral("\n"));
        c.insertText(b.text());
    } else {
        c.insertText(b.text() + '\n');
    }
    // textCursor returned a copy, so the editor's caret moves only when the cursor is set back.
    ProgEdit->setTextCursor(c);
    ClearMessage();
    ProgEdit->setFocus();
}

int TRumaScriptForm::ReplaceText(const QString& search, const QString& replacement, bool matchCase, bool wholeWord)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetMessage(Text(TextId::PleaseWait), kClearedColour);
    int count = 0;
    const QString text = ReplaceAll(ProgEdit->toPlainText(), search, replacement, matchCase, wholeWord, &count);
    // Without a hit the document is not touched, which spares the user an empty undo step.
    if (count > 0)
        ReplaceWholeText(text);
    QApplication::restoreOverrideCursor();
    ClearMessage();
    return count;
}

bool TRumaScriptForm::Find(const QString& text)
{
    m_lastSearch = text;
    // Searches from the caret to the end, without regard to case, as no find flags are given.
    if (ProgEdit->find(text))
        return true;
    // From the top again, as an editor's search goes round.
    const QTextCursor before = ProgEdit->textCursor();
    ProgEdit->moveCursor(QTextCursor::Start);
    if (ProgEdit->find(text))
        return true;
    // After a vain search from the top the caret and selection return to where the user had them.
    ProgEdit->setTextCursor(before);
    SetMessage(Text(TextId::FindNotFound).arg(text), kClearedColour);
    m_messageFlag = true;
    return false;
}

bool TRumaScriptForm::FindNext()
{
    if (m_lastSearch.isEmpty()) {
        FindItem->trigger();
        // The search entry returns no result, so a selection in the editor is taken as a hit.
        return ProgEdit->textCursor().hasSelection();
    }
    return Find(m_lastSearch);
}

bool TRumaScriptForm::AskUser(bool atStart)
{
    // The dialog works on copies, so an aborted login cannot alter the one in force.
    QString user = User(), group = Group();
    // The job server stops before the login; an aborted login keeps the
    // previous one, and with it the server.
    const bool serverWasRunning = m_production->JobServerWanted();
    // Whether a server is wanted was asked before this stop. A server that had failed to start
    // counts as wanted too, so an aborted login gives it another attempt.
    m_production->StopJobServer();
    if (!askLogin(atStart, user, group)) {
        if (serverWasRunning)
            m_production->StartJobServer(Group());
        // An abort is a failure only at the start; later the previous login goes on and the result
        // is true.
        return !atStart;
    }
    m_document.SetLogin(user, group);
    Benutzer->setText(user);
    Gruppe->setText(group);
    // Compared in lower case, so the spelling of the group in the login does not matter.
    m_productionWorkstation = group.toLower() == FromCp1252(script::Vocabulary().machineGroup).toLower();
    // The production list entry points come and go with the job server.
    if (m_productionWorkstation)
        m_production->StartJobServer(group);
    return true;
}

void TRumaScriptForm::UpdateButtons()
{
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    // The clipboard may deliver no data object, hence the test for null.
    const bool clipText = clip && clip->hasText();
    const bool selection = ProgEdit->textCursor().hasSelection();
    PasteBtn->setEnabled(clipText);
    PasteItem->setEnabled(clipText);
    CutBtn->setEnabled(selection);
    CutItem->setEnabled(selection);
    CopyBtn->setEnabled(selection);
    CopyItem->setEnabled(selection);
    const int lines = static_cast<int>(EditorLines().size());
    const bool any = lines > 0;
    SaveBtn->setEnabled(any);
    SaveItem->setEnabled(any);
    Speichern1->setEnabled(any);
    AppendItem->setEnabled(any);
    const bool machine = MachineButtonsAvailable(Settings(), lines);
    HomeBtn->setEnabled(machine);
    CutterBtn->setEnabled(machine);
    const bool send = SendAvailable(Settings(), lines);
    SendBtn->setEnabled(send);
    SendItem->setEnabled(send);
}

void TRumaScriptForm::ShowHelp(int context)
{
    // Without a parent: a dialog modal to this window leaves the help free.
    const QString folder = HelpFolderFor(m_options.programFolder, common::TranslationsLanguage());
    // Created at the first call and then reused, so the help keeps its window and folder for the
    // rest of the run.
    if (!m_help)
        m_help = new THelpWindow(folder);
    if (!m_help->ShowContext(context)) {
        showMessage(Text(TextId::HelpPagesMissing).arg(folder), common::MsgWarning, common::BtnOk);
        return;
    }
    if (const QWidget* dialog = QApplication::activeModalWidget(); dialog && dialog != m_help)
        m_help->PlaceBeside(dialog);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

bool TRumaScriptForm::LoadCommandList(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Reads at most 4 MiB (4 << 20 is 4194304 bytes); what lies beyond is not shown. Each line
    // becomes one block, which InsertFromCommandList finds by its number, and the empty block
    // after the last break is ignored there.
    const QByteArray bytes = f.read(4 << 20);
    QString text;
    for (const std::string& l : common::SplitLines(std::string_view(bytes.constData(), bytes.size())))
        text += FromCp1252(l) + '\n';
    BefehlsMemo->setPlainText(text);
    return true;
}

QWidget* TRumaScriptForm::DialogOwner()
{
    QWidget* drawing = m_drawing ? m_drawing->ShownWidget() : nullptr;
    common::DialogSituation s;
    s.drawingShown = drawing != nullptr;
    s.drawingActive = drawing && drawing->isActiveWindow();
    s.mainActive = isActiveWindow();
    s.askedByDrawing = m_dialogOwner != nullptr;
    // The owner is chosen from which window is shown, which is active, and whether the drawing
    // window asked, so a dialog need not appear behind the window the user works in.
    return common::ChooseDialogParent(s) == common::DialogParent::DrawingWindow ? drawing : this;
}

void TRumaScriptForm::closeEvent(QCloseEvent* event)
{
    if (EditorModified()) {
        const int answer =
            Ask(Text(TextId::SaveBeforeExit), common::MsgQuestion, common::BtnYes | common::BtnNo | common::BtnCancel);
        // A save that fails or is cancelled keeps the window, so nothing is lost.
        if (answer == common::ResultCancel || (answer == common::ResultYes && !SaveAs())) {
            event->ignore();
            return;
        }
    }
    // Closed by hand, as a window without a parent would stay open after this one. Nothing is
    // stopped or stored before the user's answer has settled that the window closes.
    if (m_help)
        m_help->close();
    m_production->StopJobServer();
    common::StoreWindowPlacement(*this, QStringLiteral("mainWindow"));
    event->accept();
}

bool TRumaScriptForm::event(QEvent* e)
{
    if (e->type() == QEvent::StatusTip) {
        // The hint of the control under the mouse, beside the file name.
        Statusbar1->setText(m_document.StatusName());
        StatusBar3->setText(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

bool TRumaScriptForm::eventFilter(QObject* watched, QEvent* e)
{
    // The viewport receives the mouse events of a text widget. The insertion waits for the next
    // turn of the event loop, so the list has handled the release and its caret stands on the
    // clicked line.
    if (watched == BefehlsMemo->viewport() && e->type() == QEvent::MouseButtonRelease) {
        // A click into the command list inserts the line under the caret.
        QTimer::singleShot(0, this, [this] { InsertFromCommandList(BefehlsMemo->textCursor().blockNumber()); });
    } else if (watched == Meldungen && e->type() == QEvent::MouseButtonPress) {
        // A click dismisses the message, and the event still goes on to the panel.
        ClearMessage();
    } else if (watched == Panel8 && e->type() == QEvent::MouseButtonDblClick) {
        SpeedButton2->click();
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

}  // namespace ruma::mainwindow
