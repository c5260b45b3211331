// The pointer shapes of the drawing tools, drawn by the program itself, and
// the same pictures as tool button icons.
#pragma once
#include <QCursor>
#include <QPixmap>

namespace ruma::drawing {

// 1 line, 2 arc, 3 drag (edit arrow), 4 delete cross, 5 bend (new circle),
// 6 crop; 0 and the mark tool use the default arrow.
QCursor ToolCursor(int tool);
QPixmap ToolImage(int tool);

}  // namespace ruma::drawing
