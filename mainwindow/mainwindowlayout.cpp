// The main window's controls: the left column, the editor beside the command
// list, the tool bar, the status bar, the menus, their captions and hints
// from the translation texts, and how the layout follows the window's size.
#include "mainwindow/rumascriptform.h"

#include "common/commandicons.h"
#include "common/messagedlg.h"
#include "common/qtcp1252.h"
#include "common/translations.h"
#include "machine/settings.h"
#include "mainwindow/editorcommands.h"
#include "mainwindow/languagemenu.h"
#include "mainwindow/machinecommands.h"
#include "mainwindow/productioncommands.h"
#include "mainwindow/recentfilesmenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ruma::mainwindow {

using common::Text;
using machine::Settings;

namespace {

using common::EncodableInCp1252;

// Draws the logo in code, so no picture file has to be present. The size is fixed at 150 by 60
// pixels, and the coordinates below depend on it.
QPixmap Logo()
{
    QPixmap pm(150, 60);
    pm.fill(QColor(0, 64, 128));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 160, 0), 3));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: the
    // arc starts at 30 degrees and runs for 300, which leaves a gap of 60 degrees open to the
    // right.
    p.drawArc(QRect(8, 10, 40, 40), 30 * 16, 300 * 16);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    // Whatever font stands in for Arial, the name stays whole.
    for (int px = 22; px > 10; --px) {
        // Tries 22 pixels first and goes down one by one to 11, stopping at the first size whose
        // text is at most 104 pixels wide, a little less than the 110 of the text's rectangle. If
        // none fits, 11 remains set.
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(QStringLiteral("RumaCAD")) <= 104)
            break;
    }
    p.setFont(f);
    p.drawText(QRect(40, 0, 110, 60), Qt::AlignCenter, QStringLiteral("RumaCAD"));
    return pm;
}

}  // namespace

// Creates the widgets and their connections, mostly without captions; ApplyTexts adds those. It
// has to run before BuildMenus, which connects to ProgEdit, and before ApplyTexts, which uses the
// widgets without testing the pointers.
void TRumaScriptForm::BuildLayout()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* outer = new QHBoxLayout(central);

    // Left column.
    auto* left = new QVBoxLayout;
    auto* logo = new QLabel(central);
    logo->setPixmap(Logo());
    left->addWidget(logo);
    ProduktionsPnl = new QWidget(central);
    auto* prodLayout = new QVBoxLayout(ProduktionsPnl);
    auto* prodLabel = new QLabel(ProduktionsPnl);
    // This label has no member. ApplyTexts finds it by its object name, as it does AnsichtLbl and
    // ZeichnenLbl, so a name changed here must be changed there too.
    prodLabel->setObjectName(QStringLiteral("ProduktionLbl"));
    ProduktionBtn = new QPushButton(ProduktionsPnl);
    prodLayout->addWidget(prodLabel);
    prodLayout->addWidget(ProduktionBtn);
    // The panel is both hidden and fixed to height 0. Code that brings it up has to lift the
    // height as well, or a visible panel would still take no room.
    ProduktionsPnl->setFixedHeight(0);
    ProduktionsPnl->hide();
    left->addWidget(ProduktionsPnl);
    auto* viewLabel = new QLabel(central);
    viewLabel->setObjectName(QStringLiteral("AnsichtLbl"));
    left->addWidget(viewLabel);
    // The order of creation is not the order on the screen: the addWidget calls below put
    // ShowGrafBtn on top, then StepBtn, then Direktbtn.
    Direktbtn = new QPushButton(central);
    StepBtn = new QPushButton(central);
    StepBtn->setObjectName(QStringLiteral("StepBtn"));
    ShowGrafBtn = new QPushButton(central);
    left->addWidget(ShowGrafBtn);
    left->addWidget(StepBtn);
    left->addWidget(Direktbtn);
    CadPnl = new QWidget(central);
    auto* cadLayout = new QVBoxLayout(CadPnl);
    cadLayout->setContentsMargins(0, 0, 0, 0);
    auto* cadLabel = new QLabel(CadPnl);
    cadLabel->setObjectName(QStringLiteral("ZeichnenLbl"));
    ZeichnenBtn = new QPushButton(CadPnl);
    cadLayout->addWidget(cadLabel);
    cadLayout->addWidget(ZeichnenBtn);
    left->addWidget(CadPnl);
    // The stretch takes up the spare height, which keeps Panel4 at the bottom of the column.
    left->addStretch();
    Panel4 = new QPushButton(central);
    Panel4->setFlat(true);
    left->addWidget(Panel4);
    outer->addLayout(left);

    // Centre: title line, editor and command list, check button and messages.
    auto* centre = new QVBoxLayout;
    auto* title = new QHBoxLayout;
    Label3 = new QLabel(central);
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    title->addWidget(Label3);
    title->addStretch();
    Panel8 = new QWidget(central);
    auto* p8 = new QHBoxLayout(Panel8);
    p8->setContentsMargins(0, 0, 0, 0);
    SpeedButton2 = new QPushButton(Panel8);
    p8->addWidget(SpeedButton2);
    // Events of this plain widget pass through the form's eventFilter, so the form can react to
    // them without a subclass for the panel.
    Panel8->installEventFilter(this);
    title->addWidget(Panel8);
    centre->addLayout(title);

    EditorSplit = new QSplitter(Qt::Horizontal, central);
    ProgEdit = new QPlainTextEdit(central);
    ProgEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    ProgEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ProgEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPointSize(11);
    ProgEdit->setFont(mono);
    MusterEdit = new QPlainTextEdit(central);
    MusterEdit->hide();
    TempEd = new QLineEdit(central);
    TempEd->hide();
    BefehlsMemo = new QPlainTextEdit(central);
    BefehlsMemo->setReadOnly(true);
    BefehlsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    BefehlsMemo->setFont(mono);
    // The user may widen the command list; whatever the window's size the
    // editor keeps the larger share (see resizeEvent).
    BefehlsMemo->setMinimumWidth(60);
    EditorSplit->addWidget(ProgEdit);
    EditorSplit->addWidget(BefehlsMemo);
    // Extra width goes to the editor, while the list has factor 0 and holds its size. resizeEvent
    // then sets the exact shares.
    EditorSplit->setStretchFactor(0, 1);
    EditorSplit->setStretchFactor(1, 0);
    // Neither pane can be dragged shut, so the list cannot vanish below its minimum width.
    EditorSplit->setChildrenCollapsible(false);
    centre->addWidget(EditorSplit, 1);
    // Qt emits splitterMoved when the handle is dragged, not when setSizes is called. m_listWidth
    // therefore holds the user's own choice, and the sizes that resizeEvent sets do not overwrite
    // it.
    connect(EditorSplit, &QSplitter::splitterMoved, this, [this] { m_listWidth = BefehlsMemo->width(); });

    auto* bottom = new QHBoxLayout;
    PruefBtn = new QPushButton(central);
    Meldungen = new QLabel(central);
    // A label normally lets its parent's background show through; with this the background colour
    // of its own palette is painted.
    Meldungen->setAutoFillBackground(true);
    Meldungen->setMinimumHeight(28);
    Meldungen->setFrameShape(QFrame::Panel);
    Meldungen->setFrameShadow(QFrame::Sunken);
    Meldungen->installEventFilter(this);
    bottom->addWidget(PruefBtn);
    bottom->addWidget(Meldungen, 1);
    centre->addLayout(bottom);
    outer->addLayout(centre, 1);

    // Tool bar.
    auto* bar = ToolBar = addToolBar(QStringLiteral("Werkzeuge"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Comes before the tool buttons are made, because their icons are looked up right below.
    common::UseBundledIconTheme(m_options.programFolder + QStringLiteral("icons"));
    // Buttons put into a tool bar with addWidget do not follow the bar's style by themselves, so
    // the style is set on the button here and again in FitToolBar.
    auto tool = [&](const QIcon& icon) {
        auto* b = new QToolButton(bar);
        b->setIcon(icon);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->addWidget(b);
        return b;
    };
    using common::MachineIcon;
    using common::ThemeIcon;
    NewBtn = tool(ThemeIcon("document-new"));
    OpenBtn = tool(ThemeIcon("document-open"));
    SaveBtn = tool(ThemeIcon("document-save"));
    bar->addSeparator();
    CopyBtn = tool(ThemeIcon("edit-copy"));
    CutBtn = tool(ThemeIcon("edit-cut"));
    PasteBtn = tool(ThemeIcon("edit-paste"));
    bar->addSeparator();
    HomeBtn = tool(common::MachineCommandIcon(MachineIcon::Home));
    CutterBtn = tool(common::MachineCommandIcon(MachineIcon::Cut));
    SendBtn = tool(common::MachineCommandIcon(MachineIcon::Send));
    bar->addSeparator();
    HelpBtn = tool(ThemeIcon("help-browser"));
    ExitBtn = tool(ThemeIcon("application-exit"));

    // Status bar.
    auto label = [this](int minWidth) {
        // A minimum of 0 lets the label take the width of its text, as the captions do; the value
        // fields get a minimum so that short contents do not make them shrink.
        auto* l = new QLabel(this);
        l->setMinimumWidth(minWidth);
        statusBar()->addWidget(l);
        return l;
    };
    // Narrow enough that all of them fit a window of 640 pixels.
    Statusbar1 = label(120);
    GruppeLbl = label(0);
    Gruppe = label(70);
    BenutzerLbl = label(0);
    Benutzer = label(80);
    DateiNameCaption = label(0);
    DateiNameLbl = label(120);
    StatusBar3 = new QLabel(this);
    // The stretch factor gives this label the remaining width of the status bar.
    statusBar()->addWidget(StatusBar3, 1);

    connect(PruefBtn, &QPushButton::clicked, this, [this] { Check(); });
    // The same function serves both view buttons; true, from StepBtn, asks for the stepwise view.
    connect(ShowGrafBtn, &QPushButton::clicked, this, [this] { ShowDrawing(false); });
    connect(StepBtn, &QPushButton::clicked, this, [this] { ShowDrawing(true); });
    connect(ZeichnenBtn, &QPushButton::clicked, this, &TRumaScriptForm::DrawingMode);
    connect(Direktbtn, &QPushButton::clicked, this, &TRumaScriptForm::DirectDrawing);
    // The settings are read at the time of the click, so a changed machine type counts at once.
    // Without a controller, or on another kind of workstation, the click does nothing.
    connect(Panel4, &QPushButton::clicked, this, [this] {
        if (m_controller && IsControllerWorkstation(Settings()))
            m_controller->ToggleTester();
    });
    // A cancelled dialog gives an empty path, and the command list already shown stays.
    connect(SpeedButton2, &QPushButton::clicked, this, [this] {
        const QString file = chooseFile(FileDialog::CommandList, m_options.programFolder,
                                        QtFileFilter(Text(TextId::CommandListFilter)), {});
        if (!file.isEmpty())
            LoadCommandList(file);
    });
    connect(NewBtn, &QToolButton::clicked, this, &TRumaScriptForm::NewProgram);
    connect(OpenBtn, &QToolButton::clicked, this, [this] { OpenViaDialog(); });
    connect(SaveBtn, &QToolButton::clicked, this, [this] { SaveAs(); });
    connect(CopyBtn, &QToolButton::clicked, this, [this] {
        ProgEdit->copy();
        UpdateButtons();
    });
    connect(CutBtn, &QToolButton::clicked, this, [this] {
        ProgEdit->cut();
        UpdateButtons();
    });
    // The clipboard may have no data object at all, hence the test of the pointer before hasText.
    // Contents without text are not pasted.
    connect(PasteBtn, &QToolButton::clicked, this, [this] {
        if (QGuiApplication::clipboard()->mimeData() && QGuiApplication::clipboard()->mimeData()->hasText())
            ProgEdit->paste();
        UpdateButtons();
    });
    connect(HomeBtn, &QToolButton::clicked, this, &TRumaScriptForm::GoHome);
    connect(CutterBtn, &QToolButton::clicked, this, &TRumaScriptForm::StartCut);
    connect(SendBtn, &QToolButton::clicked, this, [this] { m_production->Send(); });
    connect(HelpBtn, &QToolButton::clicked, this, [this] { ShowHelp(1000); });
    connect(ExitBtn, &QToolButton::clicked, this, &QWidget::close);

    // modificationChanged has two receivers: the window, whose flag drives the "[*]" in the title,
    // and the document object, which keeps its own copy. A setModified(false) in the file commands
    // reaches both this way, without further calls.
    connect(ProgEdit->document(), &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);
    connect(ProgEdit->document(), &QTextDocument::modificationChanged, this,
            [this](bool modified) { m_document.SetModified(modified); });
    // While m_settingText is set the text comes from the program and not from the user, so a
    // message on display survives it. An edit by the user clears the message; the buttons are
    // updated in both cases.
    connect(ProgEdit, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingText && m_messageFlag)
            ClearMessage();
        UpdateButtons();
    });
    connect(ProgEdit, &QPlainTextEdit::selectionChanged, this, &TRumaScriptForm::UpdateButtons);
    // Looks at the newly added characters alone, so typing in a long program stays cheap. The text
    // must not be changed from within its own change signal, so the filter is put off to the event
    // loop with a timer of 0 ms. m_filterPending keeps further changes from scheduling it a second
    // time.
    connect(ProgEdit->document(), &QTextDocument::contentsChange, this, [this](int pos, int, int added) {
        if (m_settingText || m_filterPending)
            return;
        const QTextDocument* doc = ProgEdit->document();
        for (int i = pos; i < pos + added; ++i) {
            if (!EncodableInCp1252(doc->characterAt(i))) {
                m_filterPending = true;
                QTimer::singleShot(0, this, &TRumaScriptForm::FilterInput);
                return;
            }
        }
    });
    // The clipboard can change in another program too, without an event in this window.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TRumaScriptForm::UpdateButtons);
    // In a scrolling editor the mouse events arrive at the viewport, so the filter has to sit
    // there and not on BefehlsMemo itself.
    BefehlsMemo->viewport()->installEventFilter(this);
}

// Creates the actions without captions, which ApplyTexts sets later. It needs ProgEdit from
// BuildLayout. The slots look at m_production, m_drawing and the dialog functions when they are
// triggered, not while the menus are built.
void TRumaScriptForm::BuildMenus()
{
    // Passing this as the context lets Qt drop the connection when the form is destroyed, so the
    // captured pointer is not used after that.
    auto add = [this](QMenu* menu, auto slot) {
        QAction* a = menu->addAction(QString());
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    FileMenu = menuBar()->addMenu(QString());
    ProduktionItem = add(FileMenu, [this] { m_production->OpenProductionList(); });
    ProduktionItem->setVisible(false);
    NewItem = add(FileMenu, [this] { NewProgram(); });
    NewItem->setShortcut(QKeySequence::New);
    OpenItem = add(FileMenu, [this] { OpenViaDialog(); });
    OpenItem->setShortcut(QKeySequence::Open);
    RecentMenu = FileMenu->addMenu(QString());
    // Must exist before RebuildRecentMenu is called, which uses m_recentMenu without a test;
    // ApplyTexts calls it at its end.
    m_recentMenu = std::make_unique<RecentFilesMenu>(RecentMenu, [this](const QString& path) { OpenRecent(path); });
    // SaveItem is the Save as command; the plain save is Speichern1 below. Keep the two apart when
    // changing shortcuts or captions.
    SaveItem = add(FileMenu, [this] { SaveAs(); });
    SaveItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    Speichern1 = add(FileMenu, [this] { Save(); });
    Speichern1->setShortcut(QKeySequence::Save);
    GcodeSaveItem = add(FileMenu, [this] { SaveAsGcode(); });
    FileMenu->addSeparator();
    AppendItem = add(FileMenu, [this] { AppendFile(); });
    ImportDrawingItem = add(FileMenu, [this] { ImportDrawing(); });
    ImportItem = add(FileMenu, [this] { ImportLintraFile(); });
    PrintItem = add(FileMenu, [this] { Print(); });
    PrintItem->setShortcut(QKeySequence::Print);
    SendItem = add(FileMenu, [this] { m_production->Send(); });
    FileMenu->addSeparator();
    ExitItem = add(FileMenu, [this] { close(); });
    // The first of several shortcuts is the one that shortcut() returns, so Ctrl+Q is what the
    // tool tip of the exit button names.
    ExitItem->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::ALT | Qt::Key_X)});

    EditMenu = menuBar()->addMenu(QString());
    // undo() acts on the text document and is not held back by the editor's read-only state, so
    // that state is tested here; redo does the same.
    UndoItem = add(EditMenu, [this] {
        if (!ProgEdit->isReadOnly())
            ProgEdit->undo();
    });
    UndoItem->setShortcut(QKeySequence::Undo);
    RedoItem = add(EditMenu, [this] {
        if (!ProgEdit->isReadOnly())
            ProgEdit->redo();
    });
    RedoItem->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // undoAvailable and redoAvailable report changes, not the state at the start, so both actions
    // begin disabled, to match an empty history.
    UndoItem->setEnabled(false);
    RedoItem->setEnabled(false);
    connect(ProgEdit, &QPlainTextEdit::undoAvailable, UndoItem, &QAction::setEnabled);
    connect(ProgEdit, &QPlainTextEdit::redoAvailable, RedoItem, &QAction::setEnabled);
    EditMenu->addSeparator();
    CopyItem = add(EditMenu, [this] {
        ProgEdit->copy();
        UpdateButtons();
    });
    CutItem = add(EditMenu, [this] {
        ProgEdit->cut();
        UpdateButtons();
    });
    PasteItem = add(EditMenu, [this] {
        ProgEdit->paste();
        UpdateButtons();
    });
    EditMenu->addSeparator();
    // One function converts in both directions: false gives the long form, true the short form.
    LongItem = add(EditMenu, [this] { ConvertForm(false); });
    ShortItem = add(EditMenu, [this] { ConvertForm(true); });
    AbsoluteItem = add(EditMenu, [this] { AbsoluteCommands(); });
    MoveItem = add(EditMenu, [this] { Move(); });
    StretchItem = add(EditMenu, [this] { Stretch(); });
    EditMenu->addSeparator();
    FindItem = add(EditMenu, [this] {
        // The last search text goes before the selection: the selected text is offered only as
        // long as nothing has been searched for.
        const QString preset = m_lastSearch.isEmpty() ? ProgEdit->textCursor().selectedText() : m_lastSearch;
        const QString text = askFindText(preset);
        if (!text.isEmpty())
            Find(text);
    });
    FindItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    FindNextItem = add(EditMenu, [this] { FindNext(); });
    FindNextItem->setShortcut(QKeySequence(Qt::Key_F3));
    ReplaceItem = add(EditMenu, [this] { ShowReplaceDialog(); });
    ReplaceItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    CheckItem = add(EditMenu, [this] { Check(); });
    CheckItem->setShortcut(QKeySequence(Qt::Key_F9));
    EditMenu->addSeparator();
    SizeItem = add(EditMenu, [this] { WorkpieceSize(); });

    MachineMenu = menuBar()->addMenu(QString());
    StartItem = add(MachineMenu, [this] { StartCut(); });
    HomeItem = add(MachineMenu, [this] { GoHome(); });
    KerfCalibrationItem = add(MachineMenu, [this] { CalibrateKerf(); });
    // The connection test gives an answer on a controller workstation alone; elsewhere the click
    // has no effect.
    N16 = add(MachineMenu, [this] {
        if (IsControllerWorkstation(Settings()) && m_controller)
            showMessage(
                Text(m_controller->ControllerPresent() ? TextId::ControllerAnswers : TextId::ControllerNotFound),
                common::MsgInformation, common::BtnOk);
    });

    TemplateMenu = menuBar()->addMenu(QString());
    SampleItem = add(TemplateMenu, [this] {
        const QString folder = m_options.programFolder + QStringLiteral("samples");
        const QString name = chooseSample(folder);
        if (!name.isEmpty())
            OpenSample(name);
    });
    TemplateVisibleItem = add(TemplateMenu, [this] {
        // Qt toggles a checkable action before it emits triggered, so isChecked() already gives
        // the new state.
        if (m_drawing)
            m_drawing->SetTemplateVisible(TemplateVisibleItem->isChecked());
    });
    TemplateVisibleItem->setCheckable(true);
    TemplateVisibleItem->setEnabled(false);
    PictureItem = add(TemplateMenu, [this] {
        if (m_drawing)
            m_drawing->PictureDialog();
    });
    UserDataItem = add(TemplateMenu, [this] { AskUser(false); });
    TemplateMenu->addSeparator();
    // Both functions are evaluated when they are used. The path follows a later change of the
    // program folder, and the wrapper around showMessage calls whatever that member holds at the
    // time; passing the member itself would copy its present value and miss a later replacement.
    m_languageMenu = new InterfaceLanguageMenu(
        TemplateMenu, [this] { return m_options.programFolder + QStringLiteral("rumausb-en.ini"); },
        [this](const QString& text, std::uint8_t kind, std::uint16_t buttons) {
            return showMessage(text, kind, buttons);
        });

    HelpMenu = menuBar()->addMenu(QString());
    // The order is that of the five help captions that start at HelpTroubleshooting; ApplyTexts
    // pairs them by index, so a new entry has to go into both places.
    const int contexts[5] = {3500, 3000, 2000, 1000, 1};
    for (int i = 0; i < 5; ++i) {
        const int ctx = contexts[i];
        HelpItems[i] = add(HelpMenu, [this, ctx] { ShowHelp(ctx); });
    }
    // F1 asks for the help of the window in front; here that is the editor's.
    ContextHelpItem = new QAction(this);
    ContextHelpItem->setShortcut(QKeySequence::HelpContents);
    connect(ContextHelpItem, &QAction::triggered, this, [this] { ShowHelp(1000); });
    // The action is in no menu. Adding it to the window itself is what makes its shortcut work.
    addAction(ContextHelpItem);
    HelpMenu->addSeparator();
    AboutItem = add(HelpMenu, [this] {
        showMessage(QStringLiteral("RumaCAD 2\r\nVersion 2.85 (04/2011)\r\n") + Text(TextId::MainCaption),
                    common::MsgPlain, common::BtnOk);
    });
}

// Sets all captions and hints and needs BuildLayout and BuildMenus to have run. The order at the
// end matters: setting a caption wipes its mnemonic, and setting a hint wipes the shortcut added
// to the tool tip, so both are applied after the texts.
void TRumaScriptForm::ApplyTexts()
{
    QApplication::setApplicationName(QStringLiteral("RumaCAD 2"));
    ShowTitle();
    FindItem->setText(Text(TextId::FindItem));
    FindNextItem->setText(Text(TextId::FindNextItem));
    CheckItem->setText(Text(TextId::CheckButton));
    RecentMenu->setTitle(Text(TextId::RecentMenu));
    // The same text appears as tool tip and in the status bar. The shortcut is later appended to
    // the tool tip alone.
    auto hint = [](QWidget* w, const QString& text) {
        w->setToolTip(text);
        w->setStatusTip(text);
    };
    AppendItem->setText(Text(TextId::AppendFileItem));
    for (int i = 0; i < 5; ++i)
        HelpItems[i]->setText(Text(TextAt(TextId::HelpTroubleshooting, i)));
    AboutItem->setText(Text(TextId::AboutItem));
    HelpMenu->setTitle(Text(TextId::HelpMenu));
    UserDataItem->setText(Text(TextId::UserDataItem));
    PictureItem->setText(Text(TextId::BackgroundPictureItem));
    TemplateVisibleItem->setText(Text(TextId::TemplateVisibleItem));
    SampleItem->setText(Text(TextId::OpenTemplateItem));
    TemplateMenu->setTitle(Text(TextId::ExtrasMenu));
    HomeItem->setText(Text(TextId::ToZeroPointItem));
    StartItem->setText(Text(TextId::StartCutItem));
    KerfCalibrationItem->setText(Text(TextId::KerfCalibrateItem));
    MachineMenu->setTitle(Text(TextId::MachineMenu));
    N16->setText(Text(TextId::ConnectionTestItem));
    // The title of this submenu must be in place before the mnemonics are given out, since it
    // takes part in them as an entry of the Extras menu.
    m_languageMenu->ApplyTexts();
    SizeItem->setText(Text(TextId::WorkpieceSizeItem));
    ReplaceItem->setText(Text(TextId::SearchReplaceItem));
    StretchItem->setText(Text(TextId::StretchItem));
    MoveItem->setText(Text(TextId::MoveItem));
    AbsoluteItem->setText(Text(TextId::ToAbsoluteItem));
    ShortItem->setText(Text(TextId::ShortFormItem));
    LongItem->setText(Text(TextId::LongFormItem));
    PasteItem->setText(Text(TextId::PasteItem));
    CutItem->setText(Text(TextId::CutItem));
    CopyItem->setText(Text(TextId::CopyItem));
    UndoItem->setText(Text(TextId::UndoItem));
    RedoItem->setText(Text(TextId::RedoItem));
    EditMenu->setTitle(Text(TextId::EditMenu));
    hint(ExitBtn, Text(TextId::ExitHint));
    ExitItem->setText(Text(TextId::ExitItem));
    ExitBtn->setText(Text(TextId::ExitItem));
    SendItem->setText(Text(TextId::SendToCutterItem));
    PrintItem->setText(Text(TextId::PrintItem));
    ImportDrawingItem->setText(Text(TextId::ImportDrawingItem));
    ImportItem->setText(Text(TextId::LintraImportItem));
    Speichern1->setText(Text(TextId::SaveItem));
    hint(SaveBtn, Text(TextId::SaveAsHint));
    SaveItem->setText(Text(TextId::SaveAsItem));
    GcodeSaveItem->setText(Text(TextId::GcodeSaveAs));
    hint(OpenBtn, Text(TextId::OpenHint));
    OpenItem->setText(Text(TextId::OpenItem));
    NewItem->setText(Text(TextId::NewItem));
    ProduktionItem->setText(Text(TextId::ProductionListItem));
    FileMenu->setTitle(Text(TextId::FileMenu));
    DateiNameCaption->setText(Text(TextId::ProgramLabel));
    BenutzerLbl->setText(Text(TextId::UserLabel));
    GruppeLbl->setText(Text(TextId::GroupLabel));
    hint(Statusbar1, Text(TextId::ProgramFileHint));
    hint(ProgEdit, Text(TextId::EditorHint));
    Meldungen->setText(Text(TextId::MessagePanelStart));
    hint(Meldungen, Text(TextId::MessagePanelHint));
    PruefBtn->setText(Text(TextId::CheckButton));
    hint(PruefBtn, Text(TextId::CheckHint));
    hint(BefehlsMemo, Text(TextId::CommandListHint));
    hint(Panel8, Text(TextId::CommandListPanelHint));
    SpeedButton2->setText(Text(TextId::ChooseListButton));
    hint(SpeedButton2, Text(TextId::ListTitleHint));
    Label3->setText(Text(TextId::EditorTitle));
    hint(HelpBtn, Text(TextId::HelpHint));
    hint(CutterBtn, Text(TextId::HelpHint));
    hint(SendBtn, Text(TextId::SendHint));
    hint(NewBtn, Text(TextId::NewHint));
    hint(HomeBtn, Text(TextId::HomeHint));
    hint(PasteBtn, Text(TextId::PasteHint));
    hint(CopyBtn, Text(TextId::CopyHint));
    hint(CutBtn, Text(TextId::CutHint));
    hint(ExitBtn, Text(TextId::ExitButtonHint));
    hint(SaveBtn, Text(TextId::SaveHint));
    hint(OpenBtn, Text(TextId::OpenButtonHint));
    Panel4->setText(Text(TextId::TesterPanel));
    // These section labels are found by object name, and a missing one is passed over.
    if (auto* l = findChild<QLabel*>(QStringLiteral("AnsichtLbl")))
        l->setText(Text(TextId::ViewSection));
    ShowGrafBtn->setText(Text(TextId::ShowDrawingButton));
    hint(ShowGrafBtn, Text(TextId::ShowDrawingHint));
    StepBtn->setText(Text(TextId::StepwiseButton));
    hint(StepBtn, Text(TextId::StepwiseHint));
    Direktbtn->setText(Text(TextId::DirectDrawingButton));
    hint(Direktbtn, Text(TextId::OpensWindowHint));
    hint(ProduktionBtn, Text(TextId::OpensWindowHint));
    if (auto* l = findChild<QLabel*>(QStringLiteral("ProduktionLbl")))
        l->setText(Text(TextId::ProductionSection));
    ProduktionBtn->setText(Text(TextId::ProductionListButton));
    if (auto* l = findChild<QLabel*>(QStringLiteral("ZeichnenLbl")))
        l->setText(Text(TextId::DrawingSection));
    ZeichnenBtn->setText(Text(TextId::DrawingModeButton));
    hint(ZeichnenBtn, Text(TextId::ShowDrawingHint));
    // The tool buttons show short captions under their pictures.
    NewBtn->setText(Text(TextId::NewItem));
    // The menu caption's " ..." announces a dialog; under an icon it would only cost width.
    OpenBtn->setText(Text(TextId::OpenItem).remove(QStringLiteral(" ...")));
    SaveBtn->setText(Text(TextId::SaveItem));
    CopyBtn->setText(Text(TextId::CopyItem));
    CutBtn->setText(Text(TextId::CutItem));
    PasteBtn->setText(Text(TextId::PasteItem));
    HomeBtn->setText(Text(TextId::ToZeroPointItem));
    CutterBtn->setText(Text(TextId::StartCutItem));
    SendBtn->setText(Text(TextId::SendToCutterItem).remove(QStringLiteral(" ...")));
    HelpBtn->setText(Text(TextId::HelpMenu));
    ClearMessage();
    // Set again after ClearMessage, so that the start text is what the panel shows in the end.
    Meldungen->setText(Text(TextId::MessagePanelStart));
    ApplyMnemonicsAndShortcutHints();
    RebuildRecentMenu();
}

// Works on the captions as they stand, so it belongs after they are all set. First the menu titles
// get their mnemonics, then the entries of each menu, and last the tool tips get the shortcuts.
void TRumaScriptForm::ApplyMnemonicsAndShortcutHints()
{
    // Reads the captions of one group, has them marked together and writes them back by position.
    // They go in as one list, so that entries of the same menu can be given different letters;
    // marked must have as many entries as actions.
    auto mark = [](const QList<QAction*>& actions, auto textOf, auto setText) {
        QStringList captions;
        for (QAction* a : actions)
            captions << textOf(a);
        const QStringList marked = WithMnemonics(captions);
        for (int i = 0; i < actions.size(); ++i)
            setText(actions[i], marked[i]);
    };
    // The menu bar may hold actions without a menu; the title functions below would follow a null
    // pointer there, so those are left out.
    QList<QAction*> menus;
    for (QAction* a : menuBar()->actions())
        if (a->menu())
            menus << a;
    mark(
        menus, [](QAction* a) { return a->menu()->title(); },
        [](QAction* a, const QString& t) { a->menu()->setTitle(t); });
    // A letter has to be unique within its own menu alone, so each menu is marked separately. A
    // separator gives an empty string, which keeps the positions in step, and is skipped when
    // writing back. For a submenu the title is used; its own entries are not marked here.
    for (QMenu* m : {FileMenu, EditMenu, MachineMenu, TemplateMenu, HelpMenu})
        mark(
            m->actions(),
            [](QAction* a) { return a->isSeparator() ? QString()
                                    : a->menu()      ? a->menu()->title()
                                                     : a->text(); },
            [](QAction* a, const QString& t) {
                if (a->isSeparator())
                    return;
                if (a->menu())
                    a->menu()->setTitle(t);
                else
                    a->setText(t);
            });
    // The tool bar's buttons name the keys of their commands.
    const std::pair<QToolButton*, QAction*> keyed[] = {
        {NewBtn, NewItem}, {OpenBtn, OpenItem},   {SaveBtn, Speichern1}, {CopyBtn, CopyItem},
        {CutBtn, CutItem}, {PasteBtn, PasteItem}, {ExitBtn, ExitItem},   {HelpBtn, ContextHelpItem}};
    // Has to come before the loop below, which reads these shortcuts for the tool tips of the
    // copy, cut and paste buttons.
    CopyItem->setShortcut(QKeySequence::Copy);
    CutItem->setShortcut(QKeySequence::Cut);
    PasteItem->setShortcut(QKeySequence::Paste);
    for (const auto& [button, action] : keyed) {
        const QString keys = action->shortcut().toString(QKeySequence::NativeText);
        // Turns a hint into "hint (Ctrl+N)", for example. A tool tip that already ends in a
        // bracket is left alone, so a repeated call does not add the keys twice.
        if (!keys.isEmpty() && !button->toolTip().endsWith(QLatin1Char(')')))
            button->setToolTip(button->toolTip() + QStringLiteral(" (") + keys + QLatin1Char(')'));
    }
}

void TRumaScriptForm::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // Enforces at least 520 by 400 pixels: 500 by 600 becomes 520 by 600. resize() leads to
    // another resizeEvent, which then passes this test, so the nesting ends there.
    if (width() < 520 || height() < 400)
        resize(std::max(width(), 520), std::max(height(), 400));
    FitToolBar();
    // The command list gets its own width back on a larger screen (260
    // pixels, or what the user dragged it to), but never more than a
    // quarter of the room unless the user widened it (then a third).
    const QList<int> sizes = EditorSplit->sizes();
    // value() gives 0 for a missing entry, so a splitter without sizes yet makes the total 0 and
    // nothing is set below.
    const int total = sizes.value(0) + sizes.value(1);
    // Without a drag, a total of 800 gives the list 200 (a quarter) and 1200 gives 260. Dragged to
    // 400, it gets 300 of 900 (a third) and its full 400 of 1500. m_listWidth itself is not
    // reduced, so the width returns when the window grows.
    const int list = m_listWidth > 0 ? std::min(m_listWidth, total / 3) : std::min(260, total / 4);
    if (total > 0 && list != sizes.value(1))
        EditorSplit->setSizes({total - list, list});
}

// Called on each resize. m_toolBarWideWidth is 0 until the first measurement, so that first call
// has to come after ApplyTexts and with the captions still under the icons; otherwise too small a
// width would be kept from then on.
void TRumaScriptForm::FitToolBar()
{
    // Captions under the icons while they fit; icons alone (their captions
    // stay in the tool tips) rather than an overflow menu when they do not.
    // The captions are set once, so their width is measured once, while
    // the buttons still show them.
    if (m_toolBarWideWidth == 0)
        m_toolBarWideWidth = ToolBar->sizeHint().width();
    const auto wanted = m_toolBarWideWidth <= width() ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly;
    // Leaves early when the style already fits, so that dragging the window's edge does not lay
    // out the bar again at each step.
    if (wanted == ToolBar->toolButtonStyle())
        return;
    ToolBar->setToolButtonStyle(wanted);
    // The buttons do not take over the bar's style, so a button added in BuildLayout must be added
    // to this list as well, or it would keep its caption in a narrow window.
    for (QToolButton* b :
         {NewBtn, OpenBtn, SaveBtn, CopyBtn, CutBtn, PasteBtn, HomeBtn, CutterBtn, SendBtn, HelpBtn, ExitBtn})
        b->setToolButtonStyle(wanted);
}

}  // namespace ruma::mainwindow
