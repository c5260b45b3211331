/*
 * Checks the way from a material's speed to stored kerf points: slots at several speeds are
 * planned, the widths measured in them become points, and the points are written into a list file
 * and read back. Slots carry tenths of mm/s, points carry mm/s.
 */
#include "startwizard/kerfcalibration.h"

#include "common/fileio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ruma::startwizard {
namespace {

std::vector<int> Speeds(const std::vector<CalibrationSlot>& slots)
{
    std::vector<int> out;
    for (const CalibrationSlot& s : slots)
        out.push_back(s.speed);
    return out;
}

TEST(KerfCalibration, FiveSpeedsAroundTheMaterialsWithinTheMachinesRange)
{
    struct Case {
        int material, min, max;
        std::vector<int> speeds;
    };
    // At 60 the speeds run from half to one and a half times the material's, in steps of 15. At
    // 300 the upper end would be 450, so 350 bounds it and the steps become 50.
    const Case cases[] = {
        {60, 3, 350, {30, 45, 60, 75, 90}},
        {300, 3, 350, {150, 200, 250, 300, 350}},  // held at MaxSpeed
        {4, 3, 350, {3, 4, 5, 6}},                 // only four different speeds fit
        {0, 3, 350, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Speeds(CalibrationSlots(c.material, c.min, c.max)), c.speeds) << c.material;
    const std::vector<CalibrationSlot> slots = CalibrationSlots(60, 3, 350);
    EXPECT_EQ(slots[0].x, 10);
    EXPECT_EQ(slots[4].x, 50);
    // The path goes in and returns through the same points, ending at 0 0 where the next slot can
    // begin.
    EXPECT_EQ(CalibrationProgram(slots[1]),
              (std::vector<std::string>{"zumpunkt 20 0", "zumpunkt 20 20", "zumpunkt 20 0", "zumpunkt 0 0"}));
}

TEST(KerfCalibration, MeasuredWidthsBecomeTheMaterialsKerfPoints)
{
    const std::vector<CalibrationSlot> slots = {{30, 10}, {90, 20}};
    const std::optional<std::vector<KerfPoint>> points = KerfPointsFromWidths(slots, {1.2, 0.8});
    ASSERT_TRUE(points);
    EXPECT_EQ(*points, (std::vector<KerfPoint>{{3, 1.2}, {9, 0.8}}));
    // 6 lies halfway between 3 and 9, so the kerf is halfway between 1.2 and 0.8, which is 1.0,
    // and the offset is half of that.
    EXPECT_NEAR(*KerfAtSpeed(*points, 6) / 2, 0.5, 1e-12);  // the offset at 6 mm/s
    // Refused in turn: fewer widths than slots, a width of zero, one of 6 and a negative one.
    for (const std::vector<double>& bad : {std::vector<double>{1.2}, {0, 1}, {1, 6}, {1, -1}})
        EXPECT_FALSE(KerfPointsFromWidths(slots, bad));

    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / ("kerf-list-" + std::to_string(::getpid()) + ".lst");
    // Binary mode keeps the line ends as written, since the result is compared byte for byte
    // below.
    std::ofstream(file, std::ios::binary) << "Werkstoff;St\xe4rke;Tempo;Wert\r\nEPS;10 mm;6 mm/s;3\r\n";
    std::string reason;
    ASSERT_TRUE(StoreKerfPoints(file.string(), 1, *points, "Fuge", &reason)) << reason;
    const common::FileBytes f = common::ReadWholeFile(file.string(), 1 << 20);
    // Two titles are added along with the two points, because the parser cuts a row to the number
    // of titles.
    EXPECT_EQ(f.bytes, "Werkstoff;St\xe4rke;Tempo;Wert;Fuge;Fuge\r\nEPS;10 mm;6 mm/s;3;3:1.2;9:0.8\r\n");
    EXPECT_EQ(MaterialKerf(ParseMaterialList(f.bytes), 1, 60, 0), 1.0);
    EXPECT_FALSE(StoreKerfPoints(file.string(), 2, *points, "Fuge", &reason));
    EXPECT_NE(reason.find("row 2"), std::string::npos);
    fs::remove(file);
    EXPECT_FALSE(StoreKerfPoints(file.string(), 1, *points, "Fuge", &reason));
}

}  // namespace
}  // namespace ruma::startwizard
