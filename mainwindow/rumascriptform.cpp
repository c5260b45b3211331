#include "rumascriptform.h"

#include "common/inifile.h"
#include "common/commandicons.h"
#include "common/filedialogs.h"
#include "common/messagedlg.h"
#include "common/qtcp1252.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "machine/cutprogram.h"
#include "machine/settings.h"
#include "machine/settingsfile.h"
#include "mainwindow/editorcommands.h"
#include "mainwindow/filecommands.h"
#include "mainwindow/helpwindow.h"
#include "mainwindow/machinecommands.h"
#include "mainwindow/productioncommands.h"
#include "mainwindow/sampledlg.h"
#include "mainwindow/texts.h"
#include "mainwindow/usbcontroller.h"
#include "drawing/dialogs/massedlg.h"
#include "drawing/dialogs/streckdlg.h"
#include "drawing/dialogs/versatzdlg.h"
#include "drawing/programtransform.h"
#include "environment/programenvironment.h"
#include "production/benutzerdlg.h"
#include "production/printdlg.h"
#include "production/usergroups.h"
#include "script/parser.h"
#include "script/programfile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QSettings>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace ruma::mainwindow {

using common::Text;
using machine::Settings;

namespace {

using common::EncodableInCp1252;
using common::FromCp1252;
using common::ToCp1252Lossy;

// The message panel's hues: red says error, aqua says the program is
// correct. They tint the palette's own background, so the text keeps the
// palette's colour and stays readable in light and dark styles alike.
const QColor kErrorColour(Qt::red);
const QColor kOkColour(0, 255, 255);  // aqua
const QColor kClearedColour;          // no tint

QColor Tinted(const QColor& base, const QColor& hue)
{
    if (!hue.isValid())
        return base;
    constexpr double kAmount = 0.3;
    auto mix = [](int a, int b) { return static_cast<int>(a + (b - a) * kAmount + 0.5); };
    return QColor(mix(base.red(), hue.red()), mix(base.green(), hue.green()), mix(base.blue(), hue.blue()));
}


QString Path(const std::string& p) { return QString::fromStdString(p); }

QPixmap Logo()
{
    QPixmap pm(150, 60);
    pm.fill(QColor(0, 64, 128));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 160, 0), 3));
    p.drawArc(QRect(8, 10, 40, 40), 30 * 16, 300 * 16);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    // Whatever font stands in for Arial, the name stays whole.
    for (int px = 22; px > 10; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(QStringLiteral("RumaCAD")) <= 104)
            break;
    }
    p.setFont(f);
    p.drawText(QRect(40, 0, 110, 60), Qt::AlignCenter, QStringLiteral("RumaCAD"));
    return pm;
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

TRumaScriptForm::TRumaScriptForm(MainWindowOptions options, DrawingWindowAccess* drawing, ControllerAccess* controller,
                                 QWidget* parent)
    : QMainWindow(parent), m_options(std::move(options)), m_drawing(drawing), m_controller(controller)
{
    if (!m_options.environment) {
        m_ownEnvironment = environment::ProgramEnvironment::InFolder(m_options.programFolder.toStdString());
        m_options.environment = m_ownEnvironment.get();
    }
    showMessage = [this](const QString& text, std::uint8_t kind, std::uint16_t buttons) {
        return common::ShowMessageDlg(text, kind, buttons, DialogOwner());
    };
    askLogin = [this](bool atStart, QString& user, QString& group) {
        production::TBenutzerDlg dlg(DialogOwner());
        if (Settings().ProductionMode)
            dlg.presetProduction(FromCp1252(script::Vocabulary().machineGroup));
        else if (!atStart)
            dlg.setLogin(user, group);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        user = FromCp1252(dlg.user());
        group = FromCp1252(dlg.group());
        return true;
    };
    chooseFile = [this](FileDialog kind, const QString& start, const QString& filter, const QString& preset) {
        if (kind == FileDialog::SaveAs)
            return common::ChooseSaveFile(DialogOwner(), Text(83), start, filter, QStringLiteral("rmp"), preset);
        const QString title = kind == FileDialog::Append        ? Text(40)
                              : kind == FileDialog::CommandList ? Text(41)
                              : kind == FileDialog::Import      ? Text(79)
                                                                : Text(85);
        return common::ChooseOpenFile(DialogOwner(), title, start, filter);
    };
    askFindText = [this](const QString& preset) {
        const QString title = Text(867).remove(QStringLiteral(" ..."));
        return QInputDialog::getText(this, title, title, QLineEdit::Normal, preset);
    };
    chooseSample = [this](const QString& folder) {
        TSampleDlg dlg(folder, this);
        dlg.setWindowModality(Qt::WindowModal);  // the help window stays usable
        connect(&dlg, &TSampleDlg::helpRequested, this, &TRumaScriptForm::ShowHelp);
        return dlg.exec() == QDialog::Accepted ? dlg.chosenName() : QString();
    };
    askStretchFactor = [this]() -> std::optional<double> {
        drawing::TStreckDlg dlg(this);
        dlg.setWindowModality(Qt::WindowModal);
        connect(&dlg, &drawing::TStreckDlg::helpRequested, this, &TRumaScriptForm::ShowHelp);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.factor();
    };
    askMoveOffsets = [this]() -> std::optional<std::pair<int, int>> {
        drawing::TVersatzDlg dlg(this);
        dlg.setWindowModality(Qt::WindowModal);
        connect(&dlg, &drawing::TVersatzDlg::helpRequested, this, &TRumaScriptForm::ShowHelp);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return std::pair{dlg.dx(), dlg.dy()};
    };
    showDimensions = [this](double maxX, double maxY) {
        drawing::TMasseDlg dlg(maxX, maxY, DialogOwner());
        dlg.exec();
    };
    showPrintDialog = [this](const production::PrintDocument& doc) {
        production::TPrintDlg dlg(doc, DialogOwner());
        dlg.exec();
    };
    askCutStart = [this](const std::vector<std::string>& program) {
        CutStartSetup setup;
        setup.parent = DialogOwner();
        setup.programFolder = m_options.programFolder;
        // Only the controller takes the speed; looking for it on other
        // machines would ask for a machine that is not there.
        if (auto* usb = dynamic_cast<UsbController*>(m_controller);
            usb && Settings().MachineType == machine::MachineKind::Controller)
            setup.machine = &usb->StartMachine();
        setup.help = [this](int context) { ShowHelp(context); };
        return AskCutStart(program, setup, m_cutStart);
    };

    QApplication::setApplicationDisplayName(QString());
    BuildLayout();
    BuildMenus();
    // The menu entries of the tool bar's commands carry the same pictures.
    for (const auto& [item, button] : {std::pair{NewItem, NewBtn}, {OpenItem, OpenBtn}, {SaveItem, SaveBtn},
                                       {CopyItem, CopyBtn}, {CutItem, CutBtn}, {PasteItem, PasteBtn},
                                       {HomeItem, HomeBtn}, {StartItem, CutterBtn}, {SendItem, SendBtn},
                                       {ExitItem, ExitBtn}})
        item->setIcon(button->icon());
    ApplyTexts();
    m_production = std::make_unique<ProductionCommands>(*this);
    connect(ProduktionBtn, &QPushButton::clicked, this, [this] { m_production->OpenProductionList(); });
    setMinimumSize(640, 480);
    m_fileName = UntitledName();
    SetTitle(m_fileName);
    UpdateButtons();

    if (m_drawing) {
        // The editor stays read-only while drawing mode lasts: each drawing
        // change replaces its whole text, so anything typed there would be
        // lost. It becomes writable when the drawing window goes (Closed).
        connect(m_drawing, &DrawingWindowAccess::ProgramChanged, this,
                [this](std::vector<std::string> lines) { SetEditorLines(lines, true); });
        connect(m_drawing, &DrawingWindowAccess::MoveRequested, this, &TRumaScriptForm::Move);
        connect(m_drawing, &DrawingWindowAccess::StretchRequested, this, [this](double factor) {
            if (factor == 0)
                Stretch();
            else
                StretchBy(factor, false);
        });
        // The drawing window went away, or refused drawing mode.
        connect(m_drawing, &DrawingWindowAccess::Closed, this, [this] { ProgEdit->setReadOnly(false); });
        // The template opened or toggled from the drawing window: both menu
        // items follow, and the drawing shows the editor's template.
        connect(m_drawing, &DrawingWindowAccess::TemplateOpenRequested, this, [this] {
            SampleItem->trigger();
            m_drawing->SetTemplate(TemplateLines());
        });
        connect(m_drawing, &DrawingWindowAccess::TemplateVisibilityRequested, this, [this](bool visible) {
            TemplateVisibleItem->setChecked(visible);
            m_drawing->SetTemplate(TemplateLines());
        });
        m_drawing->SetServices(DrawingServices());
    }
}

DrawingWindowServices TRumaScriptForm::DrawingServices()
{
    DrawingWindowServices sv;
    sv.askCutStart = [this](const std::vector<std::string>& program) {
        OverDrawing over(*this);
        return askCutStart(program);
    };
    sv.controller = m_controller;
    // A cut completed in the drawing window marks the program and its job
    // as one started here does.
    sv.cutCompleted = [this] { m_production->AfterCompletedCut(); };
    sv.newProgram = [this] {
        OverDrawing over(*this);
        NewProgram();
        return EditorLines().empty();
    };
    sv.openProgram = [this] {
        OverDrawing over(*this);
        return OpenViaDialog();
    };
    sv.appendProgram = [this] {
        OverDrawing over(*this);
        const std::vector<std::string> before = EditorLines();
        AppendFile();
        return EditorLines() != before;
    };
    sv.save = [this] {
        OverDrawing over(*this);
        Save();
    };
    sv.saveAs = [this] {
        OverDrawing over(*this);
        SaveAs();
    };
    sv.editorProgram = [this] {
        std::vector<std::string> prepared;
        if (!PrepareProgram(false, &prepared))
            prepared.clear();
        return prepared;
    };
    // The drawing window's send asks nothing first.
    sv.send = [this] {
        OverDrawing over(*this);
        m_production->Send();
    };
    sv.print = [this](const std::vector<std::string>& program) {
        OverDrawing over(*this);
        PrintDrawing(program);
    };
    sv.about = [this] {
        OverDrawing over(*this);
        AboutItem->trigger();
    };
    sv.help = [this](int context) { ShowHelp(context); };
    sv.dimensions = [this](double maxX, double maxY) {
        OverDrawing over(*this);
        showDimensions(maxX, maxY);
    };
    return sv;
}

TRumaScriptForm::~TRumaScriptForm()
{
    m_production.reset();
    delete m_help;
}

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
    prodLabel->setObjectName(QStringLiteral("ProduktionLbl"));
    ProduktionBtn = new QPushButton(ProduktionsPnl);
    prodLayout->addWidget(prodLabel);
    prodLayout->addWidget(ProduktionBtn);
    ProduktionsPnl->setFixedHeight(0);
    ProduktionsPnl->hide();
    left->addWidget(ProduktionsPnl);
    auto* viewLabel = new QLabel(central);
    viewLabel->setObjectName(QStringLiteral("AnsichtLbl"));
    left->addWidget(viewLabel);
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
    EditorSplit->setStretchFactor(0, 1);
    EditorSplit->setStretchFactor(1, 0);
    EditorSplit->setChildrenCollapsible(false);
    centre->addWidget(EditorSplit, 1);
    connect(EditorSplit, &QSplitter::splitterMoved, this, [this] { m_listWidth = BefehlsMemo->width(); });

    auto* bottom = new QHBoxLayout;
    PruefBtn = new QPushButton(central);
    Meldungen = new QLabel(central);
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
    common::UseBundledIconTheme(m_options.programFolder + QStringLiteral("icons"));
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
    statusBar()->addWidget(StatusBar3, 1);

    connect(PruefBtn, &QPushButton::clicked, this, [this] { Check(); });
    connect(ShowGrafBtn, &QPushButton::clicked, this, [this] { ShowDrawing(false); });
    connect(StepBtn, &QPushButton::clicked, this, [this] { ShowDrawing(true); });
    connect(ZeichnenBtn, &QPushButton::clicked, this, &TRumaScriptForm::DrawingMode);
    connect(Direktbtn, &QPushButton::clicked, this, &TRumaScriptForm::DirectDrawing);
    connect(Panel4, &QPushButton::clicked, this, [this] {
        if (m_controller && IsControllerWorkstation(Settings()))
            m_controller->ToggleTester();
    });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] {
        const QString file = chooseFile(FileDialog::CommandList, m_options.programFolder, QtFileFilter(Text(42)), {});
        if (!file.isEmpty())
            LoadCommandList(file);
    });
    connect(NewBtn, &QToolButton::clicked, this, &TRumaScriptForm::NewProgram);
    connect(OpenBtn, &QToolButton::clicked, this, [this] { OpenViaDialog(); });
    connect(SaveBtn, &QToolButton::clicked, this, [this] { SaveAs(); });
    connect(CopyBtn, &QToolButton::clicked, this, [this] { ProgEdit->copy(); UpdateButtons(); });
    connect(CutBtn, &QToolButton::clicked, this, [this] { ProgEdit->cut(); UpdateButtons(); });
    connect(PasteBtn, &QToolButton::clicked, this, [this] {
        if (QGuiApplication::clipboard()->mimeData() && QGuiApplication::clipboard()->mimeData()->hasText())
            ProgEdit->paste();
        UpdateButtons();
    });
    connect(HomeBtn, &QToolButton::clicked, this, &TRumaScriptForm::GoHome);
    connect(CutterBtn, &QToolButton::clicked, this, &TRumaScriptForm::StartCut);
    connect(SendBtn, &QToolButton::clicked, this, &TRumaScriptForm::Send);
    connect(HelpBtn, &QToolButton::clicked, this, [this] { ShowHelp(1000); });
    connect(ExitBtn, &QToolButton::clicked, this, &QWidget::close);

    connect(ProgEdit->document(), &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);
    connect(ProgEdit, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingText && m_messageFlag)
            ClearMessage();
        UpdateButtons();
    });
    connect(ProgEdit, &QPlainTextEdit::selectionChanged, this, &TRumaScriptForm::UpdateButtons);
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
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TRumaScriptForm::UpdateButtons);
    BefehlsMemo->viewport()->installEventFilter(this);
}

void TRumaScriptForm::BuildMenus()
{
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
    SaveItem = add(FileMenu, [this] { SaveAs(); });
    SaveItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    Speichern1 = add(FileMenu, [this] { Save(); });
    Speichern1->setShortcut(QKeySequence::Save);
    FileMenu->addSeparator();
    AppendItem = add(FileMenu, [this] { AppendFile(); });
    ImportItem = add(FileMenu, [this] { ImportLintraFile(); });
    PrintItem = add(FileMenu, [this] { Print(); });
    PrintItem->setShortcut(QKeySequence::Print);
    SendItem = add(FileMenu, [this] { Send(); });
    FileMenu->addSeparator();
    ExitItem = add(FileMenu, [this] { close(); });
    ExitItem->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::ALT | Qt::Key_X)});

    EditMenu = menuBar()->addMenu(QString());
    CopyItem = add(EditMenu, [this] { ProgEdit->copy(); UpdateButtons(); });
    CutItem = add(EditMenu, [this] { ProgEdit->cut(); UpdateButtons(); });
    PasteItem = add(EditMenu, [this] { ProgEdit->paste(); UpdateButtons(); });
    EditMenu->addSeparator();
    LongItem = add(EditMenu, [this] { ConvertForm(false); });
    ShortItem = add(EditMenu, [this] { ConvertForm(true); });
    AbsoluteItem = add(EditMenu, [this] { AbsoluteCommands(); });
    MoveItem = add(EditMenu, [this] { Move(); });
    StretchItem = add(EditMenu, [this] { Stretch(); });
    EditMenu->addSeparator();
    FindItem = add(EditMenu, [this] {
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
    N16 = add(MachineMenu, [this] {
        if (IsControllerWorkstation(Settings()) && m_controller)
            showMessage(Text(m_controller->ControllerPresent() ? 14 : 15), common::MsgInformation, common::BtnOk);
    });

    TemplateMenu = menuBar()->addMenu(QString());
    SampleItem = add(TemplateMenu, [this] {
        const QString folder = m_options.programFolder + QStringLiteral("samples");
        const QString name = chooseSample(folder);
        if (!name.isEmpty())
            OpenSample(name);
    });
    TemplateVisibleItem = add(TemplateMenu, [this] {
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

    HelpMenu = menuBar()->addMenu(QString());
    const int contexts[5] = {3500, 3000, 2000, 1000, 1};
    for (int i = 0; i < 5; ++i) {
        const int ctx = contexts[i];
        HelpItems[i] = add(HelpMenu, [this, ctx] { ShowHelp(ctx); });
    }
    // F1 asks for the help of the window in front; here that is the editor's.
    ContextHelpItem = new QAction(this);
    ContextHelpItem->setShortcut(QKeySequence::HelpContents);
    connect(ContextHelpItem, &QAction::triggered, this, [this] { ShowHelp(1000); });
    addAction(ContextHelpItem);
    HelpMenu->addSeparator();
    AboutItem = add(HelpMenu, [this] {
        showMessage(QStringLiteral("RumaCAD 2\r\nVersion 2.85 (04/2011)\r\n") + Text(125), common::MsgPlain, common::BtnOk);
    });
}

void TRumaScriptForm::ApplyTexts()
{
    QApplication::setApplicationName(QStringLiteral("RumaCAD 2"));
    SetTitle(m_fileName);
    FindItem->setText(Text(867));
    FindNextItem->setText(Text(868));
    CheckItem->setText(Text(96));
    RecentMenu->setTitle(Text(870));
    auto hint = [](QWidget* w, const QString& text) {
        w->setToolTip(text);
        w->setStatusTip(text);
    };
    AppendItem->setText(Text(70));
    for (int i = 0; i < 5; ++i)
        HelpItems[i]->setText(Text(44 + i));
    AboutItem->setText(Text(49));
    HelpMenu->setTitle(Text(50));
    UserDataItem->setText(Text(51));
    PictureItem->setText(Text(52));
    TemplateVisibleItem->setText(Text(53));
    SampleItem->setText(Text(54));
    TemplateMenu->setTitle(Text(55));
    HomeItem->setText(Text(59));
    StartItem->setText(Text(60));
    MachineMenu->setTitle(Text(61));
    N16->setText(QString::fromUtf8("Verbindungstest"));
    SizeItem->setText(Text(63));
    ReplaceItem->setText(Text(64));
    StretchItem->setText(Text(65));
    MoveItem->setText(Text(66));
    AbsoluteItem->setText(Text(67));
    ShortItem->setText(Text(68));
    LongItem->setText(Text(69));
    PasteItem->setText(Text(71));
    CutItem->setText(Text(72));
    CopyItem->setText(Text(73));
    EditMenu->setTitle(Text(74));
    hint(ExitBtn, Text(75));
    ExitItem->setText(Text(76));
    ExitBtn->setText(Text(76));
    SendItem->setText(Text(77));
    PrintItem->setText(Text(78));
    ImportItem->setText(Text(79));
    Speichern1->setText(Text(81));
    hint(SaveBtn, Text(82));
    SaveItem->setText(Text(83));
    hint(OpenBtn, Text(84));
    OpenItem->setText(Text(85));
    NewItem->setText(Text(86));
    ProduktionItem->setText(Text(87));
    FileMenu->setTitle(Text(88));
    DateiNameCaption->setText(Text(89));
    BenutzerLbl->setText(Text(90));
    GruppeLbl->setText(Text(91));
    hint(Statusbar1, Text(92));
    hint(ProgEdit, Text(93));
    Meldungen->setText(Text(94));
    hint(Meldungen, Text(95));
    PruefBtn->setText(Text(96));
    hint(PruefBtn, Text(97));
    hint(BefehlsMemo, Text(98));
    hint(Panel8, Text(99));
    SpeedButton2->setText(Text(100));
    hint(SpeedButton2, Text(101));
    Label3->setText(Text(102));
    hint(HelpBtn, Text(103));
    hint(CutterBtn, Text(103));
    hint(SendBtn, Text(104));
    hint(NewBtn, Text(105));
    hint(HomeBtn, Text(106));
    hint(PasteBtn, Text(107));
    hint(CopyBtn, Text(108));
    hint(CutBtn, Text(109));
    hint(ExitBtn, Text(110));
    hint(SaveBtn, Text(111));
    hint(OpenBtn, Text(112));
    Panel4->setText(Text(113));
    if (auto* l = findChild<QLabel*>(QStringLiteral("AnsichtLbl")))
        l->setText(Text(114));
    ShowGrafBtn->setText(Text(115));
    hint(ShowGrafBtn, Text(116));
    StepBtn->setText(Text(117));
    hint(StepBtn, Text(118));
    Direktbtn->setText(Text(119));
    hint(Direktbtn, Text(120));
    hint(ProduktionBtn, Text(120));
    if (auto* l = findChild<QLabel*>(QStringLiteral("ProduktionLbl")))
        l->setText(Text(121));
    ProduktionBtn->setText(Text(122));
    if (auto* l = findChild<QLabel*>(QStringLiteral("ZeichnenLbl")))
        l->setText(Text(123));
    ZeichnenBtn->setText(Text(124));
    hint(ZeichnenBtn, Text(116));
    // The tool buttons show short captions under their pictures.
    NewBtn->setText(Text(86));
    OpenBtn->setText(Text(85).remove(QStringLiteral(" ...")));
    SaveBtn->setText(Text(81));
    CopyBtn->setText(Text(73));
    CutBtn->setText(Text(72));
    PasteBtn->setText(Text(71));
    HomeBtn->setText(Text(59));
    CutterBtn->setText(Text(60));
    SendBtn->setText(Text(77).remove(QStringLiteral(" ...")));
    HelpBtn->setText(Text(50));
    ClearMessage();
    Meldungen->setText(Text(94));
    ApplyMnemonicsAndShortcutHints();
    RebuildRecentMenu();
}

void TRumaScriptForm::ApplyMnemonicsAndShortcutHints()
{
    auto mark = [](const QList<QAction*>& actions, auto textOf, auto setText) {
        QStringList captions;
        for (QAction* a : actions)
            captions << textOf(a);
        const QStringList marked = WithMnemonics(captions);
        for (int i = 0; i < actions.size(); ++i)
            setText(actions[i], marked[i]);
    };
    QList<QAction*> menus;
    for (QAction* a : menuBar()->actions())
        if (a->menu())
            menus << a;
    mark(
        menus, [](QAction* a) { return a->menu()->title(); },
        [](QAction* a, const QString& t) { a->menu()->setTitle(t); });
    for (QMenu* m : {FileMenu, EditMenu, MachineMenu, TemplateMenu, HelpMenu})
        mark(
            m->actions(),
            [](QAction* a) { return a->isSeparator() ? QString() : a->menu() ? a->menu()->title() : a->text(); },
            [](QAction* a, const QString& t) {
                if (a->isSeparator())
                    return;
                if (a->menu())
                    a->menu()->setTitle(t);
                else
                    a->setText(t);
            });
    // The tool bar's buttons name the keys of their commands.
    const std::pair<QToolButton*, QAction*> keyed[] = {{NewBtn, NewItem},   {OpenBtn, OpenItem}, {SaveBtn, Speichern1},
                                                       {CopyBtn, CopyItem}, {CutBtn, CutItem},   {PasteBtn, PasteItem},
                                                       {ExitBtn, ExitItem}, {HelpBtn, ContextHelpItem}};
    CopyItem->setShortcut(QKeySequence::Copy);
    CutItem->setShortcut(QKeySequence::Cut);
    PasteItem->setShortcut(QKeySequence::Paste);
    for (const auto& [button, action] : keyed) {
        const QString keys = action->shortcut().toString(QKeySequence::NativeText);
        if (!keys.isEmpty() && !button->toolTip().endsWith(QLatin1Char(')')))
            button->setToolTip(button->toolTip() + QStringLiteral(" (") + keys + QLatin1Char(')'));
    }
}

bool TRumaScriptForm::StartUp()
{
    machine::SettingsReadOptions opts;
    opts.commandLineArg = m_options.commandLineArg.toStdString();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        opts.screenWidth = screen->geometry().width();
        opts.screenHeight = screen->geometry().height();
    }
    machine::SettingsReadResult read = Environment().ReadSettings(opts);
    if (!read.ok())
        showMessage(Text(read.message).arg(FromCp1252(read.file), FromCp1252(read.reason)), common::MsgWarning,
                    common::BtnOk);
    machine::TSettings& s = Settings();

    // Command list and vocabulary of the language.
    const QString listFile = m_options.programFolder + CommandListFileFor(QString::fromStdString(s.Language));
    if (!LoadCommandList(listFile)) {
        // Without a word the list would just stay empty.
        SetMessage(Text(872).arg(listFile), kErrorColour);
        m_messageFlag = true;
    }
    const environment::VocabularySetup vocabulary = Environment().LoadVocabulary(s.Language);
    if (const script::VocabularyLoad& load = vocabulary.load; !load)
        showMessage(VocabularyMissingMessage(vocabulary.file, load),
                    load.status == script::VocabularyLoad::Missing ? common::MsgWarning : common::MsgError,
                    common::BtnOk);
    m_words = vocabulary.words;
    m_fileName = UntitledName();
    SetTitle(m_fileName);
    // The machine is taken to stand where a home run would take it.
    if (m_drawing)
        m_drawing->MachineAtHome();

    // Size: the whole screen but the task bar, or the size of the settings.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect g = screen->availableGeometry();
        int w = g.width(), h = screen->geometry().height() - 32;
        if (s.ScreenMaxX > 0 && s.ScreenMaxY > 0) {
            w = s.ScreenMaxX;
            h = s.ScreenMaxY;
        }
        w = std::max(w, 640);
        h = std::max(h, 480);
        resize(w, h);
        move(g.x() + (g.width() - w) / 2, g.y());
    }

    CadPnl->setVisible(s.DrawingPart());
    ZeichnenBtn->setVisible(s.DrawingEnabled);
    UpdateMachineButtons();
    ProgEdit->setFocus();

    if (!AskUser(true))
        return false;

    if (!m_options.commandLineArg.isEmpty() && !m_options.commandLineArg.startsWith('-'))
        OpenFile(m_options.commandLineArg);

    if (s.NetCutter.empty()) {
        SendBtn->setEnabled(false);
        SendItem->setVisible(false);
    }
    if (!s.ScriptPart() && m_drawing)
        m_drawing->EnterDrawingMode(Request({}, false));
    if (IsControllerWorkstation(s) && m_firstShow && m_controller) {
        m_firstShow = false;
        m_controller->PrepareTester();
    }
    UpdateButtons();
    return true;
}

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
    for (size_t i = 0; i < lines.size() && b.isValid(); ++i, b = b.next()) {
        const QString now = FromCp1252(lines[i]);
        if (b.text() != now) {
            QTextCursor lc(b);
            lc.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            lc.insertText(now);
        }
    }
    c.endEditBlock();
    m_settingText = false;
}

void TRumaScriptForm::FilterInput()
{
    m_filterPending = false;
    QTextDocument* doc = ProgEdit->document();
    QChar refused;
    m_settingText = true;
    QTextCursor c(doc);
    c.beginEditBlock();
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
        SetMessage(Text(TextCharacterRefused).arg(QString(refused)), kErrorColour);
        m_messageFlag = true;
    }
}

void TRumaScriptForm::SetMessage(const QString& text, const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, Tinted(palette().color(QPalette::Window), colour));
    Meldungen->setPalette(p);
    Meldungen->setText(text);
}

void TRumaScriptForm::ClearMessage()
{
    SetMessage(QString(), kClearedColour);
    m_messageFlag = false;
}

bool TRumaScriptForm::Check()
{
    std::vector<std::string> lines = EditorLines();
    script::ProgramCheck r = script::CheckProgram(lines, script::Vocabulary(), m_words);
    ApplyNormalisedLines(lines);
    if (!r.ok) {
        QTextBlock b = ProgEdit->document()->findBlockByNumber(r.line);
        QTextCursor c(b);
        c.setPosition(b.position() + std::min<int>(r.errPos, b.length() - 1));
        c.setPosition(std::min(b.position() + r.errPos + r.errLen, b.position() + b.length() - 1),
                      QTextCursor::KeepAnchor);
        ProgEdit->setTextCursor(c);
        ProgEdit->setFocus();
        SetMessage(Text(r.message), kErrorColour);
        m_messageFlag = true;
        return false;
    }
    SetMessage(Text(TextProgramCorrect), kOkColour);
    m_messageFlag = true;
    return true;
}

void TRumaScriptForm::ConvertForm(bool toShort)
{
    if (!Check())
        return;
    std::vector<std::string> lines = EditorLines();
    const bool slow = IsLongConversion(static_cast<int>(lines.size()));
    if (slow) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SetMessage(Text(TextPleaseWait), kClearedColour);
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

bool TRumaScriptForm::PrepareProgram(bool step, std::vector<std::string>* prepared)
{
    (void)step;
    ProgEdit->setUpdatesEnabled(false);
    struct Show {
        QPlainTextEdit* e;
        ~Show() { e->setUpdatesEnabled(true); }
    } show{ProgEdit};
    if (!Check())
        return false;
    std::vector<std::string> lines = EditorLines();
    if (lines.empty())
        return false;
    script::Expansion e = script::ExpandLoops(lines);
    // The expansion leaves the editor's lines in the short form.
    ApplyNormalisedLines(lines);
    if (e.err != script::ExpandOk)
        return false;
    for (char& c : e.text)
        if (c == ',')
            c = '.';
    if (prepared)
        *prepared = script::SplitProgramText(e.text);
    return true;
}

std::vector<std::string> TRumaScriptForm::TemplateLines() const
{
    std::vector<std::string> lines;
    if (!TemplateVisibleItem->isChecked())
        return lines;
    for (QTextBlock b = MusterEdit->document()->begin(); b.isValid(); b = b.next()) {
        std::string l = ToCp1252Lossy(b.text());
        for (char& c : l)
            if (c == ',')
                c = '.';
        lines.push_back(std::move(l));
    }
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

DrawingRequest TRumaScriptForm::Request(std::vector<std::string> program, bool step) const
{
    DrawingRequest r;
    r.program = std::move(program);
    r.templ = TemplateLines();
    r.title = DateiNameLbl->text();
    r.step = step;
    r.user = m_user;
    r.author = m_author;
    r.group = m_group;
    return r;
}

void TRumaScriptForm::ShowDrawing(bool step)
{
    std::vector<std::string> prepared;
    if (!PrepareProgram(step, &prepared) || !m_drawing)
        return;
    m_drawing->ShowDrawing(Request(std::move(prepared), step));
    ProgEdit->setReadOnly(false);  // drawing mode, if it was on, has ended
    ProgEdit->setFocus();
}

void TRumaScriptForm::DrawingMode()
{
    if (HasProcedureLines(EditorLines())) {
        SetMessage(Text(TextNoProceduresInDrawing), kErrorColour);
        m_messageFlag = true;
        return;
    }
    std::vector<std::string> prepared;
    if (!EditorLines().empty() && !PrepareProgram(false, &prepared))
        return;
    if (!m_drawing)
        return;
    ProgEdit->setReadOnly(true);  // the drawing window owns the program now
    m_drawing->EnterDrawingMode(Request(std::move(prepared), false));
}

void TRumaScriptForm::DirectDrawing()
{
    if (HasProcedureLines(EditorLines())) {
        SetMessage(Text(TextNoProceduresInDrawing), kErrorColour);
        m_messageFlag = true;
        return;
    }
    std::vector<std::string> prepared;
    if (!EditorLines().empty() && !PrepareProgram(false, &prepared))
        return;
    if (!m_drawing)
        return;
    DrawingRequest r = Request(std::move(prepared), false);
    r.zoom = DirectZoomFromFactor(Settings().ZoomFactor);
    m_drawing->DirectDrawing(r);
    ProgEdit->setReadOnly(false);  // drawing mode, if it was on, has ended
}

void TRumaScriptForm::AbsoluteCommands()
{
    std::vector<std::string> prepared;
    if (!PrepareProgram(false, &prepared) || !m_drawing)
        return;
    SetEditorLines(m_drawing->ToAbsolute(prepared), true);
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
    if (c.atEnd() && !c.hasSelection()) {
        if (!ProgEdit->document()->isEmpty() && c.block().length() > 1)
            c.insertText(QStringLiteral("\n"));
        c.insertText(b.text());
    } else {
        c.insertText(b.text() + '\n');
    }
    ProgEdit->setTextCursor(c);
    ClearMessage();
    ProgEdit->setFocus();
}

int TRumaScriptForm::ReplaceText(const QString& search, const QString& replacement, bool matchCase, bool wholeWord)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetMessage(Text(TextPleaseWait), kClearedColour);
    int count = 0;
    const QString text = ReplaceAll(ProgEdit->toPlainText(), search, replacement, matchCase, wholeWord, &count);
    if (count > 0)
        ReplaceWholeText(text);
    QApplication::restoreOverrideCursor();
    ClearMessage();
    return count;
}

void TRumaScriptForm::ShowReplaceDialog()
{
    QDialog dlg(this);
    dlg.setWindowTitle(Text(64).remove(QStringLiteral(" ...")));
    auto* search = new QLineEdit(ProgEdit->textCursor().selectedText(), &dlg);
    auto* replace = new QLineEdit(&dlg);
    auto* matchCase = new QCheckBox(QString::fromUtf8("Groß-/Kleinschreibung beachten"), &dlg);
    auto* wholeWord = new QCheckBox(QString::fromUtf8("Nur ganze Wörter"), &dlg);
    auto* one = new QPushButton(QString::fromUtf8("Ersetzen"), &dlg);
    auto* all = new QPushButton(QString::fromUtf8("Alle ersetzen"), &dlg);
    auto* cancel = new QPushButton(Text(130), &dlg);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(new QLabel(QString::fromUtf8("Suchen nach:"), &dlg));
    layout->addWidget(search);
    layout->addWidget(new QLabel(QString::fromUtf8("Ersetzen durch:"), &dlg));
    layout->addWidget(replace);
    layout->addWidget(matchCase);
    layout->addWidget(wholeWord);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(one);
    buttons->addWidget(all);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Both replace buttons replace every occurrence in the whole text.
    auto run = [&] { ReplaceText(search->text(), replace->text(), matchCase->isChecked(), wholeWord->isChecked()); };
    connect(one, &QPushButton::clicked, &dlg, run);
    connect(all, &QPushButton::clicked, &dlg, run);
    connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    dlg.exec();
}

void TRumaScriptForm::WorkpieceSize()
{
    std::vector<std::string> prepared;
    if (!PrepareProgram(false, &prepared) || !m_drawing)
        return;
    script::Extents e = m_drawing->Measure(prepared);
    showDimensions(e.MaxX, e.MaxY);
}

void TRumaScriptForm::Stretch()
{
    if (std::optional<double> factor = askStretchFactor())
        StretchBy(*factor, true);
}

bool TRumaScriptForm::StretchBy(double factor, bool recordUndo)
{
    std::vector<std::string> lines = EditorLines();
    const drawing::TransformResult r = drawing::StretchProgram(lines, factor);
    if (r.badLine >= 0) {
        showMessage(Text(961).arg(r.badLine + 1), common::MsgError, common::BtnOk);
        return false;
    }
    if (r.changed) {
        SetEditorLines(lines, true);
        if (m_drawing)
            m_drawing->ReloadProgram(lines);
    }
    // After the reload, which starts the drawing's history afresh.
    if (recordUndo && m_drawing)
        m_drawing->RecordStretch(factor);
    return true;
}

void TRumaScriptForm::Move()
{
    const std::optional<std::pair<int, int>> offset = askMoveOffsets();
    if (!offset)
        return;
    std::vector<std::string> lines = EditorLines();
    const drawing::MoveResult r = drawing::MoveProgram(lines, offset->first, offset->second, Settings().MachineWidth,
                                                       Settings().MachineHeight);
    if (r.badLine >= 0)
        showMessage(Text(961).arg(r.badLine + 1), common::MsgError, common::BtnOk);
    else if (r.outsideLine >= 0)
        showMessage(Text(drawing::TextMoveOutsideArea).arg(r.outsideLine + 1), common::MsgError, common::BtnOk);
    else if (r.changed) {
        SetEditorLines(lines, true);
        if (m_drawing)
            m_drawing->ReloadProgram(lines);
    }
}

bool TRumaScriptForm::OpenSample(const QString& name)
{
    const QString path = m_options.programFolder + QStringLiteral("samples/") + name + QStringLiteral(".ksr");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        showMessage(Text(TextProgramFileUnreadable).arg(path, f.errorString()), common::MsgError, common::BtnOk);
        return false;
    }
    const QByteArray bytes = f.read(script::kMaxProgramBytes);
    std::vector<std::string> lines = script::SampleLines(std::string_view(bytes.constData(), bytes.size()));
    lines.push_back(SampleResetLine());
    const std::string lang = script::ProgramLanguage(lines);
    if (lang != Settings().Language) {
        script::TranslateResult t =
            script::TranslateProgram(lines, lang, Settings().Language, m_options.programFolder.toStdString());
        if (!t.ok)
            showMessage(VocabularyMissingMessage(t.missingFile, t.vocabulary), common::MsgWarning, common::BtnOk);
    }
    QString text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i ? QStringLiteral("\n") : QString()) + FromCp1252(lines[i]);
    MusterEdit->setPlainText(text);
    TemplateVisibleItem->setEnabled(true);
    TemplateVisibleItem->setChecked(true);
    if (m_drawing)
        m_drawing->SetTemplateVisible(true);
    return true;
}

int TRumaScriptForm::Ask(const QString& text, std::uint8_t kind, std::uint16_t buttons)
{
    return showMessage(text, kind, buttons);
}

bool TRumaScriptForm::EditorModified() const { return ProgEdit->document()->isModified(); }

bool TRumaScriptForm::MayReplaceProgram()
{
    if (!EditorModified())
        return true;
    // As closing asks: "Ja" saves first, "Nein" discards, "Abbrechen" keeps
    // the program; a save that fails or is cancelled keeps it too.
    const int answer = Ask(Text(TextProgramModified) + QStringLiteral("\r\n") + Text(TextSaveNow),
                           common::MsgQuestion, common::BtnYes | common::BtnNo | common::BtnCancel);
    if (answer == common::ResultYes)
        return Save();
    return answer == common::ResultNo;
}

void TRumaScriptForm::NewProgram()
{
    if (!MayReplaceProgram())
        return;
    SetEditorLines({});
    ProgEdit->document()->setModified(false);
    if (m_drawing) {
        m_drawing->ClearUndo();
        m_drawing->ForgetBackgroundPicture();
    }
    m_fileName = UntitledName();
    SetTitle(m_fileName);
    UpdateButtons();
}

QString TRumaScriptForm::UntitledName() const { return FromCp1252(script::Vocabulary().defaultProgramName); }

QString TRumaScriptForm::GroupFolder(bool create) const
{
    const QString folder =
        Path(production::GroupFolder(Settings().KsrPath, m_group.toStdString()));
    if (create)
        QDir().mkpath(folder);
    return folder;
}

void TRumaScriptForm::SetTitle(const QString& fileName)
{
    DateiNameLbl->setText(QFileInfo(fileName).fileName());
    Statusbar1->setText(QFileInfo(fileName).fileName().toLower());
    // "[*]" shows the modified marker while the editor holds unsaved changes.
    const QString name = QFileInfo(fileName).fileName();
    setWindowTitle(name.isEmpty() ? Text(125) + QStringLiteral("[*]")
                                  : name + QStringLiteral("[*] \u2013 ") + Text(125));
}

QStringList TRumaScriptForm::RecentFiles() const
{
    return QSettings().value(QStringLiteral("recentFiles")).toStringList();
}

void TRumaScriptForm::RememberFile(const QString& path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    QSettings().setValue(QStringLiteral("recentFiles"), RecentFilesAfterUse(RecentFiles(), full));
    RebuildRecentMenu();
}

void TRumaScriptForm::RebuildRecentMenu()
{
    RecentMenu->clear();
    const QStringList files = RecentFiles();
    for (int i = 0; i < files.size(); ++i) {
        QAction* a = RecentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(files[i]).fileName()));
        a->setToolTip(files[i]);
        a->setStatusTip(files[i]);
        const QString path = files[i];
        connect(a, &QAction::triggered, this, [this, path] { OpenRecent(path); });
    }
    RecentMenu->setEnabled(!files.isEmpty());
}

bool TRumaScriptForm::OpenRecent(const QString& path)
{
    if (!MayReplaceProgram())
        return false;
    if (!QFileInfo::exists(path)) {
        showMessage(Text(871).arg(path), common::MsgWarning, common::BtnOk);
        QStringList files = RecentFiles();
        files.removeAll(path);
        QSettings().setValue(QStringLiteral("recentFiles"), files);
        RebuildRecentMenu();
        return false;
    }
    // The same rule as the open dialog: only the group's folder, unless the
    // workstation allows any folder.
    if (!Settings().PathSelection && !script::IsInFolder(path.toStdString(), GroupFolder(false).toStdString())) {
        showMessage(Text(TextOutsideGroupFolder), common::MsgError, common::BtnOk);
        return false;
    }
    if (m_drawing)
        m_drawing->ForgetBackgroundPicture();
    return OpenFile(path);
}

bool TRumaScriptForm::Find(const QString& text)
{
    m_lastSearch = text;
    if (ProgEdit->find(text))
        return true;
    // From the top again, as an editor's search goes round.
    const QTextCursor before = ProgEdit->textCursor();
    ProgEdit->moveCursor(QTextCursor::Start);
    if (ProgEdit->find(text))
        return true;
    ProgEdit->setTextCursor(before);
    SetMessage(Text(869).arg(text), kClearedColour);
    m_messageFlag = true;
    return false;
}

bool TRumaScriptForm::FindNext()
{
    if (m_lastSearch.isEmpty()) {
        FindItem->trigger();
        return ProgEdit->textCursor().hasSelection();
    }
    return Find(m_lastSearch);
}

bool TRumaScriptForm::OpenViaDialog()
{
    if (!MayReplaceProgram())
        return false;
    if (!production::IsPermittedGroup(ToCp1252Lossy(m_group)))
        return false;
    const QString start = GroupFolder(true);
    if (m_drawing)
        m_drawing->ForgetBackgroundPicture();
    const QString path =
        chooseFile(FileDialog::Open, start, QStringLiteral("RumaCAD (*.rmp);;RumaScript (*.ksr)"), QString());
    if (path.isEmpty())
        return false;
    if (!Settings().PathSelection && !script::IsInFolder(path.toStdString(), start.toStdString())) {
        showMessage(Text(TextOutsideGroupFolder), common::MsgError, common::BtnOk);
        return false;
    }
    return OpenFile(path);
}

bool TRumaScriptForm::OpenFile(const QString& path)
{
    script::ProgramLoadOptions o;
    o.currentLanguage = Settings().Language;
    o.vocabularyFolder = m_options.programFolder.toStdString();
    script::OpenResult r = script::OpenProgram(path.toStdString(), o);
    if (!r.ok) {
        if (r.message != TextId::None)
            showMessage(ProgramFileMessage(r.message, path, FromCp1252(r.reason)), common::MsgError, common::BtnOk);
        return false;
    }
    if (!r.program.missingVocabulary.empty())
        showMessage(VocabularyMissingMessage(r.program.missingVocabulary, r.program.vocabulary), common::MsgWarning,
                    common::BtnOk);
    SetEditorLines(r.program.lines);
    if (m_drawing && !r.picture.empty()) {
        // Programs of older versions have no offset line: the picture
        // stays where the window has it.
        if (r.program.pictureOffset)
            m_drawing->SetBackgroundPictureOffset(r.program.pictureOffset->first, r.program.pictureOffset->second);
        m_drawing->SetBackgroundPicture(QString::fromStdString(r.picture));
    }
    m_author = r.program.author ? FromCp1252(*r.program.author) : m_user;
    m_fileName = Path(r.fileName);
    SetTitle(m_fileName);
    // The file as opened: an older ".ksr" program keeps its own name in the
    // list, though it is saved under the ".rmp" name shown in the title.
    RememberFile(path);
    ProgEdit->moveCursor(QTextCursor::Start);
    ProgEdit->setReadOnly(false);
    ProgEdit->document()->setModified(false);
    if (m_drawing)
        m_drawing->ClearUndo();
    UpdateButtons();
    return true;
}

bool TRumaScriptForm::SaveAs()
{
    const QString start = GroupFolder(true);
    QString path = chooseFile(FileDialog::SaveAs, start, QStringLiteral("RumaCAD (*.rmp)"), Statusbar1->text());
    if (path.isEmpty())
        return false;
    path = WithProgramExtension(path);
    if (!SaveTo(path))
        return false;
    if (IsCommandListFile(path))
        LoadCommandList(m_options.programFolder + Text(TextCommandListFile));
    m_fileName = path;
    SetTitle(path);
    return true;
}

bool TRumaScriptForm::Save()
{
    if (IsUntitled(m_fileName, UntitledName()))
        return SaveAs();
    return SaveTo(m_fileName);
}

bool TRumaScriptForm::SaveTo(const QString& path)
{
    script::SaveOptions o;
    o.language = Settings().Language;
    o.group = ToCp1252Lossy(m_group);
    o.user = ToCp1252Lossy(m_user);
    o.untitledPictureName = script::Vocabulary().defaultPictureName;
    if (m_drawing) {
        o.picture = m_drawing->BackgroundPicture().toStdString();
        std::tie(o.pictureOffsetX, o.pictureOffsetY) = m_drawing->BackgroundPictureOffset();
    }
    script::SaveResult r = script::SaveProgram(path.toStdString(), EditorLines(), o);
    if (!r.ok) {
        showMessage(Text(r.message).arg(path, FromCp1252(r.reason)), common::MsgError, common::BtnOk);
        return false;
    }
    if (m_drawing && !r.picturePath.empty() && !m_drawing->SaveBackgroundPicture(QString::fromStdString(r.picturePath)))
        showMessage(Text(980).arg(QString::fromStdString(r.picturePath)), common::MsgWarning, common::BtnOk);
    // The header lines stay in the editor until the program is loaded again.
    SetEditorLines(r.lines, true);
    ProgEdit->document()->setModified(false);
    RememberFile(path);
    return true;
}

void TRumaScriptForm::AppendFile()
{
    const std::vector<std::string> lines = EditorLines();
    script::AppendResult check = script::CheckAppendable(lines);
    if (!check.ok) {
        if (check.message != TextId::None)
            showMessage(AppendRefusalMessage(check.message), common::MsgWarning, common::BtnOk);
        return;
    }
    if (!production::IsPermittedGroup(ToCp1252Lossy(m_group)))
        return;
    const QString start = GroupFolder(true);
    const QString file =
        chooseFile(FileDialog::Append, start, QStringLiteral("RumaCAD (*.rmp);;RumaCAD (alt) (*.ksr)"), QString());
    if (file.isEmpty())
        return;
    script::AppendOptions o;
    o.groupFolder = start.toStdString();
    o.freeFolderChoice = Settings().PathSelection;
    script::AppendResult r = script::AppendProgram(lines, file.toStdString(), o);
    if (!r.ok) {
        if (r.message != TextId::None)
            showMessage(ProgramFileMessage(r.message, file, FromCp1252(r.reason)),
                        r.message == script::TextOutsideGroupFolder ? common::MsgError : common::MsgWarning,
                        common::BtnOk);
        return;
    }
    SetEditorLines(r.lines, true);
}

void TRumaScriptForm::ImportLintraFile()
{
    if (!MayReplaceProgram())
        return;
    const QString file = chooseFile(FileDialog::Import, GroupFolder(true),
                                    QStringLiteral("Lintra Text (*.txt);;Lintra ASCII (*.asc)"), QString());
    if (file.isEmpty())
        return;
    script::LintraImport r = script::ImportLintra(file.toStdString());
    if (!r.ok) {
        QString text = Text(r.message);
        if (r.message == script::TextLintraOutOfRange)
            text = text.arg(r.badLine);
        else
            text = ProgramFileMessage(r.message, file, FromCp1252(r.reason));
        showMessage(text, common::MsgError, common::BtnOk);
        return;
    }
    SetEditorLines(r.lines, true);
    // The import is a program of its own: a later save must not overwrite
    // the file that was open before it.
    m_fileName = UntitledName();
    SetTitle(m_fileName);
    if (m_drawing)
        m_drawing->ClearUndo();
}

bool TRumaScriptForm::AskUser(bool atStart)
{
    QString user = m_user, group = m_group;
    // The job server stops before the login; an aborted login keeps the
    // previous one, and with it the server.
    const bool serverWasRunning = m_production->JobServerWanted();
    m_production->StopJobServer();
    if (!askLogin(atStart, user, group)) {
        if (serverWasRunning)
            m_production->StartJobServer(m_group);
        return !atStart;
    }
    m_user = user;
    m_group = group;
    Benutzer->setText(user);
    Gruppe->setText(group);
    m_author = user;
    m_productionWorkstation = group.toLower() == FromCp1252(script::Vocabulary().machineGroup).toLower();
    // The production list entry points come and go with the job server.
    if (m_productionWorkstation)
        m_production->StartJobServer(group);
    return true;
}

void TRumaScriptForm::UpdateButtons()
{
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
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

void TRumaScriptForm::UpdateMachineButtons()
{
    MachineMenu->setEnabled(true);
    const bool machine = MachineMenuAvailable(Settings());
    HomeBtn->setEnabled(false);
    CutterBtn->setEnabled(false);
    StartItem->setEnabled(machine);
    HomeItem->setEnabled(machine);
    MachineMenu->setEnabled(machine);
}

void TRumaScriptForm::StartCut()
{
    const bool controller = m_controller && Settings().MachineType == machine::MachineKind::Controller;
    if (controller && m_controller->MachineBusy()) {
        showMessage(QString::fromUtf8("Maschine arbeitet"), common::MsgWarning, common::BtnOk);
        return;
    }
    // The editor keeps its text; the controller gets the absolute program.
    const QPalette normal = ProgEdit->palette();
    QPalette grey = normal;
    grey.setColor(QPalette::Base, QColor(211, 211, 211));
    grey.setColor(QPalette::Text, QColor(192, 192, 192));
    ProgEdit->setPalette(grey);
    std::vector<std::string> prepared;
    if (PrepareProgram(false, &prepared) && m_drawing) {
        if (controller && !m_controller->ControllerPresent()) {
            showMessage(Text(TextControllerNotFound), common::MsgWarning, common::BtnOk);
        } else if (const std::vector<std::string> absolute = m_drawing->ToAbsolute(prepared);
                   ConfirmWorkArea(absolute) && askCutStart(absolute)) {
            // The controller cuts by itself; the step-driven machines move
            // with the drawing window's run, which shows the path as it goes.
            // The drawing window cuts the prepared program, so that an
            // "anhalten" (which has no absolute form) still pauses the run.
            const bool completed =
                controller ? m_controller->Cut(absolute) : m_drawing->CutProgram(Request(prepared, false));
            if (completed)
                m_production->AfterCompletedCut();
        }
    }
    ProgEdit->setPalette(normal);
    ProgEdit->setFocus();
    UpdateButtons();
}

bool TRumaScriptForm::ConfirmWorkArea(const std::vector<std::string>& program)
{
    // Asked before the start dialog: the operator should not set up block
    // and wire for a path the machine cannot cut.
    const QString question = QString::fromStdString(machine::WorkAreaQuestion(program));
    return question.isEmpty() || common::ShowMessageDlg(question, common::MsgQuestion, common::BtnYes | common::BtnNo,
                                                        DialogOwner(), common::BtnNo) == common::ResultYes;
}

void TRumaScriptForm::GoHome()
{
    if (IsControllerWorkstation(Settings()) && m_controller) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = m_controller->ControllerPresent() && m_controller->Home();
        QApplication::restoreOverrideCursor();
        if (!ok)
            showMessage(Text(TextControllerNotFound), common::MsgWarning, common::BtnOk);
        return;
    }
    if (m_drawing && MachineMenuAvailable(Settings()))
        m_drawing->GoHome();
}

std::optional<production::PrintDocument> TRumaScriptForm::PrintHeader(size_t lines, production::PrintMode mode)
{
    if (lines < 6) {
        showMessage(Text(TextTooShortToPrint), common::MsgInformation, common::BtnOk);
        return std::nullopt;
    }
    while (IsUntitled(m_fileName, UntitledName())) {
        if (Ask(Text(TextProgramUntitled) + QStringLiteral("\r\n") + Text(TextSaveNow), common::MsgQuestion,
                common::BtnYes | common::BtnNo) != common::ResultYes ||
            !SaveAs())
            return std::nullopt;
    }
    production::PrintDocument doc = production::PresetDocument();
    doc.mode = mode;
    doc.fileName = m_fileName;
    doc.version = QStringLiteral("2.85");
    doc.versionDate = QStringLiteral("28.04.11");
    // Without a login the dialog's presets stand.
    if (!m_author.isEmpty())
        doc.author = m_author;
    if (!m_user.isEmpty())
        doc.user = m_user;
    if (!m_group.isEmpty())
        doc.group = m_group;
    doc.decimalComma = Settings().Language == "de";
    return doc;
}

void TRumaScriptForm::Print()
{
    std::optional<production::PrintDocument> doc = PrintHeader(EditorLines().size(), production::PrintMode::Listing);
    if (!doc)
        return;
    // Read after a save the header may have asked for: that is what was saved.
    doc->lines = EditorLines();
    showPrintDialog(*doc);
}

void TRumaScriptForm::PrintDrawing(const std::vector<std::string>& program)
{
    std::optional<production::PrintDocument> doc = PrintHeader(program.size(), production::PrintMode::Drawing);
    if (!doc)
        return;
    // The material of the last start wizard, else "unknown" in the language.
    doc->material = !m_cutStart.materialName.isEmpty() ? m_cutStart.materialName
                    : Settings().Language == "de"     ? Text(384)
                                                      : QStringLiteral("- unknown -");
    doc->lines = program;
    production::ChooseDrawingScale(*doc, m_drawing ? m_drawing->Measure(program) : script::Extents{});
    showPrintDialog(*doc);
}

void TRumaScriptForm::Send()
{
    QFile list(m_options.programFolder + QStringLiteral("netcut.lst"));
    QByteArray first;
    if (list.open(QIODevice::ReadOnly))
        first = list.readLine();
    if (!list.isOpen() || first.toLower().contains("unknown")) {
        showMessage(Text(TextSendingImpossible) + QStringLiteral("\r\n\r\n") + Text(TextNoCuttersListed) +
                        QStringLiteral("\r\n") + Text(TextSetUpCutters),
                    common::MsgWarning, common::BtnOk);
        return;
    }
    m_production->Send();
}

void TRumaScriptForm::ShowHelp(int context)
{
    // Without a parent: a dialog modal to this window leaves the help free.
    if (!m_help)
        m_help = new THelpWindow(m_options.programFolder + QStringLiteral("help"));
    if (!m_help->ShowContext(context)) {
        showMessage(Text(861).arg(m_options.programFolder + QStringLiteral("help")), common::MsgWarning,
                    common::BtnOk);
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
    const QByteArray bytes = f.read(4 << 20);
    QString text;
    for (const std::string& l : common::SplitLines(std::string_view(bytes.constData(), bytes.size())))
        text += FromCp1252(l) + '\n';
    BefehlsMemo->setPlainText(text);
    return true;
}

void TRumaScriptForm::closeEvent(QCloseEvent* event)
{
    if (EditorModified()) {
        const int answer =
            Ask(Text(TextSaveBeforeExit), common::MsgQuestion, common::BtnYes | common::BtnNo | common::BtnCancel);
        // A save that fails or is cancelled keeps the window, so nothing is lost.
        if (answer == common::ResultCancel || (answer == common::ResultYes && !SaveAs())) {
            event->ignore();
            return;
        }
    }
    if (m_help)
        m_help->close();
    m_production->StopJobServer();
    event->accept();
}

bool TRumaScriptForm::event(QEvent* e)
{
    if (e->type() == QEvent::StatusTip) {
        // The hint of the control under the mouse, beside the file name.
        Statusbar1->setText(QFileInfo(m_fileName).fileName().toLower());
        StatusBar3->setText(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

bool TRumaScriptForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == BefehlsMemo->viewport() && e->type() == QEvent::MouseButtonRelease) {
        // A click into the command list inserts the line under the caret.
        QTimer::singleShot(0, this, [this] { InsertFromCommandList(BefehlsMemo->textCursor().blockNumber()); });
    } else if (watched == Meldungen && e->type() == QEvent::MouseButtonPress) {
        ClearMessage();
    } else if (watched == Panel8 && e->type() == QEvent::MouseButtonDblClick) {
        SpeedButton2->click();
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TRumaScriptForm::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    if (width() < 520 || height() < 400)
        resize(std::max(width(), 520), std::max(height(), 400));
    FitToolBar();
    // The command list gets its own width back on a larger screen (260
    // pixels, or what the user dragged it to), but never more than a
    // quarter of the room unless the user widened it (then a third).
    const QList<int> sizes = EditorSplit->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int list = m_listWidth > 0 ? std::min(m_listWidth, total / 3) : std::min(260, total / 4);
    if (total > 0 && list != sizes.value(1))
        EditorSplit->setSizes({total - list, list});
}

void TRumaScriptForm::FitToolBar()
{
    // Captions under the icons while they fit; icons alone (their captions
    // stay in the tool tips) rather than an overflow menu when they do not.
    // The captions are set once, so their width is measured once, while
    // the buttons still show them.
    if (m_toolBarWideWidth == 0)
        m_toolBarWideWidth = ToolBar->sizeHint().width();
    const auto wanted = m_toolBarWideWidth <= width() ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly;
    if (wanted == ToolBar->toolButtonStyle())
        return;
    ToolBar->setToolButtonStyle(wanted);
    for (QToolButton* b : {NewBtn, OpenBtn, SaveBtn, CopyBtn, CutBtn, PasteBtn, HomeBtn, CutterBtn, SendBtn, HelpBtn,
                           ExitBtn})
        b->setToolButtonStyle(wanted);
}

}  // namespace ruma::mainwindow
