// RumaConfig: sets up a workstation for RumaCAD (settings file, group list,
// networked cutters) in the program folder.
#include "common/appicon.h"
#include "common/qtlanguage.h"
#include "common/screencolormap.h"
#include "common/translations.h"
#include "config/configform.h"
#include "config/configsettings.h"
#include "environment/programenvironment.h"

#include <QApplication>
#include <QMessageBox>

using namespace ruma;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    common::UseScreenColormap(app);
    QApplication::setApplicationName(QStringLiteral("RumaCAD konfigurieren"));
    QApplication::setWindowIcon(ruma::common::AppIcon());
    QApplication::setApplicationDisplayName(QStringLiteral("RumaCAD konfigurieren"));

    QStringList args = QApplication::arguments().mid(1);
    QString home;
    if (int i = args.indexOf(QStringLiteral("--home")); i >= 0 && i + 1 < args.size())
        home = args[i + 1];

    environment::ProgramEnvironment env(home.toStdString());
    const QString folder = env.FolderText();
    const QString folderWarning = QString::fromStdString(env.FolderWarning());
    // The store follows the key language of the settings RumaConfig edits.
    config::ConfigSettings settings;
    settings.Load(env.Folder() + config::kSettingsFile);
    const std::string store = config::TranslationStoreName(settings);
    if (!env.OpenTextStore(store)) {
        // The store's own sentence has the message dialog's line breaks.
        QString failure = env.StoreFailure();
        if (folderWarning.isEmpty())
            failure.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QMessageBox::warning(nullptr, QStringLiteral("RumaCAD konfigurieren"), failure);
        return 1;
    }
    if (!folderWarning.isEmpty())
        QMessageBox::warning(nullptr, QStringLiteral("RumaCAD konfigurieren"), folderWarning);
    // The English store needs none: Qt's own texts are English.
    if (store.find("-en") == std::string::npos)
        common::InstallQtTranslations(QStringLiteral("de"));
    else
        common::SetTranslationsLanguage(QStringLiteral("en"));  // the message dialog's own captions
    {
        // The window is the program: closing it, saved or not, ends it.
        config::TConfigForm form(folder);
        form.exec();
    }
    common::CloseTranslations();
    return 0;
}
