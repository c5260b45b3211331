/*
 * Turns Qt's events into calls of function members that the owner sets; an unset one is skipped.
 * The mouse and wheel handlers don't call the base class, so these events count as accepted and
 * don't go on to the parent widget.
 */
#include "paintbox.h"

#include <QMouseEvent>
#include <QPainter>

namespace ruma::drawing {

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent)
{
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
    // Everything is painted from the cached picture: no background fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(100, 100);
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (onPaint)
        onPaint(p);
}

void TPaintBox::mousePressEvent(QMouseEvent* e)
{
    if (onPress)
        onPress(e);
}

void TPaintBox::mouseMoveEvent(QMouseEvent* e)
{
    if (onMove)
        onMove(e);
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (onRelease)
        onRelease(e);
}

void TPaintBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (onDoubleClick)
        onDoubleClick(e);
}

void TPaintBox::wheelEvent(QWheelEvent* e)
{
    if (onWheel)
        onWheel(e);
}

void TPaintBox::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (onResize)
        onResize();
}

void TPaintBox::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    if (onLeave)
        onLeave();
}

TSkala::TSkala(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), m_orientation(orientation)
{
    // Only the thickness is fixed; the layout decides the length.
    if (orientation == Qt::Horizontal)
        setFixedHeight(20);
    else
        setFixedWidth(20);
}

void TSkala::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (onPaint)
        onPaint(p);
}

}  // namespace ruma::drawing
