// The files RumaConfig writes besides the settings: the machine-type
// defaults it reads ("config.lst"), the group list, the list of networked
// cutters and the production marker file, and the order of a save. Texts
// are Windows-1252; every file is replaced in one step (temporary file,
// then rename), so a failed save leaves the old file as it was.
#pragma once
#include "config/configsettings.h"

#include <optional>
#include <string>
#include <vector>

namespace ruma::config {

inline constexpr const char* kMachineDefaultsFile = "config.lst";
inline constexpr const char* kGroupListFile = "gruppen.lst";
inline constexpr const char* kCutterListFile = "netcut.lst";
inline constexpr int kMaxCutters = 4;

// The marker file of the production workstation: "maschine.ini" for the
// German key language, else "machine.ini".
std::string MarkerFileName(bool german);

// config.lst: line 0 a header, line n + 1 the defaults of machine type n.
struct MachineDefaults {
    std::string name;
    std::string cutSpeed;            // written unchanged
    std::optional<double> maxSpeed;  // nothing when the field is no number
};
std::vector<MachineDefaults> ParseMachineDefaults(std::string_view text);
// The machine type whose defaults a workstation kind takes: 0 for a design
// workstation, 11 for the production workstation.
int DefaultsTypeFor(bool production);
// Cut speed and maximum speed of that type's line; a line the list does not
// have (or a maximum speed that is no number) changes nothing.
void ApplyMachineDefaults(ConfigValues& values, const std::vector<MachineDefaults>& defaults);

struct Cutter {
    std::string name;
    std::string address;
};
// netcut.lst: name before the first ";", address after it.
std::vector<Cutter> ParseCutterList(std::string_view text);
// The lines of the list; rows whose two cells are both empty are left out.
std::string CutterListText(const std::vector<Cutter>& cutters);
std::string GroupListText(const std::vector<std::string>& groups);

// What a save does, step by step; the first failure stops it.
enum class SaveStep { None, Defaults, Undo, Kerf, CutterName, Settings, Cutters, Groups, Marker };
struct SaveResult {
    SaveStep failed = SaveStep::None;
    std::string file;    // the file concerned
    std::string reason;  // the system's reason or the refused text
    bool ok() const { return failed == SaveStep::None; }
};
struct SaveInput {
    std::string folder;  // the program folder, ends with "/"
    ConfigSettings settings;
    ConfigValues values;
    std::vector<Cutter> cutters;
    std::vector<std::string> groups;
    std::string markerLine;  // translation text 100
};
// Checks first (config.lst, the undo steps, cutter names), switches
// sending (NetzCutter) on when cutters are listed, then writes the
// settings file, netcut.lst, gruppen.lst and the marker file (written for
// the production workstation, removed for a design workstation). The
// settings file failing stops before any list is touched.
SaveResult SaveConfiguration(SaveInput in);

}  // namespace ruma::config
