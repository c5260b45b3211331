// The drawing area's two kinds of widgets: the paint box, which shows the
// window's cached picture and hands its mouse to the window, and a ruler.
// Both only forward; the drawing window decides everything.
#pragma once
#include <QWidget>
#include <functional>

namespace ruma::drawing {

class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent = nullptr);

    std::function<void(QPainter&)> onPaint;
    std::function<void(QMouseEvent*)> onPress, onMove, onRelease, onDoubleClick;
    std::function<void(QWheelEvent*)> onWheel;
    std::function<void()> onResize, onLeave;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void leaveEvent(QEvent* e) override;
};

class TSkala : public QWidget {
    Q_OBJECT
public:
    TSkala(Qt::Orientation orientation, QWidget* parent = nullptr);
    std::function<void(QPainter&)> onPaint;
    Qt::Orientation orientation() const { return m_orientation; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Qt::Orientation m_orientation;
};

}  // namespace ruma::drawing
