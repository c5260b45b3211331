// The icons of the program's commands: the desktop's icon theme where it has
// the freedesktop.org name, the bundled fallback theme ("icons/rumacad" in
// the program folder) where it does not, and our own drawings for the
// machine commands, which no icon theme names.
#pragma once
#include <QIcon>
#include <QImage>
#include <QString>

namespace ruma::common {

// Makes the bundled theme in iconFolder the fallback of QIcon::fromTheme.
// Safe to call more than once.
void UseBundledIconTheme(const QString& iconFolder);

// QIcon::fromTheme(name); a null icon only when neither the desktop's theme
// nor the bundled one has it.
QIcon ThemeIcon(const char* name);

enum class MachineIcon { Home, Cut, Send };

// size x size pixels, transparent around the drawing.
QImage DrawMachineIcon(MachineIcon which, int size);
QIcon MachineCommandIcon(MachineIcon which);

}  // namespace ruma::common
