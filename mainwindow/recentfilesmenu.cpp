/*
 * Rebuilds the recent files menu from a list of paths and hands the path of a chosen entry to the
 * open callback.
 */
#include "mainwindow/recentfilesmenu.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace ruma::mainwindow {

RecentFilesMenu::RecentFilesMenu(QMenu* menu, std::function<void(const QString& path)> open)
    : m_menu(menu), m_open(std::move(open))
{
}

void RecentFilesMenu::Show(const QStringList& files)
{
    // Clearing deletes the menu's old actions, and their connections go with them.
    m_menu->clear();
    for (int i = 0; i < files.size(); ++i) {
        QAction* a = m_menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(files[i]).fileName()));
        a->setToolTip(files[i]);
        a->setStatusTip(files[i]);
        // Copied, since the list may be gone by the click.
        const QString path = files[i];
        QObject::connect(a, &QAction::triggered, m_menu, [this, path] { m_open(path); });
    }
    m_menu->setEnabled(!files.isEmpty());
}

}  // namespace ruma::mainwindow
