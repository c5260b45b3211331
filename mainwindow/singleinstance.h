// One copy of RumaCAD per user and machine: a lock file in the user's
// runtime folder, released when the program ends (or dies: a lock whose
// process is gone counts as free).
#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

namespace ruma::mainwindow {

// The lock, or nothing when another copy holds it. folder empty: the
// runtime folder ($XDG_RUNTIME_DIR, else the temporary folder).
std::unique_ptr<QLockFile> AcquireSingleInstance(const QString& folder = QString());

inline constexpr const char* kAlreadyRunning = "Anwendung läuft bereits";

}  // namespace ruma::mainwindow
