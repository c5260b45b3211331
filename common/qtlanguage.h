// Qt's own texts (standard buttons, file and print dialogs, the editors'
// context menus) in the language of the user interface.
#pragma once
#include <QString>

namespace ruma::common {

// Loads Qt's translation of the language ("de", "en", ...) from Qt's
// translations folder (Debian: qt6-translations-l10n) and installs it,
// replacing one installed before. False when there is none: Qt's texts then
// stay English, and the program goes on.
bool InstallQtTranslations(const QString& language);

}  // namespace ruma::common
