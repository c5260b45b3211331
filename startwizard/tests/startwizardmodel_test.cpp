/*
 * Tests the wizard's logic without a window: the model is told which picture, label or button was
 * clicked, and the tests read back page, label states, speed and caption. A recording machine
 * stands in for the controller, so the order of the sent values can be compared as well. Most
 * tests first enter a name and confirm steps 2 to 5, because the model accepts a material choice
 * only on its page. The last test leaves the model aside and checks how a chosen material is
 * written to an ini file.
 */
#include "startwizard/startwizardmodel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ruma::startwizard {
namespace {

namespace fs = std::filesystem;
using W = StartWizardModel;

// Notes each call in the order it arrives, as "code:value" or "home". homeOk decides what Home()
// reports, so a test can play a controller that fails to reach its base position.
struct RecordingMachine : WizardMachine {
    std::vector<std::string> sent;
    bool homeOk = true;
    void SendSpeed(int t) override { sent.push_back("41:" + std::to_string(t)); }
    void SendMaterialValue(std::uint8_t v) override { sent.push_back("52:" + std::to_string(v)); }
    bool Home() override
    {
        sent.push_back("home");
        return homeOk;
    }
};

// Rows count from 1. Styropor (1) and Styrodur (2) are usable; Kaputt (3) has a word where the
// speed should be and serves the refusal test.
MaterialList Materials()
{
    return ParseMaterialList(
        "Werkstoff;St\xe4rke;Schneidetempo;Wert\n"
        "Styropor;10 mm;12 mm/s;3\n"
        "Styrodur;20 mm;12,5 mm/s;5\n"
        "Kaputt;1 mm;schnell;1\n");
}

// Speeds are tenths of a mm/s: 150 is 15 mm/s. Row 1 makes the model start at Styropor's 120
// instead.
W::Inputs In()
{
    W::Inputs in;
    in.speed = 150;
    in.maxSpeed = 350;
    in.length = 450;
    in.blockWidth = 120;
    in.blockHeight = 80;
    in.materialRow = 1;
    return in;
}

TEST(StartWizardModel, StepsOpenInOrderAndEndWithStart)
{
    RecordingMachine m;
    W w(In(), Materials(), "Schneiden", &m);
    EXPECT_EQ(w.Page(), 6);
    EXPECT_EQ(w.Label(1), StepLabel::Current);
    for (int s = 2; s <= 7; ++s) {
        EXPECT_FALSE(w.PictureEnabled(s)) << s;
        EXPECT_EQ(w.Label(s), StepLabel::Disabled) << s;
        EXPECT_FALSE(w.ClickPicture(s)) << "step " << s << " cannot be skipped to";
    }
    // The minimum length counts characters, not bytes; a byte count would accept this name.
    w.SetName("\xc3\x84");  // one character, two bytes
    EXPECT_FALSE(w.PictureEnabled(1));
    EXPECT_FALSE(w.NameEntered()) << "a one-character name is refused";
    EXPECT_FALSE(w.ClickLabel(1));
    EXPECT_EQ(w.Page(), 6);

    w.SetName("Anna");
    ASSERT_TRUE(w.NameEntered());
    EXPECT_EQ(w.Caption(), "Schneiden - Bediener: Anna");
    EXPECT_EQ(w.Label(1), StepLabel::Done);
    EXPECT_TRUE(w.PictureChecked(1));
    EXPECT_EQ(w.Label(2), StepLabel::Current);
    // The name page has index 6, and confirming the name opens page 0. From there picture s opens
    // page s - 1 and makes step s + 1 the current one.
    EXPECT_EQ(w.Page(), 0);
    EXPECT_FALSE(w.PictureEnabled(3));

    for (int s = 2; s <= 5; ++s) {
        ASSERT_TRUE(w.ClickPicture(s));
        EXPECT_EQ(w.Page(), s - 1);
        EXPECT_EQ(w.CurrentStep(), s + 1);
        EXPECT_FALSE(w.StartVisible());
    }
    ASSERT_TRUE(w.ClickPicture(6));
    EXPECT_EQ(w.Page(), 5);
    EXPECT_TRUE(w.StartVisible());
    // Reaching the summary does not end the wizard; that takes Start() or a click on picture 7.
    EXPECT_FALSE(w.Finished());
    w.Start();
    EXPECT_TRUE(w.Finished());
    EXPECT_FALSE(w.ClickLabel(3)) << "nothing happens after the end";
}

TEST(StartWizardModel, LabelsGoBackAndCaptionKeepsOneName)
{
    W w(In(), Materials(), "Schneiden", nullptr);
    w.SetName("Anna");
    // A click on label 1 confirms the name just as NameEntered() does, provided the name is long
    // enough.
    w.ClickLabel(1);
    for (int s = 2; s <= 6; ++s)
        w.ClickPicture(s);
    ASSERT_EQ(w.Page(), 5);

    EXPECT_TRUE(w.ClickLabel(3));
    // Label s goes to the page where step s is done, page s - 2, while picture s confirms the step
    // and goes one page further.
    EXPECT_EQ(w.Page(), 1) << "the label of step 3 shows step 3's page";
    EXPECT_EQ(w.Label(3), StepLabel::Current);
    EXPECT_EQ(w.Label(6), StepLabel::Done);
    EXPECT_EQ(w.Label(7), StepLabel::Plain) << "only one step is current";
    EXPECT_FALSE(w.StartVisible()) << "Start belongs to the summary";
    EXPECT_FALSE(w.ClickLabel(7)) << "the summary's label does nothing";
    EXPECT_EQ(w.Page(), 1);

    w.SetName("Berta");
    EXPECT_TRUE(w.ClickLabel(1));
    EXPECT_EQ(w.Caption(), "Schneiden - Bediener: Berta") << "the name is replaced, not appended twice";
    EXPECT_TRUE(w.ClickPicture(6)) << "steps reached before stay open";
    EXPECT_TRUE(w.ClickPicture(7));
    EXPECT_TRUE(w.Finished());
}

TEST(StartWizardModel, MaterialChoiceSetsSpeedAndTalksToTheController)
{
    RecordingMachine m;
    W::Inputs in = In();
    in.materialRow = 2;
    in.maxSpeed = 100;
    W w(in, Materials(), "c", &m);
    // The material's 125 is cut down to the limit before it is sent, so the controller receives
    // 100 and not 125.
    EXPECT_EQ(w.Speed(), 100) << "12,5 mm/s bounded by MaxSpeed 10 mm/s";
    EXPECT_EQ(w.MaterialName(), "Styrodur");
    EXPECT_EQ(m.sent, (std::vector<std::string>{"41:100", "52:5"}));

    m.sent.clear();
    EXPECT_FALSE(w.SelectMaterialRow(1)) << "the grid chooses only on the material page";
    EXPECT_TRUE(m.sent.empty());

    w.SetName("Anna");
    w.NameEntered();
    for (int s = 2; s <= 5; ++s)
        w.ClickPicture(s);
    ASSERT_EQ(w.Page(), 4);
    EXPECT_TRUE(w.SelectMaterialRow(1));
    EXPECT_EQ(w.Speed(), 100);
    EXPECT_EQ(w.MaterialRow(), 1);
    // Styropor's 120 is bounded to 100 too. The speed is sent again although it has not changed,
    // because a material choice always sends both values.
    EXPECT_EQ(m.sent, (std::vector<std::string>{"41:100", "52:3"}));

    m.sent.clear();
    // Row 3 is refused as a whole: materialError keeps the unreadable text for the message, and
    // neither speed nor value is sent.
    EXPECT_FALSE(w.SelectMaterialRow(3));
    ASSERT_TRUE(w.materialError);
    EXPECT_EQ(w.materialError->badSpeed, "schnell");
    EXPECT_EQ(w.MaterialRow(), 1) << "a speed that is no number keeps the previous choice";
    EXPECT_EQ(w.Speed(), 100);
    EXPECT_TRUE(m.sent.empty());
}

// On a G-code controller the material's heat column goes to the machine;
// a material without one sends no heat.
TEST(StartWizardModel, MaterialChoiceGivesTheHeatOfItsColumn)
{
    // Adds heat to the recording. RecordingMachine does without this override, so it shows nothing
    // of heat in the other tests.
    struct HeatMachine : RecordingMachine {
        void SetHeat(int h) override { sent.push_back("heat:" + std::to_string(h)); }
    } m;
    const MaterialList list = ParseMaterialList(
        "Werkstoff;St\xe4rke;Schneidetempo;Wert;Heizen\n"
        "Styropor;10 mm;12 mm/s;3;450\n"
        "Styrodur;20 mm;8 mm/s;5;\n");
    W::Inputs in = In();
    W w(in, list, "c", &m);
    EXPECT_EQ(m.sent, (std::vector<std::string>{"41:120", "52:3", "heat:450"}));
    m.sent.clear();
    w.SetName("Anna");
    w.NameEntered();
    for (int s = 2; s <= 5; ++s)
        w.ClickPicture(s);
    EXPECT_TRUE(w.SelectMaterialRow(2));
    // Styrodur's heat column is empty, which means no heat call at all rather than one with 0.
    EXPECT_EQ(m.sent, (std::vector<std::string>{"41:80", "52:5"}));
}

TEST(StartWizardModel, SpeedButtons)
{
    // A coarse step is 5 tenths, a fine one 1. A step that would pass a limit is dropped, not
    // shortened: 347 + 5 = 352 is over 350, so the speed stays at 347 instead of going to 350.
    struct Case {
        int speed;
        bool fine;
        bool up;
        int expect;
        const char* why;
    } cases[] = {
        {9, false, false, 9, "coarse down needs at least 1 mm/s"},
        {9, true, false, 8, "fine down"},
        {5, true, false, 4, "fine down from 0.5 mm/s"},
        {4, true, false, 4, "fine down stops below 0.5 mm/s"},
        {10, false, false, 5, "coarse down"},
        {347, false, true, 347, "coarse up would pass MaxSpeed 350"},
        {345, false, true, 350, "coarse up reaches MaxSpeed"},
        {349, true, true, 350, "fine up"},
        {350, true, true, 350, "fine up stops at MaxSpeed"},
    };
    for (const Case& c : cases) {
        RecordingMachine m;
        W::Inputs in = In();
        in.speed = c.speed;
        // With an empty list no material replaces the speed of the inputs and nothing is sent at
        // construction, so the count below covers the click alone.
        W w(in, MaterialList{}, "c", &m);
        w.SetFineSteps(c.fine);
        c.up ? w.SpeedUpClicked() : w.SpeedDownClicked();
        EXPECT_EQ(w.Speed(), c.expect) << c.why;
        EXPECT_EQ(m.sent.size(), c.expect != c.speed ? 1u : 0u) << c.why << ": every change goes to the controller";
    }
}

TEST(StartWizardModel, SummaryAndBasePosition)
{
    W::Inputs in = In();
    in.materialRow = 0;
    W w(in, MaterialList{}, "c", nullptr);
    EXPECT_EQ(w.Speed(), 150);
    EXPECT_DOUBLE_EQ(*w.SummarySeconds(), 30.0) << "450 mm at 15 mm/s";
    // A speed of 0 gives no time instead of a division by zero.
    EXPECT_FALSE(CutSeconds(450, 0));
    EXPECT_EQ(BlockSide(99.6), 120);
    // A negative size still gives a usable side of 20.
    EXPECT_EQ(BlockSide(-5), 20);
    EXPECT_EQ(w.BasePosition(), ruma::TextId::ControllerNotFound) << "without a controller";

    RecordingMachine m;
    W withMachine(In(), Materials(), "c", &m);
    EXPECT_EQ(withMachine.BasePosition(), ruma::TextId::None);
    m.homeOk = false;
    EXPECT_EQ(withMachine.BasePosition(), ruma::TextId::ControllerNotFound);

    // -1 is no possible speed, so the check at the end proves that the callback ran. It has to
    // receive Styropor's 120, not the 150 of the inputs.
    int shown = -1;
    withMachine.showSpeedOnDrawing = [&](int s) { shown = s; };
    withMachine.SetName("xy");
    withMachine.NameEntered();
    for (int s = 2; s <= 6; ++s)
        withMachine.ClickPicture(s);
    EXPECT_EQ(shown, 120);
}

TEST(StartWizardModel, StoringTheMaterialOnlyWhenAsked)
{
    // The process id keeps test runs at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("store-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string ini = (dir / "rumausb-en.ini").string();
    const std::string lst = (dir / "werkstoffe.lst").string();
    // The remark after the value, the CRLF line ends and the second section are there to show that
    // storing replaces the value and nothing else. The temporary stream closes at the end of the
    // statement, so the file is complete when it is read.
    std::ofstream(ini, std::ios::binary) << "[Extra]\r\nWerkstoff=Styropor   * Vorgabe\r\n[Andere]\r\nx=1\r\n";
    std::ofstream(lst, std::ios::binary) << "N;S;T\r\nStyropor;1;2\r\nStyrodur;1;3\r\n";
    auto read = [&] {
        std::ifstream f(ini, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    };
    MaterialStore where{false, ini, lst};
    EXPECT_FALSE(StoreMaterial(where, 2)) << "this system keeps the choice in the running program";
    where.writeToFile = true;
    // The list has two materials, so rows 0 and 5 are out of range and must be refused.
    EXPECT_FALSE(StoreMaterial(where, 0));
    EXPECT_FALSE(StoreMaterial(where, 5));
    EXPECT_TRUE(StoreMaterial(where, 2));
    // The stored value is the row number and the name, joined by a semicolon.
    EXPECT_EQ(read(), "[Extra]\r\nWerkstoff=2;Styrodur   * Vorgabe\r\n[Andere]\r\nx=1\r\n");
    // The name is looked up in the list file, so without that file even a valid row cannot be
    // stored.
    fs::remove(lst);
    EXPECT_FALSE(StoreMaterial(where, 1));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ruma::startwizard
