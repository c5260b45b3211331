// The first step of the program's start: one copy per user and machine.
#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

namespace ruma::mainwindow {

// The lock of this copy; or, when another copy holds it, nothing after the
// user has been told so through the program's own message dialog.
std::unique_ptr<QLockFile> SingleInstanceOrWarn(const QString& folder = QString());

}  // namespace ruma::mainwindow
