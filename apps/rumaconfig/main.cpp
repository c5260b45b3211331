// RumaConfig: sets up a workstation for RumaCAD (settings file, group list,
// networked cutters) in the program folder.
#include "common/appicon.h"
#include "common/programfolder.h"
#include "common/qtlanguage.h"
#include "common/translations.h"
#include "config/configform.h"
#include "config/configsettings.h"

#include <QApplication>
#include <QMessageBox>

using namespace ruma;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RumaCAD konfigurieren"));
    QApplication::setWindowIcon(ruma::common::AppIcon());
    QApplication::setApplicationDisplayName(QStringLiteral("RumaCAD konfigurieren"));

    QStringList args = QApplication::arguments().mid(1);
    QString home;
    if (int i = args.indexOf(QStringLiteral("--home")); i >= 0 && i + 1 < args.size())
        home = args[i + 1];

    const common::ProgramFolderChoice choice = common::ResolveProgramFolderChoice(home.toStdString());
    const QString folder = QString::fromStdString(choice.folder);
    const QString folderWarning = QString::fromStdString(choice.warning);
    config::ConfigSettings settings;
    settings.Load((folder + QString::fromLatin1(config::kSettingsFile)).toStdString());
    const QString store = folder + QString::fromStdString(config::TranslationStoreName(settings));
    if (!common::OpenTranslations(store)) {
        QMessageBox::warning(nullptr, QStringLiteral("RumaCAD konfigurieren"),
                             folderWarning.isEmpty() ? common::MissingTranslationsMessage(store).replace(
                                                           QStringLiteral("\r\n"), QStringLiteral("\n"))
                                                     : folderWarning);
        return 1;
    }
    if (!folderWarning.isEmpty())
        QMessageBox::warning(nullptr, QStringLiteral("RumaCAD konfigurieren"), folderWarning);
    // The English store needs none: Qt's own texts are English.
    if (!store.contains(QStringLiteral("-en")))
        common::InstallQtTranslations(QStringLiteral("de"));
    {
        // The window is the program: closing it, saved or not, ends it.
        config::TConfigForm form(folder);
        form.exec();
    }
    common::CloseTranslations();
    return 0;
}
