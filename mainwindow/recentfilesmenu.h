// The menu of the last files opened or saved, newest first, numbered for
// the keyboard; the full path is its hint. Choosing an entry hands its path
// on; the list itself is the program document's.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QMenu;

namespace ruma::mainwindow {

class RecentFilesMenu {
public:
    RecentFilesMenu(QMenu* menu, std::function<void(const QString& path)> open);
    // Empty: the menu is disabled.
    void Show(const QStringList& files);

private:
    QMenu* m_menu;
    std::function<void(const QString& path)> m_open;
};

}  // namespace ruma::mainwindow
