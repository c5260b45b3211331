#pragma once

class QGuiApplication;

namespace ruma::common {

// On X11 every window Qt makes carries a colormap of Qt's own, even when it
// uses the screen's visual. Programs that read the screen window by window
// and colormap by colormap (xwd -root, and screen capture built on the same
// reading) then read a window that stands over another such window as black:
// every dialog centred over its owner came out black in screenshots although
// the screen showed it. From this call on, windows that use the screen's
// visual take the screen's own colormap, the one X gives a window by default.
// Does nothing on other platforms.
void UseScreenColormap(QGuiApplication& app);

}  // namespace ruma::common
