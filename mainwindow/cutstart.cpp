#include "cutstart.h"

#include "machine/ui/grblcutdlg.h"
#include "mainwindow/machinecommands.h"
#include "script/interpreter.h"
#include "script/prog.h"
#include "startwizard/startform.h"
#include "startwizard/startprofidlg.h"

#include <QDialog>

namespace ruma::mainwindow {

bool UsesStartWizard(const machine::TSettings& s)
{
    return IsControllerWorkstation(s) || (s.MachineType == machine::MachineKind::GcodeController && s.ProductionMode);
}

namespace {

// The start wizard on a G-code controller: the speed becomes the feed of
// the program, the material's heat its heat value; nothing goes to the
// machine before the cut.
class GcodeWizardMachine final : public startwizard::WizardMachine {
public:
    void SendSpeed(int) override {}
    void SendMaterialValue(std::uint8_t) override {}
    void SetHeat(int heat) override { machine::Settings().MaterialHeat = heat; }
    bool Home() override
    {
        return machine::HomeOnGcodeController(machine::Settings(), nullptr, {}) == machine::GrblEnd::Completed;
    }
};

}  // namespace

bool AskCutStart(const std::vector<std::string>& absoluteProgram, const CutStartSetup& setup, CutStartMemory& memory)
{
    machine::TSettings& s = machine::Settings();
    // Modal to the main window only, so that its help window stays usable.
    auto run = setup.run ? setup.run : [](QDialog& d) {
        d.setWindowModality(Qt::WindowModal);
        return d.exec();
    };
    int speed = 0;
    GcodeWizardMachine gcode;
    startwizard::WizardMachine* wizardMachine = setup.machine;
    if (!wizardMachine && s.MachineType == machine::MachineKind::GcodeController)
        wizardMachine = &gcode;
    if (UsesStartWizard(s)) {
        script::TProg prog;
        prog.AddLines(absoluteProgram);
        script::Interpreter interp;
        // A program that does not run to its end still gets the wizard; it
        // shows no length then.
        const bool ran = !interp.RunSilently(prog);
        const script::Extents e = ran ? interp.ComputeExtents() : script::Extents{};
        startwizard::StartWizardModel::Inputs in;
        in.speed = s.CutSpeed;
        in.maxSpeed = s.MaxSpeed;
        in.length = ran ? interp.TotalLength() : 0.0;
        in.blockWidth = startwizard::BlockSide(e.MaxX);
        in.blockHeight = startwizard::BlockSide(e.MaxY);
        in.materialRow = memory.materialRow > 0 ? memory.materialRow : s.MaterialIndex;
        startwizard::TStartForm wizard(in, setup.programFolder, wizardMachine, setup.parent);
        if (setup.help)
            wizard.setHelp(setup.help);
        if (run(wizard) != QDialog::Accepted)
            return false;
        speed = wizard.speed();
        memory.materialRow = wizard.materialRow();
        memory.operatorName = wizard.operatorName();
        memory.materialName = wizard.materialName();
    } else {
        startwizard::TStartProfiDlg dialog(s.CutSpeed, s.MaxSpeed, setup.machine, setup.parent);
        if (run(dialog) != QDialog::Accepted)
            return false;
        speed = dialog.speed();
    }
    s.CutSpeed = static_cast<std::uint16_t>(speed);
    // The controller cuts at the last speed it was sent; the operator may
    // have left it untouched since an earlier cut.
    if (setup.machine)
        setup.machine->SendSpeed(speed);
    return true;
}

}  // namespace ruma::mainwindow
