// The drawing window's layout: panels, tool bar, drawing area, edit panel,
// status bar, menus and their texts, and what each display mode shows.
#include "grafikwin.h"

#include "common/textfolie.h"
#include "common/translations.h"
#include "drawing/ui/drawingcanvas.h"
#include "drawing/ui/fangdlg.h"
#include "drawing/ui/mathline.h"
#include "drawing/ui/punktdlg.h"
#include "drawing/ui/rastdlg.h"
#include "drawing/ui/skala.h"
#include "drawing/ui/toolcursors.h"
#include "machine/settings.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace ruma::drawing {

using common::Text;
using machine::Settings;

namespace {

// The buttons are 40 pixels high and the bar's layout adds 2 above and 2 below, so they need 44 of
// these 50 pixels. Larger buttons need a larger value here.
constexpr int kToolBarHigh = 50;  // drawing mode
constexpr int kToolBarLow = 8;    // view and direct mode: the buttons are out of sight

// Paints the logo at run time, so no picture file is needed. Its 150 pixels fit the left column,
// which is 160 wide and loses 4 to its margins; a wider logo would be cut off there.
QPixmap Logo()
{
    QPixmap pm(150, 50);
    pm.fill(QColor(0, 64, 128));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 160, 0), 3));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
    // starts at 30 degrees and runs on for 300 to 330, which leaves a gap of 60 degrees open to
    // the right.
    p.drawArc(QRect(8, 8, 34, 34), 30 * 16, 300 * 16);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(48, 0, 100, 50), Qt::AlignVCenter, QStringLiteral("RumaCAD"));
    return pm;
}

// Makes one button of the tool bar. The parent owns it, and the object name repeats the member's
// name so that the button can be found by name. A tool button shows only its icon by default, so a
// caption would not appear beside it unless the button style is changed as well.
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
    // One or two characters are drawn 18 pixels high; from three on the size drops to 10, so that
    // a short word still fits the width of 28 pixels.
    f.setPixelSize(text.size() > 2 ? 10 : 18);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return QIcon(pm);
}

}  // namespace

// Creates the window's widgets from left to right and top to bottom, then connects them. Captions
// stay empty until ApplyTexts fills them, and SetMode decides what is visible. It has to run
// before BuildMenus, ApplyTexts, SetMode and SetupCutScreen, since these use the pointers set
// here. The widgets belong to their Qt parents, so the members are plain pointers and nothing has
// to delete them.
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
    // Makes a number display that starts as 000,0. The count of cells is 4 unless a call gives
    // another one.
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
    // The row counter moves on only with the last widget of a line: the left cell is added at row,
    // the right one at row++. So Label7 takes row 0, X and Y row 1, their displays row 2, and the
    // speed ends up in row 8. A new line must keep this pattern, or two widgets share a cell.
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
    // The stretch takes the spare height, so the logo and the displays stay together at the top
    // when the window grows.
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
    RedoBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("RedoBtn"), st->standardIcon(QStyle::SP_ArrowForward));
    ZoomOutBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("ZoomOutBtn"), Glyph(QStringLiteral("−")));
    ZoomInBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("ZoomInBtn"), Glyph(QStringLiteral("+")));
    FitAreaBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("FitAreaBtn"), Glyph(QStringLiteral("▭")));
    FitDrawingBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("FitDrawingBtn"), Glyph(QStringLiteral("◇")));
    PictureBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("PictureBtn"), Glyph(Text(TextId::PictureGlyph)));
    verschiebenbtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("verschiebenbtn"), Glyph(QStringLiteral("↔")));
    Schnittbtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("Schnittbtn"), ToolImage(7));
    HomeBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("HomeBtn"), Glyph(QStringLiteral("0")));
    CutterBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("CutterBtn"), st->standardIcon(QStyle::SP_MediaPlay));
    SendBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("SendBtn"), st->standardIcon(QStyle::SP_ArrowUp));
    HelpBtn = ToolBtn(ZeichenBtnPnl, QStringLiteral("HelpBtn"), Glyph(QStringLiteral("?"), QColor(0, 0, 160)));
    // The group is exclusive: checking one tool button releases the one before it, and a click on
    // the checked button cannot release it. The ids are the tool numbers, so the group can find a
    // button by its tool.
    auto* tools = new QButtonGroup(this);
    tools->setExclusive(true);
    const std::pair<QToolButton*, int> toolButtons[] = {{MarkierBtn, ToolMark}, {LineBtn, ToolLine},
                                                        {BogenBtn, ToolArc},    {DragBtn, ToolDrag},
                                                        {DelBtn, ToolDelete},   {Linie2bogenbtn, ToolBend}};
    for (auto [b, tool] : toolButtons) {
        b->setCheckable(true);
        tools->addButton(b, tool);
        // The signal clicked comes from a click and not from setChecked. Code that only sets the
        // checked state, as SetMode does with LineBtn, therefore has to call SelectTool itself.
        // The tool is captured by an initializer because a name from a structured binding cannot
        // be captured directly in C++17.
        connect(b, &QToolButton::clicked, this, [this, tool = tool] { SelectTool(tool); });
    }
    for (QToolButton* b : {MarkierBtn, LineBtn, BogenBtn, DragBtn, DelBtn, Linie2bogenbtn})
        bar->addWidget(b);
    bar->addSpacing(12);
    for (QToolButton* b : {UndoBtn, RedoBtn, ZoomOutBtn, ZoomInBtn, FitAreaBtn, FitDrawingBtn})
        bar->addWidget(b);
    bar->addSpacing(12);
    for (QToolButton* b : {PictureBtn, verschiebenbtn, Schnittbtn})
        bar->addWidget(b);
    bar->addSpacing(12);
    for (QToolButton* b : {HomeBtn, CutterBtn, SendBtn})
        bar->addWidget(b);
    // The stretch pushes the help button to the right end of the bar, away from the tools.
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
    // The range from 0 to 1 is only a start value. The handlers for valueChanged are connected
    // further down, so nothing set here moves the view.
    for (QScrollBar* s : {ScrollBarX, ScrollBarY}) {
        s->setPageStep(30);
        s->setSingleStep(3);
        s->setRange(0, 1);
    }
    SkalaY = new TSkala(Qt::Vertical, View(), ZeichnungsPnl);
    SkalaX = new TSkala(Qt::Horizontal, View(), ZeichnungsPnl);
    SkalaY->setObjectName(QStringLiteral("SkalaY"));
    SkalaX->setObjectName(QStringLiteral("SkalaX"));
    PaintBox1 = new TDrawingCanvas(m_model, m_tools, ZeichnungsPnl);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The canvas sits at the top right of the grid, with each scale directly at its edge and the
    // scroll bar outside the scale. The horizontal scale and bar lie in the canvas's column only,
    // so they line up with the drawing and the corner below the vertical scale stays empty.
    area->addWidget(ScrollBarY, 0, 0);
    area->addWidget(SkalaY, 0, 1);
    area->addWidget(PaintBox1, 0, 2);
    area->addWidget(SkalaX, 1, 2);
    area->addWidget(ScrollBarX, 2, 2);
    // The stretch of 1 gives the drawing area all spare height; the tool bar above and the edit
    // panel below keep what they need.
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
    // Widgets added this way stand at the left of the status bar and are covered while a temporary
    // message is shown. The status tips set in ApplyTexts are such messages, so these labels
    // vanish while the pointer rests on a control with a tip.
    for (QLabel* x : {Label11, DateiNameLbl, Label10, BenutzerLbl, Label9, GruppenLbl})
        statusBar()->addWidget(x);
    // The minimum widths keep the labels to the right in place when a name is short or empty.
    DateiNameLbl->setMinimumWidth(200);
    BenutzerLbl->setMinimumWidth(120);

    // Wiring.
    connect(OKBtn, &QPushButton::clicked, this, &TGrafikWin::Accept);
    // Both buttons accept the drawing. OKBtn in the left column is there in every mode, while
    // SetMode hides SpeedButton1 in drawing mode.
    connect(SpeedButton1, &QPushButton::clicked, this, &TGrafikWin::Accept);
    connect(UndoBtn, &QToolButton::clicked, this, &TGrafikWin::Undo);
    connect(RedoBtn, &QToolButton::clicked, this, &TGrafikWin::Redo);
    connect(ZoomInBtn, &QToolButton::clicked, this, &TGrafikWin::ZoomIn);
    connect(ZoomOutBtn, &QToolButton::clicked, this, &TGrafikWin::ZoomOut);
    connect(FitAreaBtn, &QToolButton::clicked, this, &TGrafikWin::FitArea);
    connect(FitDrawingBtn, &QToolButton::clicked, this, &TGrafikWin::FitDrawing);
    connect(StepBtn, &QPushButton::clicked, this, &TGrafikWin::Step);
    connect(LoeschBtn, &QPushButton::clicked, this, &TGrafikWin::DeleteLastLine);
    connect(Edit1, &QLineEdit::returnPressed, this, &TGrafikWin::TypeCommand);
    // The horizontal bar's value is the scroll position as it stands, without the reversal that
    // the vertical bar needs.
    connect(ScrollBarX, &QScrollBar::valueChanged, this, [this](int v) {
        View().ScrollX = v;
        InvalidateAll();
    });
    // With a maximum of 400 and the bar at 100, ScrollY becomes 300; with the bar at its lower end
    // it becomes 0. The maximum is read when the value changes, so a new range should be set
    // before the new value. A changed maximum alone does not run this handler as long as the value
    // stays the same.
    connect(ScrollBarY, &QScrollBar::valueChanged, this, [this](int v) {
        // The bar runs from far (top) to the origin (bottom).
        View().ScrollY = ScrollBarY->maximum() - v;
        InvalidateAll();
    });

    WireCanvas();
    View().Height = BoxHeight();
}

// Creates the menus with empty texts, which ApplyTexts fills, and connects the items that this
// window or its model handles directly. It needs BuildLayout before it, because the end of the
// method puts event filters on panels and scales made there. SetupKeys and SetupCutScreen have to
// come after it, since they use actions and a menu created here.
void TGrafikWin::BuildMenus()
{
    QMenuBar* bar = menuBar();
    auto item = [](QMenu* menu, const char* name) {
        QAction* a = menu->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    Datei1 = bar->addMenu(QString());
    // SetupKeys sets the shortcuts of Neu1, Oeffnen, Speichern1 and Drucken1, so none are given
    // here. A second action with the same key in this window would make the key ambiguous, and Qt
    // would then trigger neither.
    Neu1 = item(Datei1, "Neu1");
    Oeffnen = item(Datei1, "Oeffnen");
    Speichern1 = item(Datei1, "Speichern1");
    Speichernunter1 = item(Datei1, "Speichernunter1");
    Anhaengen = item(Datei1, "Anhaengen");
    Importieren = item(Datei1, "Importieren");
    Datei1->addSeparator();
    SendenanProduktionsmaschine1 = item(Datei1, "SendenanProduktionsmaschine1");
    Drucken1 = item(Datei1, "Drucken1");
    Datei1->addSeparator();
    Ende1 = item(Datei1, "Ende1");

    Zeichnung1 = bar->addMenu(QString());
    Rckgngig1 = item(Zeichnung1, "Rckgngig1");
    Rckgngig1->setShortcut(QKeySequence::Undo);
    Wiederherstellen1 = item(Zeichnung1, "Wiederherstellen1");
    // Both common redo keys are named outright, so they work the same everywhere; the standard key
    // QKeySequence::Redo differs between platforms.
    Wiederherstellen1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    Zeichnung1->addSeparator();
    Strecke1 = item(Zeichnung1, "Strecke1");
    BogenMenu = item(Zeichnung1, "BogenMenu");
    Zeichnung1->addSeparator();
    StreckenStauchen1 = item(Zeichnung1, "StreckenStauchen1");
    Verschieben1 = item(Zeichnung1, "Verschieben1");
    Abmessungen1 = item(Zeichnung1, "Abmessungen1");
    Einstieg1 = item(Zeichnung1, "Einstieg1");
    Zeichnung1->addSeparator();
    Zoom1 = item(Zeichnung1, "Zoom1");
    Zoom2 = item(Zeichnung1, "Zoom2");
    FitArea1 = item(Zeichnung1, "FitArea1");
    FitDrawing1 = item(Zeichnung1, "FitDrawing1");

    // SetupCutScreen appends the item for resuming after a stop to this menu, so it appears below
    // the two items made here.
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
    // The item is checked before its toggled signal is connected below, so the canvas does not
    // hear of it. Item and drawing agree only if showArrow starts as true; whoever changes one
    // start value has to change the other.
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
    // All five help items get the same object name, so a search by name cannot tell them apart.
    // Their index in HelpTopics does, and it has to match the order of the topics array in
    // ApplyTexts.
    for (int i = 0; i < 5; ++i)
        HelpTopics[i] = item(Hilfe1, "HelpTopic");
    Hilfe1->addSeparator();
    ber1 = item(Hilfe1, "ber1");

    // The item hides the window instead of closing it: no close event is sent, and the window
    // object with its drawing lives on and can be shown again.
    connect(Ende1, &QAction::triggered, this, &QWidget::hide);
    connect(Rckgngig1, &QAction::triggered, this, &TGrafikWin::Undo);
    connect(Wiederherstellen1, &QAction::triggered, this, &TGrafikWin::Redo);
    connect(Strecke1, &QAction::triggered, this, [this] { SelectTool(ToolLine); });
    connect(BogenMenu, &QAction::triggered, this, [this] { SelectTool(ToolArc); });
    connect(StreckenStauchen1, &QAction::triggered, this, [this] { m_model.RequestStretch(); });
    connect(Verschieben1, &QAction::triggered, this, [this] { m_model.RequestMove(); });
    // The window is refreshed only when ChooseEntries reports true; otherwise buttons and image
    // stay as they are.
    connect(Einstieg1, &QAction::triggered, this, [this] {
        if (m_model.ChooseEntries()) {
            UpdateButtons();
            InvalidateAll();
        }
    });
    connect(Benutzerdaten1, &QAction::triggered, this, [this] { m_model.RequestUserData(); });
    // Zoom1 is the item for zooming out and Zoom2 the one for zooming in, matching the texts Zoom-
    // and Zoom+ from ApplyTexts.
    connect(Zoom1, &QAction::triggered, this, &TGrafikWin::ZoomOut);
    connect(Zoom2, &QAction::triggered, this, &TGrafikWin::ZoomIn);
    connect(FitArea1, &QAction::triggered, this, &TGrafikWin::FitArea);
    connect(FitDrawing1, &QAction::triggered, this, &TGrafikWin::FitDrawing);
    connect(Richtungspfeilzeigen1, &QAction::toggled, this, [this](bool on) {
        PaintBox1->showArrow = on;
        PaintBox1->update();
    });
    connect(Fadenkreuzzeigen1, &QAction::toggled, this, [this](bool on) {
        PaintBox1->showCrosshair = on;
        PaintBox1->ClearCrosshair();
        PaintBox1->update();
    });
    // Here triggered is used and not toggled: it comes when the user picks the item, but not from
    // setChecked. Code can thus set the check mark without emitting TemplateToggled again.
    connect(Vorlagesichtbar1, &QAction::triggered, this, [this](bool on) {
        SetTemplateShown(on);
        emit TemplateToggled(on);
    });
    // The snap distance goes to the view only and not into the settings, unlike the point size
    // below. A cancelled dialog changes nothing.
    connect(Fang1, &QAction::triggered, this, [this] {
        TFangDlg dlg(View().SnapDistance, this);
        if (dlg.exec() == QDialog::Accepted) {
            View().SnapDistance = dlg.SnapDistance();
            InvalidateAll();
        }
    });
    // Spacing and pattern are kept in the settings. If snapping to the grid is chosen, the spacing
    // also replaces the snap distance: a spacing of 5 makes it 5, whatever the snap dialog had set
    // before. Without that choice the old snap distance stays.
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
            // The point size is held twice: the view's value serves the drawing now, the one in
            // the settings is kept beside it. Both have to be set together, or they drift apart.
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

// Puts the texts of the current language on all that BuildLayout and BuildMenus created, so both
// must have run. It can run again, since each text is simply replaced. A repeated call also puts
// the command pad back to its start text and the speed display back to the set speed, so it does
// not belong into a running cut.
void TGrafikWin::ApplyTexts()
{
    Datei1->setTitle(Text(TextId::FileMenu));
    Neu1->setText(Text(TextId::NewItem));
    Oeffnen->setText(Text(TextId::DrawingOpenItem));
    Speichern1->setText(Text(TextId::SaveItem));
    Speichernunter1->setText(Text(TextId::DrawingSaveAsItem));
    Anhaengen->setText(Text(TextId::AppendItem));
    Importieren->setText(Text(TextId::ImportDrawingItem));
    SendenanProduktionsmaschine1->setText(Text(TextId::SendToProductionItem));
    Drucken1->setText(Text(TextId::PrintItem));
    Ende1->setText(Text(TextId::CloseDrawingItem));
    Zeichnung1->setTitle(Text(TextId::DrawingMenu));
    Rckgngig1->setText(Text(TextId::UndoItem));
    Wiederherstellen1->setText(Text(TextId::RedoItem));
    Strecke1->setText(Text(TextId::LineMenu));
    BogenMenu->setText(Text(TextId::ArcMenu));
    StreckenStauchen1->setText(Text(TextId::DrawingStretchItem));
    Verschieben1->setText(Text(TextId::MoveItem));
    Abmessungen1->setText(Text(TextId::DimensionsItem));
    Einstieg1->setText(Text(TextId::ChooseEntryItem));
    Maschine1->setTitle(Text(TextId::DrawingMachineMenu));
    Starten1->setText(Text(TextId::StartCutItem));
    ZumNullpunktfahren1->setText(Text(TextId::ToZeroPointItem));
    Extras1->setTitle(Text(TextId::ExtrasMenu));
    Vorlageffnen1->setText(Text(TextId::OpenTemplateItem));
    Vorlagesichtbar1->setText(Text(TextId::TemplateVisibleDrawingItem));
    Richtungspfeilzeigen1->setText(Text(TextId::DirectionArrowItem));
    Fadenkreuzzeigen1->setText(Text(TextId::CrosshairItem));
    Zeichnungspunkt1->setText(Text(TextId::PointSizeItem));
    Hintergrundbild1->setText(Text(TextId::BackgroundPictureItem));
    Fang1->setText(Text(TextId::SnapItem));
    Raster1->setText(Text(TextId::GridItem));
    Benutzerdaten1->setText(Text(TextId::UserDataItem));
    Hilfe1->setTitle(Text(TextId::HelpMenu));
    ber1->setText(Text(TextId::AboutItem));
    // The order here is the order of the items in the help menu, as both arrays are walked with
    // the same index. A further topic needs a larger count here, in the loop below and in
    // BuildMenus.
    const TextId topics[5] = {TextId::HelpRumaCad, TextId::HelpProgramming, TextId::HelpDrawing, TextId::HelpProducing,
                              TextId::HelpTroubleshooting};
    for (int i = 0; i < 5; ++i)
        HelpTopics[i]->setText(Text(topics[i]));
    Zoom1->setText(QStringLiteral("Zoom-"));
    Zoom2->setText(QStringLiteral("Zoom+"));
    FitArea1->setText(Text(TextId::FitAreaItem));
    FitDrawing1->setText(Text(TextId::FitDrawingItem));
    // The keys named in these two tips are assigned in SetupKeys and have to be changed in both
    // places. The two buttons are left out of the table below, because its loop would overwrite
    // the tips and drop the keys.
    FitAreaBtn->setToolTip(Text(TextId::FitAreaItem) + QStringLiteral(" (Strg+0)"));
    FitDrawingBtn->setToolTip(Text(TextId::FitDrawingItem) + QStringLiteral(" (Strg+1)"));

    const std::pair<QWidget*, TextId> hints[] = {{HelpBtn, TextId::HelpHint},
                                                 {Schnittbtn, TextId::CropPictureHint},
                                                 {UndoBtn, TextId::UndoHint},
                                                 {RedoBtn, TextId::RedoHint},
                                                 {verschiebenbtn, TextId::MovePictureHint},
                                                 {PictureBtn, TextId::PictureHint},
                                                 {MarkierBtn, TextId::MarkHint},
                                                 {SendBtn, TextId::SendToCutterHint},
                                                 {CutterBtn, TextId::CutDrawingHint},
                                                 {HomeBtn, TextId::HomeRunHint},
                                                 {Linie2bogenbtn, TextId::BendLineHint},
                                                 {BogenBtn, TextId::DrawArcHint},
                                                 {ZoomOutBtn, TextId::ZoomOutHint},
                                                 {ZoomInBtn, TextId::ZoomInHint},
                                                 {DragBtn, TextId::DragPointsHint},
                                                 {DelBtn, TextId::DeletePointsHint},
                                                 {LineBtn, TextId::DrawLineHint},
                                                 {OKBtn, TextId::DrawingOkHint},
                                                 {SpeedButton1, TextId::DrawingOkHint},
                                                 {StepBtn, TextId::StepHint},
                                                 {LoeschBtn, TextId::DeleteLineHint},
                                                 {Edit1, TextId::CommandLineHint},
                                                 {DateiNameLbl, TextId::ProgramFileHint}};
    // One text serves as the tip at the pointer and as the line in the status bar.
    for (auto [w, n] : hints) {
        w->setToolTip(Text(n));
        w->setStatusTip(Text(n));
    }
    OKBtn->setText(Text(TextId::DrawingOk));
    SpeedButton1->setText(Text(TextId::DrawingOk));
    StepBtn->setText(Text(TextId::StepButton));
    LoeschBtn->setText(Text(TextId::DeleteLineButton));
    anz4lbl->setText(Text(TextId::LabelDy));
    anz2lbl->setText(Text(TextId::LabelAngle));
    anz3lbl->setText(Text(TextId::LabelDx));
    Label7->setText(Text(TextId::LabelPosition));
    Label4->setText(Text(TextId::SpeedPlusMinus));
    TempoLbl->setText(Text(TextId::LabelSpeed));
    anz1Lbl->setText(Text(TextId::LabelLength));
    Label11->setText(Text(TextId::ProgramLabel));
    Label10->setText(Text(TextId::UserLabel));
    Label9->setText(Text(TextId::GroupLabel));
    statusBar()->setToolTip(Text(TextId::ProgramFileHint));
    setWindowTitle(Text(TextId::DrawingStatusCaption));
    SetPad(Text(TextId::CommandPadStart), false);
    // The setting counts in tenths of the displayed unit: a CutSpeed of 45 is shown as 4.5.
    // Dividing by 10.0 and not by 10 keeps the decimal place.
    TempoAnz->setText(QString::fromStdString(PanelNumber(Settings().CutSpeed / 10.0)));
}

// ---------------------------------------------------------------- modes

void TGrafikWin::SetMode(DisplayMode mode, bool editHidden)
{
    // The tool keys from SetupKeys test this value before they select a tool, so it decides
    // whether the letters act as tools. The rest of the method brings panels, menus and the edit
    // line into line with it and may run again for the same mode.
    m_model.Mode = mode;
    const bool drawing = mode == DisplayMode::Drawing;
    ZeichenBtnPnl->setFixedHeight(drawing ? kToolBarHigh : kToolBarLow);
    // The children of the bar include its layout, which is no widget; the cast gives null for it
    // and it is skipped. The buttons are hidden one by one, as the bar itself stays as a strip of
    // 8 pixels.
    for (QObject* o : ZeichenBtnPnl->children())
        if (auto* w = qobject_cast<QWidget*>(o))
            w->setVisible(drawing);
    // A menu's title in the menu bar belongs to its menuAction, so that action is what has to be
    // hidden, not the menu.
    Zeichnung1->menuAction()->setVisible(drawing);
    Extras1->menuAction()->setVisible(drawing);
    if (drawing) {
        // In drawing mode the panel is squeezed to one pixel and not hidden. The test keeps the
        // remembered height intact: a first switch at 48 pixels stores 48, and a second switch
        // finds a height of 1 and stores nothing.
        if (EditPanel->height() > 1)
            m_editPanelHeight = EditPanel->height();
        EditPanel->setFixedHeight(1);
    } else {
        // A fixed height sets the minimum and the maximum together, so both have to be released.
        // QWIDGETSIZE_MAX is Qt's value for no upper limit.
        EditPanel->setMinimumHeight(0);
        EditPanel->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    const bool direct = mode == DisplayMode::Direct;
    // Commands can be typed in direct mode only. In the other modes the line is read-only, without
    // a frame and in the window's colour, so it looks like plain text.
    Edit1->setReadOnly(!direct);
    Edit1->setFrame(direct);
    QPalette pal = Edit1->palette();
    pal.setColor(QPalette::Base, direct ? QColor(Qt::white) : palette().color(QPalette::Window));
    Edit1->setPalette(pal);
    // The editHidden argument counts only outside drawing and direct mode; in these two the line
    // is visible whatever the caller passes.
    Edit1->setVisible(drawing || direct || !editHidden);
    LoeschBtn->setVisible(direct);
    TextFolie1->setVisible(direct);
    // Each change of mode hides the step button, so code that wants it has to show it after
    // calling SetMode.
    StepBtn->setVisible(false);
    SpeedButton1->setVisible(!drawing);
    // The panel starts over with the labels of the window's creation.
    anz1Lbl->setText(Text(TextId::LabelLength));
    anz2lbl->setText(Text(TextId::LabelAngle));
    anz3lbl->setText(Text(TextId::LabelDx));
    anz4lbl->setText(Text(TextId::LabelDy));
    if (drawing) {
        // Undo steps and marks are dropped on each call for drawing mode, even if that mode was
        // already on. A caller that wants to keep them must not call SetMode again.
        m_model.ClearUndo();
        m_model.ClearMarks();
        SelectTool(ToolLine);
        // Setting the check mark emits no clicked signal, so SelectTool is not called a second
        // time; the exclusive group releases the button checked before.
        LineBtn->setChecked(true);
    } else {
        SelectTool(ToolNone);
    }
    // The buttons are updated last, when mode, undo steps, marks and tool have their new state.
    UpdateButtons();
}

}  // namespace ruma::drawing
