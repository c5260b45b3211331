/*
 * Keeps a rectangle's pixel edges in step with offsets taken from the text and lets the mouse move
 * it or one edge. Place turns offsets into edges, and ReadOffsets turns edges back into offsets
 * after they have changed. Press selects the bar and records its edges, MoveTo works from that
 * record, and ReleaseAt ends the drag.
 */
#include "drawing/letterbar.h"

namespace ruma::drawing {

void LetterBar::Place(int blank, int textRight, int textHeight)
{
    left = blank + leftOffset;
    right = textRight + rightOffset;
    bottom = textHeight + bottomOffset;
    top = bottom - height;
}

void LetterBar::ReadOffsets(int blank, int textRight, int textHeight)
{
    if (!Exists())
        return;
    // Exact inverse of Place: with blank 12 and left 22 the offset is 10, and Place gives 22
    // again.
    leftOffset = left - blank;
    rightOffset = right - textRight;
    bottomOffset = bottom - textHeight;
    height = bottom - top;
}

bool LetterBar::Contains(int x, int y) const { return Exists() && x >= left && x <= right && y >= top && y <= bottom; }

bool LetterBar::Press(int x, int y)
{
    if (!Contains(x, y))
        return false;
    m_pressX = x;
    m_pressY = y;
    m_from[0] = left;
    m_from[1] = top;
    m_from[2] = right;
    m_from[3] = bottom;
    dragging = true;
    selected = true;
    return true;
}

bool LetterBar::MoveTo(int x, int y, bool leftButton)
{
    if (!selected)
        return false;
    // Without the button this picks the handle that a later drag uses; Press leaves it alone.
    // Later tests win, so a top-left corner gives TopEdge.
    if (!leftButton) {
        handle = Move;
        if (!Contains(x, y))
            return false;
        if (x - left <= 3)
            handle = LeftEdge;
        if (right - x <= 3)
            handle = RightEdge;
        if (y - top <= 3)
            handle = TopEdge;
        if (bottom - y <= 3)
            handle = BottomEdge;
        return false;
    }
    if (!dragging)
        return false;
    // Measured from the press, so steps don't add up and returning to the press point restores the
    // edges.
    const int dx = x - m_pressX, dy = y - m_pressY;
    switch (handle) {
    case Move:
        left = m_from[0] + dx;
        top = m_from[1] + dy;
        right = m_from[2] + dx;
        bottom = m_from[3] + dy;
        break;
    case LeftEdge: left = m_from[0] + dx; break;
    case RightEdge: right = m_from[2] + dx; break;
    case TopEdge: top = m_from[1] + dy; break;
    case BottomEdge: bottom = m_from[3] + dy; break;
    }
    // An edge dragged across its opposite would leave a bar that no press
    // can find again; it stops one pixel short. A right edge of 0 would
    // mean "no bar".
    if (right <= left)
        handle == LeftEdge ? left = right - 1 : right = left + 1;
    if (bottom <= top)
        handle == TopEdge ? top = bottom - 1 : bottom = top + 1;
    // Both edges shift, which keeps the width: -8..0 becomes -7..1.
    if (right == 0) {
        ++left;
        ++right;
    }
    return true;
}

LetterBar::Release LetterBar::ReleaseAt(int x, int y)
{
    // Read before it is cleared, because a drag's release applies the text even outside the bar.
    const bool wasDragging = dragging;
    dragging = false;
    if (wasDragging || Contains(x, y))
        return Release::ApplyText;
    if (selected) {
        selected = false;
        return Release::Deselected;
    }
    return Release::EditText;
}

}  // namespace ruma::drawing
