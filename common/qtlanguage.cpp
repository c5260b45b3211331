#include "common/qtlanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ruma::common {

bool InstallQtTranslations(const QString& language)
{
    static QTranslator* installed = nullptr;
    auto* translator = new QTranslator(QCoreApplication::instance());
    // "qt_<lang>" bundles every Qt module's texts; "qtbase_<lang>" alone is
    // enough where the bundle is missing.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qt_") + language, folder) &&
        !translator->load(QStringLiteral("qtbase_") + language, folder)) {
        delete translator;
        return false;
    }
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

}  // namespace ruma::common
