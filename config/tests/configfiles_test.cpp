/*
 * Tests saving the configuration on real files in a temporary folder, and the parsers and input
 * rules without a window. SaveFixture writes a machine defaults file and a settings file, loads
 * the settings and leaves a ready SaveInput; a test changes that input, calls SaveConfiguration
 * and compares the files on disk with what it expects. The refusal tests also check which step
 * failed and that files due later were not touched.
 */
#include "config/configfiles.h"
#include "config/numericinput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <unistd.h>

namespace ruma::config {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that the \r\n line ends can be compared exactly. A missing file gives an
// empty string.
std::string Slurp(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class SaveFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's folder;
        // the remove_all below clears what an earlier run with the same id left behind.
        dir = fs::temp_directory_path() / ("config-save-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The file names are appended directly, so the folder must end in a slash.
        folder = dir.string() + "/";
        std::string defaults =
            "Name;Tempo;MaxTempo;Start;Rampe;X;Y;Tausch;XI;YI;Draht;End\r\n"
            "Konstruktion;15,0;30;100;0;0,05;0,05;0;0;0;0;0\r\n";
        // Gives each type its own speeds, so a test can tell which line was used: type 11 gets
        // 11,5 and 21,5.
        for (int type = 1; type <= 11; ++type)
            defaults += "Typ " + std::to_string(type) + ";" + std::to_string(type) + ",5;" + std::to_string(type + 10) +
                        ",5;100;0;0,05;0,05;0;0;0;0;0\r\n";
        // The temporary stream closes at the end of the statement, so the files are complete
        // before Load reads them.
        std::ofstream(dir / kMachineDefaultsFile, std::ios::binary) << defaults;
        std::ofstream(dir / kSettingsFile, std::ios::binary) << "[country]\r\nlanguage=de\r\n[Eigenes]\r\nx=1\r\n";
        in.folder = folder;
        in.settings.Load(folder + kSettingsFile);
        in.values = in.settings.Read({}, true);
        in.markerLine = "Produktionsarbeitsplatz";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string folder;
    SaveInput in;
};

TEST_F(SaveFixture, ProductionWorkstationWritesEverythingAndTheMarker)
{
    in.values.production = true;
    // The blank row must vanish from the saved list, while a cutter with a name but no address
    // stays as "Halle;".
    in.cutters = {{"Werkstatt", "192.168.1.20"}, {"", ""}, {"Halle", ""}};
    in.groups = {"Konstruktion", "machine"};
    SaveResult r = SaveConfiguration(in);
    ASSERT_TRUE(r.ok()) << r.reason;
    const std::string ini = Slurp(dir / kSettingsFile);
    EXPECT_NE(ini.find("[Eigenes]\r\nx=1\r\n"), std::string::npos);
    EXPECT_NE(ini.find("Geraet=10"), std::string::npos);
    EXPECT_NE(ini.find("SchneideTempo=11,5"), std::string::npos) << "machine type 11's defaults";
    EXPECT_NE(ini.find("MaxTempo=21,5"), std::string::npos);
    EXPECT_NE(ini.find("NetzCutter=1\r\n"), std::string::npos) << "cutters listed: sending is switched on";
    EXPECT_EQ(Slurp(dir / kCutterListFile), "Werkstatt;192.168.1.20\r\nHalle;\r\n");
    EXPECT_EQ(Slurp(dir / kGroupListFile), "Konstruktion\r\nmachine\r\n");
    // The settings have language=de, which gives the marker its German file name.
    EXPECT_EQ(Slurp(dir / "maschine.ini"), "Produktionsarbeitsplatz\r\n");

    // Saves again into the same folder, so the marker of the first save has to be removed, not
    // merely left unwritten. The cutting speed returns to the 15,0 of the Konstruktion line.
    in.values.production = false;
    in.cutters = {{"", ""}};
    ASSERT_TRUE(SaveConfiguration(in).ok());
    EXPECT_EQ(Slurp(dir / kSettingsFile).find("NetzCutter"), std::string::npos) << "no cutters, nothing switched on";
    EXPECT_FALSE(fs::exists(dir / "maschine.ini")) << "a design workstation has no marker";
    const std::string design = Slurp(dir / kSettingsFile);
    EXPECT_NE(design.find("Geraet=0"), std::string::npos);
    EXPECT_NE(design.find("Interface=0"), std::string::npos);
    EXPECT_NE(design.find("Produktion=0"), std::string::npos);
    EXPECT_NE(design.find("SchneideTempo=15,0"), std::string::npos);
}

TEST_F(SaveFixture, RefusalsLeaveEveryFileAsItWas)
{
    // The old group list is a probe: each case asks for "neu", so "alt" still being there shows
    // that the refused save never reached this file.
    std::ofstream(dir / kGroupListFile, std::ios::binary) << "alt\r\n";
    const std::string before = Slurp(dir / kSettingsFile);
    struct Case {
        const char* why;
        std::function<void(SaveInput&)> change;
        SaveStep step;
    } cases[] = {
        {"undo steps emptied", [](SaveInput& i) { i.values.undo = ""; }, SaveStep::Undo},
        {"a kerf of 6 mm", [](SaveInput& i) { i.values.kerf = "6"; }, SaveStep::Kerf},
        {"a kerf that is no number", [](SaveInput& i) { i.values.kerf = "1,2,3"; }, SaveStep::Kerf},
        {"a ; in a cutter name",
         [](SaveInput& i) {
             i.cutters = {{"a;b", "1.2.3.4"}};
         },
         SaveStep::CutterName},
        {"config.lst missing", [&](SaveInput&) { fs::remove(dir / kMachineDefaultsFile); }, SaveStep::Defaults},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so its change does not reach the next. The case that
        // deletes the defaults file changes the folder itself and therefore stands last.
        SaveInput copy = in;
        copy.groups = {"neu"};
        c.change(copy);
        SaveResult r = SaveConfiguration(copy);
        EXPECT_EQ(r.failed, c.step) << c.why;
        EXPECT_EQ(Slurp(dir / kSettingsFile), before) << c.why;
        EXPECT_EQ(Slurp(dir / kGroupListFile), "alt\r\n") << c.why;
    }
}

TEST_F(SaveFixture, ASettingsFileThatCannotBeWrittenStopsTheSave)
{
    // A folder in the settings file's place cannot be replaced by a file,
    // whoever runs the test.
    fs::remove(dir / kSettingsFile);
    fs::create_directory(dir / kSettingsFile);
    // Groups and a production marker are requested so that the checks below have files that could
    // have been written.
    in.groups = {"neu"};
    in.values.production = true;
    SaveResult r = SaveConfiguration(in);
    EXPECT_EQ(r.failed, SaveStep::Settings);
    EXPECT_FALSE(r.reason.empty());
    EXPECT_TRUE(fs::is_directory(dir / kSettingsFile));
    EXPECT_FALSE(fs::exists(dir / kGroupListFile)) << "nothing after the settings file is written";
    EXPECT_FALSE(fs::exists(dir / "maschine.ini"));
}

TEST(ConfigFiles, ListsAndDefaults)
{
    auto cutters = ParseCutterList("A;1.2.3.4\r\nB\r\nC;host;x\r\n");
    // ASSERT instead of EXPECT, because the next lines index into the list.
    ASSERT_EQ(cutters.size(), 3u);
    EXPECT_EQ(cutters[1].address, "");
    EXPECT_EQ(cutters[2].address, "host;x") << "everything after the first ;";

    // The first line is a heading and is skipped. The line of B counts as an entry although its
    // speeds are empty or no number, which keeps the later lines at their positions.
    auto d = ParseMachineDefaults("h\nA;15,0;30,5\nB;;kein\n");
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].maxSpeed, 30.5);
    ConfigValues v;
    v.cutSpeed = "9,0";
    v.maxSpeed = 12;
    // Production looks for a line beyond the two given here, so both speeds must stay; the design
    // workstation then takes the first line, A.
    v.production = true;
    ApplyMachineDefaults(v, d);
    EXPECT_EQ(v.cutSpeed, "9,0") << "a line config.lst does not have changes nothing";
    v.production = false;
    ApplyMachineDefaults(v, d);
    EXPECT_EQ(v.cutSpeed, "15,0");
    EXPECT_EQ(v.maxSpeed, 30.5);
    EXPECT_EQ(MarkerFileName(true), "maschine.ini");
    EXPECT_EQ(MarkerFileName(false), "machine.ini");
}

TEST(NumericInput, KeysAndAddresses)
{
    EXPECT_EQ(FilterNumericChar(U'7', kUndoChars), U'7');
    EXPECT_EQ(FilterNumericChar(U'!', kUndoChars), U'1') << "Shift+1 on a German keyboard";
    EXPECT_EQ(FilterNumericChar(U'\u00a7', kUndoChars), U'3');
    EXPECT_EQ(FilterNumericChar(U'=', kUndoChars), U'0');
    EXPECT_FALSE(FilterNumericChar(U'.', kUndoChars));
    EXPECT_EQ(FilterNumericChar(U'.', kAddressChars), U'.');
    EXPECT_FALSE(FilterNumericChar(U'a', kAddressChars));

    struct Case {
        const char* text;
        bool valid;
        const char* prefix;
    } cases[] = {
        {"192.168.1.20", true, "192.168.1."},
        {"192.168.1.256", false, "192.168.1."},
        {"192.168.300.1", false, nullptr},
        {"192.168.1.", false, nullptr},
        {"1.2.3.4.5", false, "1.2.3."},
        {"1..3.4", false, nullptr},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidAddress(c.text), c.valid) << c.text;
        auto p = AddressPrefix(c.text);
        // "-" stands for no prefix on both sides, which avoids building a string from a null
        // pointer.
        EXPECT_EQ(p.value_or("-"), c.prefix ? c.prefix : "-") << c.text;
    }
}

}  // namespace
}  // namespace ruma::config
