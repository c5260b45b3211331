// "Schnittfuge messen": the calibration cut of the material in use. Each
// slot is cut like any program at its own speed (compensation off, the
// operator's speed kept for the next cut), then the measured widths become
// the material's kerf points in the list.
#include "mainwindow/rumascriptform.h"

#include "common/messagedlg.h"
#include "common/qtcp1252.h"
#include "common/translations.h"
#include "machine/settings.h"
#include "mainwindow/machinecommands.h"
#include "mainwindow/usbcontroller.h"
#include "startwizard/kerfcalibration.h"
#include "startwizard/materiallist.h"

namespace ruma::mainwindow {

using common::Text;
using machine::Settings;

void TRumaScriptForm::CalibrateKerf()
{
    machine::TSettings& s = Settings();
    if (!MachineMenuAvailable(s) || !m_drawing)
        return;
    const bool controller = m_controller && s.MachineType == machine::MachineKind::Controller;
    if (controller && !m_controller->ControllerPresent()) {
        showMessage(Text(TextId::ControllerNotFound), common::MsgWarning, common::BtnOk);
        return;
    }
    const std::string folder = m_options.programFolder.toStdString();
    const startwizard::LoadedMaterialList loaded =
        startwizard::LoadMaterialList(folder, startwizard::kMaterialListFile, {});
    if (loaded.source != startwizard::MaterialListSource::File) {
        showMessage(
            Text(TextId::KerfCalibrationNotStored).arg(QString::fromStdString(folder + startwizard::kMaterialListFile)),
            common::MsgWarning, common::BtnOk);
        return;
    }
    const int row = m_cutStart.materialRow > 0 ? m_cutStart.materialRow : s.MaterialIndex;
    const startwizard::MaterialChoice material = startwizard::ChooseMaterial(loaded.list, row, s.MaxSpeed);
    const QString name = common::FromCp1252(material.name);
    const std::vector<startwizard::CalibrationSlot> plan =
        startwizard::CalibrationSlots(material.ok ? material.speed : s.CutSpeed, s.MinSpeed, s.MaxSpeed);
    if (plan.empty() || showMessage(Text(TextId::KerfCalibrationStart).arg(name).arg(plan.size()), common::MsgQuestion,
                                    common::BtnYes | common::BtnNo) != common::ResultYes)
        return;

    // The slot is as wide as the kerf only when the wire runs on the line.
    const std::uint16_t speed = s.CutSpeed;
    const bool compensation = s.KerfCompensation;
    s.KerfCompensation = false;
    bool completed = true;
    for (const startwizard::CalibrationSlot& slot : plan) {
        s.CutSpeed = static_cast<std::uint16_t>(slot.speed);
        const std::vector<std::string> program = startwizard::CalibrationProgram(slot);
        if (controller) {
            if (auto* usb = dynamic_cast<UsbController*>(m_controller))
                usb->StartMachine().SendSpeed(slot.speed);
            completed = m_controller->Cut(program);
        } else {
            completed = m_drawing->CutProgram(Request(program, false));
        }
        if (!completed)
            break;
    }
    s.CutSpeed = speed;
    s.KerfCompensation = compensation;
    if (!completed || !askKerfWidths)
        return;
    // The drawing window of the cut stays on top: the dialogs open over it.
    const OverDrawing over(*this);
    const std::optional<std::vector<startwizard::KerfPoint>> points = askKerfWidths(plan, name);
    if (!points)
        return;
    std::string reason;
    const std::string title = common::ToCp1252Lossy(Text(TextId::KerfColumnTitle));
    if (startwizard::StoreKerfPoints(folder + startwizard::kMaterialListFile, material.row, *points, title, &reason))
        showMessage(Text(TextId::KerfCalibrationStored).arg(name), common::MsgInformation, common::BtnOk);
    else
        showMessage(Text(TextId::KerfCalibrationNotStored).arg(QString::fromStdString(reason)), common::MsgWarning,
                    common::BtnOk);
}

}  // namespace ruma::mainwindow
