// A program folder of a test's own, copied from the bundled data, so that
// what the test saves never lands in the build tree.
#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace ruma::test {

inline bool CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(f.fileName());
        if (f.isDir() ? f.fileName() != QLatin1String("CMakeFiles") && !CopyFolder(f.filePath(), target)
                      : !QFile::copy(f.filePath(), target))
            return false;
    }
    return true;
}

}  // namespace ruma::test
