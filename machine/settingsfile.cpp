/*
 * Turns the text of the settings file into the TSettings record and writes single values back to
 * the file. Reading has a fixed order: ResetSettings puts in start values and folders,
 * ReadLanguage picks the key language, Scan passes the lines to a Scanner, and AfterScan derives
 * what depends on several lines. Lines take effect in the order they stand, so some of them use
 * values read before them. A bad value is replaced, clamped or ignored without a message. Writing
 * goes through WriteSetting, which changes the file and leaves the record as it is.
 */
#include "settingsfile.h"

#include "common/fields.h"
#include "common/fileio.h"
#include "common/inifile.h"
#include "common/stringhelpers.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "machine/lptbases.h"
#include "script/parser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace ruma::machine {

namespace fs = std::filesystem;

namespace {

// Settings files and material lists are a few kilobytes.
constexpr size_t kMaxFileBytes = 16u << 20;
// A value is read from at most this many characters after "=".
constexpr size_t kMaxValueChars = 255;
constexpr size_t kMaxMaterialChars = 30;

// Each value is the key's place in kKeys plus one, because ScanLine casts the table index to a
// Key. A new key must go into both lists at the same place.
enum Key : int {
    KDataPath = 1,
    KProject,
    KBaseIndex,
    KTest,
    KStepX,
    KStepY,
    KCutSpeed,
    KRamp,
    KStartSpeed,
    KEmergency,
    KEndSwitch,
    KWidth,
    KHeight,
    KExclusive,
    KHelp,
    KPathSelection,
    KUndo,
    KZoom,
    KMaterial,
    KMouseStop,
    KKsrPath,
    KTrkPath,
    KMachine,
    KInterface,
    KAxisExchange,
    KInvertX,
    KInvertY,
    KWireBit,
    KConsole,
    KCatch,
    KGrid,
    KAnimated,
    KNetCutter,
    KDrawing,
    KGrouping,
    KProgMode,
    KPointSize,
    KMaxSpeed,
    KLanguage,
    KFactory,
    KComPort,
    KCheckered,
    KScreenMaxX,
    KScreenMaxY,
    KPortAccess,
    KMinStepPeriod,
    KJobPort,
    KGcodePort,
    KGcodeBaud,
    KGcodeAxes,
    KGcodeHeatOn,
    KGcodeHeatOff,
    KGcodeHeatValue,
    KGcodePreheat,
    KGcodeHoming,
    KGcodeArcs,
    KKerf,
};

// Both names are in capitals, since the text before the "=" is put through ScannerUpper before the
// search. The search finds a name anywhere in that text, so a name that contains another must
// stand before it: INTERFACEPORT comes before INTERFACE.
struct KeyName {
    const char* german;
    const char* english;
};

// In this order the keys are tried on each line; the first one found before
// the "=" takes the line. The keys from PORTACCESS on are this system's own
// additions; none of them holds an older key, so older files read as before.
constexpr std::array<KeyName, 57> kKeys = {{
    {"DATENPFAD", "DATAPATH"},
    {"PROJEKT", "PROJECT"},
    {"INTERFACEPORT", "INTERFACEPORT"},
    {"TEST", "TEST"},
    {"X-SCHRITT", "X-STEP"},
    {"Y-SCHRITT", "Y-STEP"},
    {"SCHNEIDETEMPO", "CUTSPEED"},
    {"RAMPE", "RAMP"},
    {"STARTTEMPO", "STARTSPEED"},
    {"NOTAUSTASTE", "EMERGENCYOFF"},
    {"ENDSCHALTER", "ENDSWITCH"},
    {"BREITE", "WIDTH"},
    {"HOEHE", "HEIGHT"},
    {"EXCLUSIV", "EXCLUSIVE"},
    {"HILFE", "HELP"},
    {"PFADWAHL", "PATHSELECTION"},
    {"RUECKGAENGIG", "UNDO"},
    {"ZOOM", "ZOOM"},
    {"WERKSTOFF", "MATERIAL"},
    {"MAUSNOTHALT", "MOUSESTOP"},
    {"KSRPFAD", "KSRPATH"},
    {"TRKPFAD", "TRKPATH"},
    {"GERAET", "MACHINE"},
    {"INTERFACE", "INTERFACE"},
    {"ACHSENTAUSCH", "AXISEXCHANGE"},
    {"X-INVERT", "X-INVERT"},
    {"Y-INVERT", "Y-INVERT"},
    {"DRAHTBIT", "WIREBIT"},
    {"KONSOLE", "CONSOLE"},
    {"FANG", "CATCH"},
    {"RASTER", "GRID"},
    {"ANIMIERT", "ANIMATED"},
    {"NETZCUTTER", "NETCUTTER"},
    {"ZEICHNEN", "DRAWING"},
    {"GRUPPENSCHUTZ", "GROUPING"},
    {"PROGMODUS", "PROGMODE"},
    {"PUNKTGROESSE", "POINTSIZE"},
    {"MAXTEMPO", "MAXSPEED"},
    {"LANGUAGE", "LANGUAGE"},
    {"PRODUKTION", "FACTORY"},
    {"COMPORT", "COMPORT"},
    {"KARIERT", "CHECKERED"},
    {"SCREENMAXX", "SCREENMAXX"},
    {"SCREENMAXY", "SCREENMAXY"},
    {"PORTACCESS", "PORTACCESS"},
    {"MINSTEPPERIOD", "MINSTEPPERIOD"},
    {"AUFTRAGSPORT", "JOBPORT"},
    {"GCODEPORT", "GCODEPORT"},
    {"GCODEBAUD", "GCODEBAUD"},
    {"GCODEACHSEN", "GCODEAXES"},
    {"GCODEHEIZEN", "GCODEHEATON"},
    {"GCODEAUS", "GCODEHEATOFF"},
    {"GCODEHEIZWERT", "GCODEHEATVALUE"},
    {"GCODEVORHEIZEN", "GCODEPREHEAT"},
    {"GCODEREFERENZ", "GCODEHOMING"},
    {"GCODEBOEGEN", "GCODEARCS"},
    {"SCHNITTFUGE", "KERF"},
}};

// The whole text must be the number: "12" and "+12" pass, while "12 mm", an empty text and a
// number too large for long long fail. After a failure out may already hold the leading digits, so
// callers look at the result first.
bool ParseInteger(std::string_view s, long long& out)
{
    // std::from_chars takes a minus sign but no plus sign.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// A decimal number of the settings: the first "," counts as ".".
bool ParseDecimal(std::string_view s, double& out)
{
    std::string t(s);
    if (size_t comma = t.find(','); comma != std::string::npos)
        t[comma] = '.';
    // A space directly after the "=" makes the value unreadable, so the caller's default applies.
    if (t.empty() || t.front() == ' ')
        return false;
    return script::ParseNumber(t, out) && std::isfinite(out);
}

// A whole number within lo..hi, else d (the key table's rule R).
int IntegerInRange(std::string_view v, int lo, int hi, int d)
{
    long long n = 0;
    return ParseInteger(v, n) && n >= lo && n <= hi ? static_cast<int>(n) : d;
}

// A whole number clamped into lo..hi; not a number gives d (rule C).
int IntegerClamped(std::string_view v, int lo, int hi, int d)
{
    long long n = 0;
    if (!ParseInteger(v, n))
        return d;
    return static_cast<int>(n < lo ? lo : n > hi ? hi : n);
}

// A decimal within lo..hi, else d (rule F).
double DecimalInRange(std::string_view v, double lo, double hi, double d)
{
    double x = 0;
    return ParseDecimal(v, x) && x >= lo && x <= hi ? x : d;
}

// A decimal clamped into lo..hi; not a number gives d (rule FC).
double DecimalClamped(std::string_view v, double lo, double hi, double d)
{
    double x = 0;
    if (!ParseDecimal(v, x))
        return d;
    return x < lo ? lo : x > hi ? hi : x;
}

// "3", "COM3" or "com3:" as a COM number 1..32, else 0.
int ComNumberOf(std::string_view upper)
{
    if (upper.starts_with("COM"))
        upper.remove_prefix(3);
    if (upper.ends_with(':'))
        upper.remove_suffix(1);
    return IntegerInRange(upper, 0, 32, 0);
}

// Speeds are kept as whole tenths: 12.5 mm/s becomes 125. The limits keep the cast within 16 bits.
std::uint16_t TenthsOf(double mmPerSecond)
{
    double t = std::round(mmPerSecond * 10.0);
    return static_cast<std::uint16_t>(t < 0 ? 0 : t > 65535 ? 65535 : t);
}

// One to eight small letters a to z, nothing else.
bool IsValidLanguage(std::string_view code)
{
    if (code.empty() || code.size() > 8)
        return false;
    for (char c : code)
        if (c < 'a' || c > 'z')
            return false;
    return true;
}

// Reads one line at a time into the record. It keeps a reference to the options and the record, so
// both must outlive it, and it expects a record that ResetSettings has filled, since folder values
// are resolved against ProgramFolder.
class Scanner {
public:
    Scanner(TSettings& s, const SettingsReadOptions& o)
        : m_s(s), m_o(o), m_folders(o.folders ? *o.folders : common::DefaultPlaceholderFolders())
    {
    }

    void ScanLine(std::string_view raw)
    {
        // Comment cut: "*" starts a comment, else a double quote. A "[" cuts
        // the line only where it stands before any "=", so section headers
        // vanish but folder values with "[usb]" and the like keep their text.
        size_t cut = raw.find('*');
        if (cut == std::string_view::npos)
            cut = raw.find('"');
        if (cut == std::string_view::npos) {
            size_t bracket = raw.find('[');
            if (bracket != std::string_view::npos && bracket < raw.find('='))
                cut = bracket;
        }
        std::string_view line = raw.substr(0, cut);
        // The first "=" divides the line, so a value may contain further ones. Lines without any,
        // such as section headers, are passed over.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            return;
        const std::string upper = ScannerUpper(line.substr(0, eq));
        // Asked anew for each line, because a LANGUAGE line changes the key set for the lines
        // below it.
        const bool german = m_s.Language == "de";
        // The keys of the file's language first; a window language of the
        // other kind also reads the other keys, so that a setting written
        // in the words of the windows is not lost.
        const bool both = !m_o.interfaceLanguage.empty() && (m_o.interfaceLanguage == "de") != german;
        // The second pass runs only when no key of the file's own language was found, so a name
        // known in both languages is taken on the first.
        for (int pass = 0; pass < (both ? 2 : 1); ++pass) {
            const bool germanKeys = pass == 0 ? german : !german;
            for (size_t i = 0; i < kKeys.size(); ++i) {
                const char* key = germanKeys ? kKeys[i].german : kKeys[i].english;
                if (upper.find(key) == std::string::npos)
                    continue;
                std::string_view rawValue = common::TrimControls(line.substr(eq + 1, kMaxValueChars));
                // Numbers and code words are compared in capitals; paths, names and G-code need
                // rawValue, which keeps its case.
                const std::string upValue = ScannerUpper(rawValue);
                Apply(static_cast<Key>(i + 1), upValue, rawValue);
                // Only keys found on the second pass are noted, and each is noted once however
                // many lines use it.
                if (pass == 1 && std::find(m_taken.begin(), m_taken.end(), key) == m_taken.end())
                    m_taken.push_back(key);
                return;
            }
        }
    }

    // The keys read from the other language's set, in the order first met.
    const std::vector<std::string>& TakenFromOtherLanguage() const { return m_taken; }

private:
    // Folder texts are taken as written (Linux file names keep their case)
    // and become file-system names in UTF-8.
    std::string Folder(std::string_view value) const
    {
        return common::WindowsPathToLocal(common::Cp1252ToUtf8(value), m_folders, m_s.ProgramFolder, true);
    }

    // Stores one value. v is the value in capitals, raw the same text as written; both may be
    // empty. Where a case only sets a flag, a later line with 0 does not take it back.
    void Apply(Key key, const std::string& v, std::string_view raw)
    {
        TSettings& s = m_s;
        switch (key) {
        case KDataPath: {
            // The word CLIENT names no folder and leaves the data folder as it is.
            if (common::EqualsIgnoreCase(raw, "CLIENT"))
                break;
            std::string folder = Folder(raw);
            std::error_code ec;
            // A folder that is missing or may not be entered is ignored, so the data folder stays
            // at the program folder or at an earlier valid line.
            if (!folder.empty() && fs::is_directory(folder, ec) && ::access(folder.c_str(), X_OK) == 0)
                s.DataPath = folder;
            break;
        }
        case KProject:
            if (raw.empty()) {
                s.Project.clear();
            } else {
                // The text is cut at its first dot and given the ending anew: "jobs\box.old.rma"
                // becomes "jobs/box.rma". AfterScan puts the program folder before it.
                s.Project = common::Cp1252ToUtf8(raw.substr(0, raw.find('.'))) + ".rma";
                for (char& c : s.Project)
                    if (c == '\\')
                        c = '/';
            }
            break;
        case KBaseIndex:
            s.BaseIndex = IntegerInRange(v, 0, 5, 0);
            // Only 1 to 3 name a parallel port. With 0, 4 or 5 the port has to be searched for,
            // but the index is still kept, because AfterScan looks up card and UART addresses with
            // it.
            switch (s.BaseIndex) {
            case 1:
                s.LptBase = kLpt1Base;
                s.LptUnknown = false;
                break;
            case 2:
                s.LptBase = kLpt2Base;
                s.LptUnknown = false;
                break;
            case 3:
                s.LptBase = kLpt3Base;
                s.LptUnknown = false;
                break;
            default:
                s.LptBase = 0;
                s.LptUnknown = true;
                break;
            }
            break;
        case KStepX: s.StepX = DecimalInRange(v, 0.0001, 0.5, 0.05); break;
        case KStepY: s.StepY = DecimalInRange(v, 0.0001, 0.5, 0.05); break;
        // The limits are those known at this line, so a MAXSPEED line counts here only when it
        // stands above. Text that is no number gives 15 mm/s, while a missing line leaves the
        // start value of 7 mm/s.
        case KCutSpeed: s.CutSpeed = TenthsOf(DecimalClamped(v, s.MinSpeed / 10.0, s.MaxSpeed / 10.0, 15)); break;
        case KRamp: s.RampSteps = IntegerClamped(v, 0, 250, 0); break;
        case KStartSpeed: {
            int p = IntegerClamped(v, 20, 100, 100);
            // Rounds up to the next step offered: 55 becomes 70, and 20 stays 20. The clamp above
            // guarantees that one of the steps fits.
            for (int step : {20, 30, 50, 70, 80, 90, 100})
                if (p <= step) {
                    p = step;
                    break;
                }
            s.StartSpeedPercent = p;
            break;
        }
        case KEmergency: s.EmergencyInput = IntegerInRange(v, -1, 1, 0); break;
        case KEndSwitch:
            s.EndSwitchMode = IntegerInRange(v, 0, 4, 0);
            // Modes 1 and 4 use the switches both while moving and for the home position, mode 2
            // only for the home position, modes 0 and 3 for neither.
            if (s.EndSwitchMode == 1 || s.EndSwitchMode == 4)
                s.EndSwitchesInMotion = s.HomeSwitches = true;
            else if (s.EndSwitchMode == 2)
                s.HomeSwitches = true;
            break;
        case KWidth: s.MachineWidth = IntegerClamped(v, 50, 500, 270); break;
        case KHeight: s.MachineHeight = IntegerClamped(v, 50, 500, 180); break;
        case KPathSelection: s.PathSelection = IntegerInRange(v, 0, 1, 1) != 0; break;
        case KZoom: {
            int z = IntegerInRange(v, 25, 200, 100);
            // The percentage falls into four steps: exactly 25 gives 0.125, 26 to 50 gives 0.25,
            // 51 to 100 gives 0.5, and more gives 1. A value outside 25 to 200 counts as 100.
            s.ZoomFactor = z == 25 ? 0.125 : z <= 50 ? 0.25 : z <= 100 ? 0.5 : 1.0;
            break;
        }
        case KMaterial:
            s.Material = std::string(raw.substr(0, kMaxMaterialChars));
            // This may also set CutSpeed from the material list, so of a MATERIAL and a CUTSPEED
            // line the lower one decides the speed.
            LookUpMaterial();
            break;
        case KKsrPath: s.KsrPath = Folder(raw); break;
        case KTrkPath: s.TrkPath = Folder(raw); break;
        case KMachine:
            s.MachineType = static_cast<MachineKind>(IntegerInRange(v, 0, 11, 1));
            // Some machine types bring their own interface. An INTERFACE line further down can
            // still replace it; AfterScan has the last word.
            if (const auto forced = RowOf(s.MachineType).interfaceOnRead)
                s.InterfaceType = *forced;
            break;
        case KInterface:
            // The number 9 is not accepted and leaves the interface as it was, while values
            // outside 1 to 10 select interface 1.
            if (int t = IntegerInRange(v, 1, 10, 1); t != 9)
                s.InterfaceType = static_cast<InterfaceKind>(t);
            break;
        case KAxisExchange:
            if (IntegerInRange(v, 0, 1, 0) == 1)
                s.SwapAxes = true;
            break;
        case KInvertX:
            if (IntegerInRange(v, 0, 1, 0) == 1)
                s.InvertX = true;
            break;
        case KInvertY:
            if (IntegerInRange(v, 0, 1, 0) == 1)
                s.InvertY = true;
            break;
        case KWireBit: {
            int n = IntegerInRange(v, 0, 8, 0);
            // The file counts bits from 1: a value of 3 gives the mask 4, and 8 gives 128. With 0
            // no bit is set.
            s.WireBitMask = n == 0 ? 0 : static_cast<std::uint8_t>(1u << (n - 1));
            break;
        }
        case KCatch: {
            s.SnapDistance = 1.0;
            double d = DecimalInRange(v, 0, 10, 1);
            // Only these distances are taken, compared exactly. A value such as 3 is within the
            // range but not in the list, so the distance stays 1.
            for (double allowed : {0.0, 0.1, 0.5, 1.0, 2.0, 5.0, 10.0})
                if (d == allowed)
                    s.SnapDistance = d;
            break;
        }
        case KGrid: {
            s.GridSpacing = 0;
            // The same scheme as for the snap distance, but a value outside the list gives 0.
            double d = DecimalInRange(v, 0, 10, 0);
            for (double allowed : {0.0, 1.0, 2.0, 5.0})
                if (d == allowed)
                    s.GridSpacing = d;
            break;
        }
        case KAnimated: s.AnimatedCursor = IntegerInRange(v, 0, 1, 0) != 0; break;
        case KNetCutter:
            s.NetCutter = v;
            // The text is joined with file names later on in Windows form, so it keeps its
            // backslashes and gets one at the end.
            if (!s.NetCutter.empty() && s.NetCutter.back() != '\\')
                s.NetCutter += '\\';
            break;
        case KDrawing: s.DrawingEnabled = IntegerInRange(v, 0, 1, 1) != 0; break;
        case KGrouping:
            if (IntegerInRange(v, 0, 1, 0) == 1)
                s.GroupProtection = true;
            break;
        case KProgMode: s.ProgMode = IntegerInRange(v, 1, 3, 3); break;
        case KPointSize: s.PointSize = IntegerInRange(v, 2, 10, 3); break;
        // Clamped to 1 to 35 mm/s. The result is thus at least 10 tenths and stays above MinSpeed,
        // which the clamp in LookUpMaterial relies on.
        case KMaxSpeed: s.MaxSpeed = TenthsOf(DecimalClamped(v, 1, 35, 4)); break;
        case KLanguage: {
            // The code names the vocabulary file; anything but letters would
            // reach outside the program folder, so such a value is ignored.
            std::string code = common::LowerAscii(raw);
            if (IsValidLanguage(code))
                s.Language = code;
            break;
        }
        case KFactory: s.ProductionMode = IntegerInRange(v, 0, 1, 0) == 1; break;
        case KComPort:
            // Linux users name the device itself rather than a COM number.
            s.ComDevice = raw.starts_with('/') ? std::string(raw) : std::string();
            // A path and a number exclude each other: whichever the line holds, the other one is
            // cleared, so an earlier line leaves nothing behind.
            s.ComPort = s.ComDevice.empty() ? IntegerInRange(v, 0, 32, 0) : 0;
            break;
        case KCheckered: s.Checkered = IntegerInRange(v, 0, 1, 0) == 1; break;
        case KScreenMaxX: s.ScreenMaxX = IntegerInRange(v, 0, 3000, 0); break;
        case KScreenMaxY: s.ScreenMaxY = IntegerInRange(v, 0, 3000, 0); break;
        case KPortAccess: {
            std::string mode = common::LowerAscii(raw);
            // Any word other than these two selects the simulation, so a misspelt value does not
            // reach for the hardware.
            s.PortAccess = mode == "ppdev"    ? PortAccessMode::Ppdev
                           : mode == "direct" ? PortAccessMode::Direct
                                              : PortAccessMode::Sim;
            break;
        }
        case KMinStepPeriod: s.MinStepPeriod = DecimalInRange(v, 0.05, 50, 2.0); break;
        case KJobPort: s.JobPort = static_cast<std::uint16_t>(IntegerInRange(v, 1, 65535, 8090)); break;
        case KGcodePort:
            s.Gcode.device = raw.starts_with('/') ? std::string(raw) : std::string();
            // Unlike COMPORT above, this key also takes the number written as "COM3" or "COM3:".
            s.Gcode.comPort = s.Gcode.device.empty() ? ComNumberOf(v) : 0;
            break;
        case KGcodeBaud: s.Gcode.baud = IntegerInRange(v, 1200, 4'000'000, 115200); break;
        case KGcodeAxes:
            s.Gcode.axes = v == "XYZA" ? GcodeAxes::XYZA : v == "XYUV" ? GcodeAxes::XYUV : GcodeAxes::XY;
            break;
        case KGcodeHeatOn:
            // An empty value keeps the command the record already has. The text is taken with its
            // case unchanged.
            if (!raw.empty())
                s.Gcode.heatOn = std::string(raw);
            break;
        case KGcodeHeatOff:
            if (!raw.empty())
                s.Gcode.heatOff = std::string(raw);
            break;
        case KGcodeHeatValue: s.Gcode.heat = IntegerInRange(v, 0, 100000, 1000); break;
        case KGcodePreheat: s.Gcode.preheatSeconds = DecimalInRange(v, 0, 60, 2); break;
        case KGcodeHoming: s.Gcode.homing = IntegerInRange(v, 0, 1, 0) == 1; break;
        case KGcodeArcs: s.Gcode.arcs = IntegerInRange(v, 0, 1, 1) == 1; break;
        case KKerf: s.DefaultKerf = DecimalInRange(v, 0, 5, 0); break;
        case KTest:
        case KExclusive:
        case KHelp:
        case KUndo:
        case KMouseStop:
        case KConsole: break;  // read by the former program, without effect here
        }
    }

    // Splits the material setting into index and name, then lets the material list beside the
    // settings file overrule them. If the list cannot be read or has no entries, the values from
    // the setting remain. Besides the name it fills in size and heat, and for entries after the
    // first also the cutting speed.
    void LookUpMaterial()
    {
        TSettings& s = m_s;
        std::string first = s.Material, rest;
        bool hasRest = false;
        // "3;Styrodur" gives index 3 and the name behind the semicolon. Without a semicolon, or
        // with "1" before it, the index is 1.
        if (size_t semi = first.find(';'); semi != std::string::npos) {
            rest = first.substr(semi + 1);
            first.resize(semi);
            hasRest = first != "1";
        }
        if (hasRest) {
            long long n = 0;
            // Row 0 is the list's header: an index below 1 means the first material.
            s.MaterialIndex = ParseInteger(first, n) && n >= 1 ? static_cast<int>(std::min<long long>(n, 1 << 30)) : 1;
            s.MaterialName = rest;
        } else {
            s.MaterialIndex = 1;
            s.MaterialName = first;
        }
        s.MaterialName.resize(std::min(s.MaterialName.size(), kMaxMaterialChars));

        std::string listName = m_o.materialListName;
        if (listName.empty()) {
            listName = common::Utf8ToCp1252(common::TextUtf8(TextId::MaterialFile)).value_or(std::string());
            if (listName.empty() || listName == "???")
                listName = "werkstoffe.lst";
        }
        const std::string folder = fs::path(s.SettingsPath).parent_path().string();
        common::FileBytes f = common::ReadWholeFile(folder + "/" + listName, kMaxFileBytes);
        if (!f.ok())
            return;
        std::vector<std::string> lines = common::SplitLines(f.bytes);
        // Blank lines at the end would otherwise count as materials and could be picked by the
        // limit on the index below.
        while (!lines.empty() && common::TrimControls(lines.back()).empty())
            lines.pop_back();
        if (lines.size() < 2)
            return;  // a header alone names no material
        // An index past the end picks the last material: with a header and three entries, 7
        // becomes 3.
        if (static_cast<size_t>(s.MaterialIndex) > lines.size() - 1)
            s.MaterialIndex = static_cast<int>(lines.size() - 1);
        const std::string& entry = lines[static_cast<size_t>(s.MaterialIndex)];
        // FieldAt counts from 1, while the columns named in settings.h count from 0, so field 2 is
        // column 1 and field 5 is column 4.
        std::string name = common::FieldAt(entry, 1);
        s.MaterialName = name.substr(0, kMaxMaterialChars);
        s.MaterialSize = common::FieldAt(entry, 2);
        // The heat of a G-code controller, where the list has that column.
        long long heat = 0;
        // A missing column, other text or a value outside 0 to 100000 gives -1, which also clears
        // the heat of a material looked up before.
        s.MaterialHeat =
            ParseInteger(common::TrimControls(common::FieldAt(entry, 5)), heat) && heat >= 0 && heat <= 100000
                ? static_cast<int>(heat)
                : -1;
        // The first material leaves the cutting speed as the settings have it.
        if (s.MaterialIndex == 1)
            return;
        // The speed column as the start wizard reads it: "12,5 mm/s" is 12.5.
        std::string speed = common::FieldAt(entry, 3);
        speed = common::DecimalPoint(speed.substr(0, speed.find(' ')));
        double mm = 0;
        if (!speed.empty() && script::ParseNumber(speed, mm) && std::isfinite(mm)) {
            // Kept within the machine's speeds like every other speed setting.
            double t = std::round(mm * 10.0);
            t = std::clamp<double>(t, s.MinSpeed, s.MaxSpeed);
            s.CutSpeed = static_cast<std::uint16_t>(t);
        }
    }

    TSettings& m_s;
    const SettingsReadOptions& m_o;
    common::PlaceholderFolders m_folders;
    std::vector<std::string> m_taken;
};

// Works out what depends on more than one line and therefore has to wait until the last one is
// read. The order inside matters too: the interface must be final before its base address is
// chosen, and DataPath must be final before the other folders are copied from it.
void AfterScan(TSettings& s, const SettingsReadOptions& o)
{
    if (s.EndSwitchesInMotion) {
        s.LimitMaskX = 4;
        s.LimitMaskY = 8;
    }
    // With steps finer than 0.01 mm the speed is held to 3.5 mm/s, since the same speed then needs
    // more steps a second: at 0.005 mm that is already 700. This also limits a speed taken from
    // the material list.
    if (s.StepX < 0.01 && s.CutSpeed > 35)
        s.CutSpeed = 35;
    const MachineRow& machine = RowOf(s.MachineType);
    // The machine type can replace the interface that was read, either in any case or only when a
    // particular one was chosen.
    if (machine.interfaceAfterScan && (!machine.afterScanOnlyFrom || s.InterfaceType == *machine.afterScanOnlyFrom))
        s.InterfaceType = *machine.interfaceAfterScan;
    // Interface base addresses. Index values without an entry keep the
    // start value; the parallel-port boards then take the first port.
    static constexpr std::uint16_t kCard[] = {0x300, 0x200, 0x240, 0x2C0, 0x340};
    static constexpr std::uint16_t kUart[] = {0x2F8, 0x3F8, 0x3E8, 0x2E8, 0x2E8};
    const int idx = s.BaseIndex;
    switch (RowOf(s.InterfaceType).base) {
    case BoardBase::IsaCard:
        // Index 2 gives the card address 0x240. Index 5 passes the check in Apply but has no entry
        // here, so CardBase stays 0x300.
        if (idx >= 0 && idx <= 4)
            s.CardBase = kCard[idx];
        break;
    case BoardBase::ParallelCard: s.CardBase = idx >= 1 && idx <= 3 ? kLptBases[idx - 1] : kLpt1Base; break;
    case BoardBase::Uart:
        if (idx >= 0 && idx <= 4)
            s.UartBase = kUart[idx];
        break;
    case BoardBase::None:
    case BoardBase::ParallelPort:
    case BoardBase::FixedParallel: break;
    }
    s.ProjectPath = s.Project.empty() ? std::string() : s.ProgramFolder + s.Project;
    // A program file given on the command line sets the data folder; the
    // switches "-cad" and "-script" are no files.
    if (!o.commandLineArg.empty() && o.commandLineArg.front() != '-') {
        std::error_code ec;
        fs::path p = fs::absolute(o.commandLineArg, ec);
        // If the absolute path cannot be formed, the argument is used as given. DataPath holds the
        // full file name only until the next step cuts it.
        std::string arg = ec ? o.commandLineArg : p.lexically_normal().string();
        s.DataPath = s.ProjectPath = arg;
    }
    // Keeps everything up to the last slash: "/work/box.rma" becomes "/work/". A text without a
    // slash names no folder and leaves the path empty.
    if (size_t slash = s.DataPath.rfind('/'); slash != std::string::npos)
        s.DataPath.resize(slash + 1);
    else
        s.DataPath.clear();
    // Without a project the path points to the data folder. This and the two copies below come
    // after the cut, so they receive a folder and not a file name.
    if (s.ProjectPath.empty())
        s.ProjectPath = s.DataPath;
    if (s.KsrPath.empty())
        s.KsrPath = s.DataPath;
    if (s.TrkPath.empty())
        s.TrkPath = s.DataPath;
}

// A settings file named in the options wins. Otherwise the name is appended to programFolder
// directly, which must therefore end with a slash.
std::string PathOf(const SettingsReadOptions& o)
{
    return o.settingsFile.empty() ? o.programFolder + kSettingsFileName : o.settingsFile;
}

// The program folder with a slash at its end. When only a settings file is given, its own folder
// takes that place, and "./" stands for a bare file name.
std::string FolderOf(const SettingsReadOptions& o)
{
    if (o.settingsFile.empty() || !o.programFolder.empty()) {
        std::string f = o.programFolder;
        if (f.empty() || f.back() != '/')
            f += '/';
        return f;
    }
    std::string f = fs::path(o.settingsFile).parent_path().string();
    return f.empty() ? std::string("./") : f + "/";
}

}  // namespace

// Works on Windows-1252 bytes and without the locale: besides a to z it raises the three umlauts,
// whose capitals also lie 0x20 lower. Other bytes stay as they are, so the length does not change.
std::string ScannerUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || b == 0xE4 || b == 0xF6 || b == 0xFC)
            c = static_cast<char>(b - 0x20);
    }
    return out;
}

// Puts the whole record back to its start values, including the kerf choices made for this
// session. The paths set here are what the scan resolves folders against and falls back to.
void ResetSettings(TSettings& s, const SettingsReadOptions& o)
{
    s = TSettings{};
    s.ProgramFolder = FolderOf(o);
    s.SettingsPath = PathOf(o);
    s.DataPath = s.ProgramFolder;
    s.KsrPath = s.DataPath;
    s.TrkPath = s.DataPath;
    s.ScreenMaxX = std::max(0, o.screenWidth);
    // Sizes below zero become 0, which stands for the screen's own size: a height of 768 gives
    // 736, and one of 20 gives 0.
    s.ScreenMaxY = std::max(0, o.screenHeight - 32);
}

namespace {

// Has to run before the scan, which chooses its key names by this language. A comment after a star
// is cut off, and a missing or invalid code gives "de".
void ReadLanguage(TSettings& s, std::string_view text)
{
    common::IniFile ini;
    ini.SetText(text);
    std::string v = ini.Value("country", "language", "de");
    v = std::string(common::TrimControls(std::string_view(v).substr(0, v.find('*'))));
    v = common::LowerAscii(v);
    s.Language = IsValidLanguage(v) ? v : "de";
}

std::vector<std::string> Scan(TSettings& s, std::string_view text, const SettingsReadOptions& o)
{
    // Without their own lines these folders follow the data folder as it is
    // after the scan (the last step below), not the one before it.
    s.KsrPath.clear();
    s.TrkPath.clear();
    Scanner scanner(s, o);
    for (const std::string& line : common::SplitLines(text))
        scanner.ScanLine(line);
    AfterScan(s, o);
    return scanner.TakenFromOtherLanguage();
}

}  // namespace

// Reads settings from a text in memory. The material list is still looked for on disk, in the
// folder of SettingsPath, when the text has a material line.
void ReadSettingsText(TSettings& s, std::string_view text, const SettingsReadOptions& options)
{
    ResetSettings(s, options);
    ReadLanguage(s, text);
    Scan(s, text, options);
}

// When the file is missing or cannot be read, the record keeps the start values from ResetSettings
// and the scan is left out, so a command-line file has no effect on the paths then. The result
// tells the two cases apart and carries the message to show.
SettingsReadResult ReadSettings(TSettings& s, const SettingsReadOptions& options)
{
    ResetSettings(s, options);
    SettingsReadResult r;
    r.file = s.SettingsPath;
    common::FileBytes f = common::ReadWholeFile(s.SettingsPath, kMaxFileBytes);
    if (!f.ok()) {
        const bool missing = f.status == common::ReadStatus::Missing;
        r.status = missing ? SettingsReadStatus::Missing : SettingsReadStatus::Unreadable;
        r.message = missing ? TextId::SettingsMissing : TextId::SettingsUnreadable;
        r.reason = f.reason;
        return r;
    }
    ReadLanguage(s, f.bytes);
    r.otherLanguageKeys = Scan(s, f.bytes, options);
    return r;
}

namespace {

// Changes one value in the file. It loads the file anew, so the change is made to what the file
// holds now and not to what was read at the start. The record is not touched; a caller that wants
// the new value in use must set it there too.
SettingsWriteResult WriteSetting(const TSettings& s, std::string_view section, std::string_view key,
                                 std::string_view value)
{
    SettingsWriteResult r;
    std::error_code ec;
    // Without an existing file nothing is written and none is created; the result keeps its
    // default status.
    if (s.SettingsPath.empty() || !fs::is_regular_file(s.SettingsPath, ec))
        return r;
    common::IniFile ini;
    if (!ini.Load(s.SettingsPath)) {
        r.status = SettingsWrite::Failed;
        r.reason = "cannot read the file";
        return r;
    }
    if (!ini.SetValue(section, key, value)) {
        r.status = SettingsWrite::Failed;
        r.reason = "section, key or value cannot be written into a settings file";
        return r;
    }
    r.status = ini.Save(s.SettingsPath, &r.reason) ? SettingsWrite::Written : SettingsWrite::Failed;
    return r;
}

}  // namespace

SettingsWriteResult WriteSettingInteger(const TSettings& s, std::string_view section, std::string_view key,
                                        long long value)
{
    return WriteSetting(s, section, key, std::to_string(value));
}

// Writes the shortest text that reads back as the same number, with a point whatever the locale:
// 0.05 is written as "0.05". Infinity and NaN are refused, as ParseDecimal would not accept them
// on the next read.
SettingsWriteResult WriteSettingDecimal(const TSettings& s, std::string_view section, std::string_view key,
                                        double value)
{
    if (!std::isfinite(value))
        return {SettingsWrite::Failed, "not a number"};
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return WriteSetting(s, section, key, std::string(buf, end));
}

// Passes the text on as it is. On the next read ScanLine ends the value at a star or a double
// quote and takes at most 255 characters, so longer or commented text does not come back whole.
SettingsWriteResult WriteSettingText(const TSettings& s, std::string_view section, std::string_view key,
                                     std::string_view value)
{
    return WriteSetting(s, section, key, value);
}

}  // namespace ruma::machine
