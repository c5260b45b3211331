// The drawing window's drawing area. The drawing (template, grid, path,
// point marks, marked elements) is rendered into one cached image whenever
// the program or the view changes, at the screen's pixel density; the
// direction arrow, the tools' overlay and the crosshair are painted over it
// at every paint event, so a pointer move runs nothing. Mouse events become
// the tools' pointer events here; the window hears of each through
// toolEvent and repaints its panels.
#pragma once
#include "drawing/drawingmodel.h"
#include "drawing/drawingtools.h"
#include "drawing/wirepath.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <string>

namespace ruma::drawing {

class TDrawingCanvas : public QWidget {
    Q_OBJECT
public:
    TDrawingCanvas(DrawingModel& model, DrawingTools& tools, QWidget* parent = nullptr);

    // The cached image: rendered again at the next paint, or now.
    void ScheduleRender();
    void Render();
    void RenderIfStale();
    const QImage& Image() const { return m_image; }
    // The cut screen paints its own image: a fresh one of the box's size in
    // the background colour, which no render replaces while busy.
    QImage& StartImage(const QColor& fill);
    QImage& Image() { return m_image; }
    // Step mode: the next command painted into the image; false at the end.
    bool StepOnce(std::string* text);

    // The origin's row is the box's last row, so that lines along y = 0
    // are in view; pointer and picture share this mapping.
    int BoxHeight() const { return std::max(height() - 1, 1); }

    bool showArrow = true;
    bool showCrosshair = false;
    bool templateShown = false;
    bool drawAll = true;  // false: step mode, the program is drawn command by command
    bool busy = false;    // the cut screen: no edits, nothing painted over the run
    script::PointI Crosshair() const { return m_crosshair; }
    void ClearCrosshair();
    // The last pointer pixel, for the rulers; -1 before the first.
    script::PointI PointerPos() const { return m_pointer; }

    // The window's parts. background paints the picture first and says
    // whether it painted the whole image (the picture being moved);
    // paintOver adds the crop rectangle; pointerFilter takes the pointer
    // for the picture's pan and crop; toolEvent follows each tool event
    // (changed: the image needs a render); rendered follows each render.
    std::function<bool(QPainter&)> background;
    std::function<void(QPainter&)> paintOver;
    // Over the cut screen's image while busy (the wire's marker).
    std::function<void(QPainter&)> paintRun;
    std::function<bool(QMouseEvent*, int type)> pointerFilter;
    std::function<void(bool changed)> toolEvent;
    std::function<void()> rendered;
    std::function<void(bool in, script::PointI at)> zoomStep;  // the wheel, about the pointer
    // A middle-button drag: its start, then the pointer's way from there.
    std::function<void(script::PointI delta, bool start)> pan;
    std::function<void()> resized;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void Pointer(QMouseEvent* e, int type);
    bool PanEvent(QMouseEvent* e, int type);
    QPoint m_panStart;
    bool m_panning = false;

    DrawingModel& m_model;
    DrawingTools& m_tools;
    QImage m_image;
    bool m_dirty = true;
    script::PointI m_crosshair{-1, -1};
    script::PointI m_pointer{-1, -1};
    WirePath m_wire;
};

}  // namespace ruma::drawing
