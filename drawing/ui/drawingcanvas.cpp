#include "drawingcanvas.h"

#include "drawing/ui/drawingpainter.h"
#include "machine/settings.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace ruma::drawing {

using machine::Settings;

namespace {

const QColor kPenColour(0, 0, 255);
const QColor kWireColour(230, 0, 170);
const QColor kTemplateColour(192, 192, 192);

}  // namespace

TDrawingCanvas::TDrawingCanvas(DrawingModel& model, DrawingTools& tools, QWidget* parent)
    : QWidget(parent), m_model(model), m_tools(tools)
{
    setMouseTracking(true);
    // Everything is painted from the cached picture: no background fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(100, 100);
}

void TDrawingCanvas::ScheduleRender()
{
    m_dirty = true;
    update();
}

void TDrawingCanvas::RenderIfStale()
{
    if (m_dirty || m_image.isNull())
        Render();
}

QImage& TDrawingCanvas::StartImage(const QColor& fill)
{
    const qreal dpr = devicePixelRatioF();
    m_image = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(dpr);
    m_image.fill(fill);
    m_dirty = false;
    return m_image;
}

void TDrawingCanvas::Render()
{
    m_dirty = false;
    if (busy)
        return;
    DrawingView& view = m_model.View();
    const qreal dpr = devicePixelRatioF();
    if (m_image.size() != size() * dpr || m_image.devicePixelRatio() != dpr) {
        // The backing store's own format: the copy at each paint is a plain blit.
        m_image = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(dpr);
    }
    m_image.fill(Qt::white);
    view.Height = BoxHeight();
    QPainter p(&m_image);
    if (background && background(p))
        return;  // moving the picture: the picture and the drawing over it only
    if (templateShown && m_model.TemplateProgram())
        PaintProgram(p, view, *m_model.TemplateProgram(), m_model.Table(), kTemplateColour, 2);
    PaintGrid(p, view, Settings().MachineWidth, Settings().MachineHeight, Settings().GridSpacing, Settings().Checkered);
    if (drawAll) {
        // Outlines follow the view (zoom, scroll, height); not while a drag
        // or bend holds reshaped copies in the element list.
        if (!m_tools.Running())
            m_model.Rebuild();
        PaintElements(p, m_model, kPenColour, m_tools.ShowPoints());
        // With compensation on, the wire's path beside the drawn one.
        if (const script::TProg* wire = m_wire.For(m_model.Lines(), Settings(), m_model.Table()))
            PaintProgram(p, view, *wire, m_model.Table(), kWireColour, 1);
    } else {
        // Step mode starts over from the first line at every repaint.
        m_model.StartStepping();
    }
    m_tools.AfterRepaint();
    if (rendered)
        rendered();
}

bool TDrawingCanvas::StepOnce(std::string* text)
{
    RenderIfStale();
    QPainter p(&m_image);
    PathPainter painter(p, m_model.View());
    painter.SetColour(kPenColour);
    painter.showPoints = m_tools.ShowPoints();
    painter.pointSize = m_model.View().PointSize;
    m_model.SetObserver(&painter);
    const bool more = m_model.Step(text);
    m_model.SetObserver(nullptr);
    update();
    return more;
}

void TDrawingCanvas::ClearCrosshair()
{
    if (m_crosshair.X < 0)
        return;
    m_crosshair = {-1, -1};
    update();
}

void TDrawingCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    RenderIfStale();
    p.drawImage(0, 0, m_image);
    if (busy) {
        // The cut screen shows the run alone.
        if (paintRun)
            paintRun(p);
        return;
    }
    const DrawingView& view = m_model.View();
    if (showArrow)
        PaintArrow(p, view.ModelToPixel(m_model.Turtle().Position), m_model.Turtle().Heading);
    PaintOverlay(p, m_tools.Overlay(), view.PointSize);
    if (paintOver)
        paintOver(p);
    if (showCrosshair && m_crosshair.X >= 0) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawLine(0, m_crosshair.Y, width(), m_crosshair.Y);
        p.drawLine(m_crosshair.X, 0, m_crosshair.X, height());
    }
}

void TDrawingCanvas::Pointer(QMouseEvent* e, int type)
{
    if (busy)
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
    if (pointerFilter && pointerFilter(e, type))
        return;
    if (type == PointerEvent::Move) {
        if (showCrosshair)
            m_crosshair = pe.pos;
        m_tools.Handle(pe);
        if (toolEvent)
            toolEvent(false);
        return;
    }
    // Tools work with the left button; the mark tool reads only that one.
    if (e->button() != Qt::LeftButton)
        return;
    m_tools.Handle(pe);
    // Edits re-render through the model's notification; marks change no
    // program, and a release takes the rubber bands away.
    if (toolEvent)
        toolEvent(type == PointerEvent::Release || (type == PointerEvent::Press && m_tools.CurrentTool() == ToolMark));
}

void TDrawingCanvas::mousePressEvent(QMouseEvent* e)
{
    if (!PanEvent(e, PointerEvent::Press))
        Pointer(e, PointerEvent::Press);
}

void TDrawingCanvas::mouseMoveEvent(QMouseEvent* e)
{
    if (!PanEvent(e, PointerEvent::Move))
        Pointer(e, PointerEvent::Move);
}

void TDrawingCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    if (!PanEvent(e, PointerEvent::Release))
        Pointer(e, PointerEvent::Release);
}

bool TDrawingCanvas::PanEvent(QMouseEvent* e, int type)
{
    // The middle button moves the view in every mode and never reaches the
    // tools, so a drawing half done stays as it is.
    const QPoint at = e->position().toPoint();
    if (type == PointerEvent::Press && e->button() == Qt::MiddleButton) {
        if (busy || !pan)
            return true;
        m_panning = true;
        m_panStart = at;
        pan({0, 0}, true);
        return true;
    }
    if (!m_panning)
        return e->button() == Qt::MiddleButton;
    if (type == PointerEvent::Release && e->button() == Qt::MiddleButton)
        m_panning = false;
    const QPoint d = at - m_panStart;
    pan({d.x(), d.y()}, false);
    return true;
}

void TDrawingCanvas::mouseDoubleClickEvent(QMouseEvent* e) { Pointer(e, PointerEvent::DoubleClick); }

void TDrawingCanvas::wheelEvent(QWheelEvent* e)
{
    if (busy)
        return;  // the cut screen keeps its view
    // The wheel takes the zoom steps of the buttons, about the pointer.
    if (zoomStep && e->angleDelta().y() != 0) {
        const QPoint at = e->position().toPoint();
        zoomStep(e->angleDelta().y() > 0, {at.x(), at.y()});
    }
    e->accept();
}

void TDrawingCanvas::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (resized)
        resized();
}

void TDrawingCanvas::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    ClearCrosshair();
}

}  // namespace ruma::drawing
