/*
 * Checks how settings text becomes the values of the configuration form and goes back to text.
 * Most tests follow one path: SetText takes the file's content, Read turns it into a ConfigValues,
 * the test changes some fields, and Write returns new text or nothing when a value cannot be
 * stored. Because Write edits the text it was given, the tests look for whole lines, including
 * comments and line ends, that must survive or change. Some results are also fed to RumaCAD's own
 * reader, directly or through the command line tool, to show that both programs understand a file
 * alike.
 */
#include "cli.h"
#include "config/configsettings.h"
#include "machine/settingsfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace ruma::config {
namespace {

namespace fs = std::filesystem;

// The German sample used by several tests. It has decimal commas, a key the form does not know,
// Fang and Progmodus values outside their ranges, and no key for height or workstation kind, so
// defaults and fallbacks come into play as well.
const char* kGerman =
    "[country]\r\n"
    "language=de\r\n"
    "* Kopfkommentar, bleibt stehen\r\n"
    "[Maschine]\r\n"
    "Geraet=1              * 1 = Schrittmotoren\r\n"
    "PORTACCESS=sim        * unbekannter Schluessel\r\n"
    "\r\n"
    "[Maschine - Daten]\r\n"
    "Breite=280\r\n"
    "MaxTempo=25,5\r\n"
    "SchneideTempo=12,0\r\n"
    "X-Schritt=0,05\r\n"
    "[Software - Starteinstellungen]\r\n"
    "Zoom=100              * Vergroesserung\r\n"
    "Fang=3\r\n"
    "Raster=5\r\n"
    "Pfadwahl=0\r\n"
    "Rueckgaengig=20\r\n"
    "Progmodus=7\r\n"
    "[Extra]\r\n"
    "Werkstoff=2;Styrodur\r\n";

// rumacad-cli settings on a file: key=value per line.
std::map<std::string, std::string> ReadBack(const std::string& file)
{
    // The tool runs inside the test process and prints into these streams, so its output can be
    // taken apart without starting a program.
    std::ostringstream out, err;
    const int rc = cli::RunCli({"settings", "--file", file, "--home", RUMA_DATA_DIR}, out, err);
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns a map.
    EXPECT_EQ(rc, 0) << err.str();
    std::map<std::string, std::string> m;
    std::istringstream in(out.str());
    // Splits at the first equals sign, so a value may contain further ones; lines without any are
    // skipped.
    for (std::string line; std::getline(in, line);)
        if (auto eq = line.find('='); eq != std::string::npos)
            m[line.substr(0, eq)] = line.substr(eq + 1);
    return m;
}

// Reads the sample without changing it and checks each kind of rule: plain values, defaults, list
// fallbacks and the optional reading of the workstation kind.
TEST(ConfigSettings, ReadsTheTableWithDefaultsAndListRules)
{
    ConfigSettings s;
    s.SetText(kGerman);
    EXPECT_TRUE(s.German());
    // The first argument supplies the values to start from; the second says whether the
    // workstation kind is taken from the file.
    ConfigValues v = s.Read({}, true);
    EXPECT_FALSE(v.production) << "no Produktion key: design workstation";
    EXPECT_EQ(v.width, 280);
    // The sample has no height, so this is the default.
    EXPECT_EQ(v.height, 200);
    // The cutting speed stays text with its comma, while the maximum speed is parsed to a number:
    // "25,5" becomes 25.5.
    EXPECT_EQ(v.cutSpeed, "12,0");
    EXPECT_DOUBLE_EQ(v.maxSpeed, 25.5);
    EXPECT_EQ(v.zoom, "100") << "the comment is no part of the value";
    EXPECT_EQ(v.snap, "0") << "a snap value outside the list shows as 0";
    EXPECT_EQ(v.grid, "5");
    // The sample says Pfadwahl=0, so the box is ticked for zero.
    EXPECT_TRUE(v.pathChk);
    EXPECT_EQ(v.undo, "20");
    EXPECT_EQ(v.progMode, "7") << "kept as read";
    EXPECT_EQ(v.material, "2;Styrodur");
    EXPECT_EQ(v.help, "3");

    ConfigValues kept;
    kept.production = true;
    // The sample would give false here, so a true result shows that the starting value was left
    // alone.
    EXPECT_TRUE(s.Read(kept, false).production) << "the kind is read only when asked";

    // Without SetText there is no file content at all; the language is then German and the fields
    // take their defaults.
    ConfigSettings none;
    EXPECT_EQ(none.Language(), "de");
    EXPECT_EQ(none.Read({}, true).zoom, "100");
}

// Changes a few values and checks the text line by line, then has RumaCAD's command line tool read
// the same text from a file.
TEST(ConfigSettings, WriteKeepsCommentsAndUnknownLinesAndRumaCadReadsTheValues)
{
    ConfigSettings s;
    s.SetText(kGerman);
    ConfigValues v = s.Read({}, true);
    v.production = true;
    v.zoom = "50";
    v.comPort = "3";
    v.dataPath = "[userfolder]\\Schnitte";
    v.maxSpeed = 20;
    v.cutSpeed = "8,5";
    std::optional<std::string> text = s.Write(v);
    ASSERT_TRUE(text);

    // Lines the form does not manage must come through with their exact spacing.
    EXPECT_NE(text->find("* Kopfkommentar, bleibt stehen\r\n"), std::string::npos);
    EXPECT_NE(text->find("PORTACCESS=sim        * unbekannter Schluessel\r\n"), std::string::npos);
    EXPECT_NE(text->find("X-Schritt=0,05\r\n"), std::string::npos);
    // A comment on a changed value described the old one.
    EXPECT_NE(text->find("\r\nZoom=50\r\n"), std::string::npos) << *text;
    // Follows from production being set, not from a field of its own: the sample's 1 becomes 10.
    // The leading line break in the search makes sure the line starts with the key.
    EXPECT_NE(text->find("\r\nGeraet=10\r\n"), std::string::npos) << *text;
    EXPECT_NE(text->find("Fang=0\r\n"), std::string::npos) << "a snap value outside the list is written as 0";
    EXPECT_NE(text->find("MaxTempo=20,0\r\n"), std::string::npos);
    // One data path fills two keys, and the sample has neither, so section and keys are added
    // together.
    EXPECT_NE(text->find("[Verzeichnisse]\r\nDatenpfad=[userfolder]\\Schnitte\r\nKSRPfad=[userfolder]\\Schnitte\r\n"),
              std::string::npos)
        << "a missing section is added";

    // The process number in the name keeps test runs going on at the same time out of each other's
    // folder.
    const fs::path dir = fs::temp_directory_path() / ("config-rb-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / kSettingsFile).string();
    // The unnamed stream is closed at the end of the statement, so the file is complete before
    // ReadBack opens it. Binary mode keeps the CR LF pairs as written.
    std::ofstream(file, std::ios::binary) << *text;
    auto m = ReadBack(file);
    EXPECT_EQ(m["MachineType"], "10");
    EXPECT_EQ(m["InterfaceType"], "10");
    EXPECT_EQ(m["ProductionMode"], "1");
    EXPECT_EQ(m["ComPort"], "3");
    // RumaCAD reports speeds in tenths: 20,0 in the file is 200 and 8,5 is 85.
    EXPECT_EQ(m["MaxSpeed"], "200");
    EXPECT_EQ(m["CutSpeed"], "85");
    EXPECT_EQ(m["MachineWidth"], "280");
    EXPECT_EQ(m["PathSelection"], "0");
    // The file holds 50, so RumaCAD's factor is not simply the percentage divided by 100.
    EXPECT_EQ(m["ZoomFactor"], "0.25");
    // The sample's 7 passes through Read and Write unchanged; the 3 arises only in RumaCAD's
    // reader.
    EXPECT_EQ(m["ProgMode"], "3") << "RumaCAD's own rule for a mode outside 1..3";
    EXPECT_EQ(m["Material"], "2;Styrodur");
    fs::remove_all(dir);
}

// Takes the kerf through three states: no key and value 0, a value set, and 0 again with the key
// present.
TEST(ConfigSettings, TheDefaultKerfIsWrittenOnlyOnceItIsSet)
{
    ConfigSettings s;
    s.SetText(kGerman);
    ConfigValues v = s.Read({}, true);
    EXPECT_EQ(v.kerf, "0");
    // A workstation that never compensates keeps its file as it was.
    const std::optional<std::string> untouched = s.Write(v);
    ASSERT_TRUE(untouched);
    EXPECT_EQ(untouched->find("Schnittfuge"), std::string::npos);
    v.kerf = "0,6";
    const std::optional<std::string> text = s.Write(v);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("Schnittfuge=0,6\r\n"), std::string::npos) << *text;
    machine::TSettings read;
    machine::ReadSettingsText(read, *text, {});
    // The comma value has to arrive as a number in RumaCAD's reader.
    EXPECT_DOUBLE_EQ(read.DefaultKerf, 0.6);
    // Set back to 0, the key stays and says so.
    ConfigSettings again;
    again.SetText(*text);
    ConfigValues w = again.Read({}, true);
    EXPECT_EQ(w.kerf, "0,6");
    w.kerf = "0";
    // Zero is left out only while the file has no such key. Here the text already holds 0,6, and
    // dropping the change would leave that in force.
    EXPECT_NE(again.Write(w)->find("Schnittfuge=0\r\n"), std::string::npos);
}

// Covers an English file with bare LF line ends, a decimal point and keys in unusual case.
TEST(ConfigSettings, EnglishKeysAndLongValues)
{
    ConfigSettings s;
    s.SetText("[country]\nlanguage=en\n[Machine - Data]\nWIDTH=250\nmaxspeed=12.5   * upper bound\n");
    EXPECT_FALSE(s.German());
    ConfigValues v = s.Read({}, true);
    // WIDTH and maxspeed are found whatever their case, and the comment behind the speed is cut
    // off before parsing.
    EXPECT_EQ(v.width, 250);
    EXPECT_DOUBLE_EQ(v.maxSpeed, 12.5);
    // A very large number must be written out in full with one decimal, neither shortened nor in
    // exponent form.
    v.maxSpeed = 123456789.0;
    v.production = false;
    std::optional<std::string> text = s.Write(v);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("WIDTH=250\n"), std::string::npos) << "an existing key keeps its spelling";
    EXPECT_NE(text->find("maxspeed=123456789.0\n"), std::string::npos) << *text;
    // Added sections use the file's language and its LF line ends.
    EXPECT_NE(text->find("[Software - Start settings]\nExclusive=0\n"), std::string::npos);
    EXPECT_NE(text->find("Factory=0\n"), std::string::npos);
    EXPECT_NE(text->find("[Machine]\nmachine=0\nInterface=0\nComport=0\n"), std::string::npos);

    // Write returns nothing instead of text. Written out, the part after the break would become a
    // line of its own in the file.
    v.dataPath = "a\r\nb";
    EXPECT_FALSE(s.Write(v)) << "a line break cannot stand in a value";
}

// A line is rewritten only when its value changes, so saving without changes does not cost the
// user any comments.
TEST(ConfigSettings, ValuesTheSaveDoesNotChangeStayAsTheyStand)
{
    ConfigSettings s;
    s.SetText(
        "[country]\r\nlanguage=de\r\n[Maschine]\r\nGeraet=10 * RumaCUT\r\n"
        "Comport=/dev/serial/by-id/usb-FTDI-if00   * am Tisch\r\n"
        "[Maschine - Daten]\r\nMaxTempo=25,0   * obere Grenze\r\n");
    ConfigValues v = s.Read({}, true);
    EXPECT_EQ(v.comPort, "/dev/serial/by-id/usb-FTDI-if00");
    // Production makes the machine value 10, which the file already has, so that line keeps its
    // comment. Without this the save would change it.
    v.production = true;
    std::optional<std::string> text = s.Write(v);
    ASSERT_TRUE(text);
    for (const char* kept : {"Geraet=10 * RumaCUT\r\n", "Comport=/dev/serial/by-id/usb-FTDI-if00   * am Tisch\r\n",
                             "MaxTempo=25,0   * obere Grenze\r\n"})
        EXPECT_NE(text->find(kept), std::string::npos) << kept << "\n" << *text;
    EXPECT_EQ(text->find("NetzCutter"), std::string::npos) << "no cutters, no key";
    // Now both values differ from the file: the port line loses its comment and the missing
    // NetzCutter key is added.
    v.netCutter = "1";
    v.comPort = "2";
    text = s.Write(v);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\r\nComport=2\r\n"), std::string::npos) << *text;
    EXPECT_NE(text->find("\r\nNetzCutter=1\r\n"), std::string::npos) << *text;
}

// Checks both directions: the list entry built for a COM number, and the value to save for the
// text in the box.
TEST(ConfigSettings, ComListEntriesAndTypedPorts)
{
    const std::vector<std::string> devices = {"/dev/ttyUSB0", "/dev/ttyACM0"};
    EXPECT_EQ(ComPortEntry(1, devices), "COM1  (/dev/ttyUSB0)");
    EXPECT_EQ(ComPortEntry(3, devices), "COM3");
    struct Case {
        const char* text;
        bool first;
        std::optional<std::string> value;
    };
    // The flag tells that the first list entry is chosen. It alone gives "0", since that entry's
    // wording depends on the language. Otherwise "COM2  (/dev/ttyACM0)" gives "2", a path loses
    // its outer blanks, and numbers out of range or with trailing letters are refused, as is empty
    // text.
    const Case cases[] = {
        {"automatisch", true, "0"},
        {"COM2  (/dev/ttyACM0)", false, "2"},
        {"com12", false, "12"},
        {"7", false, "7"},
        {" /dev/serial/by-id/x ", false, "/dev/serial/by-id/x"},
        {"COM33", false, std::nullopt},
        {"COM0", false, std::nullopt},
        {"COM2x", false, std::nullopt},
        {"irgendwo", false, std::nullopt},
        {"", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComPortValue(c.text, c.first), c.value) << c.text;
}

TEST(ConfigSettings, AKeyInAnotherSectionIsChangedThereNotShadowed)
{
    // RumaCAD ignores sections and lets the last line win: a second line in
    // the table's section would leave the hand-placed one in force.
    ConfigSettings s;
    // The key stands in a section of the user's own, with blanks around the equals sign.
    s.SetText(
        "[country]\r\nlanguage=de\r\n[Software - Starteinstellungen]\r\nZoom=100\r\n[Eigenes]\r\n"
        "Produktion = 1   * von Hand\r\n");
    ConfigValues v = s.Read({}, true);
    EXPECT_TRUE(v.production) << "the form shows what RumaCAD reads";
    v.production = false;
    std::optional<std::string> text = s.Write(v);
    ASSERT_TRUE(text);
    // The line is changed where it stands and keeps its blanks; only the value is new, and its
    // comment goes.
    EXPECT_NE(text->find("[Eigenes]\r\nProduktion = 0\r\n"), std::string::npos) << *text;
    // An added line would have no blanks, so this search finds a duplicate but not the changed
    // line.
    EXPECT_EQ(text->find("Produktion=0"), std::string::npos) << "no second line";

    const fs::path dir = fs::temp_directory_path() / ("config-sh-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / kSettingsFile).string();
    std::ofstream(file, std::ios::binary) << *text;
    EXPECT_EQ(ReadBack(file)["ProductionMode"], "0");
    fs::remove_all(dir);
}

// A key written in the other language is read where the file lacks its own
// and is saved under the file's own key; the interface language is kept in
// a key of its own, which automatic clears rather than adds.
TEST(ConfigSettings, KeysOfTheOtherLanguageAndTheInterfaceLanguage)
{
    ConfigSettings s;
    // Width and Breite name the same value in two languages and differ on purpose: 260 can only
    // come from the German key. The height exists only under its English name.
    s.SetText("[country]\nlanguage=de\n[Machine - Data]\nWidth=250\nBreite=260\nHeight=210\n");
    ConfigValues v = s.Read({}, true);
    EXPECT_EQ(v.width, 260) << "the file's own key wins";
    EXPECT_EQ(v.height, 210) << "a key of the other language is not lost";
    EXPECT_EQ(v.interfaceLanguage, "");
    std::optional<std::string> text = s.Write(v);
    ASSERT_TRUE(text);
    // The height read from the English key is stored under the German one, because the file's
    // language is German.
    EXPECT_NE(text->find("Hoehe=210"), std::string::npos) << *text;
    EXPECT_EQ(text->find("uilang"), std::string::npos) << "automatic adds no key";

    v.interfaceLanguage = "en";
    text = s.Write(v);
    ASSERT_TRUE(text);
    // The new key belongs to the [country] section, directly after the language, and leaves the
    // language itself unchanged.
    EXPECT_NE(text->find("[country]\nlanguage=de\nuilang=en\n"), std::string::npos) << *text;
    ConfigSettings again;
    again.SetText(*text);
    EXPECT_EQ(again.Read({}, true).interfaceLanguage, "en");
    v.interfaceLanguage.clear();
    text = again.Write(v);
    // Checked by reading back, so the test does not fix whether the key remains with an empty
    // value or disappears.
    ASSERT_TRUE(text);
    again.SetText(*text);
    EXPECT_EQ(again.Read({}, true).interfaceLanguage, "");
}

// Maps settings text to the name of the translation file to load.
TEST(ConfigSettings, TranslationStoreOfTheSettingsLanguage)
{
    // No file at all gives the "fl" store, while a file without a usable language gives "eng".
    // Only known languages become part of the name, so a value like ../../etc/x cannot lead to
    // another folder. A known uilang goes before language; an unknown one such as xx is passed
    // over. Case, blanks and comments do not matter.
    struct Case {
        const char* text;
        const char* store;
    } cases[] = {
        {nullptr, "rumaconfig-fl.abs"},
        {"[country]\nlanguage=de\n", "rumaconfig-de.abs"},
        {"[country]\nLanguage = EN  * english\n", "rumaconfig-en.abs"},
        {"[Maschine]\nGeraet=1\n", "rumaconfig-eng.abs"},
        {"[country]\nlanguage=../../etc/x\n", "rumaconfig-eng.abs"},
        // The interface language chosen for RumaCAD is RumaConfig's too.
        {"[country]\nlanguage=de\nuilang=en\n", "rumaconfig-en.abs"},
        {"[country]\nlanguage=fl\nuilang = DE\n", "rumaconfig-de.abs"},
        {"[country]\nlanguage=de\nuilang=xx\n", "rumaconfig-de.abs"},
    };
    for (const Case& c : cases) {
        ConfigSettings s;
        // A null text means that SetText was not called, which is not the same as a file without a
        // language.
        if (c.text)
            s.SetText(c.text);
        EXPECT_EQ(TranslationStoreName(s), c.store) << (c.text ? c.text : "no file");
    }
}

// The parsers take the whole text or return nothing: blanks around a number are accepted by
// ParseDecimal, a unit behind it is not. A whole number too large for the type is refused, not cut
// down.
TEST(ConfigSettings, NumberReaders)
{
    EXPECT_EQ(ParseDecimal("12,5"), 12.5);
    EXPECT_EQ(ParseDecimal(" 7.0 "), 7.0);
    EXPECT_FALSE(ParseDecimal("7 mm"));
    EXPECT_FALSE(ParseDecimal(""));
    EXPECT_EQ(ParseWhole("50"), 50);
    EXPECT_FALSE(ParseWhole(""));
    EXPECT_FALSE(ParseWhole("5a"));
    EXPECT_FALSE(ParseWhole("99999999999999999999"));
    // One decimal is always written, with a comma for German and a point otherwise; 4.26 is
    // rounded to 4.3.
    EXPECT_EQ(FormatMaxSpeed(30, true), "30,0");
    EXPECT_EQ(FormatMaxSpeed(4.26, false), "4.3");
}

}  // namespace
}  // namespace ruma::config

namespace ruma::config {
namespace {

// The G-code controller on the production workstation: its keys are
// written only for it, and RumaCAD's reader takes them as written.
TEST(ConfigSettings, GcodeControllerKeysAreWrittenForThatMachineOnly)
{
    ConfigSettings s;
    s.SetText(kGerman);
    ConfigValues v = s.Read({}, true);
    EXPECT_FALSE(v.gcode);
    // Production without gcode is the other machine kind, so the text must not contain a single
    // Gcode key.
    v.production = true;
    std::optional<std::string> rumacut = s.Write(v);
    ASSERT_TRUE(rumacut);
    EXPECT_EQ(rumacut->find("Gcode"), std::string::npos);

    // Each field gets a value of its own choosing, so that the readers below cannot pass by
    // returning defaults throughout.
    v.gcode = true;
    v.gcodePort = "/dev/ttyACM0";
    v.gcodeAxes = "XYUV";
    v.gcodeHeat = "640";
    v.gcodePreheat = "3,5";
    v.gcodeHoming = true;
    v.gcodeArcs = false;
    const std::optional<std::string> text = s.Write(v);
    ASSERT_TRUE(text);
    // The machine number separates the two production machines: 11 with the G-code controller, 10
    // without it.
    EXPECT_NE(text->find("\r\nGeraet=11\r\n"), std::string::npos) << *text;
    machine::TSettings read;
    machine::SettingsReadOptions o;
    o.programFolder = "/nonexistent/";
    machine::ReadSettingsText(read, *text, o);
    EXPECT_EQ(read.MachineType, machine::MachineKind::GcodeController);
    EXPECT_EQ(read.Gcode.device, "/dev/ttyACM0");
    EXPECT_EQ(read.Gcode.axes, machine::GcodeAxes::XYUV);
    EXPECT_EQ(read.Gcode.heat, 640);
    // RumaCAD's reader turns "3,5" into 3.5 seconds, whereas the form further down keeps it as
    // text with the comma.
    EXPECT_DOUBLE_EQ(read.Gcode.preheatSeconds, 3.5);
    EXPECT_TRUE(read.Gcode.homing);
    EXPECT_FALSE(read.Gcode.arcs);
    // The test does not set this command; it is the default, with its placeholder unfilled.
    EXPECT_EQ(read.Gcode.heatOn, "M3 S{heat}");

    // Read back, the form shows the same.
    ConfigSettings again;
    again.SetText(*text);
    const ConfigValues back = again.Read({}, true);
    EXPECT_TRUE(back.gcode);
    EXPECT_EQ(back.gcodePort, "/dev/ttyACM0");
    EXPECT_EQ(back.gcodePreheat, "3,5");
    EXPECT_TRUE(back.gcodeHoming);
    EXPECT_FALSE(back.gcodeArcs);
}

}  // namespace
}  // namespace ruma::config
