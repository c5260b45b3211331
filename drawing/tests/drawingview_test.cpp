/*
 * Checks how the view turns millimetres into pixels and back, and how it rounds points to a snap
 * step. Model Y grows upwards while pixel Y grows downwards, so Height enters the Y conversion
 * along with the zoom and scroll offset. The snap step depends on both ZoomScale and SnapDistance,
 * which is why the table of cases varies them together.
 */
#include "drawing/drawingview.h"

#include <gtest/gtest.h>
#include "testnames.h"

#include <limits>

using namespace ruma::drawing;

TEST(DrawingView, PixelsRoundHalfToEvenWithYDownwards)
{
    DrawingView v;
    v.ZoomScale = 2.5;
    v.Height = 100;
    EXPECT_EQ(v.ModelToPixelX(0.2), 0);  // 0.5 -> 0
    EXPECT_EQ(v.ModelToPixelX(0.6), 2);  // 1.5 -> 2
    EXPECT_EQ(v.ModelToPixelY(0), 100);
    EXPECT_EQ(v.ModelToPixelY(0.2), 100);  // 99.5 -> 100
    v.ScrollX = 10;
    v.ScrollY = 20;
    EXPECT_EQ(v.ModelToPixelX(10), 0);
    EXPECT_EQ(v.ModelToPixelY(20), 100);
    // Back to the model, X is 25 / 2.5 + 10 = 20 and Y is (100 - 75) / 2.5 + 20 = 30.
    EXPECT_DOUBLE_EQ(v.PixelToModelX(25), 20);
    EXPECT_DOUBLE_EQ(v.PixelToModelY(75), 30);
}

struct SnapCase {
    const char* why;
    double zoom, snapDistance, in, step, out;
};

class Snapping : public testing::TestWithParam<SnapCase> {};

TEST_P(Snapping, StepAndSnappedValue)
{
    const SnapCase& c = GetParam();
    DrawingView v;
    v.ZoomScale = c.zoom;
    v.SnapDistance = c.snapDistance;
    EXPECT_DOUBLE_EQ(v.EffectiveSnap(), c.step) << c.why;
    EXPECT_DOUBLE_EQ(v.Snap(c.in), c.out) << c.why;
}

// The snapped value is the nearest multiple of the step: 0.375 / 0.25 = 1.5 goes to 2 and gives
// 0.5, while 12.6 / 5 = 2.52 goes to 3 and gives 15.
INSTANTIATE_TEST_SUITE_P(
    Examples, Snapping,
    testing::Values(SnapCase{"snap distance coarser than a pixel wins", 2.19, 1, 12.3, 1, 12},
                    SnapCase{"the pixel wins over a finer snap distance", 2.19, 0.1, 12.3, 0.5, 12.5},
                    SnapCase{"no snap distance: the pixel size", 4.4, 0, 12.3, 0.25, 12.25},
                    SnapCase{"halves go to the even multiple", 4, 0, 0.375, 0.25, 0.5},
                    SnapCase{"below one pixel per mm the pixel's model size is the step", 0.5, 0, 3.1, 2, 4},
                    SnapCase{"below one pixel per mm a coarser snap distance still wins", 0.5, 5, 12.6, 5, 15},
                    SnapCase{"a pixel below 0.005 mm rounds to step 0: no snapping", 250, 0, 1.2345, 0, 1.2345}),
    ruma::test::NameByWhy());

TEST(DrawingView, SnapPixelIsThePixelOfTheSnappedPoint)
{
    DrawingView v;
    v.ZoomScale = 2.19;
    v.SnapDistance = 1;
    v.Height = 400;
    // Pixel 27 is 12.33 mm, snapped to 12 mm, which is pixel 26.28 -> 26.
    EXPECT_EQ(v.SnapPixelX(27), 26);
    EXPECT_EQ(v.PixelToModel({27, 400}).X, 12);
    // The step is 0 at this zoom, so the pixel must come back unchanged.
    v.ZoomScale = 250;
    v.SnapDistance = 0;
    EXPECT_EQ(v.SnapPixelX(27), 27);
}

TEST(DrawingView, UnusableZoomWorksAtOnePixelPerMillimetre)
{
    DrawingView v;
    v.Height = 100;
    // NaN is listed because it fails every ordered comparison; a plain test for zoom <= 0 would
    // let it through.
    for (double zoom : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
        v.ZoomScale = zoom;
        EXPECT_EQ(v.ModelToPixelX(7), 7);
        EXPECT_DOUBLE_EQ(v.PixelToModelY(90), 10);
        EXPECT_DOUBLE_EQ(v.EffectiveSnap(), 1);
    }
}
