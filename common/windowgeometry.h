// A long-lived window's size and place from one start to the next, in the
// user's settings (key "<name>/placement"), kept where its title bar can be
// reached (common/windowplacement.h holds the rules).
#pragma once
#include "common/windowplacement.h"

#include <QString>

class QWidget;

namespace ruma::common {

// The screen's area less panels, where windows may stand.
WindowRect AvailableArea(const QWidget& w);

// Before the first show (a window manager takes the position for the
// frame's only then): the stored placement, or the fallback (the outer
// rectangle, frame included) for a window that has none yet. A program
// that names no organisation (a test's) keeps no placements.
void RestoreWindowPlacement(QWidget& w, const QString& name, const WindowRect& fallback);
bool HasStoredPlacement(const QString& name);
// When the window closes or hides.
void StoreWindowPlacement(const QWidget& w, const QString& name);

}  // namespace ruma::common
