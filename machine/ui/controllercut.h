// The cut on the RumaCUT controller as the cut run and the drawing window
// start it: the program goes to the controller, then the progress dialog
// runs the cut. Failures are shown to the user here.
#pragma once
#include "machine/cutprogress.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace ruma::machine {

class CutFollow;

struct ControllerCutOptions {
    QWidget* parent = nullptr;
    // How failures are shown; the system's message dialog unless set.
    std::function<void(const QString&)> showError;
    // Runs the progress dialog; tests replace it. Default: modal exec.
    std::function<void(class TCutMessageDlg&)> runDialog;
    // Asks whether to cut a path that leaves the working area; the
    // system's message dialog unless set. True: cut all the same.
    std::function<bool(const QString&)> askOutsideArea;
    // The working area (mm); 0: the settings' MachineWidth and MachineHeight.
    double areaWidth = 0, areaHeight = 0;
    // False when the caller asked before the start dialog (WorkAreaQuestion).
    bool checkArea = true;
    // Told the progress of the cut along its path after every poll.
    std::function<void(const CutFollow&)> onFollow;
};

// Asks first when the path leaves the working area. Sends the program
// (Windows-1252 lines), reads the record count and shows the progress
// dialog until the cut ends. Nothing when the cut did not start
// (the reason has been shown); else how it ended.
std::optional<CutProgress::Outcome> CutOnController(ControllerLink& link, const std::vector<std::string>& program,
                                                    const ControllerCutOptions& options = {});

}  // namespace ruma::machine
