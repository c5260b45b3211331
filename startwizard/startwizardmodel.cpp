/*
 * Holds the state of a seven-step checklist with its speed and material rules. An accepted click
 * on a picture or label, or a name entered, ends in Confirm, which opens the next step, turns the
 * page and decides whether Start shows. Material choices run through ApplyMaterial, which takes
 * the speed from the list and passes it to the machine with the material's own values.
 * StoreMaterial stands apart and writes a chosen row into a settings file.
 */
#include "startwizardmodel.h"

#include "common/fields.h"
#include "common/fileio.h"
#include "common/inifile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace ruma::startwizard {

int SpeedUp(int speed, bool fine, int maxSpeed)
{
    // A step that would pass the limit is refused, not shortened: coarse from 348 with a limit of
    // 350 stays at 348.
    const int next = speed + (fine ? 1 : 5);
    return next <= maxSpeed ? next : speed;
}

int SpeedDown(int speed, bool fine)
{
    // Fine steps end at 4 (5 gives 4, 4 stays), coarse steps between 5 and 9 (10 gives 5, 9
    // stays).
    if (fine)
        return speed >= 5 ? speed - 1 : speed;
    return speed >= 10 ? speed - 5 : speed;
}

std::optional<double> CutSeconds(double lengthMm, int speedTenths)
{
    if (speedTenths <= 0 || !std::isfinite(lengthMm))
        return std::nullopt;
    return lengthMm / (speedTenths / 10.0);
}

int BlockSide(double maxCoordinateMm)
{
    // lround has no usable result for NaN or infinity, so these get the bare margin. 123.6 gives
    // 143.6 and so 144; a negative coordinate counts as 0 and gives 20.
    if (!std::isfinite(maxCoordinateMm))
        return 20;
    return static_cast<int>(std::lround(std::max(0.0, maxCoordinateMm) + 20.0));
}

// Row 0 holds the titles, so the preselected row is at least 1. The caption is copied into
// m_openingCaption before it is moved into m_caption, which relies on the order the members are
// declared in. The material's speed then replaces in.speed, which stays only if the row cannot be
// applied.
StartWizardModel::StartWizardModel(const Inputs& in, MaterialList materials, std::string caption,
                                   WizardMachine* machine)
    : m_in(in),
      m_materials(std::move(materials)),
      m_openingCaption(caption),
      m_caption(std::move(caption)),
      m_machine(machine),
      m_speed(in.speed),
      m_compensate(in.compensate),
      m_keepInner(in.keepInner),
      m_materialRow(std::max(1, in.materialRow))
{
    ApplyMaterial(m_materialRow);
}

bool StartWizardModel::NameAccepted() const
{
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "Jö" is three bytes long
    // but counts as 2.
    const auto characters = std::count_if(m_name.begin(), m_name.end(),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    return characters >= 2;
}

bool StartWizardModel::PictureEnabled(int step) const
{
    if (step < StepName || step > kSteps)
        return false;
    if (step == StepName)
        return NameAccepted();
    return m_enabled[Index(step)];
}

StepLabel StartWizardModel::Label(int step) const
{
    if (step < StepName || step > kSteps)
        return StepLabel::Disabled;
    if (step != StepName && !m_enabled[Index(step)])
        return StepLabel::Disabled;
    // Only the step being worked on is marked as current, also after going back.
    if (step == m_current)
        return StepLabel::Current;
    return m_checked[Index(step)] ? StepLabel::Done : StepLabel::Plain;
}

bool StartWizardModel::NameEntered()
{
    if (!NameAccepted())
        return false;
    Confirm(StepName);
    return true;
}

bool StartWizardModel::ClickPicture(int step)
{
    if (!PictureEnabled(step) || m_finished)
        return false;
    Confirm(step);
    return true;
}

bool StartWizardModel::ClickLabel(int step)
{
    if (m_finished || Label(step) == StepLabel::Disabled)
        return false;
    if (step == StepName)
        return NameEntered();
    if (step == StepSummary)
        return false;
    // A step is opened by confirming the one before it. That one was confirmed earlier, or this
    // label would still be disabled.
    Confirm(step - 1);
    return true;
}

void StartWizardModel::Start()
{
    if (m_startVisible)
        m_finished = true;
}

void StartWizardModel::Confirm(int step)
{
    m_checked[Index(step)] = true;
    if (step == StepSummary) {
        m_finished = true;
        return;
    }
    // The summary has returned above, so next is at most 7 and fits the arrays. Confirming step 3
    // enables step 4 and shows page 2. Enabled steps are not locked again, so later ones stay
    // within reach after going back.
    const int next = step + 1;
    m_enabled[Index(next)] = true;
    m_current = next;
    m_page = PageOf(next);
    // Starts from the opening caption, so confirming again replaces the name and does not append a
    // second one.
    if (step == StepName)
        m_caption = m_openingCaption + captionNameJoin + m_name;  // the name as confirmed last
    // Start belongs to the summary: after going back the summary would be stale.
    m_startVisible = next == StepSummary;
    if (step == StepMaterial) {
        if (showSpeedOnDrawing)
            showSpeedOnDrawing(m_speed);
    }
}

bool StartWizardModel::ApplyMaterial(int row)
{
    if (m_materials.Materials() < 1)
        return false;
    // A refused row changes only materialError: speed, row and name keep the last good choice, and
    // nothing is sent.
    MaterialChoice c = ChooseMaterial(m_materials, row, m_in.maxSpeed);
    if (!c.ok) {
        materialError = c;
        return false;
    }
    materialError.reset();
    m_materialRow = c.row;
    m_materialName = c.name;
    SetSpeed(c.speed);
    if (m_machine && c.controllerValue)
        m_machine->SendMaterialValue(*c.controllerValue);
    if (m_machine && c.heat)
        m_machine->SetHeat(*c.heat);
    return true;
}

bool StartWizardModel::SelectMaterialRow(int row)
{
    if (m_page != PageOf(StepMaterial) || m_finished)
        return false;
    return ApplyMaterial(row);
}

void StartWizardModel::SetSpeed(int speed)
{
    m_speed = speed;
    if (m_machine)
        m_machine->SendSpeed(speed);
}

void StartWizardModel::SpeedUpClicked()
{
    const int next = SpeedUp(m_speed, m_fine, m_in.maxSpeed);
    // SetSpeed sends without comparing, so an unchanged speed at a limit is held back here.
    if (next != m_speed)
        SetSpeed(next);
}

void StartWizardModel::SpeedDownClicked()
{
    const int next = SpeedDown(m_speed, m_fine);
    if (next != m_speed)
        SetSpeed(next);
}

TextId StartWizardModel::BasePosition()
{
    if (!m_machine || !m_machine->Home())
        return TextId::ControllerNotFound;
    return TextId::None;
}

bool StoreMaterial(const MaterialStore& where, int materialRow, std::string* reason)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!where.writeToFile || materialRow <= 0 || !fs::is_regular_file(where.listPath, ec) ||
        !fs::is_regular_file(where.settingsPath, ec))
        return false;
    common::IniFile list;
    if (!list.Load(where.listPath) || materialRow >= static_cast<int>(list.Lines().size())) {
        if (reason)
            *reason = "the material list has no line " + std::to_string(materialRow);
        return false;
    }
    common::IniFile settings;
    if (!settings.Load(where.settingsPath)) {
        if (reason)
            *reason = "the settings file cannot be read";
        return false;
    }
    // The checks above keep the index between 1 and the last line. For row 2 and the line "XPS;20
    // mm;8 mm/s;4" the value becomes "2;XPS"; a line without a semicolon is taken whole, since
    // find then gives npos.
    const std::string& line = list.Lines()[static_cast<std::size_t>(materialRow)];
    const std::string value = std::to_string(materialRow) + ";" + line.substr(0, line.find(';'));
    return settings.SetValue(where.section, where.key, value) && settings.Save(where.settingsPath, reason);
}

}  // namespace ruma::startwizard
