#include "cutstart.h"

#include "machine/ui/grblcutdlg.h"
#include "common/messagedlg.h"
#include "common/translations.h"
#include "machine/cutprogram.h"
#include "machine/kerfcut.h"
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

namespace {

// The compensated path is one wire path without the program's pauses, so
// the operator is told before a cut that would have stopped there.
bool HasPauses(const std::vector<std::string>& absoluteProgram)
{
    const machine::CutProgram with = machine::PrepareCutProgram(absoluteProgram, script::Vocabulary(), {}, true);
    const machine::CutProgram without = machine::PrepareCutProgram(absoluteProgram, script::Vocabulary());
    return !with.error && !without.error && with.lines.size() != without.lines.size();
}

}  // namespace

QString KerfFeaturesQuestion(const std::vector<script::KerfFeature>& features, double kerf, bool pausesDropped)
{
    using common::Text;
    using Kind = script::KerfFeature::Kind;
    auto n = [](double v) { return QString::fromStdString(script::FormatNumber(v, "0.##")); };
    if (features.empty())
        return Text(TextId::KerfDropsPauses) + QStringLiteral("\r\n\r\n") + Text(TextId::KerfCutAnyway);
    QString text = Text(TextId::KerfFeaturesIntro).arg(n(kerf));
    // A long list says no more than its first lines.
    constexpr std::size_t kShown = 12;
    for (std::size_t i = 0; i < features.size() && i < kShown; ++i) {
        const script::KerfFeature& f = features[i];
        const TextId t = f.kind == Kind::Slot          ? TextId::KerfSlot
                         : f.kind == Kind::Web         ? TextId::KerfWeb
                         : f.kind == Kind::SmallRadius ? TextId::KerfSmallRadius
                                                       : TextId::KerfVanishes;
        text += QStringLiteral("\r\n- ") + Text(t).arg(n(f.size), n(f.at.X), n(f.at.Y));
    }
    if (features.size() > kShown)
        text += QStringLiteral("\r\n- ...");
    if (pausesDropped)
        text += QStringLiteral("\r\n\r\n") + Text(TextId::KerfDropsPauses);
    return text + QStringLiteral("\r\n\r\n") + Text(TextId::KerfCutAnyway);
}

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
    double kerf = 0;
    bool compensate = false;
    bool keepInner = s.KeepInner;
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
        in.defaultKerf = s.DefaultKerf;
        in.compensate = s.KerfCompensation;
        in.keepInner = s.KeepInner;
        startwizard::TStartForm wizard(in, setup.programFolder, wizardMachine, setup.parent);
        if (setup.help)
            wizard.setHelp(setup.help);
        if (run(wizard) != QDialog::Accepted)
            return false;
        speed = wizard.speed();
        memory.materialRow = wizard.materialRow();
        memory.operatorName = wizard.operatorName();
        memory.materialName = wizard.materialName();
        kerf = wizard.kerf();
        compensate = wizard.compensateKerf();
        keepInner = wizard.keepInner();
    } else {
        startwizard::TStartProfiDlg dialog(s.CutSpeed, s.MaxSpeed, setup.machine, setup.parent);
        // The material of the settings (or the wizard's last) decides the kerf.
        const startwizard::MaterialList materials =
            startwizard::LoadMaterialList(setup.programFolder.toStdString(), startwizard::kMaterialListFile, {}).list;
        const int row = memory.materialRow > 0 ? memory.materialRow : s.MaterialIndex;
        const double fallback = s.DefaultKerf;
        dialog.setKerf(
            [materials, row, fallback](int sp) { return startwizard::MaterialKerf(materials, row, sp, fallback); },
            s.KerfCompensation, s.KeepInner);
        if (run(dialog) != QDialog::Accepted)
            return false;
        speed = dialog.speed();
        kerf = dialog.kerf();
        compensate = dialog.compensateKerf();
        keepInner = dialog.keepInner();
    }
    // What the wire cannot make is said before the cut; the operator may cut anyway.
    machine::TSettings chosen = s;
    chosen.KerfCompensation = compensate;
    chosen.CutKerf = kerf;
    chosen.KeepInner = keepInner;
    std::vector<script::KerfFeature> features;
    bool pausesDropped = false;
    if (compensate) {
        machine::LinesForCut(absoluteProgram, chosen, &features);
        pausesDropped = chosen.CutKerf > 0 && HasPauses(absoluteProgram);
    }
    if (!features.empty() || pausesDropped) {
        const QString question = KerfFeaturesQuestion(features, kerf, pausesDropped);
        const bool yes = setup.confirm
                             ? setup.confirm(question)
                             : common::ShowMessageDlg(question, common::MsgQuestion, common::BtnYes | common::BtnNo,
                                                      setup.parent, common::BtnNo) == common::ResultYes;
        if (!yes)
            return false;
    }
    s.KerfCompensation = compensate;
    s.CutKerf = kerf;
    s.KeepInner = keepInner;
    s.CutSpeed = static_cast<std::uint16_t>(speed);
    // The controller cuts at the last speed it was sent; the operator may
    // have left it untouched since an earlier cut.
    if (setup.machine)
        setup.machine->SendSpeed(speed);
    return true;
}

}  // namespace ruma::mainwindow
