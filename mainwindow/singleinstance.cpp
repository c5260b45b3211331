#include "singleinstance.h"

#include <QDir>
#include <QStandardPaths>

namespace ruma::mainwindow {

std::unique_ptr<QLockFile> AcquireSingleInstance(const QString& folder)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    auto lock = std::make_unique<QLockFile>(QDir(dir).filePath(QStringLiteral("rumacad2.lock")));
    // Never stale by age: a copy may run for days; a dead owner is noticed
    // by its process id instead.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(100))
        return nullptr;
    return lock;
}

}  // namespace ruma::mainwindow
