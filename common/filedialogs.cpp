/*
 * Runs modal dialogs for opening and saving files and returns the chosen path. Both choosers build
 * a dialog on the stack, set what is special to opening or saving, pass it to PrepareFileDialog
 * and then run it. The window size travels from one dialog to the next through the user's
 * settings.
 */
#include "common/filedialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

namespace ruma::common {

namespace {

const QString kGeometryKey = QStringLiteral("fileDialog/geometry");

}  // namespace

void PrepareFileDialog(QFileDialog& dlg)
{
    // A desktop's own dialog would neither take our size nor our language.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setViewMode(QFileDialog::Detail);
    const QByteArray stored = QSettings().value(kGeometryKey).toByteArray();
    // Missing or unusable stored geometry falls back to the default size, enlarged to the size
    // hint and then cut to nine tenths of the screen's free area: with 1000 x 600 free, 900 x 560
    // becomes 900 x 540.
    if (stored.isEmpty() || !dlg.restoreGeometry(stored)) {
        QSize size = kFileDialogSize.expandedTo(dlg.sizeHint());
        const QScreen* screen = dlg.parentWidget() ? dlg.parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (screen)
            size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
        dlg.resize(size);
    }
    // finished is emitted for accepted and cancelled dialogs alike, so a cancelled one also stores
    // its geometry.
    QObject::connect(&dlg, &QDialog::finished, &dlg,
                     [&dlg] { QSettings().setValue(kGeometryKey, dlg.saveGeometry()); });
}

QString ChooseOpenFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                       const QString& defaultSuffix)
{
    QFileDialog dlg(parent, title, folder, filter);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (!defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(defaultSuffix);
    PrepareFileDialog(dlg);
    return dlg.exec() == QDialog::Accepted ? dlg.selectedFiles().value(0) : QString();
}

QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                       const QString& defaultSuffix, const QString& preset, bool confirmOverwrite)
{
    QFileDialog dlg(parent, title, folder, filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    dlg.setDefaultSuffix(defaultSuffix);
    if (!preset.isEmpty())
        dlg.selectFile(preset);
    PrepareFileDialog(dlg);
    return dlg.exec() == QDialog::Accepted ? dlg.selectedFiles().value(0) : QString();
}

}  // namespace ruma::common
