// The rules of the start wizard without its window: which step of the
// checklist may be confirmed, where a label leads back to, the speed and its
// buttons, the material choice and the summary. The window TStartForm feeds
// it with clicks and shows its state; the controller commands go out
// through WizardMachine.
#pragma once
#include "startwizard/materiallist.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ruma::startwizard {

// The RumaCUT controller as the wizard uses it (user-interface thread).
class WizardMachine {
public:
    virtual ~WizardMachine() = default;
    // Command 41 with the speed in tenths of mm/s.
    virtual void SendSpeed(int tenthsMmPerS) = 0;
    // Command 52 with the material's controller value.
    virtual void SendMaterialValue(std::uint8_t value) = 0;
    // The material's heat value for a G-code controller; only that machine takes it.
    virtual void SetHeat(int) {}
    // Drives the machine to its base position; false when it is not ready.
    virtual bool Home() = 0;
};

// Speed button rules shared by the wizard and the compact start dialog:
// up by 1 (fine) or 5 tenths while the result stays at or below maxSpeed,
// down by 1 or 5 while the speed is at least 5 (fine) or 10 (coarse).
int SpeedUp(int speed, bool fine, int maxSpeed);
int SpeedDown(int speed, bool fine);

// Seconds a path of lengthMm takes at speed tenths of mm/s; nothing without
// a speed.
std::optional<double> CutSeconds(double lengthMm, int speedTenths);

// The block the operator lays out: largest X or Y of the drawing + 20 mm,
// rounded.
int BlockSide(double maxCoordinateMm);

enum class StepLabel : std::uint8_t { Disabled, Plain, Current, Done };

class StartWizardModel {
public:
    static constexpr int kSteps = 7;
    // Steps are numbered 1 (name) to 7 (summary).
    enum Step : int { StepName = 1, StepBlock, StepBowArm, StepBase, StepClamp, StepMaterial, StepSummary };

    struct Inputs {
        int speed = 150;  // tenths of mm/s
        int maxSpeed = 350;
        double length = 0;   // mm
        int blockWidth = 0;  // mm
        int blockHeight = 0;
        int materialRow = 1;
        double defaultKerf = 0;  // mm, for materials without kerf points
        bool compensate = false;
        bool keepInner = false;  // the wire inside outer contours and outside holes
    };

    // Opening: caption as it is, the materials, the preselected row applied.
    // machine may be null (no controller on this workstation).
    StartWizardModel(const Inputs& in, MaterialList materials, std::string caption, WizardMachine* machine);

    // The notebook page of a step: step 1 has page 6, steps 2..7 pages 0..5.
    static int PageOf(int step) { return step == StepName ? 6 : step - 2; }

    // The operator's name and the caption are UTF-8 (they come from and go to
    // the window); material names are Windows-1252 as in the list.
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Name() const { return m_name; }
    // At least two characters.
    bool NameAccepted() const;

    // Enter in the name field: confirms step 1 when the name is long enough.
    bool NameEntered();
    // A click on a step's check picture; false when the picture is disabled.
    // Confirming step 7 finishes the wizard (as Start does).
    bool ClickPicture(int step);
    // A click on a step's label: goes back to that step.
    bool ClickLabel(int step);
    void Start();

    bool PictureEnabled(int step) const;
    bool PictureChecked(int step) const { return m_checked[Index(step)]; }
    StepLabel Label(int step) const;
    int CurrentStep() const { return m_current; }
    int Page() const { return m_page; }
    bool StartVisible() const { return m_startVisible; }
    bool Finished() const { return m_finished; }
    const std::string& Caption() const { return m_caption; }
    // Text appended to the opening caption with the name (translation text 168).
    std::string captionNameJoin = " - Bediener: ";

    int Speed() const { return m_speed; }
    bool FineSteps() const { return m_fine; }
    void SetFineSteps(bool fine) { m_fine = fine; }
    void SpeedUpClicked();
    void SpeedDownClicked();

    // A grid cell selected: applied only while the material page shows.
    // Nothing when the speed cell is no number (then materialError is set).
    bool SelectMaterialRow(int row);
    int MaterialRow() const { return m_materialRow; }
    const std::string& MaterialName() const { return m_materialName; }
    const MaterialList& Materials() const { return m_materials; }
    // The refused speed cell and its material after a failed choice.
    std::optional<MaterialChoice> materialError;

    // The kerf the cut makes with the chosen material at the chosen speed
    // (mm), and whether the wire path makes up for it.
    double KerfInUse() const { return MaterialKerf(m_materials, m_materialRow, m_speed, m_in.defaultKerf); }
    // The chosen material's kerf points, and the list after they were
    // rewritten in its file (the chosen row and speed stay).
    std::vector<KerfPoint> KerfPoints() const { return MaterialKerfPoints(m_materials, m_materialRow); }
    void ReplaceMaterials(MaterialList materials) { m_materials = std::move(materials); }
    bool CompensateKerf() const { return m_compensate; }
    void SetCompensateKerf(bool on) { m_compensate = on; }
    bool KeepInner() const { return m_keepInner; }
    void SetKeepInner(bool on) { m_keepInner = on; }

    double Length() const { return m_in.length; }
    std::optional<double> SummarySeconds() const { return CutSeconds(m_in.length, m_speed); }
    const Inputs& In() const { return m_in; }

    // The base-position button: 0 when the machine went home, else the
    // message to show (the controller is not ready), or None.
    TextId BasePosition();

    // Called when the summary opens (step 6 confirmed): the drawing window
    // shows the speed in its speed display.
    std::function<void(int speedTenths)> showSpeedOnDrawing;

private:
    static std::size_t Index(int step) { return static_cast<std::size_t>(step - 1); }
    void Confirm(int step);
    bool ApplyMaterial(int row);
    void SetSpeed(int speed);

    Inputs m_in;
    MaterialList m_materials;
    std::string m_openingCaption;
    std::string m_caption;
    WizardMachine* m_machine;
    std::string m_name;
    std::array<bool, kSteps> m_checked{};
    std::array<bool, kSteps> m_enabled{};  // picture and label of steps 2..7
    int m_current = StepName;
    int m_page = PageOf(StepName);
    bool m_startVisible = false;
    bool m_finished = false;
    int m_speed = 0;
    bool m_fine = false;
    bool m_compensate = false;
    bool m_keepInner = false;
    int m_materialRow = 1;
    std::string m_materialName;
};

// After OK: the caller may keep the chosen material in the settings file as
// "row;name" under section 170, key 169. The former program did this only on
// one old family of Windows; on this system writeToFile is false and the
// choice lives in the running program only. Returns whether it was written.
struct MaterialStore {
    bool writeToFile = false;
    std::string settingsPath;  // the settings file (must exist)
    std::string listPath;      // the material list named by text 171 (must exist)
    std::string section = "Extra";
    std::string key = "Werkstoff";
};
bool StoreMaterial(const MaterialStore& where, int materialRow, std::string* reason = nullptr);

}  // namespace ruma::startwizard
