// rumacad2 started by a test as a process of its own: a runtime folder of
// its own (the single-instance lock lives there) and settings of its own.
#pragma once
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace ruma::test {

// The environment for a program on this Qt platform; empty when the runtime
// folder cannot be made. The lock file is then in dir's "run" folder.
inline QProcessEnvironment ProgramProcessEnvironment(const QTemporaryDir& dir, const QString& platform)
{
    const QString run = dir.filePath(QStringLiteral("run"));
    if (!QDir().mkpath(run) ||
        !QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return {};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    return env;
}

}  // namespace ruma::test
