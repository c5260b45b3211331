/*
 * Checks how the text of a settings file becomes a TSettings and how single values are written
 * back. Many tests pass a short text through Scan, which reads it into fresh settings; those about
 * missing files, and the writers, use a real file in the fixture's temporary folder. ReadSettings
 * puts the start values in place even when the file cannot be read. Lines are taken from top to
 * bottom, so the order of keys matters in several cases, but the language is settled before that.
 */
#include "machine/settingsfile.h"

#include "common/inifile.h"

#include <gtest/gtest.h>
#include "tempdir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace ruma::machine;

namespace {

using TempDir = ruma::test::TempDir;

class SettingsFileTest : public ::testing::Test {
protected:
    // The three folders are the targets of Windows paths and placeholders: [userfolder] leads to
    // docs, while [usb] and drive D: lead to mnt.
    SettingsReadOptions Options() const
    {
        SettingsReadOptions o;
        o.programFolder = dir.Folder();
        o.materialListName = "werkstoffe.lst";
        o.folders =
            ruma::common::PlaceholderFolders{dir.Folder() + "docs", dir.Folder() + "shared", dir.Folder() + "mnt"};
        return o;
    }
    TSettings Scan(const std::string& text) const
    {
        TSettings s;
        ReadSettingsText(s, text, Options());
        return s;
    }
    TempDir dir;
};

// The field is a function to double so that lengths, flags, masks and enum numbers fit in one
// table; two values that belong together can be folded into one number.
struct ValueCase {
    const char* text;
    std::function<double(const TSettings&)> field;
    double expected;
};

// The reading rules, one file per case: comment cut, substring keys, the
// R/C/F/FC rules and the derived values.
TEST_F(SettingsFileTest, ReadsEachRuleAsTheKeyTableSays)
{
    auto width = [](const TSettings& s) { return s.MachineWidth; };
    // Speeds are stored in tenths of a millimetre per second: 15,5 becomes 155. A value above the
    // maximum is lowered to it, so 99, which would be 990, ends at 350, and a text that is no
    // number gives 150. A step width of 0,005 lowers the ceiling as well: a speed of 10 then ends
    // at 35 rather than 100.
    auto cut = [](const TSettings& s) { return s.CutSpeed; };
    // The ceiling applies at the moment the cut speed is read. With SchneideTempo=20 first, the
    // cut speed stays 200 although MaxTempo=10 then sets the maximum to 100; with the lines
    // exchanged it is cut to 100.
    auto maxSpeed = [](const TSettings& s) { return s.MaxSpeed; };
    // Geraet picks an interface by itself (7 gives 5, 2 gives 2). An Interface line after it
    // overrides that, while one before it is overwritten. Bad numbers are not all treated alike: 0
    // ends as 1, but 9 leaves the 4 of the line before.
    auto iface = [](const TSettings& s) { return ToNumber(s.InterfaceType); };
    // InterfacePort depends on the interface: it selects a card base under Interface=4, a UART
    // base under Interface=3 and otherwise, as in the short cases, an LPT base such as 0x278.
    // Drahtbit=3 sets the third bit, mask 4; 9 has no bit in a byte and gives 0. For Endschalter=4
    // both masks are folded into one number, 4 * 100 + 8 = 408. Gruppenschutz cannot be switched
    // off by a later line, while Produktion takes the last one.
    const ValueCase cases[] = {
        {"[Maschine - Daten]\r\nBreite=300   * Breite des Arbeitsbereichs\r\n", width, 300},
        {"* Breite=300\r\n[Breite=300]\r\n", width, 270},
        {"xy Breite = 300\r\n", width, 300},
        {"Breite=30\r\n", width, 50},                  // C clamps
        {"Breite=abc\r\n", width, 270},                // not a number: default
        {"Breite=300\r\nBreite=400\r\n", width, 400},  // a later line wins
        {"Breite 300\r\n", width, 270},                // no "=": ignored
        {"SchneideTempo=15,5\r\n", cut, 155},
        {"SchneideTempo=99\r\n", cut, 350},
        {"SchneideTempo=schnell\r\n", cut, 150},
        {"SchneideTempo=20\r\nMaxTempo=10\r\n", cut, 200},
        {"SchneideTempo=20\r\nMaxTempo=10\r\n", maxSpeed, 100},
        {"MaxTempo=10\r\nSchneideTempo=20\r\n", cut, 100},
        {"MaxTempo=x\r\n", maxSpeed, 40},
        {"x-Schritt=0,6\r\n", [](const TSettings& s) { return s.StepX; }, 0.05},
        {"x-Schritt=0,005\r\nSchneideTempo=10\r\n", cut, 35},
        {"Starttempo=60\r\n", [](const TSettings& s) { return s.StartSpeedPercent; }, 70},
        {"Starttempo=5\r\n", [](const TSettings& s) { return s.StartSpeedPercent; }, 20},
        {"Starttempo=viel\r\n", [](const TSettings& s) { return s.StartSpeedPercent; }, 100},
        {"Zoom=25\r\n", [](const TSettings& s) { return s.ZoomFactor; }, 0.125},
        {"Zoom=300\r\n", [](const TSettings& s) { return s.ZoomFactor; }, 0.5},
        {"Zoom=150\r\n", [](const TSettings& s) { return s.ZoomFactor; }, 1.0},
        {"Geraet=3\r\nInterface=4\r\nInterface=9\r\n", iface, 4},
        {"Geraet=3\r\nInterface=0\r\n", iface, 1},
        {"Interface=3\r\nGeraet=7\r\n", iface, 5},
        {"Geraet=7\r\nInterface=3\r\n", iface, 3},
        {"Geraet=6\r\nInterface=3\r\n", iface, 8},  // forced again after the scan
        {"Geraet=2\r\n", iface, 2},
        {"InterfacePort=4\r\n", [](const TSettings& s) { return s.LptUnknown; }, 1},
        {"InterfacePort=2\r\n", [](const TSettings& s) { return s.LptBase; }, 0x278},
        {"InterfacePort=2\r\n", [](const TSettings& s) { return s.LptUnknown; }, 0},
        {"Drahtbit=3\r\n", [](const TSettings& s) { return s.WireBitMask; }, 4},
        {"Drahtbit=9\r\n", [](const TSettings& s) { return s.WireBitMask; }, 0},
        {"Fang=0,3\r\n", [](const TSettings& s) { return s.SnapDistance; }, 1.0},
        {"Fang=0,5\r\n", [](const TSettings& s) { return s.SnapDistance; }, 0.5},
        {"Raster=3\r\n", [](const TSettings& s) { return s.GridSpacing; }, 0},
        {"LANGUAGE=en\r\nBreite=300\r\n", width, 270},
        {"LANGUAGE=en\r\nWidth=300\r\n", width, 300},
        {"[country]\r\nlanguage=en\r\nBreite=300\r\n", width, 270},  // read before the scan
        {"Endschalter=2\r\n", [](const TSettings& s) { return s.HomeSwitches && !s.EndSwitchesInMotion; }, 1},
        {"Endschalter=4\r\n", [](const TSettings& s) { return s.LimitMaskX * 100 + s.LimitMaskY; }, 408},
        {"Gruppenschutz=1\r\nGruppenschutz=0\r\n", [](const TSettings& s) { return s.GroupProtection; }, 1},
        {"Produktion=1\r\nProduktion=0\r\n", [](const TSettings& s) { return s.ProductionMode; }, 0},
        {"Geraet=3\r\nInterface=4\r\nInterfacePort=3\r\n", [](const TSettings& s) { return s.CardBase; }, 0x2C0},
        {"Geraet=3\r\nInterface=3\r\nInterfacePort=4\r\n", [](const TSettings& s) { return s.UartBase; }, 0x2E8},
        {"Geraet=3\r\nInterface=3\r\nInterfacePort=5\r\n", [](const TSettings& s) { return s.UartBase; }, 0x3E8},
        {"PORTACCESS=ppdev\r\n", [](const TSettings& s) { return int(s.PortAccess); }, int(PortAccessMode::Ppdev)},
        {"PortAccess=parport\r\n", [](const TSettings& s) { return int(s.PortAccess); }, int(PortAccessMode::Sim)},
        {"MinStepPeriod=0,5\r\n", [](const TSettings& s) { return s.MinStepPeriod; }, 0.5},
        {"MinStepPeriod=500\r\n", [](const TSettings& s) { return s.MinStepPeriod; }, 2.0},
        {"AuftragsPort=8091\r\n", [](const TSettings& s) { return s.JobPort; }, 8091},
        {"AuftragsPort=0\r\n", [](const TSettings& s) { return s.JobPort; }, 8090},
        {"LANGUAGE=en\r\nJobPort=9000\r\n", [](const TSettings& s) { return s.JobPort; }, 9000},
        {"", [](const TSettings& s) { return s.DefaultKerf; }, 0},
        {"Schnittfuge=0,6\r\n", [](const TSettings& s) { return s.DefaultKerf; }, 0.6},
        {"Schnittfuge=7\r\n", [](const TSettings& s) { return s.DefaultKerf; }, 0},
        {"LANGUAGE=en\r\nKerf=1.1\r\n", [](const TSettings& s) { return s.DefaultKerf; }, 1.1},
    };
    for (const ValueCase& c : cases)
        EXPECT_DOUBLE_EQ(c.field(Scan(c.text)), c.expected) << c.text;
}

TEST_F(SettingsFileTest, StartValuesWithoutAnyKey)
{
    SettingsReadOptions o = Options();
    o.screenWidth = 1920;
    o.screenHeight = 1080;
    TSettings s;
    ReadSettingsText(s, "", o);
    // Without a key the cut speed is 70 and the maximum 350, not the 150 and 40 that an unreadable
    // value for the same key gives: the start value and the fallback are two different numbers.
    EXPECT_EQ(s.CutSpeed, 70);
    EXPECT_EQ(s.MaxSpeed, 350);
    EXPECT_EQ(s.Language, "de");
    EXPECT_EQ(s.DataPath, dir.Folder());
    EXPECT_EQ(s.KsrPath, dir.Folder());
    EXPECT_EQ(s.ProjectPath, dir.Folder());
    EXPECT_EQ(s.SettingsPath, dir.Folder() + kSettingsFileName);
    EXPECT_EQ(s.ScreenMaxX, 1920);
    EXPECT_EQ(s.ScreenMaxY, 1048);
    EXPECT_EQ(s.PortAccess, PortAccessMode::Sim);
    EXPECT_DOUBLE_EQ(s.MinStepPeriod, 2.0);
}

// Windows folder texts become folders of this machine; case is kept.
TEST_F(SettingsFileTest, MapsFolderTexts)
{
    // Datenpfad is only taken when its folder exists, hence the folders made here; the one named
    // fehlt is not made, and the data path stays at the program folder.
    fs::create_directories(dir.path / "mnt" / "Daten");
    fs::create_directories(dir.path / "mnt" / "B\xC3\xBCro");  // "Büro" as Linux names it
    fs::create_directories(dir.path / "docs" / "Ruma");
    const std::string mnt = dir.Folder() + "mnt/";
    // An empty ksrPath means that KsrPath has to follow DataPath. KSRPfad is not checked for
    // existence: jobs/Gruppe1 is never created and still accepted. A relative path is joined to
    // the program folder.
    struct Case {
        std::string text;
        std::string dataPath, ksrPath;
    } cases[] = {
        {"Datenpfad=D:\\Daten\\\r\n", mnt + "Daten/", ""},
        {"Datenpfad=D:\\fehlt\r\n", dir.Folder(), ""},            // missing folder: ignored
        {"Datenpfad=D:\\B\xFCro\r\n", mnt + "B\xC3\xBCro/", ""},  // Windows-1252 text, UTF-8 name
        {"Datenpfad=CLIENT\r\n", dir.Folder(), ""},
        {"Datenpfad=[userfolder]\\Ruma\r\n", dir.Folder() + "docs/Ruma/", ""},
        {"KSRPfad=[usb]\r\n", dir.Folder(), mnt + "tabulo/"},
        {"KSRPfad=jobs\\Gruppe1\r\n", dir.Folder(), dir.Folder() + "jobs/Gruppe1/"},
        {"KSRPfad=/srv/ruma\r\n", dir.Folder(), "/srv/ruma/"},
    };
    for (const Case& c : cases) {
        TSettings s = Scan(c.text);
        EXPECT_EQ(s.DataPath, c.dataPath) << c.text;
        EXPECT_EQ(s.KsrPath, c.ksrPath.empty() ? s.DataPath : c.ksrPath) << c.text;
        EXPECT_EQ(s.TrkPath, s.DataPath) << c.text;
    }
}

TEST_F(SettingsFileTest, ProjectAndCommandLineFile)
{
    SettingsReadOptions o = Options();
    TSettings s;
    ReadSettingsText(s, "Projekt=Fluegel.alt\r\n", o);
    EXPECT_EQ(s.Project, "Fluegel.rma");
    EXPECT_EQ(s.ProjectPath, dir.Folder() + "Fluegel.rma");

    o.commandLineArg = "-cad";  // a switch is no file
    ReadSettingsText(s, "", o);
    EXPECT_EQ(s.DataPath, dir.Folder());

    o.commandLineArg = dir.Folder() + "jobs/teil.rmp";
    // A file on the command line beats the Projekt key and moves the data folder to its own. The
    // jobs folder is not created here, so this way in has no check for existence, unlike
    // Datenpfad.
    ReadSettingsText(s, "Projekt=x\r\n", o);
    EXPECT_EQ(s.DataPath, dir.Folder() + "jobs/");
    EXPECT_EQ(s.ProjectPath, dir.Folder() + "jobs/teil.rmp");
}

TEST_F(SettingsFileTest, LooksUpTheMaterial)
{
    dir.Write("werkstoffe.lst",
              "Werkstoff;Stärke;Schneidetempo;Code\r\nStyropor;10 mm;12 mm/s;1\r\nStyrodur;20 mm;8,5 mm/s;2\r\n"
              "Schaum;5 mm;99;3\r\nKaputt;5 mm;schnell;4\r\n");
    // The number decides, not the name: 1;Irgendwas yields Styropor. The list's speed is held in
    // tenths, 8,5 mm/s as 85, and the Schaum speed of 99 would be 990 but ends at the 200 set by
    // MaxTempo=20. Where the list gives no usable speed, the start value 70 stays.
    struct Case {
        const char* text;
        int index;
        const char* name;
        int cutSpeed;
    } cases[] = {
        {"Werkstoff=2;Styrodur\r\n", 2, "Styrodur", 85},
        {"Werkstoff=Styropor\r\n", 1, "Styropor", 70},  // row 1 keeps the speed
        {"Werkstoff=1;Irgendwas\r\n", 1, "Styropor", 70},
        {"Werkstoff=9;Zuviel\r\n", 4, "Kaputt", 70},                  // lowered to the last row; speed unreadable
        {"MaxTempo=20\r\nWerkstoff=3;Schaum\r\n", 3, "Schaum", 200},  // within MaxSpeed
        {"Werkstoff=0;Kopf\r\n", 1, "Styropor", 70},                  // row 0 is the header
        {"Werkstoff=-5;Kopf\r\n", 1, "Styropor", 70},
    };
    for (const Case& c : cases) {
        TSettings s = Scan(c.text);
        EXPECT_EQ(s.MaterialIndex, c.index) << c.text;
        EXPECT_EQ(s.MaterialName, c.name) << c.text;
        EXPECT_EQ(s.CutSpeed, c.cutSpeed) << c.text;
    }
    fs::remove(dir.path / "werkstoffe.lst");
    // Without the list the number and name come from the setting itself. Its limit of 30
    // characters includes the number and the semicolon, so 28 are left for the name.
    TSettings s = Scan("Werkstoff=2;Styrodur mit einem sehr langen Namen\r\n");
    EXPECT_EQ(s.MaterialIndex, 2);
    EXPECT_EQ(s.MaterialName, "Styrodur mit einem sehr lang");  // the setting's 30 characters
    EXPECT_EQ(s.CutSpeed, 70);
}

// The G-code controller's keys, in both languages, and an older file that
// names none of them reads every G-code setting at its start value.
TEST_F(SettingsFileTest, ReadsTheGcodeControllerKeys)
{
    const TSettings plain = Scan("Geraet=10\r\nComPort=3\r\nBreite=300\r\n");
    const GcodeSettings defaults;
    EXPECT_EQ(plain.MachineType, MachineKind::Controller);
    EXPECT_EQ(plain.Gcode.baud, defaults.baud);
    EXPECT_EQ(plain.Gcode.heatOn, "M3 S{heat}");
    EXPECT_EQ(plain.Gcode.heatOff, "M5");
    EXPECT_EQ(plain.Gcode.preheatSeconds, 2);
    EXPECT_FALSE(plain.Gcode.homing);
    EXPECT_TRUE(plain.Gcode.arcs);
    EXPECT_EQ(plain.ComPort, 3);
    EXPECT_EQ(plain.MaterialHeat, -1);

    // GcodeHeizen ends at the asterisk, which starts a comment, and the blank before it is
    // trimmed. Axis letters are accepted in either case, xyuv here and XYZA below.
    const TSettings g = Scan(
        "Geraet=11\r\nGcodePort=/dev/ttyACM0\r\nGcodeBaud=250000\r\nGcodeAchsen=xyuv\r\n"
        "GcodeHeizen=M3 S{heat} * Draht\r\nGcodeAus=M5 M9\r\nGcodeHeizwert=750\r\n"
        "GcodeVorheizen=3,5\r\nGcodeReferenz=1\r\nGcodeBoegen=0\r\n");
    EXPECT_EQ(g.MachineType, MachineKind::GcodeController);
    EXPECT_EQ(g.InterfaceType, InterfaceKind::Controller);
    EXPECT_EQ(g.Gcode.device, "/dev/ttyACM0");
    EXPECT_EQ(g.Gcode.baud, 250000);
    EXPECT_EQ(g.Gcode.axes, GcodeAxes::XYUV);
    EXPECT_EQ(g.Gcode.heatOn, "M3 S{heat}");
    EXPECT_EQ(g.Gcode.heatOff, "M5 M9");
    EXPECT_EQ(g.Gcode.heat, 750);
    EXPECT_DOUBLE_EQ(g.Gcode.preheatSeconds, 3.5);
    EXPECT_TRUE(g.Gcode.homing);
    EXPECT_FALSE(g.Gcode.arcs);

    const TSettings en = Scan(
        "[country]\r\nlanguage=en\r\nMachine=11\r\nGcodePort=COM2\r\nGcodeAxes=XYZA\r\n"
        "GcodeBaud=12\r\nGcodePreheat=99\r\nGcodeHeatOn=M4 S{heat}\r\nGcodeHeatValue=-3\r\n");
    EXPECT_EQ(en.MachineType, MachineKind::GcodeController);
    // COM2 is stored as a number and leaves the device empty, whereas a path fills the device.
    EXPECT_EQ(en.Gcode.comPort, 2);
    EXPECT_TRUE(en.Gcode.device.empty());
    EXPECT_EQ(en.Gcode.axes, GcodeAxes::XYZA);
    EXPECT_EQ(en.Gcode.baud, 115200);       // out of range: the default
    EXPECT_EQ(en.Gcode.preheatSeconds, 2);  // out of range: the default
    EXPECT_EQ(en.Gcode.heatOn, "M4 S{heat}");
    EXPECT_EQ(en.Gcode.heat, 1000);
    EXPECT_EQ(Scan("Geraet=12\r\n").MachineType, MachineKind::Fischer);  // no such type

    // The heat column of the material list is optional.
    dir.Write("werkstoffe.lst",
              "Werkstoff;Stärke;Schneidetempo;Code;Heizen\r\nStyropor;10 mm;12 mm/s;1;400\r\n"
              "Styrodur;20 mm;8 mm/s;2\r\n");
    // Row 1 passes on its heat although its speed is not taken over; row 2 ends before the fifth
    // column and so counts as having none.
    EXPECT_EQ(Scan("Werkstoff=1;Styropor\r\n").MaterialHeat, 400);
    EXPECT_EQ(Scan("Werkstoff=2;Styrodur\r\n").MaterialHeat, -1);
}

TEST_F(SettingsFileTest, MissingOrUnreadableFileKeepsStartValues)
{
    SettingsReadOptions o = Options();
    TSettings s;
    // Differs from the start value 270, which shows that even a failed read resets the settings
    // first.
    s.MachineWidth = 999;
    SettingsReadResult r = ReadSettings(s, o);
    EXPECT_EQ(r.status, SettingsReadStatus::Missing);
    EXPECT_EQ(r.message, ruma::TextId::SettingsMissing);
    EXPECT_EQ(s.MachineWidth, 270);
    EXPECT_EQ(s.KsrPath, dir.Folder());

    // A folder can be found but not read as a file, which has to be reported apart from a missing
    // one.
    fs::create_directory(dir.path / kSettingsFileName);  // a folder in its place
    r = ReadSettings(s, o);
    EXPECT_EQ(r.status, SettingsReadStatus::Unreadable);
    EXPECT_EQ(r.message, ruma::TextId::SettingsUnreadable);
    fs::remove(dir.path / kSettingsFileName);

    dir.Write(kSettingsFileName, "Breite=310\r\n");
    ::chmod((dir.path / kSettingsFileName).c_str(), 0);
    if (::access((dir.path / kSettingsFileName).c_str(), R_OK) != 0) {  // not when run as root
        r = ReadSettings(s, o);
        EXPECT_EQ(r.status, SettingsReadStatus::Unreadable);
        EXPECT_EQ(s.MachineWidth, 270);
    }
    ::chmod((dir.path / kSettingsFileName).c_str(), 0644);
    r = ReadSettings(s, o);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(s.MachineWidth, 310);
}

TEST_F(SettingsFileTest, SurvivesBrokenFiles)
{
    // All 256 byte values, among them NUL, line breaks, the asterisk and brackets, come before a
    // good line that still has to be read.
    std::string binary;
    for (int i = 0; i < 256; ++i)
        binary += static_cast<char>(i);
    const std::string hugeLine = "Breite=" + std::string(100 * 1024, '4') + "\r\n";
    // The text with NUL bytes is built with its length of 26 (13 + 13), since a plain C string
    // would end at the first NUL. Its literal is split after the second NUL because the digits
    // that follow would otherwise be read as part of an octal escape. Breite==300 leaves the value
    // =300, which is no number, so the default 270 stays.
    struct Case {
        std::string text;
        int width;
    } cases[] = {
        {binary + "\r\nBreite=300\r\n", 300},
        {std::string("Bre\0ite=300\r\nBreite=\0"
                     "301\r\n",
                     26),
         301},                                       // NUL: a control character, trimmed
        {hugeLine, 270},                             // 255 digits: no integer
        {"Breite=300\rHoehe=100\rBreite=310", 310},  // CR only, no final line break
        {"Breite=300\nBreite=320\n", 320},
        {"=\r\n==\r\nBreite==300\r\n", 270},
        {"Breite=" + std::string(300, ' ') + "300\r\n", 270},  // the value lies beyond 255 characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scan(c.text).MachineWidth, c.width) << c.text.substr(0, 40);
    // Language codes name files; no path can come in that way.
    EXPECT_EQ(Scan("LANGUAGE=../../etc\r\n").Language, "de");
    EXPECT_EQ(Scan("LANGUAGE=EN\r\n").Language, "en");
}

TEST_F(SettingsFileTest, WritersChangeOneValueAndKeepTheRest)
{
    const std::string original =
        "[country]\r\nlanguage=de\r\n\r\n* Einstellungen der Werkstatt\r\n[Extra]\r\n"
        "Werkstoff = 1;Styropor      * gewählt im Startassistenten\r\n\r\n[Maschine - Daten]\r\nBreite=300\r\n";
    const std::string file = dir.Write(kSettingsFileName, original);
    TSettings s;
    ASSERT_TRUE(ReadSettings(s, Options()).ok());

    // Section and key are matched without regard to case, and the line keeps the file's own
    // spelling, spacing and comment; only the value is exchanged.
    EXPECT_EQ(WriteSettingText(s, "extra", "WERKSTOFF", "2;Styrodur").status, SettingsWrite::Written);
    // A key that its section lacks is added at the section's end, and a section that does not
    // exist is added at the end of the file. The number is written with a point, which the reader
    // accepts like a comma.
    EXPECT_EQ(WriteSettingDecimal(s, "Maschine - Daten", "Schneidetempo", 7.5).status, SettingsWrite::Written);
    EXPECT_EQ(WriteSettingInteger(s, "Neu", "Zahl", -3).status, SettingsWrite::Written);
    EXPECT_EQ(dir.Read(kSettingsFileName),
              "[country]\r\nlanguage=de\r\n\r\n* Einstellungen der Werkstatt\r\n[Extra]\r\n"
              "Werkstoff = 2;Styrodur      * gewählt im Startassistenten\r\n\r\n[Maschine - Daten]\r\nBreite=300\r\n"
              "Schneidetempo=7.5\r\n\r\n[Neu]\r\nZahl=-3\r\n");
    ReadSettings(s, Options());
    // 7.5 mm/s in the file comes back as 75 tenths; no material list exists here that could put
    // its own speed over it.
    EXPECT_EQ(s.CutSpeed, 75);
    EXPECT_EQ(s.Material, "2;Styrodur");

    // A value that would break the file is refused, the file stays.
    const std::string before = dir.Read(kSettingsFileName);
    // The line break would end the value and make Geraet=10 a setting of its own, changing the
    // machine type.
    EXPECT_EQ(WriteSettingText(s, "Extra", "Werkstoff", "a\r\nGeraet=10").status, SettingsWrite::Failed);
    EXPECT_EQ(dir.Read(kSettingsFileName), before);

    // Nothing is written without the file.
    fs::remove(file);
    EXPECT_EQ(WriteSettingInteger(s, "Extra", "x", 1).status, SettingsWrite::NoFile);
    EXPECT_FALSE(fs::exists(file));
    // Settings that were never read know no file, so there is nothing to write to.
    TSettings empty;
    EXPECT_EQ(WriteSettingInteger(empty, "Extra", "x", 1).status, SettingsWrite::NoFile);
}

TEST_F(SettingsFileTest, BundledSettingsDescribeASimulatedMachine)
{
    SettingsReadOptions o = Options();
    o.settingsFile = std::string(RUMA_DATA_DIR) + "/" + kSettingsFileName;
    TSettings s;
    ASSERT_TRUE(ReadSettings(s, o).ok());
    EXPECT_EQ(s.Language, "de");
    EXPECT_EQ(s.PortAccess, PortAccessMode::Sim);
    EXPECT_TRUE(s.ProductionMode);
    EXPECT_EQ(s.MachineType, MachineKind::Fischer);
    EXPECT_EQ(s.CutSpeed, 150);
    EXPECT_EQ(s.MaxSpeed, 300);
}

}  // namespace

// Windows of one language over a file of the other: each line is tried with
// the file's own keys first, then with the other set, and the keys taken from
// the other set are named. Windows of the file's own language read its keys
// alone, as they always did.
TEST_F(SettingsFileTest, WindowsOfTheOtherLanguageReadBothKeySets)
{
    const std::string file = dir.Folder() + kSettingsFileName;
    auto read = [&](const std::string& text, const char* windows, TSettings& s) {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before ReadSettings opens the file; each call replaces the previous content.
        std::ofstream(file, std::ios::binary) << text;
        SettingsReadOptions o = Options();
        o.interfaceLanguage = windows;
        return ReadSettings(s, o);
    };
    struct Case {
        const char* why;
        const char* text;
        const char* windows;
        int width;
        int height;
        // Keys from the other set are expected in capitals, in the order they turn up and once
        // each: the two height lines give a single HEIGHT, while the later value 230 still wins.
        std::vector<std::string> taken;
    } cases[] = {
        {"German file, German windows: English keys stay unknown",
         "[country]\r\nlanguage=de\r\nWidth=300\r\n",
         "de",
         270,
         180,
         {}},
        {"German file, English windows: English keys are read",
         "[country]\r\nlanguage=de\r\nWidth=300\r\nHeight=200\r\n",
         "en",
         300,
         200,
         {"WIDTH", "HEIGHT"}},
        {"no language is German keys", "Breite=310\r\nheight=220\r\nheight=230\r\n", "en", 310, 230, {"HEIGHT"}},
        {"English file, German windows",
         "[country]\r\nlanguage=en\r\nBreite=320\r\nHeight=190\r\n",
         "de",
         320,
         190,
         {"BREITE"}},
        {"the file's own key wins on a line that holds both",
         "[country]\r\nlanguage=en\r\nBreite Width=330\r\n",
         "de",
         330,
         180,
         {}},
        {"no window language: the file's keys alone", "[country]\r\nlanguage=en\r\nBreite=320\r\n", "", 270, 180, {}},
        {"English file, English windows", "[country]\r\nlanguage=fl\r\nBreite=320\r\n", "en", 270, 180, {}},
    };
    // The case with language fl shows that this code goes with the English keys: Breite stays
    // unknown under English windows and is not named as taken.
    for (const Case& c : cases) {
        TSettings s;
        const SettingsReadResult r = read(c.text, c.windows, s);
        EXPECT_TRUE(r.ok()) << c.why;
        EXPECT_EQ(s.MachineWidth, c.width) << c.why;
        EXPECT_EQ(s.MachineHeight, c.height) << c.why;
        EXPECT_EQ(r.otherLanguageKeys, c.taken) << c.why;
    }
}
