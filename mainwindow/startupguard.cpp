/*
 * Tries for the single-instance lock and warns the user when it gets none; the caller must keep
 * the returned lock alive, since destroying it frees the place for another copy.
 */
#include "mainwindow/startupguard.h"

#include "common/messagedlg.h"
#include "mainwindow/singleinstance.h"

namespace ruma::mainwindow {

std::unique_ptr<QLockFile> SingleInstanceOrWarn(const QString& folder)
{
    auto lock = AcquireSingleInstance(folder);
    if (!lock)
        common::ShowMessageDlg(QString::fromUtf8(kAlreadyRunning), common::MsgWarning, common::BtnOk);
    return lock;
}

}  // namespace ruma::mainwindow
