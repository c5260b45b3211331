#include "grafikwin.h"

#include "common/messagedlg.h"
#include "common/textcodec.h"
#include "common/textfolie.h"
#include "common/translations.h"
#include "drawing/coordinatepanel.h"
#include "drawing/ui/drawingpainter.h"
#include "drawing/ui/fangdlg.h"
#include "drawing/ui/mathline.h"
#include "drawing/ui/paintbox.h"
#include "drawing/ui/punktdlg.h"
#include "drawing/ui/rastdlg.h"
#include "drawing/ui/toolcursors.h"
#include "drawing/viewcontrol.h"
#include "machine/settings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace ruma::drawing {

using common::Text;
using machine::Settings;
using script::PointI;

namespace {

constexpr int kToolBarHigh = 50;  // drawing mode
constexpr int kToolBarLow = 8;    // view and direct mode: the buttons are out of sight

const QColor kPenColour(0, 0, 255);
const QColor kTemplateColour(192, 192, 192);

QPixmap Logo()
{
    QPixmap pm(150, 50);
    pm.fill(QColor(0, 64, 128));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 160, 0), 3));
    p.drawArc(QRect(8, 8, 34, 34), 30 * 16, 300 * 16);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(48, 0, 100, 50), Qt::AlignVCenter, QStringLiteral("RumaCAD"));
    return pm;
}

QToolButton* ToolBtn(QWidget* parent, const QString& name, const QIcon& icon, const QString& caption = {})
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(icon);
    b->setIconSize(QSize(28, 28));
    b->setFixedSize(40, 40);
    if (!caption.isEmpty())
        b->setText(caption);
    b->setAutoRaise(true);
    return b;
}

// A text picture, for the buttons that have no picture of a tool.
QIcon Glyph(const QString& text, const QColor& colour = Qt::black)
{
    QPixmap pm(28, 28);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPixelSize(text.size() > 2 ? 10 : 18);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return QIcon(pm);
}

}  // namespace

TGrafikWin::TGrafikWin(QWidget* parent) : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("GrafikWin"));
    setMinimumSize(640, 480);
    BuildLayout();
    BuildMenus();
    ApplyTexts();
    SetupMachineCommands();

    View().SnapDistance = Settings().SnapDistance;
    View().PointSize = std::clamp(Settings().PointSize, 2, 10);
    showMessage = [this](const QString& text, int kind) {
        common::ShowMessageDlg(text, static_cast<std::uint8_t>(kind), common::BtnOk, this);
    };
    askConvert = [this] {
        // Texts 28, 27 and 26, the question last, each joined in front.
        const QString q = Text(28) + QStringLiteral("\r\n") + Text(27) + QStringLiteral("\r\n\r\n") + Text(26);
        return common::ShowMessageDlg(q, common::MsgQuestion, common::BtnYes | common::BtnNo, this) == common::ResultYes;
    };

    m_model.callbacks.programChanged = [this] {
        ScheduleRender();
        emit ProgramChanged();
    };
    m_model.callbacks.stretchRequested = [this](bool dialog) { emit StretchRequested(dialog); };
    m_model.callbacks.moveRequested = [this] { emit MoveRequested(); };
    m_model.callbacks.userDataRequested = [this] { emit UserDataRequested(); };

    // At creation the area shows 400 mm across until the first show fits it.
    View().ZoomScale = std::max(PaintBox1->width(), 400) / 400.0;
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    const WindowGeometry g =
        DrawingWindowGeometry(screen.width(), screen.height(), Settings().ScreenMaxX, Settings().ScreenMaxY, true);
    setGeometry(g.x, g.y, std::max(g.width, 640), std::max(g.height, 480));
    SetMode(DisplayMode::View, true);
}

TGrafikWin::~TGrafikWin() = default;

// ---------------------------------------------------------------- layout

void TGrafikWin::BuildLayout()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* outer = new QHBoxLayout(central);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(4);

    // Left: logo, OK, coordinate panel.
    auto* left = new QWidget(central);
    left->setFixedWidth(160);
    auto* l = new QVBoxLayout(left);
    l->setContentsMargins(2, 2, 2, 2);
    auto* logo = new QLabel(left);
    logo->setPixmap(Logo());
    l->addWidget(logo);
    OKBtn = new QPushButton(left);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    l->addWidget(OKBtn);
    auto* panel = new QGridLayout;
    auto label = [&](const char* name) {
        auto* x = new QLabel(left);
        x->setObjectName(QString::fromLatin1(name));
        return x;
    };
    auto cells = [&](const char* name, int n = 4) {
        auto* m = new TMathLine(left, n);
        m->setObjectName(QString::fromLatin1(name));
        m->setText(QStringLiteral("000,0"));
        return m;
    };
    Label7 = label("Label7");
    XAnz = cells("XAnz");
    YAnz = cells("YAnz");
    anz1Lbl = label("anz1Lbl");
    anz2lbl = label("anz2lbl");
    Rel1xAnz = cells("Rel1xAnz");
    Rel1Yanz = cells("Rel1Yanz");
    anz3lbl = label("anz3lbl");
    anz4lbl = label("anz4lbl");
    Rel2Xanz = cells("Rel2Xanz");
    Rel2yAnz = cells("Rel2yAnz");
    Label4 = label("Label4");
    TempoLbl = label("TempoLbl");
    TempoAnz = cells("TempoAnz");
    int row = 0;
    panel->addWidget(Label7, row++, 0, 1, 2);
    panel->addWidget(new QLabel(QStringLiteral("X"), left), row, 0);
    panel->addWidget(new QLabel(QStringLiteral("Y"), left), row++, 1);
    panel->addWidget(XAnz, row, 0);
    panel->addWidget(YAnz, row++, 1);
    panel->addWidget(anz1Lbl, row, 0);
    panel->addWidget(anz2lbl, row++, 1);
    panel->addWidget(Rel1xAnz, row, 0);
    panel->addWidget(Rel1Yanz, row++, 1);
    panel->addWidget(anz3lbl, row, 0);
    panel->addWidget(anz4lbl, row++, 1);
    panel->addWidget(Rel2Xanz, row, 0);
    panel->addWidget(Rel2yAnz, row++, 1);
    panel->addWidget(Label4, row++, 0, 1, 2);
    panel->addWidget(TempoLbl, row, 0);
    panel->addWidget(TempoAnz, row++, 1);
    UpDown1 = new QWidget(left);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    panel->addWidget(UpDown1, row++, 1);
    l->addLayout(panel);
    l->addStretch(1);
    outer->addWidget(left);

    // Right: tool bar, drawing area, edit panel.
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    ZeichenBtnPnl = new QWidget(central);
    ZeichenBtnPnl->setObjectName(QStringLiteral("ZeichenBtnPnl"));
    auto* bar = new QHBoxLayout(ZeichenBtnPnl);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(1);
    QStyle* st = style();
    LineBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("LineBtn"), ToolImage(ToolLine));
    BogenBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("BogenBtn"), ToolImage(ToolArc));
    DragBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("DragBtn"), ToolImage(ToolDrag));
    DelBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("DelBtn"), ToolImage(ToolDelete));
    Linie2bogenbtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("Linie2bogenbtn"), ToolImage(ToolBend));
    MarkierBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("MarkierBtn"), ToolImage(ToolMark));
    UndoBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("UndoBtn"), st->standardIcon(QStyle::SP_ArrowBack));
    ZoomOutBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("ZoomOutBtn"), Glyph(QStringLiteral("−")));
    ZoomInBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("ZoomInBtn"), Glyph(QStringLiteral("+")));
    PictureBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("PictureBtn"), Glyph(QStringLiteral("Bild")));
    verschiebenbtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("verschiebenbtn"), Glyph(QStringLiteral("↔")));
    Schnittbtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("Schnittbtn"), ToolImage(7));
    HomeBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("HomeBtn"), Glyph(QStringLiteral("0")));
    CutterBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("CutterBtn"), st->standardIcon(QStyle::SP_MediaPlay));
    SendBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("SendBtn"), st->standardIcon(QStyle::SP_ArrowUp));
    HelpBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("HelpBtn"), Glyph(QStringLiteral("?"), QColor(0, 0, 160)));
    auto* tools = new QButtonGroup(this);
    tools->setExclusive(true);
    const std::pair<QToolButton*, int> toolButtons[] = {{MarkierBtn, ToolMark}, {LineBtn, ToolLine},
                                                       {BogenBtn, ToolArc},    {DragBtn, ToolDrag},
                                                       {DelBtn, ToolDelete},   {Linie2bogenbtn, ToolBend}};
    for (auto [b, tool] : toolButtons) {
        b->setCheckable(true);
        tools->addButton(b, tool);
        connect(b, &QToolButton::clicked, this, [this, tool = tool] { SelectTool(tool); });
    }
    for (QToolButton* b : {MarkierBtn, LineBtn, BogenBtn, DragBtn, DelBtn, Linie2bogenbtn})
        bar->addWidget(b);
    bar->addSpacing(12);
    for (QToolButton* b : {UndoBtn, ZoomOutBtn, ZoomInBtn})
        bar->addWidget(b);
    bar->addSpacing(12);
    for (QToolButton* b : {PictureBtn, verschiebenbtn, Schnittbtn})
        bar->addWidget(b);
    bar->addSpacing(12);
    for (QToolButton* b : {HomeBtn, CutterBtn, SendBtn})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(HelpBtn);
    verschiebenbtn->setEnabled(false);
    Schnittbtn->setEnabled(false);
    right->addWidget(ZeichenBtnPnl);

    ZeichnungsPnl = new QWidget(central);
    ZeichnungsPnl->setObjectName(QStringLiteral("ZeichnungsPnl"));
    auto* area = new QGridLayout(ZeichnungsPnl);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    ScrollBarY = new QScrollBar(Qt::Vertical, ZeichnungsPnl);
    ScrollBarX = new QScrollBar(Qt::Horizontal, ZeichnungsPnl);
    ScrollBarY->setObjectName(QStringLiteral("ScrollBarY"));
    ScrollBarX->setObjectName(QStringLiteral("ScrollBarX"));
    for (QScrollBar* s : {ScrollBarX, ScrollBarY}) {
        s->setPageStep(30);
        s->setSingleStep(3);
        s->setRange(0, 1);
    }
    SkalaY = new TSkala(Qt::Vertical, ZeichnungsPnl);
    SkalaX = new TSkala(Qt::Horizontal, ZeichnungsPnl);
    SkalaY->setObjectName(QStringLiteral("SkalaY"));
    SkalaX->setObjectName(QStringLiteral("SkalaX"));
    PaintBox1 = new TPaintBox(ZeichnungsPnl);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    area->addWidget(ScrollBarY, 0, 0);
    area->addWidget(SkalaY, 0, 1);
    area->addWidget(PaintBox1, 0, 2);
    area->addWidget(SkalaX, 1, 2);
    area->addWidget(ScrollBarX, 2, 2);
    right->addWidget(ZeichnungsPnl, 1);

    EditPanel = new QWidget(central);
    EditPanel->setObjectName(QStringLiteral("EditPanel"));
    auto* e = new QHBoxLayout(EditPanel);
    e->setContentsMargins(2, 2, 2, 2);
    TextFolie1 = new common::TTextfolie(EditPanel);
    TextFolie1->setObjectName(QStringLiteral("TextFolie1"));
    TextFolie1->setFixedHeight(44);
    TextFolie1->setMinimumWidth(260);
    TextFolie1->setWordWrap(true);
    TextFolie1->setAutoFillBackground(true);
    Edit1 = new QLineEdit(EditPanel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    LoeschBtn = new QPushButton(EditPanel);
    LoeschBtn->setObjectName(QStringLiteral("LoeschBtn"));
    StepBtn = new QPushButton(EditPanel);
    StepBtn->setObjectName(QStringLiteral("StepBtn"));
    SpeedButton1 = new QPushButton(EditPanel);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    e->addWidget(TextFolie1);
    e->addWidget(Edit1, 1);
    e->addStretch(0);  // keeps the buttons at the right while Edit1 is hidden
    e->addWidget(LoeschBtn);
    e->addWidget(StepBtn);
    e->addWidget(SpeedButton1);
    right->addWidget(EditPanel);
    outer->addLayout(right, 1);

    // Status bar: program, user, group.
    Label11 = new QLabel(this);
    DateiNameLbl = new QLabel(this);
    Label10 = new QLabel(this);
    BenutzerLbl = new QLabel(this);
    Label9 = new QLabel(this);
    GruppenLbl = new QLabel(this);
    DateiNameLbl->setObjectName(QStringLiteral("DateiNameLbl"));
    BenutzerLbl->setObjectName(QStringLiteral("BenutzerLbl"));
    GruppenLbl->setObjectName(QStringLiteral("GruppenLbl"));
    for (QLabel* x : {Label11, DateiNameLbl, Label10, BenutzerLbl, Label9, GruppenLbl})
        statusBar()->addWidget(x);
    DateiNameLbl->setMinimumWidth(200);
    BenutzerLbl->setMinimumWidth(120);

    // Wiring.
    connect(OKBtn, &QPushButton::clicked, this, &TGrafikWin::Accept);
    connect(SpeedButton1, &QPushButton::clicked, this, &TGrafikWin::Accept);
    connect(UndoBtn, &QToolButton::clicked, this, &TGrafikWin::Undo);
    connect(ZoomInBtn, &QToolButton::clicked, this, &TGrafikWin::ZoomIn);
    connect(ZoomOutBtn, &QToolButton::clicked, this, &TGrafikWin::ZoomOut);
    connect(StepBtn, &QPushButton::clicked, this, &TGrafikWin::Step);
    connect(LoeschBtn, &QPushButton::clicked, this, &TGrafikWin::DeleteLastLine);
    connect(Edit1, &QLineEdit::returnPressed, this, &TGrafikWin::TypeCommand);
    connect(ScrollBarX, &QScrollBar::valueChanged, this, [this](int v) {
        View().ScrollX = v;
        InvalidateAll();
    });
    connect(ScrollBarY, &QScrollBar::valueChanged, this, [this](int v) {
        // The bar runs from far (top) to the origin (bottom).
        View().ScrollY = ScrollBarY->maximum() - v;
        InvalidateAll();
    });

    PaintBox1->onPaint = [this](QPainter& p) { PaintBoxPaint(p); };
    PaintBox1->onPress = [this](QMouseEvent* ev) { Pointer(ev, PointerEvent::Press); };
    PaintBox1->onMove = [this](QMouseEvent* ev) { Pointer(ev, PointerEvent::Move); };
    PaintBox1->onRelease = [this](QMouseEvent* ev) { Pointer(ev, PointerEvent::Release); };
    PaintBox1->onDoubleClick = [this](QMouseEvent* ev) { Pointer(ev, PointerEvent::DoubleClick); };
    PaintBox1->onWheel = [this](QWheelEvent* ev) {
        if (m_busy)
            return;  // the cut screen keeps its view
        // The wheel takes the zoom steps of the buttons.
        if (ev->angleDelta().y() > 0)
            ZoomIn();
        else if (ev->angleDelta().y() < 0)
            ZoomOut();
        ev->accept();
    };
    PaintBox1->onResize = [this] {
        View().Height = BoxHeight();
        UpdateScrollBars();
        ScheduleRender();
    };
    PaintBox1->onLeave = [this] {
        if (m_crosshair.X >= 0) {
            m_crosshair = {-1, -1};
            PaintBox1->update();
        }
    };
    SkalaX->onPaint = [this](QPainter& p) { PaintRuler(p, Qt::Horizontal); };
    SkalaY->onPaint = [this](QPainter& p) { PaintRuler(p, Qt::Vertical); };
    View().Height = BoxHeight();
}

void TGrafikWin::BuildMenus()
{
    QMenuBar* bar = menuBar();
    auto item = [this](QMenu* menu, const char* name) {
        QAction* a = menu->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    Datei1 = bar->addMenu(QString());
    Neu1 = item(Datei1, "Neu1");
    Oeffnen = item(Datei1, "Oeffnen");
    Speichern1 = item(Datei1, "Speichern1");
    Speichernunter1 = item(Datei1, "Speichernunter1");
    Anhaengen = item(Datei1, "Anhaengen");
    Datei1->addSeparator();
    SendenanProduktionsmaschine1 = item(Datei1, "SendenanProduktionsmaschine1");
    Drucken1 = item(Datei1, "Drucken1");
    Datei1->addSeparator();
    Ende1 = item(Datei1, "Ende1");

    Zeichnung1 = bar->addMenu(QString());
    Rckgngig1 = item(Zeichnung1, "Rckgngig1");
    Rckgngig1->setShortcut(QKeySequence::Undo);
    Zeichnung1->addSeparator();
    Strecke1 = item(Zeichnung1, "Strecke1");
    BogenMenu = item(Zeichnung1, "BogenMenu");
    Zeichnung1->addSeparator();
    StreckenStauchen1 = item(Zeichnung1, "StreckenStauchen1");
    Verschieben1 = item(Zeichnung1, "Verschieben1");
    Abmessungen1 = item(Zeichnung1, "Abmessungen1");
    Zeichnung1->addSeparator();
    Zoom1 = item(Zeichnung1, "Zoom1");
    Zoom2 = item(Zeichnung1, "Zoom2");

    Maschine1 = bar->addMenu(QString());
    Starten1 = item(Maschine1, "Starten1");
    ZumNullpunktfahren1 = item(Maschine1, "ZumNullpunktfahren1");

    Extras1 = bar->addMenu(QString());
    Vorlageffnen1 = item(Extras1, "Vorlageffnen1");
    Vorlagesichtbar1 = item(Extras1, "Vorlagesichtbar1");
    Vorlagesichtbar1->setCheckable(true);
    Extras1->addSeparator();
    Richtungspfeilzeigen1 = item(Extras1, "Richtungspfeilzeigen1");
    Richtungspfeilzeigen1->setCheckable(true);
    Richtungspfeilzeigen1->setChecked(true);
    Fadenkreuzzeigen1 = item(Extras1, "Fadenkreuzzeigen1");
    Fadenkreuzzeigen1->setCheckable(true);
    Zeichnungspunkt1 = item(Extras1, "Zeichnungspunkt1");
    Hintergrundbild1 = item(Extras1, "Hintergrundbild1");
    Fang1 = item(Extras1, "Fang1");
    Raster1 = item(Extras1, "Raster1");
    Extras1->addSeparator();
    Benutzerdaten1 = item(Extras1, "Benutzerdaten1");

    Hilfe1 = bar->addMenu(QString());
    for (int i = 0; i < 5; ++i)
        HelpTopics[i] = item(Hilfe1, "HelpTopic");
    Hilfe1->addSeparator();
    ber1 = item(Hilfe1, "ber1");

    connect(Ende1, &QAction::triggered, this, &QWidget::hide);
    connect(Rckgngig1, &QAction::triggered, this, &TGrafikWin::Undo);
    connect(Strecke1, &QAction::triggered, this, [this] { SelectTool(ToolLine); });
    connect(BogenMenu, &QAction::triggered, this, [this] { SelectTool(ToolArc); });
    connect(StreckenStauchen1, &QAction::triggered, this, [this] { m_model.RequestStretch(); });
    connect(Verschieben1, &QAction::triggered, this, [this] { m_model.RequestMove(); });
    connect(Benutzerdaten1, &QAction::triggered, this, [this] { m_model.RequestUserData(); });
    connect(Zoom1, &QAction::triggered, this, &TGrafikWin::ZoomOut);
    connect(Zoom2, &QAction::triggered, this, &TGrafikWin::ZoomIn);
    connect(Richtungspfeilzeigen1, &QAction::toggled, this, [this](bool on) {
        m_showArrow = on;
        PaintBox1->update();
    });
    connect(Fadenkreuzzeigen1, &QAction::toggled, this, [this](bool on) {
        m_showCrosshair = on;
        m_crosshair = {-1, -1};
        PaintBox1->update();
    });
    connect(Vorlagesichtbar1, &QAction::triggered, this, [this](bool on) {
        SetTemplateShown(on);
        emit TemplateToggled(on);
    });
    connect(Fang1, &QAction::triggered, this, [this] {
        TFangDlg dlg(View().SnapDistance, this);
        if (dlg.exec() == QDialog::Accepted) {
            View().SnapDistance = dlg.SnapDistance();
            InvalidateAll();
        }
    });
    connect(Raster1, &QAction::triggered, this, [this] {
        TRastDlg dlg(Settings().GridSpacing, Settings().Checkered, this);
        if (dlg.exec() == QDialog::Accepted) {
            Settings().GridSpacing = dlg.GridSpacing();
            Settings().Checkered = dlg.Checkered();
            if (dlg.SnapToGrid())
                View().SnapDistance = dlg.GridSpacing();
            InvalidateAll();
        }
    });
    connect(Zeichnungspunkt1, &QAction::triggered, this, [this] {
        TPunktDlg dlg(View().PointSize, this);
        if (dlg.exec() == QDialog::Accepted) {
            View().PointSize = dlg.PointSize();
            Settings().PointSize = dlg.PointSize();
            InvalidateAll();
        }
    });

    SetupPicture();

    // The crosshair goes when the pointer is over any other control.
    for (QWidget* w : {static_cast<QWidget*>(ZeichenBtnPnl), EditPanel, static_cast<QWidget*>(SkalaX),
                       static_cast<QWidget*>(SkalaY)})
        w->installEventFilter(this);
}

void TGrafikWin::ApplyTexts()
{
    Datei1->setTitle(Text(88));
    Neu1->setText(Text(86));
    Oeffnen->setText(Text(407));
    Speichern1->setText(Text(81));
    Speichernunter1->setText(Text(406));
    Anhaengen->setText(Text(80));
    SendenanProduktionsmaschine1->setText(Text(405));
    Drucken1->setText(Text(78));
    Ende1->setText(Text(404));
    Zeichnung1->setTitle(Text(403));
    Rckgngig1->setText(Text(402));
    Strecke1->setText(Text(401));
    BogenMenu->setText(Text(400));
    StreckenStauchen1->setText(Text(399));
    Verschieben1->setText(Text(66));
    Abmessungen1->setText(Text(398));
    Maschine1->setTitle(Text(397));
    Starten1->setText(Text(60));
    ZumNullpunktfahren1->setText(Text(59));
    Extras1->setTitle(Text(55));
    Vorlageffnen1->setText(Text(54));
    Vorlagesichtbar1->setText(Text(396));
    Richtungspfeilzeigen1->setText(Text(395));
    Fadenkreuzzeigen1->setText(Text(394));
    Zeichnungspunkt1->setText(Text(250));
    Hintergrundbild1->setText(Text(52));
    Fang1->setText(Text(393));
    Raster1->setText(Text(392));
    Benutzerdaten1->setText(Text(51));
    Hilfe1->setTitle(Text(50));
    ber1->setText(Text(49));
    const TextId topics[5] = {TextId::HelpRumaCad, TextId::HelpProgramming, TextId::HelpDrawing, TextId::HelpProducing,
                              TextId::HelpTroubleshooting};
    for (int i = 0; i < 5; ++i)
        HelpTopics[i]->setText(Text(topics[i]));
    Zoom1->setText(QStringLiteral("Zoom-"));
    Zoom2->setText(QStringLiteral("Zoom+"));

    const std::pair<QWidget*, int> hints[] = {
        {HelpBtn, 103},        {Schnittbtn, 408},  {UndoBtn, 409},      {verschiebenbtn, 410}, {PictureBtn, 411},
        {MarkierBtn, 412},     {SendBtn, 413},     {CutterBtn, 414},    {HomeBtn, 415},        {Linie2bogenbtn, 416},
        {BogenBtn, 417},       {ZoomOutBtn, 418},  {ZoomInBtn, 419},    {DragBtn, 421},        {DelBtn, 422},
        {LineBtn, 423},        {OKBtn, 431},       {SpeedButton1, 431}, {StepBtn, 436},        {LoeschBtn, 438},
        {Edit1, 433},          {DateiNameLbl, 92}};
    for (auto [w, n] : hints) {
        w->setToolTip(Text(n));
        w->setStatusTip(Text(n));
    }
    OKBtn->setText(Text(430));
    SpeedButton1->setText(Text(430));
    StepBtn->setText(Text(435));
    LoeschBtn->setText(Text(437));
    anz4lbl->setText(Text(424));
    anz2lbl->setText(Text(425));
    anz3lbl->setText(Text(426));
    Label7->setText(Text(427));
    Label4->setText(Text(363));
    TempoLbl->setText(Text(428));
    anz1Lbl->setText(Text(429));
    Label11->setText(Text(89));
    Label10->setText(Text(90));
    Label9->setText(Text(91));
    statusBar()->setToolTip(Text(92));
    setWindowTitle(Text(439));
    SetPad(Text(434), false);
    TempoAnz->setText(QString::fromStdString(PanelNumber(Settings().CutSpeed / 10.0)));
}

// ---------------------------------------------------------------- modes

void TGrafikWin::SetMode(DisplayMode mode, bool editHidden)
{
    m_model.Mode = mode;
    const bool drawing = mode == DisplayMode::Drawing;
    ZeichenBtnPnl->setFixedHeight(drawing ? kToolBarHigh : kToolBarLow);
    for (QObject* o : ZeichenBtnPnl->children())
        if (auto* w = qobject_cast<QWidget*>(o))
            w->setVisible(drawing);
    Zeichnung1->menuAction()->setVisible(drawing);
    Extras1->menuAction()->setVisible(drawing);
    if (drawing) {
        if (EditPanel->height() > 1)
            m_editPanelHeight = EditPanel->height();
        EditPanel->setFixedHeight(1);
    } else {
        EditPanel->setMinimumHeight(0);
        EditPanel->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    const bool direct = mode == DisplayMode::Direct;
    Edit1->setReadOnly(!direct);
    Edit1->setFrame(direct);
    QPalette pal = Edit1->palette();
    pal.setColor(QPalette::Base, direct ? QColor(Qt::white) : palette().color(QPalette::Window));
    Edit1->setPalette(pal);
    Edit1->setVisible(drawing || direct || !editHidden);
    LoeschBtn->setVisible(direct);
    TextFolie1->setVisible(direct);
    StepBtn->setVisible(false);
    SpeedButton1->setVisible(!drawing);
    // The panel starts over with the labels of the window's creation.
    anz1Lbl->setText(Text(429));
    anz2lbl->setText(Text(425));
    anz3lbl->setText(Text(426));
    anz4lbl->setText(Text(424));
    if (drawing) {
        m_model.ClearUndo();
        m_model.ClearMarks();
        SelectTool(ToolLine);
        LineBtn->setChecked(true);
    } else {
        SelectTool(ToolNone);
    }
    UpdateButtons();
}

void TGrafikWin::LoadTemplate(const std::vector<std::string>& templ)
{
    m_model.SetTemplate(templ);
}

void TGrafikWin::ShowSized()
{
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    const WindowGeometry g =
        DrawingWindowGeometry(screen.width(), screen.height(), Settings().ScreenMaxX, Settings().ScreenMaxY, false);
    setGeometry(g.x, g.y, std::max(g.width, 640), std::max(g.height, 480));
    show();
    raise();
    activateWindow();
    // The paint box has its size once the layout has run; the zoom fits it.
    if (centralWidget()->layout())
        centralWidget()->layout()->activate();
    View().Height = BoxHeight();
    FitZoom();
    UpdateScrollBars();
    m_model.Rebuild();
    m_tools.WindowShown();
    InvalidateAll();
    UpdatePanel();
    UpdateMachineCommands();
}

void TGrafikWin::ShowViewMode(const std::vector<std::string>& program, const std::vector<std::string>& templ, bool step)
{
    m_viewFactor = 1;
    m_drawAll = !step;
    SetMode(DisplayMode::View, !step);
    LoadTemplate(templ);
    m_model.Load(program);
    SetEditText({});
    ShowSized();
}

void TGrafikWin::ShowDirectMode(const std::vector<std::string>& program, const std::vector<std::string>& templ, int zoom)
{
    m_viewFactor = ViewFactorForDirect(zoom);
    m_drawAll = true;
    SetMode(DisplayMode::Direct, false);
    LoadTemplate(templ);
    m_model.Load(program);
    SetEditText(program.empty() ? std::string() : program.back());
    SetPad(Text(434), false);
    ShowSized();
    Edit1->setFocus();
}

bool TGrafikWin::ShowDrawingMode(const std::vector<std::string>& program, const std::vector<std::string>& templ)
{
    m_drawAll = true;
    const DisplayMode before = m_model.Mode;
    const DrawingModel::Entry e = m_model.EnterDrawingMode(program, askConvert);
    if (e.outcome != DrawingModel::Entry::Entered && e.outcome != DrawingModel::Entry::RunFailed) {
        m_model.Mode = before;
        if (e.outcome == DrawingModel::Entry::CheckFailed && e.check.message != TextId::None)
            showMessage(Text(e.check.message), common::MsgWarning);
        return false;
    }
    SetMode(DisplayMode::Drawing, true);
    LoadTemplate(templ);
    ShowSized();
    if (e.runError)
        showMessage(Text(e.runError.message), common::MsgWarning);
    return true;
}

void TGrafikWin::SetStatus(const QString& title, const QString& user, const QString& group)
{
    DateiNameLbl->setText(title);
    BenutzerLbl->setText(user);
    GruppenLbl->setText(group);
    const QString name = QFileInfo(title).fileName();
    setWindowTitle(name.isEmpty() ? Text(439) : name);
}

void TGrafikWin::SetTemplateShown(bool on)
{
    m_templateShown = on;
    Vorlagesichtbar1->setChecked(on);
    InvalidateAll();
}

// ---------------------------------------------------------------- view

void TGrafikWin::FitZoom()
{
    View().ZoomScale = drawing::FitZoom(PaintBox1->width(), PaintBox1->height(), Settings().MachineWidth,
                                        Settings().MachineHeight, m_viewFactor);
    UpdateButtons();
}

void TGrafikWin::ZoomIn()
{
    if (!drawing::ZoomIn(m_viewFactor, View().ZoomScale))
        return;
    UpdateScrollBars();
    UpdateButtons();
    InvalidateAll();
}

void TGrafikWin::ZoomOut()
{
    if (!drawing::ZoomOut(m_viewFactor, View().ZoomScale))
        return;
    UpdateScrollBars();
    UpdateButtons();
    InvalidateAll();
}

void TGrafikWin::UpdateScrollBars()
{
    const int hmax = ScrollMaximum(Settings().MachineWidth, PaintBox1->width(), View().Zoom());
    ScrollBarX->setMaximum(hmax);
    View().ScrollX = ScrollBarX->value();
    const int vmax = ScrollMaximum(Settings().MachineHeight, PaintBox1->height(), View().Zoom());
    // The bottom of the area comes into view, also when the whole height
    // fits (position 0 of a range of 1 would show it from 1 mm up).
    const QSignalBlocker block(ScrollBarY);
    ScrollBarY->setMaximum(vmax);
    ScrollBarY->setValue(vmax);
    View().ScrollY = 0;
}

// The origin's row is the paint box's last row, so that lines along y = 0
// are in view; pointer and picture share this mapping.
int TGrafikWin::BoxHeight() const { return std::max(PaintBox1->height() - 1, 1); }

void TGrafikWin::ScheduleRender()
{
    m_dirty = true;
    PaintBox1->update();
}

void TGrafikWin::InvalidateAll()
{
    ScheduleRender();
    SkalaX->update();
    SkalaY->update();
}

void TGrafikWin::Render()
{
    m_dirty = false;
    if (m_busy)
        return;
    const qreal dpr = PaintBox1->devicePixelRatioF();
    const QSize size = PaintBox1->size();
    if (m_image.size() != size * dpr || m_image.devicePixelRatio() != dpr) {
        // The backing store's own format: the copy at each paint is a plain blit.
        m_image = QImage(size * dpr, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(dpr);
    }
    m_image.fill(Qt::white);
    View().Height = BoxHeight();
    QPainter p(&m_image);
    if (RenderPicture(p))
        return;  // moving the picture: the picture and the drawing over it only
    if (m_templateShown && m_model.TemplateProgram())
        PaintProgram(p, View(), *m_model.TemplateProgram(), m_model.Table(), kTemplateColour, 2);
    PaintGrid(p, View(), Settings().MachineWidth, Settings().MachineHeight, Settings().GridSpacing, Settings().Checkered);
    if (m_drawAll) {
        // Outlines follow the view (zoom, scroll, height); not while a drag
        // or bend holds reshaped copies in the element list.
        if (!m_tools.Running())
            m_model.Rebuild();
        PaintElements(p, m_model, kPenColour, m_tools.ShowPoints());
    } else {
        // Step mode starts over from the first line at every repaint.
        m_model.StartStepping();
        StepBtn->setVisible(true);
    }
    m_tools.AfterRepaint();
    UpdatePanel();
}

void TGrafikWin::PaintBoxPaint(QPainter& p)
{
    if (m_dirty || m_image.isNull())
        Render();
    p.drawImage(0, 0, m_image);
    if (m_busy)
        return;  // the cut screen shows the run alone
    if (m_showArrow)
        PaintArrow(p, View().ModelToPixel(m_model.Turtle().Position), m_model.Turtle().Heading);
    PaintOverlay(p, m_tools.Overlay(), View().PointSize);
    PaintCropRect(p);
    if (m_showCrosshair && m_crosshair.X >= 0) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawLine(0, m_crosshair.Y, PaintBox1->width(), m_crosshair.Y);
        p.drawLine(m_crosshair.X, 0, m_crosshair.X, PaintBox1->height());
    }
}

const std::vector<RulerTick>& TGrafikWin::Ticks(Qt::Orientation o)
{
    // Pointer moves repaint the rulers; the ticks change only with the view.
    const DrawingView& v = View();
    const std::array<double, 4> key{v.ZoomScale, double(v.ScrollX), double(v.ScrollY), double(v.Height)};
    RulerCache& c = o == Qt::Horizontal ? m_ticksX : m_ticksY;
    if (c.key != key || c.ticks.empty()) {
        c.key = key;
        c.ticks = o == Qt::Horizontal ? RulerTicksX(v) : RulerTicksY(v);
    }
    return c.ticks;
}

void TGrafikWin::PaintRuler(QPainter& p, Qt::Orientation o)
{
    QWidget* w = o == Qt::Horizontal ? static_cast<QWidget*>(SkalaX) : SkalaY;
    p.fillRect(w->rect(), palette().color(QPalette::Window));
    p.setPen(QPen(Qt::black, 1));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(9);
    p.setFont(f);
    if (o == Qt::Horizontal) {
        p.drawLine(0, 0, w->width(), 0);
        for (const RulerTick& t : Ticks(Qt::Horizontal)) {
            if (t.pos < -40 || t.pos > w->width() + 40)
                continue;
            p.drawLine(t.pos, 0, t.pos, t.length);
            if (t.label >= 0)
                p.drawText(t.pos + 3, 8 + 9, QString::number(t.label));
        }
        if (m_pointer.X >= 0) {
            p.setPen(QPen(Qt::blue, 1));
            const int x = View().SnapPixelX(m_pointer.X);
            p.drawLine(x, 0, x, w->height());
        }
    } else {
        const int r = w->width() - 1;
        p.drawLine(r, 0, r, w->height());
        for (const RulerTick& t : Ticks(Qt::Vertical)) {
            if (t.pos < -40 || t.pos > w->height() + 40)
                continue;
            p.drawLine(r - t.length, t.pos, r, t.pos);
            if (t.label >= 0)
                p.drawText(1, t.pos + 2 + 9, QString::number(t.label));
        }
        if (m_pointer.Y >= 0) {
            p.setPen(QPen(Qt::blue, 1));
            const int y = View().SnapPixelY(m_pointer.Y);
            p.drawLine(0, y, w->width(), y);
        }
    }
}

// ---------------------------------------------------------------- pointer

void TGrafikWin::Pointer(QMouseEvent* e, int type)
{
    if (m_busy)
        return;  // no edits while the machine moves
    // Hit tests read the outlines of the last render: they must belong to
    // the view the pointer is in.
    if (m_dirty)
        Render();
    const QPointF pos = e->position();
    PointerEvent pe;
    pe.type = static_cast<PointerEvent::Type>(type);
    pe.pos = {static_cast<std::int32_t>(std::floor(pos.x())), static_cast<std::int32_t>(std::floor(pos.y()))};
    pe.shift = e->modifiers() & Qt::ShiftModifier;
    pe.ctrl = e->modifiers() & Qt::ControlModifier;
    pe.buttonDown = e->buttons() & Qt::LeftButton;
    m_pointer = pe.pos;
    if (PicturePointer(e, type))
        return;
    if (type == PointerEvent::Move) {
        if (m_showCrosshair)
            m_crosshair = pe.pos;
        m_tools.Handle(pe);
        AfterToolEvent(false);
        return;
    }
    // Tools work with the left button; the mark tool reads only that one.
    if (e->button() != Qt::LeftButton)
        return;
    m_tools.Handle(pe);
    // Edits re-render through the model's notification; marks change no
    // program, and a release takes the rubber bands away.
    AfterToolEvent(type == PointerEvent::Release || (type == PointerEvent::Press && m_tools.CurrentTool() == ToolMark));
}

void TGrafikWin::AfterToolEvent(bool changed)
{
    SetEditText(m_tools.EditText());
    if (m_tools.EditFocus() && Edit1->isVisible()) {
        Edit1->setFocus();
        Edit1->selectAll();
    }
    UpdatePanel();
    UpdateButtons();
    if (changed)
        ScheduleRender();  // marks, edits and their undo records
    else
        PaintBox1->update();
    SkalaX->update();
    SkalaY->update();
}

void TGrafikWin::UpdatePanel()
{
    const CoordinatePanel& c = m_tools.Panel();
    XAnz->setText(QString::fromStdString(c.x));
    YAnz->setText(QString::fromStdString(c.y));
    Rel1xAnz->setText(QString::fromStdString(c.rel1x));
    Rel1Yanz->setText(QString::fromStdString(c.rel1y));
    Rel2Xanz->setText(QString::fromStdString(c.rel2x));
    Rel2yAnz->setText(QString::fromStdString(c.rel2y));
    if (c.state == PanelNone)
        return;  // the labels of the window's creation stay
    QLabel* labels[4] = {anz1Lbl, anz2lbl, anz3lbl, anz4lbl};
    for (int i = 0; i < 4; ++i)
        labels[i]->setText(c.labels[i] == CoordinatePanel::kDashes ? QStringLiteral("---") : Text(c.labels[i]));
}

void TGrafikWin::ReloadFromEditor(const std::vector<std::string>& editorLines)
{
    m_model.Reload(editorLines);
    InvalidateAll();
    UpdateButtons();
}

void TGrafikWin::RecordStretch(double factor)
{
    m_model.RecordStretch(factor);
    UpdateButtons();
}

void TGrafikWin::UpdateButtons()
{
    UndoBtn->setEnabled(m_model.UndoEnabled());
    Rckgngig1->setEnabled(m_model.UndoEnabled());
    ZoomInBtn->setEnabled(CanZoomIn(m_viewFactor));
    ZoomOutBtn->setEnabled(CanZoomOut(m_viewFactor));
    Zoom2->setEnabled(CanZoomIn(m_viewFactor));
    Zoom1->setEnabled(CanZoomOut(m_viewFactor));
}

void TGrafikWin::SetEditText(const std::string& cp1252)
{
    const QString t = QString::fromStdString(common::Cp1252ToUtf8(cp1252));
    if (Edit1->text() != t)
        Edit1->setText(t);
}

void TGrafikWin::SetPad(const QString& text, bool error)
{
    QPalette pal = TextFolie1->palette();
    pal.setColor(QPalette::Window, error ? QColor(Qt::red) : palette().color(QPalette::Button));
    pal.setColor(QPalette::WindowText, error ? QColor(Qt::white) : palette().color(QPalette::WindowText));
    TextFolie1->setPalette(pal);
    TextFolie1->setLines(text.split(QStringLiteral("\r\n")));
}

void TGrafikWin::SelectTool(int tool)
{
    const bool pointsBefore = m_tools.ShowPoints();
    m_tools.SelectTool(tool);
    PaintBox1->setCursor(ToolCursor(tool));
    for (auto [b, t] : {std::pair{MarkierBtn, int(ToolMark)}, {LineBtn, int(ToolLine)}, {BogenBtn, int(ToolArc)},
                        {DragBtn, int(ToolDrag)}, {DelBtn, int(ToolDelete)}, {Linie2bogenbtn, int(ToolBend)}})
        if (t == tool)
            b->setChecked(true);
    if (m_tools.ShowPoints() != pointsBefore)
        ScheduleRender();
    UpdatePanel();
}

// ---------------------------------------------------------------- commands

void TGrafikWin::Undo()
{
    m_model.Undo();
    if (m_model.UndoHistory().Empty()) {
        m_model.ResetTurtle();
        m_tools.ResetPointer();
    }
    UpdateButtons();
    InvalidateAll();
}

void TGrafikWin::Step()
{
    if (m_dirty || m_image.isNull())
        Render();
    QPainter p(&m_image);
    PathPainter painter(p, View());
    painter.SetColour(kPenColour);
    painter.showPoints = m_tools.ShowPoints();
    painter.pointSize = View().PointSize;
    m_model.SetObserver(&painter);
    std::string text;
    const bool more = m_model.Step(&text);
    m_model.SetObserver(nullptr);
    if (!text.empty())
        SetEditText(text);
    if (!more)
        StepBtn->setVisible(false);
    PaintBox1->update();
}

void TGrafikWin::TypeCommand()
{
    const std::optional<std::string> line = common::Utf8ToCp1252(Edit1->text().toStdString());
    if (!line) {
        SetPad(Text(860).arg(QString()), true);
        return;
    }
    const DrawingModel::Typed t = m_model.TypeCommand(*line);
    if (!t.ok && !t.loopFailed) {
        SetPad(Text(t.message), true);
        return;
    }
    SetPad(Text(381), false);
    if (t.loopFailed) {
        showMessage(Text(t.message), common::MsgInformation);
        return;
    }
    Edit1->selectAll();
    Edit1->setFocus();
}

void TGrafikWin::DeleteLastLine()
{
    SetEditText(m_model.DeleteLastLine());
    if (m_model.Lines().empty())
        m_tools.ResetPointer();
    InvalidateAll();
}

void TGrafikWin::Accept()
{
    // A shown program is the editor's own text with its loops expanded;
    // handing it back would only cost the user the loops.
    if (m_model.Mode != DisplayMode::View)
        m_model.Notify();
    hide();
}

// ---------------------------------------------------------------- window

void TGrafikWin::closeEvent(QCloseEvent* e)
{
    // A closed window ends the machine's run; the run's end puts the
    // window back together.
    m_cutSession->Stop();
    if (!m_allowClose) {
        // The window lives as long as the program; closing it only hides it.
        e->ignore();
        hide();
        return;
    }
    m_model.SetTemplate({});
    PaintBox1->unsetCursor();
    e->accept();
}

void TGrafikWin::hideEvent(QHideEvent* e)
{
    QMainWindow::hideEvent(e);
    if (!e->spontaneous())
        emit WindowHidden();
}

void TGrafikWin::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        m_tools.Cancel();
        AfterToolEvent(false);
        return;
    }
    QMainWindow::keyPressEvent(e);
}

bool TGrafikWin::eventFilter(QObject* watched, QEvent* e)
{
    if (MachineEvent(watched, e))
        return true;
    if (e->type() == QEvent::Enter && m_crosshair.X >= 0) {
        m_crosshair = {-1, -1};
        PaintBox1->update();
    }
    return QMainWindow::eventFilter(watched, e);
}

}  // namespace ruma::drawing
