// Every file dialog of the programs goes through here: Qt's own dialog (so it
// speaks the interface's language), opened large enough to read its columns,
// at the size the user last left a file dialog (the user's settings).
#pragma once
#include <QSize>
#include <QString>

class QFileDialog;
class QWidget;

namespace ruma::common {

// The size a file dialog opens at before the user has chosen one.
inline constexpr QSize kFileDialogSize{900, 560};

// Qt's dialog, detail view, the remembered size (or kFileDialogSize, kept
// on the screen); the size is stored again when the dialog closes.
void PrepareFileDialog(QFileDialog& dlg);

// An existing file; empty when cancelled.
QString ChooseOpenFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                       const QString& defaultSuffix = QString());

// A file to save to, preset with preset; overwriting asks first unless
// confirmOverwrite is false. Empty when cancelled.
QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                       const QString& defaultSuffix, const QString& preset, bool confirmOverwrite = true);

}  // namespace ruma::common
