/*
 * These tests cover the geometry and parent rules for windows without opening one: the stored text
 * form, the correction of a stored rectangle against the usable area, the size at first opening,
 * and the window a dialog belongs to. All inputs are plain values, so no display is needed.
 */
#include "common/windowplacement.h"

#include <gtest/gtest.h>

using namespace ruma::common;

namespace {
// 1366 x 768 with a 32 pixel panel along the bottom.
constexpr WindowRect kArea{0, 0, 1366, 736};
constexpr WindowRect kFallback{0, 0, 1366, 736};
}  // namespace

TEST(WindowPlacement, StoredTextRoundTripsAndRejectsOthers)
{
    const StoredPlacement p{{-8, 20, 900, 600}, true};
    EXPECT_EQ(EncodePlacement(p), "-8,20,900,600,max");
    EXPECT_EQ(DecodePlacement(EncodePlacement(p)), p);
    EXPECT_EQ(DecodePlacement("10,20,300,200"), (StoredPlacement{{10, 20, 300, 200}, false}));
    // Rejected are wrong field counts, an empty or non-numeric field, a width or height that is
    // not positive, and a fifth field other than "max". A negative x is fine, as the round trip
    // shows.
    for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "1,2,0,4", "a,2,3,4", "1,2,3,4,min", "1,,3,4", "1,2,3,-4"})
        EXPECT_FALSE(DecodePlacement(bad)) << bad;
}

TEST(WindowPlacement, StoredRectIsKeptWhereItsTitleBarCanBeReached)
{
    // A window that sticks out is shifted before it is given up: at width 800 the largest x that
    // fits is 1366 - 800 = 566. A small one grows to the 640 x 480 minimum.
    struct Case {
        const char* what;
        WindowRect stored, placed;
    } cases[] = {
        {"inside", {100, 50, 800, 500}, {100, 50, 800, 500}},
        {"frame above the top edge", {0, -30, 1366, 768}, {0, 0, 1366, 736}},
        {"partly off the right", {1000, 100, 800, 500}, {566, 100, 800, 500}},
        {"too small", {10, 10, 200, 100}, {10, 10, 640, 480}},
        // Left on a second screen that is gone: the fallback.
        {"off screen", {2000, 100, 800, 500}, kFallback},
        {"parked far above", {10, -10000, 420, 300}, kFallback},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceWindow(StoredPlacement{c.stored, false}, kArea, kFallback, 640, 480), c.placed) << c.what;
    // Without a stored placement the fallback is used, but it is fitted into the area too.
    EXPECT_EQ(PlaceWindow(std::nullopt, kArea, {0, -30, 1366, 768}, 640, 480), kArea);
}

TEST(WindowPlacement, FirstOpeningFillsTheAreaOrTakesTheConfiguredSize)
{
    EXPECT_EQ(DefaultWindowRect(kArea, 0, 0), kArea);
    // The width is centred, (1366 - 1024) / 2 = 171, while y stays at the area's top edge, 24.
    EXPECT_EQ(DefaultWindowRect({0, 24, 1366, 744}, 1024, 600), (WindowRect{171, 24, 1024, 600}));
}

TEST(WindowPlacement, DialogStandsOverTheWindowInView)
{
    struct Case {
        DialogSituation s;
        DialogParent parent;
    } cases[] = {
        {{false, false, true, false}, DialogParent::MainWindow},
        {{false, false, false, true}, DialogParent::MainWindow},  // the drawing window is hidden
        {{true, true, false, false}, DialogParent::DrawingWindow},
        {{true, false, true, false}, DialogParent::MainWindow},  // the user clicked the main window
        {{true, false, true, true}, DialogParent::DrawingWindow},
        {{true, false, false, false}, DialogParent::DrawingWindow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseDialogParent(c.s), c.parent)
            << c.s.drawingShown << c.s.drawingActive << c.s.mainActive << c.s.askedByDrawing;
}
