// The drawing window's background picture (picture dialog, moving and
// cropping it), the template's open command and the contour from a
// lettering. Kept apart from grafikwin.cpp, which holds the drawing itself.
#include "common/messagedlg.h"
#include "common/qtcp1252.h"
#include "common/translations.h"
#include "drawing/letteringcontour.h"
#include "drawing/ui/bilddlg.h"
#include "drawing/ui/cutdlg.h"
#include "drawing/ui/drawingpainter.h"
#include "drawing/ui/grafikwin.h"
#include "drawing/ui/drawingcanvas.h"
#include "drawing/ui/skala.h"
#include "drawing/ui/textdlg.h"
#include "drawing/ui/toolcursors.h"
#include "machine/settings.h"
#include "script/commandtable.h"

#include <QAction>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

namespace ruma::drawing {

using common::Text;
using machine::Settings;

namespace {

// While the picture is being moved, the lines are drawn in this colour on white and combined bit
// by bit with the picture in RenderPicture.
const QColor kPictureDrawingColour(0, 0, 255);

// Presses on the move button: the left one nudges the picture 1 mm to the
// left (and goes on to the click), the right one 1 mm to the right.
class NudgeFilter : public QObject {
public:
    // The parent owns the filter; nudge receives signed millimetres.
    NudgeFilter(QObject* parent, std::function<void(int)> nudge) : QObject(parent), m_nudge(std::move(nudge)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::LeftButton)
                m_nudge(-1);
            else if (me->button() == Qt::RightButton)
                m_nudge(1);
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void(int)> m_nudge;
};

}  // namespace

// Needs the buttons, the actions and the Extras1 menu to exist already. It is meant to run once: a
// second run would connect each slot twice and add the menu item again.
void TGrafikWin::SetupPicture()
{
    LetterFont = QFont(Text(TextId::TitleFont));
    LetterFont.setPointSize(100);
    LetterFont.setBold(true);
    // The three hooks receive a finished dialog and answer whether it was accepted. The methods
    // below go through them and do not call exec() themselves, so another function can take its
    // place.
    runPictureDialog = [](TBildDlg& d) { return d.exec() == QDialog::Accepted; };
    askCrop = [](TCutDlg& d) { return d.exec() == QDialog::Accepted; };
    runLettering = [](TTextDlg& d) { return d.exec() == QDialog::Accepted; };

    // Being checkable, both buttons send their new state with clicked, and StartPan and StartCrop
    // receive it as their argument.
    verschiebenbtn->setCheckable(true);
    Schnittbtn->setCheckable(true);
    connect(PictureBtn, &QToolButton::clicked, this, &TGrafikWin::PictureBtnClick);
    connect(Hintergrundbild1, &QAction::triggered, this, &TGrafikWin::PictureBtnClick);
    connect(verschiebenbtn, &QToolButton::clicked, this, &TGrafikWin::StartPan);
    // The filter sees the press before the button does, so the nudge comes first and the click
    // then switches moving on or off.
    verschiebenbtn->installEventFilter(new NudgeFilter(this, [this](int mm) { NudgePicture(mm); }));
    connect(Schnittbtn, &QToolButton::clicked, this, &TGrafikWin::StartCrop);
    connect(Vorlageffnen1, &QAction::triggered, this, &TGrafikWin::TemplateOpenRequested);
    KonturAusSchriftzug1 = Extras1->addAction(Text(TextId::ContourFromLettering));
    KonturAusSchriftzug1->setObjectName(QStringLiteral("KonturAusSchriftzug1"));
    connect(KonturAusSchriftzug1, &QAction::triggered, this, &TGrafikWin::ContourFromLettering);
}

// Lets the user choose a picture, a lettering and whether the picture is shown. Cancelling leaves
// the picture, LetterFont and LetterText as they were.
void TGrafikWin::PictureBtnClick()
{
    // Without a current file the dialog starts in the data folder, with the group's folder below
    // it if there is one: "data" and group "A" give "data/A/".
    QString name = m_picture.File();
    if (name.isEmpty()) {
        name = QString::fromStdString(Settings().DataPath);
        if (!name.isEmpty() && !name.endsWith(QLatin1Char('/')))
            name += QLatin1Char('/');
        if (!GruppenLbl->text().isEmpty())
            name += GruppenLbl->text() + QLatin1Char('/');
    }
    TBildDlg dlg(name, LetterFont, LetterText, m_picture.Shown(), this);
    dlg.showError = [this](const QString& text) { showMessage(text, common::MsgWarning); };
    if (!runPictureDialog(dlg))
        return;
    LetterFont = dlg.LetterFont();
    LetterText = dlg.LetterText();
    if (dlg.FromClipboard()) {
        // The user's clipboard picture wins over a file that happens to carry
        // the untitled name in the current folder.
        m_picture.SetImage(dlg.ClipboardImage(), common::FromCp1252(script::Vocabulary().defaultPictureName));
    } else if (dlg.FileName() != m_picture.File() || QFileInfo(dlg.FileName()).isFile()) {
        // A name that is not an existing file, such as the bare folder offered above, loads
        // nothing and brings no message. An existing file that cannot be loaded brings the
        // message, and SetFile is then skipped.
        const QString file = dlg.FileName();
        if (QFileInfo(file).isFile() && !m_picture.Load(file))
            showMessage(Text(TextId::PictureUnreadable).arg(file), common::MsgWarning);
        else if (QFileInfo(file).isFile())
            m_picture.SetFile(file);
    }
    SetPictureShown(dlg.Shown() && !m_picture.Image().isNull());
    // SetPictureShown switches the crop button off but not on, so it is enabled here.
    Schnittbtn->setEnabled(m_picture.Shown());
    ScheduleRender();
}

// A failure does not end the method early: after the message the buttons are still set to match
// what m_picture reports as shown.
void TGrafikWin::SetPictureFile(const QString& name)
{
    if (!m_picture.SetFile(name))
        showMessage(Text(TextId::PictureUnreadable).arg(name), common::MsgWarning);
    SetPictureShown(m_picture.Shown());
    ScheduleRender();
}

// Keeps the picture's shown state and its buttons in step. Hiding it also ends a drag in progress,
// as there is nothing left to move.
void TGrafikWin::SetPictureShown(bool on)
{
    m_picture.SetShown(on);
    verschiebenbtn->setEnabled(on);
    if (!on) {
        Schnittbtn->setEnabled(false);
        verschiebenbtn->setChecked(false);
        m_picture.PanEnd();
    }
}

void TGrafikWin::ForgetPicture()
{
    m_picture.Forget();
    SetPictureShown(false);
    ScheduleRender();
}

void TGrafikWin::SetTemplateLines(const std::vector<std::string>& lines)
{
    m_model.SetTemplate(lines);
    InvalidateAll();
}

// Having no picture counts as success, so false means that writing failed; the picture then keeps
// its name.
bool TGrafikWin::SavePictureAs(const QString& path)
{
    if (m_picture.Image().isNull())
        return true;
    // The suffix chooses the format: "a.png" is written as png, while "a" without a suffix becomes
    // bmp.
    QImageWriter w(path, QFileInfo(path).suffix().toLatin1().isEmpty() ? QByteArray("bmp")
                                                                       : QFileInfo(path).suffix().toLatin1());
    if (!w.write(m_picture.Image()))
        return false;
    m_picture.SetImage(m_picture.Image(), path);
    return true;
}

// Shifts the picture sideways only: with -1 an x offset of 10 becomes 9. A hidden picture is left
// where it is.
void TGrafikWin::NudgePicture(int mm)
{
    if (!m_picture.Shown())
        return;
    PictureOffset o = m_picture.Offset();
    o.x += mm;
    m_picture.SetOffset(o);
    ScheduleRender();
}

// Switches moving on or off. A hidden picture counts as off, which ends the drag and brings back
// the cursor of the current tool. Switching on paints the drawing once into m_panImage, which
// RenderPicture then lays over the picture at each render.
void TGrafikWin::StartPan(bool on)
{
    m_picture.panMode = on && m_picture.Shown();
    if (!m_picture.panMode) {
        m_picture.PanEnd();
        PaintBox1->setCursor(ToolCursor(m_tools.CurrentTool()));
        ScheduleRender();
        return;
    }
    PaintBox1->setCursor(Qt::OpenHandCursor);
    // The drawing alone, so that its lines darken the picture as it moves.
    const QImage& drawing = PaintBox1->Image();
    // Same pixel size and device pixel ratio as the canvas image, so both line up. At a ratio of
    // 2, painter coordinate 10 lands on pixel 20.
    m_panImage = QImage(drawing.size(), QImage::Format_ARGB32_Premultiplied);
    m_panImage.setDevicePixelRatio(drawing.devicePixelRatio());
    // White has all bits set, so wherever there is no line the AND in RenderPicture leaves the
    // picture unchanged.
    m_panImage.fill(Qt::white);
    QPainter p(&m_panImage);
    m_model.Rebuild();
    PaintElements(p, m_model, kPictureDrawingColour, false);
    p.end();
    ScheduleRender();
}

void TGrafikWin::StartCrop(bool on)
{
    if (!on || !m_picture.Shown()) {
        Schnittbtn->setChecked(false);
        return;
    }
    // Read before the tool is cleared; PicturePointer selects it again once the crop is over.
    m_toolBeforeCrop = m_tools.CurrentTool();
    m_tools.SelectTool(ToolNone);
    m_picture.cropMode = true;
    PaintBox1->setCursor(ToolCursor(7));
    // The picture one to one at the bottom left, as the rectangle reads it.
    m_picture.SetOffset({0, 0});
    m_viewFactor = 1;
    FitZoom();
    UpdateScrollBars();
    {
        // Blocked, the bar sends no valueChanged, so the view's scroll values are set by hand
        // below.
        const QSignalBlocker bx(ScrollBarX);
        ScrollBarX->setValue(0);
    }
    View().ScrollX = 0;
    View().ScrollY = 0;
    InvalidateAll();
}

// Returns true when the picture has taken the event, which includes presses of other buttons while
// moving or cropping. False leaves the event to the caller. Moving is checked before cropping.
bool TGrafikWin::PicturePointer(QMouseEvent* e, int type)
{
    const QPoint at = e->position().toPoint();
    if (m_picture.panMode) {
        if (type == PointerEvent::Press && e->button() == Qt::LeftButton) {
            m_picture.PanPress(at);
        } else if (type == PointerEvent::Move) {
            if (m_picture.PanMove(at, View().Zoom()))
                ScheduleRender();
        } else if (type == PointerEvent::Release && m_picture.PanDragging()) {
            // Moving ends with the first drag.
            m_picture.PanEnd();
            // setChecked does not send clicked, so StartPan does not run; the cursor and the
            // redraw are therefore handled here.
            verschiebenbtn->setChecked(false);
            PaintBox1->setCursor(ToolCursor(m_tools.CurrentTool()));
            ScheduleRender();
        }
        return true;
    }
    if (!m_picture.cropMode)
        return false;
    if (type == PointerEvent::Press && e->button() == Qt::LeftButton) {
        m_picture.CropPress(at);
        // Only the rectangle changes during the drag, so a repaint is enough and no new render is
        // scheduled.
        PaintBox1->update();
    } else if (type == PointerEvent::Move) {
        if (m_picture.CropMove(at))
            PaintBox1->update();
    } else if (type == PointerEvent::Release && m_picture.CropDragging()) {
        m_picture.CropRelease();
        TCutDlg dlg(this);
        const bool yes = askCrop(dlg);
        // Crop mode ends whatever the answer; a refusal merely leaves the picture uncut.
        m_picture.cropMode = false;
        if (yes)
            m_picture.Crop(BoxHeight());
        // The crop tool ends with the first rectangle.
        Schnittbtn->setChecked(false);
        SelectTool(m_toolBeforeCrop);
        ScheduleRender();
    }
    return true;
}

// Returns true when the drawing has already been laid over the picture from m_panImage, false when
// only the picture was painted.
bool TGrafikWin::RenderPicture(QPainter& p)
{
    PictureViewParams v;
    v.zoomScale = View().Zoom();
    v.viewFactor = m_viewFactor;
    v.scrollX = View().ScrollX;
    v.scrollY = View().ScrollY;
    v.height = BoxHeight();
    m_picture.Paint(p, v);
    if (!m_picture.panMode)
        return false;
    // A bitwise AND per channel: a picture pixel (200, 180, 160) stays as it is under white and
    // becomes (0, 0, 160) under a blue line.
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.drawImage(0, 0, m_panImage);
    return true;
}

void TGrafikWin::PaintCropRect(QPainter& p)
{
    if (!m_picture.cropMode || !m_picture.CropDragging())
        return;
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(m_picture.CropRectangle());
}

// Everything that can still refuse comes before the first change to picture or program. Font and
// text are kept as soon as the dialog is accepted, even if the contour then fails or the user
// declines.
void TGrafikWin::ContourFromLettering()
{
    if (m_model.Mode != DisplayMode::Drawing)
        return;
    TTextDlg dlg(LetterFont, LetterText, this);
    dlg.unterstrichbtn->setChecked(true);
    if (!runLettering(dlg))
        return;
    LetterFont = dlg.LetterFont();
    LetterText = dlg.LetterText();
    // The picture the dialog made becomes the background, where it lies
    // now, and the contour follows its letters and bar pixel for pixel:
    // one picture pixel covers the view factor's screen pixels.
    const TTextDlg::Layout layout = dlg.PictureLayout();
    LetteringOptions o;
    o.text = layout.written;
    o.family = LetterFont.family();
    o.bold = LetterFont.bold();
    o.bar = dlg.unterstrichbtn->isChecked();
    LetteringOptions::OnPicture on;
    on.font = layout.font;
    on.textOrigin = layout.origin;
    on.bar = layout.bar;
    on.height = layout.size.height();
    // With a view factor of 4 and a zoom of 2 screen pixels per mm, one picture pixel covers 2 mm.
    on.mmPerPixel = m_viewFactor / View().Zoom();
    // The vertical offset runs the other way here: an offset of (5, 3) gives the corner (5, -3).
    on.bottomLeft = QPointF(m_picture.Offset().x, -m_picture.Offset().y);
    o.picture = on;
    const LetteringContour c = MakeLetteringContour(o);
    if (!c.ok) {
        showMessage(c.message == TextId::LetteringTooLong ? Text(c.message).arg(kMaxLetteringChars) : Text(c.message),
                    common::MsgWarning);
        return;
    }
    // Lines of nothing but spaces and tabs do not count as a drawing, so an empty program is
    // replaced without asking.
    bool drawn = false;
    for (const std::string& l : m_model.Lines())
        drawn = drawn || l.find_first_not_of(" \t") != std::string::npos;
    if (drawn && common::ShowMessageDlg(Text(TextId::LetteringReplacesDrawing), common::MsgQuestion,
                                        common::BtnYes | common::BtnNo, this) != common::ResultYes)
        return;
    m_picture.SetImage(dlg.Picture(), common::FromCp1252(script::Vocabulary().defaultPictureName));
    SetPictureShown(true);
    // The model gets the new program before the redraw and the button and panel updates, so that
    // these follow the new contour.
    m_model.Reload(ContourProgram(c, m_model.Table()));
    m_model.Notify();
    m_tools.ForgetMeasures();
    InvalidateAll();
    UpdateButtons();
    UpdatePanel();
}

}  // namespace ruma::drawing
