// The program's icon, painted rather than stored, so the window icon and the
// icons installed for the desktop come from one drawing at every size.
#pragma once
#include <QIcon>
#include <QImage>

namespace ruma::common {

// The icon at size x size pixels, transparent around a rounded square.
QImage DrawAppIcon(int size);

// The icon in the sizes a desktop asks for (16 to 256 pixels).
QIcon AppIcon();

}  // namespace ruma::common
