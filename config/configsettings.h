// The settings RumaConfig edits in "rumausb-en.ini": which keys it reads and
// writes (German or English names, chosen by the key language), and how a
// save keeps every other line and every comment of the file. Texts are
// Windows-1252 as in the file.
#pragma once
#include "common/inifile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ruma::config {

inline constexpr const char* kSettingsFile = "rumausb-en.ini";

// What the form shows and writes. Values that the form does not show are
// kept as read and written back.
struct ConfigValues {
    bool production = false;  // ProduktionsBtn (else KonstruktionsBtn)
    std::string dataPath;     // PathEd; written as data and KSR folder
    // ComPort as RumaCAD reads it: "0" automatic, "n" COMn, or a device
    // path set by hand; a value the form does not change is kept as read.
    std::string comPort = "0";
    int width = 300;  // mm, not shown
    int height = 200;
    std::string cutSpeed = "15,0";  // written as it stands
    double maxSpeed = 30.0;         // mm/s
    bool exclusive = false;         // ExclusivChk
    bool pathChk = false;           // PfadChk: files only from the group folder (Pfadwahl 0)
    std::string help = "3";
    std::string undo = "50";   // RueckEd; must be a whole number when saved
    std::string snap = "1";    // FangCbx entry
    std::string grid = "0";    // RasterCbx entry
    std::string zoom = "100";  // ZoomCbx entry
    std::string material = "Styropor";
    std::string progMode = "3";  // 1 script, 2 drawing, 3 both; anything else is kept as read
    // NetzCutter: sending to networked cutters is offered when not empty;
    // a save with cutters switches it on.
    std::string netCutter;
    // The language of RumaCAD's windows: "" automatic (the settings'
    // language, else the desktop's), "de" or "en". Key "uilang" of section
    // "country", the same in both key languages.
    std::string interfaceLanguage;
    // The production workstation's machine: the G-code controller (GRBL
    // 1.1 / grblHAL) instead of the RumaCUT controller, and its settings as
    // they stand in the file (written only for that machine).
    bool gcode = false;
    std::string gcodePort;  // a device path or "COMn"; empty: none chosen
    std::string gcodeBaud = "115200";
    std::string gcodeAxes = "XY";
    std::string gcodeHeatOn = "M3 S{heat}";
    std::string gcodeHeatOff = "M5";
    std::string gcodeHeat = "1000";
    std::string gcodePreheat = "2";
    bool gcodeHoming = false;
    bool gcodeArcs = true;
    // Schnittfuge: the kerf in mm of materials without kerf points, as it
    // stands ("0": no compensation); only written once it is not 0 or the
    // file has the key.
    std::string kerf = "0";
};

// The ComPort value of a COM list entry or of a typed text: "0" for the
// first entry (automatic), n for "COMn" (whatever follows it) or a number
// 1..32, the path for a text beginning with "/"; nothing for other text.
std::optional<std::string> ComPortValue(std::string_view entry, bool firstEntry);
// The COM list entry of a number (0: none), with the device it means on
// this workstation: "COM1  (/dev/ttyUSB0)".
std::string ComPortEntry(int number, const std::vector<std::string>& devices);

// The entries of the form's lists.
const std::vector<std::string>& SnapEntries();  // "0", "0,1", "0,5", "1", "2", "5", "10"
const std::vector<std::string>& GridEntries();  // "0", "2", "5", "10"
const std::vector<std::string>& ZoomEntries();  // "100", "50"

// One key of the table in the key language of the file.
struct KeyName {
    std::string section;
    std::string key;
};
enum class ConfigKey {
    Machine,
    DataPath,
    KsrPath,
    Interface,
    ComPort,
    Width,
    Height,
    CutSpeed,
    MaxSpeed,
    Exclusive,
    PathSelection,
    Help,
    Undo,
    Snap,
    Grid,
    Zoom,
    Production,
    Material,
    ProgMode,
    NetCutter,
    GcodePort,
    GcodeBaud,
    GcodeAxes,
    GcodeHeatOn,
    GcodeHeatOff,
    GcodeHeat,
    GcodePreheat,
    GcodeHoming,
    GcodeArcs,
    Kerf,
};
KeyName NameOf(ConfigKey key, bool german);

class ConfigSettings {
public:
    // Loads the file; false when it cannot be read (a missing file is no
    // error: the form keeps its defaults and a save creates it).
    bool Load(const std::string& path, std::string* reason = nullptr);
    void SetText(std::string_view text);
    bool Exists() const { return m_exists; }

    // Key "language" of section "country", lower-cased; "de" without one.
    std::string Language() const;
    std::string LanguageOr(std::string_view fallback) const;
    bool German() const { return Language() == "de"; }

    // The keys of the table read into values (comments cut off, defaults
    // for missing or unreadable values). As RumaCAD reads them: the last
    // line of a key counts, in whatever section it stands. The workstation kind only when
    // withKind is set; otherwise it stays as in values.
    ConfigValues Read(ConfigValues values, bool withKind) const;

    // The file's text with the keys of the table set to values: every line
    // of such a key whose value changes takes the new one and loses its
    // comment, which described the old value (a missing key goes into the
    // table's section); every other line stays byte for byte. NetzCutter
    // is only written when it has a value. Nothing when a value cannot
    // stand in an INI line (a line break).
    std::optional<std::string> Write(const ConfigValues& values) const;

private:
    common::IniFile m_file;
    bool m_exists = false;
};

// The translation store RumaConfig opens: the one of the interface language
// when the settings choose one ("rumaconfig-de.abs", "rumaconfig-en.abs"),
// else "rumaconfig-" + language + ".abs",
// the language being key "language" of section "country" ("eng" without
// one); "rumaconfig-fl.abs" without a settings file. A language that is no
// short word of letters names no file of ours and gives "eng", so the
// setting cannot lead the program to a file elsewhere.
std::string TranslationStoreName(const ConfigSettings& settings);

// "#0.0" with the decimal separator of the key language.
std::string FormatMaxSpeed(double mmPerS, bool german);
// A decimal number with "." or ","; nothing otherwise.
std::optional<double> ParseDecimal(std::string_view text);
// A whole number (blanks around it allowed); nothing otherwise.
std::optional<long> ParseWhole(std::string_view text);

}  // namespace ruma::config
