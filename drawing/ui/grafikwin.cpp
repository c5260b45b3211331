/*
 * Connects the drawing window's widgets to the model, the mouse tools and the drawing area. Each
 * way of showing a program sets the mode, loads template and program and ends in ShowSized, which
 * fits the view to the laid-out window. Commands change the model or the view and then refresh
 * what depends on it: the cached drawing, the rulers, the coordinate panel and the buttons. The
 * scroll position lives in the view, in whole millimetres counted from the bottom left, and the
 * scroll bars are kept in step with it. Model requests leave the window as signals.
 */
#include "grafikwin.h"

#include "common/messagedlg.h"
#include "common/textcodec.h"
#include "common/textfolie.h"
#include "common/translations.h"
#include "common/windowgeometry.h"
#include "drawing/coordinatepanel.h"
#include "drawing/ui/drawingcanvas.h"
#include "drawing/ui/mathline.h"
#include "drawing/ui/skala.h"
#include "drawing/ui/toolcursors.h"
#include "drawing/viewcontrol.h"
#include "machine/settings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>

namespace ruma::drawing {

using common::Text;
using machine::Settings;
using script::PointI;

// A normal window with a frame: one that stayed on top would hide every
// window it does not own, the controller's stop button among them.
TGrafikWin::TGrafikWin(QWidget* parent) : QMainWindow(parent, Qt::Window)
{
    setObjectName(QStringLiteral("GrafikWin"));
    setMinimumSize(640, 480);
    // The widget pointers have no initial value in the class, so nothing may use PaintBox1 or the
    // actions before these building steps have run.
    BuildLayout();
    BuildMenus();
    SetupKeys();
    ApplyTexts();
    SetupMachineCommands();

    View().SnapDistance = Settings().SnapDistance;
    // A setting outside the range is pulled to its edge: 1 becomes 2 and 25 becomes 10.
    View().PointSize = std::clamp(Settings().PointSize, 2, 10);
    showMessage = [this](const QString& text, int kind) {
        common::ShowMessageDlg(text, static_cast<std::uint8_t>(kind), common::BtnOk, this);
    };
    askConvert = [this] {
        // Texts 28, 27 and 26, the question last, each joined in front.
        const QString q = Text(TextId::NotOnlyPointsAndArcs) + QStringLiteral("\r\n") +
                          Text(TextId::ConvertLosesLoops) + QStringLiteral("\r\n\r\n") + Text(TextId::ConvertQuestion);
        return common::ShowMessageDlg(q, common::MsgQuestion, common::BtnYes | common::BtnNo, this) ==
               common::ResultYes;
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
    // Its size and place are the user's, kept from one start to the next.
    common::RestoreWindowPlacement(
        *this, QStringLiteral("drawingWindow"),
        common::DefaultWindowRect(common::AvailableArea(*this), Settings().ScreenMaxX, Settings().ScreenMaxY));
    SetMode(DisplayMode::View, true);
}

TGrafikWin::~TGrafikWin() = default;

// ---------------------------------------------------------------- modes

void TGrafikWin::LoadTemplate(const std::vector<std::string>& templ) { m_model.SetTemplate(templ); }

// The order matters: the layout gives the box its size, FitZoom needs that size, UpdateScrollBars
// needs the new zoom, and the model is rebuilt once the view is settled. Callers set the mode, the
// template and the view factor beforehand.
void TGrafikWin::ShowSized()
{
    // Clears only the minimized flag, so a window that was maximized before comes back maximized.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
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
    // A step run does not draw everything at once: the canvas shows the step button after
    // rendering, and Step adds to the picture and puts each line into the edit field.
    PaintBox1->drawAll = !step;
    SetMode(DisplayMode::View, !step);
    LoadTemplate(templ);
    m_model.Load(program);
    SetEditText({});
    ShowSized();
}

void TGrafikWin::ShowDirectMode(const std::vector<std::string>& program, const std::vector<std::string>& templ,
                                int zoom)
{
    m_viewFactor = ViewFactorForDirect(zoom);
    PaintBox1->drawAll = true;
    SetMode(DisplayMode::Direct, false);
    LoadTemplate(templ);
    m_model.Load(program);
    // back() on an empty vector is undefined, so an empty program gets an empty edit line.
    SetEditText(program.empty() ? std::string() : program.back());
    SetPad(Text(TextId::CommandPadStart), false);
    ShowSized();
    Edit1->setFocus();
}

bool TGrafikWin::ShowDrawingMode(const std::vector<std::string>& program, const std::vector<std::string>& templ)
{
    PaintBox1->drawAll = true;
    // Entering can fail after the mode was touched, so the old mode is kept and put back on
    // refusal. A program whose run fails is still entered: the window is shown first, the message
    // follows. A refusal brings up a message only when the check failed and supplied a text.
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
    // A path is cut to its last part: parts/plate.txt gives plate.txt. An empty title leaves no
    // name, and the caption text takes its place.
    const QString name = QFileInfo(title).fileName();
    setWindowTitle(name.isEmpty() ? Text(TextId::DrawingStatusCaption) : name);
}

void TGrafikWin::SetTemplateShown(bool on)
{
    PaintBox1->templateShown = on;
    Vorlagesichtbar1->setChecked(on);
    InvalidateAll();
}

// ---------------------------------------------------------------- view

void TGrafikWin::FitZoom()
{
    // The qualifier is needed: inside the class the unqualified name would find this member, not
    // the free function that does the calculation.
    View().ZoomScale = drawing::FitZoom(PaintBox1->width(), PaintBox1->height(), Settings().MachineWidth,
                                        Settings().MachineHeight, m_viewFactor);
    UpdateButtons();
}

void TGrafikWin::ZoomIn() { ZoomAt(true, {PaintBox1->width() / 2, PaintBox1->height() / 2}); }

void TGrafikWin::ZoomOut() { ZoomAt(false, {PaintBox1->width() / 2, PaintBox1->height() / 2}); }

void TGrafikWin::ZoomAt(bool in, script::PointI pixel)
{
    // Scroll positions are whole millimetres, so working out the model point afresh at every step
    // would let it drift by the rounding. While pixel and scroll are just as the last step left
    // them, the first step's model point is used again; a scroll or pan to another position starts
    // a new series.
    const ScrollPosition now{View().ScrollX, View().ScrollY};
    const bool sameSeries = m_zoomAnchor && m_zoomAnchor->pixel == pixel && m_zoomAnchor->scroll == now;
    const script::PointF model = sameSeries ? m_zoomAnchor->model : ModelUnderPixel(View(), pixel);
    // The model point had to be taken before this, while the view still has the old zoom. At the
    // end of the zoom range nothing has changed and the rest is skipped.
    if (!(in ? drawing::ZoomIn(m_viewFactor, View().ZoomScale) : drawing::ZoomOut(m_viewFactor, View().ZoomScale)))
        return;
    // ScrollPlacing needs the maxima for the new zoom. This call also puts the view back to the
    // bottom, which SetScroll then corrects.
    UpdateScrollBars();
    SetScroll(
        ScrollPlacing(model, pixel, View().ZoomScale, View().Height, ScrollBarX->maximum(), ScrollBarY->maximum()));
    // Stores the positions after SetScroll has limited them, since the next step compares with
    // what is really in the view.
    m_zoomAnchor = ZoomAnchor{pixel, model, {View().ScrollX, View().ScrollY}};
    UpdateButtons();
    InvalidateAll();
}

void TGrafikWin::FitArea()
{
    m_viewFactor = kMinViewFactor;
    FitZoom();
    UpdateScrollBars();
    // UpdateScrollBars resets only the vertical position, so the horizontal one has to be cleared
    // here.
    SetScroll({0, 0});
    InvalidateAll();
}

void TGrafikWin::FitDrawing()
{
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    // Until the first point is seen the four limits mean nothing. That point sets all of them;
    // otherwise the zeros would stretch the box to the origin, and a drawing from (100, 50) to
    // (200, 80) would be fitted from (0, 0).
    bool any = false;
    for (const script::TDrawCommand& c : m_model.Elements()) {
        if (c.Cmd == 0)
            continue;
        for (const script::PointF p : {c.StartPos, c.EndPos}) {
            minX = any ? std::min(minX, p.X) : p.X;
            minY = any ? std::min(minY, p.Y) : p.Y;
            maxX = any ? std::max(maxX, p.X) : p.X;
            maxY = any ? std::max(maxY, p.Y) : p.Y;
            any = true;
        }
    }
    if (!any) {
        FitArea();
        return;
    }
    const FittedView v = FitExtents(minX, minY, maxX, maxY, PaintBox1->width(), PaintBox1->height(),
                                    Settings().MachineWidth, Settings().MachineHeight);
    m_viewFactor = v.viewFactor;
    FitZoom();
    UpdateScrollBars();
    SetScroll(v.scroll);
    InvalidateAll();
}

void TGrafikWin::SetScroll(ScrollPosition at)
{
    const int hmax = ScrollBarX->maximum(), vmax = ScrollBarY->maximum();
    // A maximum of 1 means the whole extent is in view: nothing to scroll.
    View().ScrollX = hmax > 1 ? std::clamp(at.x, 0, hmax) : 0;
    View().ScrollY = vmax > 1 ? std::clamp(at.y, 0, vmax) : 0;
    // The view already has its position; without the blockers setValue would send valueChanged to
    // whatever listens to the bars.
    const QSignalBlocker bx(ScrollBarX), by(ScrollBarY);
    ScrollBarX->setValue(View().ScrollX);
    // The bar counts from the top, the view from the bottom. With a maximum of 300, ScrollY 100
    // puts the bar at 200.
    ScrollBarY->setValue(vmax > 1 ? vmax - View().ScrollY : vmax);
}

void TGrafikWin::Pan(script::PointI delta, bool start)
{
    // Whole millimetres from where the drag began, so no rounding adds up.
    if (start) {
        m_panFrom = {View().ScrollX, View().ScrollY};
        return;
    }
    // Pixels become millimetres by dividing by the zoom. At 2 pixels per millimetre, a drag of 30
    // to the right and 10 down lowers ScrollX by 15 and raises ScrollY by 5, so the drawing
    // follows the pointer.
    const double z = View().Zoom();
    SetScroll({static_cast<int>(std::lround(m_panFrom.x - delta.X / z)),
               static_cast<int>(std::lround(m_panFrom.y + delta.Y / z))});
    InvalidateAll();
}

void TGrafikWin::UpdateScrollBars()
{
    const int hmax = ScrollMaximum(Settings().MachineWidth, PaintBox1->width(), View().Zoom());
    // QScrollBar pulls its value into the new range by itself, so the horizontal position is read
    // back afterwards and is otherwise kept.
    ScrollBarX->setMaximum(hmax);
    View().ScrollX = ScrollBarX->value();
    const int vmax = ScrollMaximum(Settings().MachineHeight, PaintBox1->height(), View().Zoom());
    // The bottom of the area comes into view, also when the whole height
    // fits (position 0 of a range of 1 would show it from 1 mm up).
    const QSignalBlocker block(ScrollBarY);
    ScrollBarY->setMaximum(vmax);
    ScrollBarY->setValue(vmax);
    // Matches the bar standing at its maximum. A caller that wants another vertical position must
    // call SetScroll after this method.
    View().ScrollY = 0;
}

void TGrafikWin::ScheduleRender() { PaintBox1->ScheduleRender(); }

int TGrafikWin::BoxHeight() const { return PaintBox1->BoxHeight(); }

void TGrafikWin::InvalidateAll()
{
    ScheduleRender();
    SkalaX->update();
    SkalaY->update();
}

// ---------------------------------------------------------------- canvas

void TGrafikWin::WireCanvas()
{
    PaintBox1->background = [this](QPainter& p) { return RenderPicture(p); };
    PaintBox1->paintOver = [this](QPainter& p) { PaintCropRect(p); };
    PaintBox1->pointerFilter = [this](QMouseEvent* e, int type) { return PicturePointer(e, type); };
    PaintBox1->toolEvent = [this](bool changed) { AfterToolEvent(changed); };
    PaintBox1->rendered = [this] {
        if (!PaintBox1->drawAll)
            StepBtn->setVisible(true);
        UpdatePanel();
    };
    PaintBox1->zoomStep = [this](bool in, script::PointI at) { ZoomAt(in, at); };
    PaintBox1->pan = [this](script::PointI delta, bool start) { Pan(delta, start); };
    PaintBox1->resized = [this] {
        View().Height = BoxHeight();
        UpdateScrollBars();
        ScheduleRender();
    };
    SkalaX->pointer = SkalaY->pointer = [this] { return PaintBox1->PointerPos(); };
}

void TGrafikWin::Render() { PaintBox1->Render(); }

const QImage& TGrafikWin::DrawingImage() const { return PaintBox1->Image(); }

bool TGrafikWin::TemplateShown() const { return PaintBox1->templateShown; }

bool TGrafikWin::ShowArrow() const { return PaintBox1->showArrow; }

bool TGrafikWin::ShowCrosshair() const { return PaintBox1->showCrosshair; }

script::PointI TGrafikWin::CrosshairPos() const { return PaintBox1->Crosshair(); }

// Runs after each tool event and after Escape. A change to the drawing needs a new render;
// otherwise a repaint of the canvas is enough. The edit field takes the focus only while it is
// visible, with its text selected so that typing replaces it.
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
    QLabel* labels[4] = {anz1Lbl, anz2lbl, anz3lbl, anz4lbl};
    if (c.state == PanelNone) {
        // The labels of the window's creation.
        const TextId start[4] = {TextId::LabelLength, TextId::LabelAngle, TextId::LabelDx, TextId::LabelDy};
        for (int i = 0; i < 4; ++i)
            labels[i]->setText(Text(start[i]));
        return;
    }
    // kDashes is a marker and not a text to look up, so it has to be tested before Text is called.
    for (int i = 0; i < 4; ++i)
        labels[i]->setText(c.labels[i] == CoordinatePanel::kDashes ? QStringLiteral("---") : Text(c.labels[i]));
}

void TGrafikWin::ReloadFromEditor(const std::vector<std::string>& editorLines)
{
    m_model.Reload(editorLines);
    // The measures were taken on the program that Reload has just replaced.
    m_tools.ForgetMeasures();
    InvalidateAll();
    UpdatePanel();
    UpdateButtons();
}

void TGrafikWin::RecordStretch(double factor)
{
    m_model.RecordStretch(factor);
    UpdateButtons();
}

// Toolbar buttons and menu actions for the same command are switched together. Nothing calls this
// by itself, so code that changes the undo history or the view factor has to.
void TGrafikWin::UpdateButtons()
{
    UndoBtn->setEnabled(m_model.UndoEnabled());
    Rckgngig1->setEnabled(m_model.UndoEnabled());
    RedoBtn->setEnabled(m_model.RedoEnabled());
    Wiederherstellen1->setEnabled(m_model.RedoEnabled());
    ZoomInBtn->setEnabled(CanZoomIn(m_viewFactor));
    ZoomOutBtn->setEnabled(CanZoomOut(m_viewFactor));
    Zoom2->setEnabled(CanZoomIn(m_viewFactor));
    Zoom1->setEnabled(CanZoomOut(m_viewFactor));
}

void TGrafikWin::SetEditText(const std::string& cp1252)
{
    const QString t = QString::fromStdString(common::Cp1252ToUtf8(cp1252));
    // setText drops the selection and the field's own undo history and moves the cursor to the
    // end, so an unchanged text is left alone.
    if (Edit1->text() != t)
        Edit1->setText(t);
}

void TGrafikWin::SetPad(const QString& text, bool error)
{
    QPalette pal = TextFolie1->palette();
    // The normal colours come from the window's palette, not from the pad's own, which may still
    // hold the red and white of an earlier error.
    pal.setColor(QPalette::Window, error ? QColor(Qt::red) : palette().color(QPalette::Button));
    pal.setColor(QPalette::WindowText, error ? QColor(Qt::white) : palette().color(QPalette::WindowText));
    TextFolie1->setPalette(pal);
    TextFolie1->setLines(text.split(QStringLiteral("\r\n")));
}

void TGrafikWin::SelectTool(int tool)
{
    // Point marks are part of the rendered drawing, so it is rendered again only when the new tool
    // shows them differently from the old one.
    const bool pointsBefore = m_tools.ShowPoints();
    m_tools.SelectTool(tool);
    PaintBox1->setCursor(ToolCursor(tool));
    for (auto [b, t] : {std::pair{MarkierBtn, int(ToolMark)},
                        {LineBtn, int(ToolLine)},
                        {BogenBtn, int(ToolArc)},
                        {DragBtn, int(ToolDrag)},
                        {DelBtn, int(ToolDelete)},
                        {Linie2bogenbtn, int(ToolBend)}})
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
    // With the last step undone, the turtle and the tools' pointer go back to their start too,
    // before the panel is filled again.
    if (m_model.UndoHistory().Empty()) {
        m_model.ResetTurtle();
        m_tools.ResetPointer();
    }
    m_tools.ForgetMeasures();
    UpdateButtons();
    InvalidateAll();
    UpdatePanel();
}

void TGrafikWin::Redo()
{
    m_model.Redo();
    m_tools.ForgetMeasures();
    UpdateButtons();
    InvalidateAll();
    UpdatePanel();
}

void TGrafikWin::DeleteMarked()
{
    // The model's call stands last, so nothing is deleted outside drawing mode or while the window
    // is busy. When it returns false there is nothing to refresh.
    if (m_model.Mode != DisplayMode::Drawing || m_busy || !m_model.DeleteMarked())
        return;
    m_tools.ForgetMeasures();
    UpdateButtons();
    InvalidateAll();
    UpdatePanel();
}

void TGrafikWin::Step()
{
    std::string text;
    const bool more = PaintBox1->StepOnce(&text);
    // An empty text means the step has no line to show, and the field keeps the one before.
    if (!text.empty())
        SetEditText(text);
    if (!more)
        StepBtn->setVisible(false);
}

void TGrafikWin::TypeCommand()
{
    // The program's lines are held in code page 1252. A character without a place there, such as a
    // Greek omega, gives no line; the pad turns red and the model is not asked.
    const std::optional<std::string> line = common::Utf8ToCp1252(Edit1->text().toStdString());
    if (!line) {
        SetPad(Text(TextId::CharacterRefused).arg(QString()), true);
        return;
    }
    // There are three outcomes. A refused line turns the pad red and stays in the field. A failed
    // loop still counts as a good line, but its message comes up in a dialog and the field is left
    // as it is. Otherwise the text is selected, ready to be typed over.
    const DrawingModel::Typed t = m_model.TypeCommand(*line);
    if (!t.ok && !t.loopFailed) {
        SetPad(Text(t.message), true);
        return;
    }
    SetPad(Text(TextId::LineOk), false);
    if (t.loopFailed) {
        showMessage(Text(t.message), common::MsgInformation);
        return;
    }
    Edit1->selectAll();
    Edit1->setFocus();
}

void TGrafikWin::DeleteLastLine()
{
    // The model hands back the text the field shows next. Once no lines are left, the tools'
    // pointer starts over as well.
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
    // Spontaneous events come from the window system, as when the user minimizes the window. Only
    // a hide by the program stores the placement and reports WindowHidden, so minimizing does not
    // hand control back to the editor.
    if (!e->spontaneous())
        common::StoreWindowPlacement(*this, QStringLiteral("drawingWindow"));
    QMainWindow::hideEvent(e);
    if (!e->spontaneous())
        emit WindowHidden();
}

void TGrafikWin::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        m_tools.Cancel();
        // Cancelling is passed on as no change to the drawing, so the canvas is repainted without
        // a new render.
        AfterToolEvent(false);
        return;
    }
    QMainWindow::keyPressEvent(e);
}

bool TGrafikWin::eventFilter(QObject* watched, QEvent* e)
{
    // Machine handling goes first and may consume the event; then neither the crosshair nor the
    // base class sees it. An Enter event that gets past it means the pointer is now over a watched
    // widget, and the crosshair is cleared.
    if (MachineEvent(watched, e))
        return true;
    if (e->type() == QEvent::Enter)
        PaintBox1->ClearCrosshair();
    return QMainWindow::eventFilter(watched, e);
}

}  // namespace ruma::drawing
