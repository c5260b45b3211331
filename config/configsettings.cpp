/*
 * Turns the text of a settings file into ConfigValues and writes changed values back into that
 * same text. Load or SetText fills the held file. Read works on a copy stripped of comments, while
 * Write edits a full copy and returns it as text, so neither changes the object. Both go through
 * one key table with German and English names, and the file's own language decides which names are
 * preferred. The free functions convert single values: port entries, numbers, speeds and the name
 * of the translation store.
 */
#include "configsettings.h"

#include "common/fileio.h"
#include "common/interfacelanguage.h"
#include "common/stringhelpers.h"
#include "common/textcodec.h"
#include "machine/machinetypes.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ruma::config {

using common::Trim;

namespace {

bool InList(const std::vector<std::string>& list, std::string_view v)
{
    return std::find(list.begin(), list.end(), v) != list.end();
}

}  // namespace

// The values the snap setting may take, as exact file text. Fractions carry a decimal comma
// whatever the file's language, and Read compares strings, not numbers.
const std::vector<std::string>& SnapEntries()
{
    static const std::vector<std::string> e = {"0", "0,1", "0,5", "1", "2", "5", "10"};
    return e;
}
const std::vector<std::string>& GridEntries()
{
    static const std::vector<std::string> e = {"0", "2", "5", "10"};
    return e;
}
const std::vector<std::string>& ZoomEntries()
{
    static const std::vector<std::string> e = {"100", "50"};
    return e;
}

// Reduces an entry of the port list, or typed text, to the value for the settings file. The first
// entry gives "0", a device path starting with "/" is kept whole, and "COM7", "com7" and "7" all
// give "7". Nothing comes back for text that names no port from 1 to 32.
std::optional<std::string> ComPortValue(std::string_view entry, bool firstEntry)
{
    if (firstEntry)
        return "0";
    entry = Trim(entry);
    if (!entry.empty() && entry.front() == '/')
        return std::string(entry);
    if (entry.size() >= 3 && common::EqualsIgnoreCase(entry.substr(0, 3), "com"))
        entry.remove_prefix(3);
    std::size_t digits = 0;
    // At most three digits are taken, so stoi below cannot overflow. With "1234" the loop stops
    // before the "4", which is neither a space nor a colon, and the text is refused.
    while (digits < entry.size() && digits < 3 && entry[digits] >= '0' && entry[digits] <= '9')
        ++digits;
    // "COM3  (/dev/ttyUSB2)": the number, whatever the list adds behind it.
    if (digits == 0 || (digits < entry.size() && entry[digits] != ' ' && entry[digits] != ':'))
        return std::nullopt;
    const int n = std::stoi(std::string(entry.substr(0, digits)));
    if (n < 1 || n > 32)
        return std::nullopt;
    // Formatting the number again drops leading zeros: "COM003" becomes "3".
    return std::to_string(n);
}

// Builds the list text for a port, which ComPortValue can turn back into its number. Port numbers
// start at 1 and the device list at index 0, so COM3 shows devices[2]. Without a device for the
// number, the bare "COM3" remains.
std::string ComPortEntry(int number, const std::vector<std::string>& devices)
{
    std::string e = "COM" + std::to_string(number);
    if (number >= 1 && static_cast<std::size_t>(number) <= devices.size())
        e += "  (" + devices[static_cast<std::size_t>(number) - 1] + ")";
    return e;
}

// Gives the section and key name of a setting in the file's language. The table is indexed with
// the numeric value of the key and without a range check, so its rows must stand in the order of
// ConfigKey; a new key needs its row at the same position.
KeyName NameOf(ConfigKey key, bool german)
{
    struct Row {
        const char *deSection, *deKey, *enSection, *enKey;
    };
    static const Row rows[] = {
        {"Maschine", "Geraet", "Machine", "machine"},
        {"Verzeichnisse", "Datenpfad", "path", "Datapath"},
        {"Verzeichnisse", "KSRPfad", "path", "KSRpath"},
        {"Maschine", "Interface", "Machine", "Interface"},
        {"Maschine", "Comport", "Machine", "Comport"},
        {"Maschine - Daten", "Breite", "Machine - Data", "Width"},
        {"Maschine - Daten", "Hoehe", "Machine - Data", "Height"},
        {"Maschine - Daten", "SchneideTempo", "Machine - Data", "cutspeed"},
        {"Maschine - Daten", "MaxTempo", "Machine - Data", "MaxSpeed"},
        {"Software - Starteinstellungen", "Exclusiv", "Software - Start settings", "Exclusive"},
        {"Software - Starteinstellungen", "Pfadwahl", "Software - Start settings", "PathSelection"},
        {"Software - Starteinstellungen", "Hilfe", "Software - Start settings", "Help"},
        {"Software - Starteinstellungen", "Rueckgaengig", "Software - Start settings", "undo"},
        {"Software - Starteinstellungen", "Fang", "Software - Start settings", "catch"},
        {"Software - Starteinstellungen", "Raster", "Software - Start settings", "grid"},
        {"Software - Starteinstellungen", "Zoom", "Software - Start settings", "Zoom"},
        {"Software - Starteinstellungen", "Produktion", "Software - Start settings", "Factory"},
        {"Extra", "Werkstoff", "Extra", "Material"},
        {"Software - Starteinstellungen", "Progmodus", "Software - Start settings", "Progmode"},
        {"Software - Starteinstellungen", "NetzCutter", "Software - Start settings", "NetCutter"},
        {"G-Code", "GcodePort", "G-code", "GcodePort"},
        {"G-Code", "GcodeBaud", "G-code", "GcodeBaud"},
        {"G-Code", "GcodeAchsen", "G-code", "GcodeAxes"},
        {"G-Code", "GcodeHeizen", "G-code", "GcodeHeatOn"},
        {"G-Code", "GcodeAus", "G-code", "GcodeHeatOff"},
        {"G-Code", "GcodeHeizwert", "G-code", "GcodeHeatValue"},
        {"G-Code", "GcodeVorheizen", "G-code", "GcodePreheat"},
        {"G-Code", "GcodeReferenz", "G-code", "GcodeHoming"},
        {"G-Code", "GcodeBoegen", "G-code", "GcodeArcs"},
        {"Maschine - Daten", "Schnittfuge", "Machine - Data", "Kerf"},
    };
    const Row& r = rows[static_cast<int>(key)];
    return german ? KeyName{r.deSection, r.deKey} : KeyName{r.enSection, r.enKey};
}

// Reads a decimal number that must fill the whole trimmed text; empty text, or more than 40
// characters, gives nothing.
std::optional<double> ParseDecimal(std::string_view text)
{
    text = Trim(text);
    if (text.empty() || text.size() > 40)
        return std::nullopt;
    const std::string s = common::DecimalPoint(text);
    // strtod alone would also take exponents, hexadecimal, "inf" and "nan"; this filter keeps them
    // out, and a leading "+" too.
    if (!std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; }))
        return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The filter still passes text such as "1-2" or "-". There strtod stops before the end, and
    // the comparison refuses it.
    if (end != s.c_str() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Reads a whole decimal number with an optional minus sign. "12.5", "12 mm" and "+5" give nothing,
// so callers fall back to their default instead of using a part of the text.
std::optional<long> ParseWhole(std::string_view text)
{
    text = Trim(text);
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::string s(text);
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would look like a failure.
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + s.size() || errno != 0 || s[0] == '+' || s[0] == ' ')
        return std::nullopt;
    return v;
}

// Writes one decimal place, with a comma for German files: 12.34 becomes "12,3" or "12.3". Further
// digits do not survive a save and a new read.
std::string FormatMaxSpeed(double mmPerS, bool german)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", mmPerS);
    std::string s(buf);
    if (german)
        std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

// Chooses the translation store in three steps: a fixed name while there is no settings file, then
// the interface language chosen in the file, then the file's own language entry.
std::string TranslationStoreName(const ConfigSettings& settings)
{
    if (!settings.Exists())
        return "rumaconfig-fl.abs";
    if (const std::string choice = settings.Read({}, false).interfaceLanguage; !choice.empty())
        return "rumaconfig-" + choice + ".abs";
    // The fallback here is "eng", whereas Language() assumes "de" for the same missing entry. The
    // text becomes part of a file name, so only one to eight letters a to z are accepted, which
    // excludes path separators and dots.
    std::string lang = settings.LanguageOr("eng");
    if (lang.empty() || lang.size() > 8 ||
        !std::all_of(lang.begin(), lang.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        lang = "eng";
    return "rumaconfig-" + lang + ".abs";
}

// Reads at most 16 MiB. A missing file counts as success with empty content, so callers must ask
// Exists() to tell it from a file that was read. Any other failure returns false. The old content
// is dropped in every failing case, and the reason, if asked for, is also filled for a missing
// file.
bool ConfigSettings::Load(const std::string& path, std::string* reason)
{
    common::FileBytes f = common::ReadWholeFile(path, 16u << 20);
    m_exists = f.ok();
    if (!f.ok()) {
        m_file.SetText({});
        if (reason)
            *reason = f.reason;
        return f.status == common::ReadStatus::Missing;
    }
    m_file.SetText(f.bytes);
    return true;
}

// Takes the text as the content of an existing file, even when it is empty.
void ConfigSettings::SetText(std::string_view text)
{
    m_exists = true;
    m_file.SetText(text);
}

std::string ConfigSettings::Language() const
{
    std::string lang = LanguageOr("de");
    return lang.empty() ? "de" : lang;
}

// Returns the language entry in lower case. Comments are cut from a copy of the lines, since the
// held text must keep them for Write.
std::string ConfigSettings::LanguageOr(std::string_view fallback) const
{
    common::IniFile plain;
    std::vector<std::string> lines = m_file.Lines();
    for (std::string& l : lines)
        l = l.substr(0, l.find('*'));
    plain.SetLines(std::move(lines));
    return common::LowerAscii(std::string(Trim(plain.Value("country", "language", fallback))));
}

// Fills the given values from the file and returns them. Production is taken over only with
// withKind; otherwise the caller's value stays. Unusable numbers give defaults.
ConfigValues ConfigSettings::Read(ConfigValues v, bool withKind) const
{
    // Comments run from "*" to the end of the line and are no part of a value.
    common::IniFile plain;
    std::vector<std::string> lines = m_file.Lines();
    for (std::string& l : lines)
        l = l.substr(0, l.find('*'));
    plain.SetLines(std::move(lines));
    const bool de = German();
    // As RumaCAD reads the file: sections play no part and the last line of
    // a key wins, so the form shows what the main program will use.
    // A key of the other language counts where the file lacks its own, so
    // that a save (which writes the file's own keys) loses no setting.
    auto get = [&](ConfigKey k) -> std::optional<std::string> {
        // The file's own language is tried first. A key that is present with nothing behind "="
        // still counts as found, so text() then returns an empty string and not its fallback,
        // while whole() does use its fallback.
        for (const bool german : {de, !de}) {
            const KeyName n = NameOf(k, german);
            std::optional<std::string> value;
            // No break after a hit: each later match replaces the earlier one, which makes the
            // last line win.
            for (const std::string& line : plain.Lines()) {
                const std::size_t eq = line.find('=');
                if (eq != std::string::npos &&
                    common::EqualsIgnoreCase(Trim(std::string_view(line).substr(0, eq)), n.key))
                    value = std::string(Trim(std::string_view(line).substr(eq + 1)));
            }
            if (value)
                return value;
        }
        return std::nullopt;
    };
    auto whole = [&](ConfigKey k, long fallback) {
        auto s = get(k);
        auto n = s ? ParseWhole(*s) : std::nullopt;
        return n ? *n : fallback;
    };
    auto text = [&](ConfigKey k, const char* fallback) {
        auto s = get(k);
        return s ? *s : std::string(fallback);
    };

    ConfigValues d;  // defaults
    if (withKind)
        v.production = whole(ConfigKey::Production, 0) == 1;
    v.dataPath = text(ConfigKey::DataPath, d.dataPath.c_str());
    v.comPort = text(ConfigKey::ComPort, "0");
    // Clamping happens while the number is still a long, so the conversion to int cannot overflow.
    v.width = static_cast<int>(std::clamp(whole(ConfigKey::Width, d.width), -100000L, 100000L));
    v.height = static_cast<int>(std::clamp(whole(ConfigKey::Height, d.height), -100000L, 100000L));
    v.cutSpeed = text(ConfigKey::CutSpeed, d.cutSpeed.c_str());
    auto maxSpeed = get(ConfigKey::MaxSpeed);
    auto maxValue = maxSpeed ? ParseDecimal(*maxSpeed) : std::nullopt;
    v.maxSpeed = maxValue ? *maxValue : d.maxSpeed;
    v.exclusive = whole(ConfigKey::Exclusive, 0) == 1;
    // The file stores the opposite of the check box: 0 means checked, and a missing key leaves it
    // unchecked. Write inverts it again.
    v.pathChk = whole(ConfigKey::PathSelection, 1) == 0;
    v.help = text(ConfigKey::Help, d.help.c_str());
    v.undo = std::to_string(whole(ConfigKey::Undo, 50));
    const std::string snap = text(ConfigKey::Snap, d.snap.c_str());
    // Only the exact list texts pass; "0.5" with a point is not "0,5" and is read as "0".
    v.snap = InList(SnapEntries(), snap) ? snap : "0";
    const std::string grid = text(ConfigKey::Grid, d.grid.c_str());
    v.grid = InList(GridEntries(), grid) ? grid : "0";
    v.zoom = text(ConfigKey::Zoom, d.zoom.c_str()) == "100" ? "100" : "50";
    v.material = text(ConfigKey::Material, d.material.c_str());
    v.progMode = text(ConfigKey::ProgMode, d.progMode.c_str());
    v.netCutter = text(ConfigKey::NetCutter, "");
    // Unlike the keys above, this one is looked up in its own section. Anything but "de" or "en"
    // becomes empty, which stands for the automatic choice.
    std::string choice = common::LowerAnsi(
        std::string(Trim(plain.Value(common::kInterfaceLanguageSection, common::kInterfaceLanguageKey, ""))));
    v.interfaceLanguage = choice == "de" || choice == "en" ? choice : std::string();
    v.gcode = whole(ConfigKey::Machine, 0) == machine::ToNumber(machine::MachineKind::GcodeController);
    v.gcodePort = text(ConfigKey::GcodePort, "");
    v.gcodeBaud = text(ConfigKey::GcodeBaud, d.gcodeBaud.c_str());
    v.gcodeAxes = text(ConfigKey::GcodeAxes, d.gcodeAxes.c_str());
    v.gcodeHeatOn = text(ConfigKey::GcodeHeatOn, d.gcodeHeatOn.c_str());
    v.gcodeHeatOff = text(ConfigKey::GcodeHeatOff, d.gcodeHeatOff.c_str());
    v.gcodeHeat = text(ConfigKey::GcodeHeat, d.gcodeHeat.c_str());
    v.gcodePreheat = text(ConfigKey::GcodePreheat, d.gcodePreheat.c_str());
    v.gcodeHoming = whole(ConfigKey::GcodeHoming, 0) == 1;
    v.gcodeArcs = whole(ConfigKey::GcodeArcs, 1) == 1;
    v.kerf = text(ConfigKey::Kerf, "0");
    return v;
}

// Returns the complete new file text, or nothing if a single value could not be set, so a caller
// never gets a half-changed file. Lines that no key here concerns stay untouched.
std::optional<std::string> ConfigSettings::Write(const ConfigValues& v) const
{
    const bool de = German();
    common::IniFile out = m_file;
    bool ok = true;
    // Sets one key under its name in the file's language. With addMissing false, only lines that
    // already exist are changed.
    auto set = [&](ConfigKey k, const std::string& value, bool addMissing = true) {
        KeyName n = NameOf(k, de);
        // A line break inside a value would start a new line in the file and could pose as another
        // key. The remaining keys are still processed, but the result is discarded at the end.
        if (value.find_first_of("\r\n") != std::string::npos) {
            ok = false;
            return;
        }
        // RumaCAD reads keys wherever they stand and the last line wins, so a
        // key that a hand-edited file keeps in another section is changed
        // there (every line of it), not shadowed by a second line.
        std::vector<std::string> lines = out.Lines();
        bool found = false;
        for (std::string& line : lines) {
            const std::size_t eq = line.find('=');
            // An "=" behind a "*" belongs to a comment, so a commented-out key is neither changed
            // nor counted as found.
            if (eq == std::string::npos || line.find('*') < eq)
                continue;
            if (!common::EqualsIgnoreCase(Trim(std::string_view(line).substr(0, eq)), n.key))
                continue;
            std::string_view rest = std::string_view(line).substr(eq + 1);
            found = true;
            // A value the save does not change stays as it stands, comment
            // and all; a comment on a changed value described the old one.
            if (Trim(rest.substr(0, rest.find('*'))) == value)
                continue;
            std::size_t lead = 0;
            while (lead < rest.size() && (rest[lead] == ' ' || rest[lead] == '\t'))
                ++lead;
            // Keeps the key's spelling and the blanks after "=". For "Width = 100 *old" and the
            // new value 120, eq is 6 and lead is 1, which gives "Width = 120". The new string is
            // complete before it is assigned, which matters because rest points into line.
            line = line.substr(0, eq + 1) + std::string(rest.substr(0, lead)) + value;
        }
        if (found)
            out.SetLines(std::move(lines));
        else if (addMissing)
            ok = ok && out.SetValue(n.section, n.key, value);
    };
    using machine::InterfaceKind;
    using machine::MachineKind;
    // Without production the machine is written as off, whatever v.gcode says; the G-code choice
    // counts only together with production.
    const MachineKind kind = !v.production ? MachineKind::Off
                             : v.gcode     ? MachineKind::GcodeController
                                           : MachineKind::Controller;
    set(ConfigKey::Machine, std::to_string(machine::ToNumber(kind)));
    set(ConfigKey::DataPath, v.dataPath);
    set(ConfigKey::KsrPath, v.dataPath);
    set(ConfigKey::Interface,
        std::to_string(machine::ToNumber(v.production ? InterfaceKind::Controller : InterfaceKind::None)));
    set(ConfigKey::ComPort, v.comPort);
    set(ConfigKey::Width, std::to_string(v.width));
    set(ConfigKey::Height, std::to_string(v.height));
    set(ConfigKey::CutSpeed, v.cutSpeed);
    set(ConfigKey::MaxSpeed, FormatMaxSpeed(v.maxSpeed, de));
    set(ConfigKey::Exclusive, v.exclusive ? "1" : "0");
    set(ConfigKey::PathSelection, v.pathChk ? "0" : "1");
    set(ConfigKey::Help, v.help);
    set(ConfigKey::Undo, v.undo);
    set(ConfigKey::Snap, v.snap);
    set(ConfigKey::Grid, v.grid);
    set(ConfigKey::Zoom, v.zoom == "100" ? "100" : "50");
    set(ConfigKey::Production, v.production ? "1" : "0");
    set(ConfigKey::Material, v.material);
    set(ConfigKey::ProgMode, v.progMode);
    // An empty value writes nothing, so a line already in the file keeps its value.
    if (!v.netCutter.empty())
        set(ConfigKey::NetCutter, v.netCutter);
    // Automatic adds no key; it clears a choice there is.
    if (!v.interfaceLanguage.empty() ||
        out.KeyLine(common::kInterfaceLanguageSection, common::kInterfaceLanguageKey) >= 0)
        ok = ok && out.SetValue(common::kInterfaceLanguageSection, common::kInterfaceLanguageKey, v.interfaceLanguage);
    // A file without the G-code machine keeps its lines as they were.
    if (v.gcode) {
        set(ConfigKey::GcodePort, v.gcodePort);
        set(ConfigKey::GcodeBaud, v.gcodeBaud);
        set(ConfigKey::GcodeAxes, v.gcodeAxes);
        set(ConfigKey::GcodeHeatOn, v.gcodeHeatOn);
        set(ConfigKey::GcodeHeatOff, v.gcodeHeatOff);
        set(ConfigKey::GcodeHeat, v.gcodeHeat);
        set(ConfigKey::GcodePreheat, v.gcodePreheat);
        set(ConfigKey::GcodeHoming, v.gcodeHoming ? "1" : "0");
        set(ConfigKey::GcodeArcs, v.gcodeArcs ? "1" : "0");
    }
    // Files of workstations that never compensate stay as they were.
    const std::optional<double> kerf = ParseDecimal(v.kerf);
    set(ConfigKey::Kerf, v.kerf, !kerf || *kerf != 0);
    if (!ok)
        return std::nullopt;
    return out.Text();
}

}  // namespace ruma::config
