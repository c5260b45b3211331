/*
 * Checks the arithmetic behind the drawing view: zoom factors and scales, scroll positions, ruler
 * ticks and their labels, grid lines and the direction arrow. Model coordinates are in mm with y
 * upwards, while pixel rows count downwards from the top, so the vertical cases go through the
 * view's height. The view factor is relative to the whole working area, and the scale in pixels
 * per mm follows from it through FitZoom.
 */
#include "drawing/viewcontrol.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ruma::drawing;
using ruma::script::PointI;

TEST(ViewControl, FitZoomTakesTheTighterSideTimesTheFactor)
{
    // 723 / 270 is about 2.678 and 394 / 180 about 2.189. The smaller one is taken, so that both
    // sides fit.
    EXPECT_NEAR(FitZoom(723, 394, 270, 180, 1), 2.189, 0.001);
    EXPECT_NEAR(FitZoom(723, 394, 270, 180, 2), 4.378, 0.001);
    EXPECT_GT(FitZoom(723, 394, 0, 0, 1), 0) << "a working area of no size still gives a usable scale";
}

// ZoomIn and ZoomOut change factor and scale together and return false, leaving both alone, once
// the limit is reached. The loops below depend on that to end.
TEST(ViewControl, ZoomStepsOfAQuarterBetweenTheWorkingAreaAndSixteenTimesIt)
{
    double factor = 1, scale = 2;
    EXPECT_FALSE(ZoomOut(factor, scale)) << "the whole working area is the widest view";
    EXPECT_TRUE(ZoomIn(factor, scale));
    EXPECT_DOUBLE_EQ(factor, 1.25);
    EXPECT_DOUBLE_EQ(scale, 2.5);
    // Starts at 1 because one step in was already taken above.
    int steps = 1;
    while (ZoomIn(factor, scale))
        ++steps;
    // 1.25 to the 12th is about 14.55, so the thirteenth step is cut short at 16 and the scale
    // ends at 2 * 16 = 32.
    EXPECT_EQ(steps, 13);
    EXPECT_EQ(factor, kMaxViewFactor);
    EXPECT_DOUBLE_EQ(scale, 32);
    EXPECT_FALSE(CanZoomIn(factor));
    while (ZoomOut(factor, scale))
        --steps;
    EXPECT_EQ(steps, 0);
    // Dividing 16 by 1.25 thirteen times would give about 0.88, so the last step down has to stop
    // at 1.
    EXPECT_EQ(factor, 1) << "ends on the working area exactly";
    EXPECT_DOUBLE_EQ(scale, 2);
}

TEST(ViewControl, ZoomKeepsThePointUnderThePointer)
{
    DrawingView v;
    v.ZoomScale = 2;
    v.Height = 400;
    v.ScrollX = 10;
    v.ScrollY = 20;
    // Pixel (200, 100) shows model (110, 170); at 4 pixels per mm it stays there.
    const ScrollPosition s = ScrollKeepingPixel(v, 4, {200, 100}, 1000, 1000);
    // x: 110 - 200 / 4 = 60. y is measured from the bottom edge: 170 - (400 - 100) / 4 = 95.
    EXPECT_EQ(s, (ScrollPosition{60, 95}));
    DrawingView after = v;
    after.ZoomScale = 4;
    after.ScrollX = s.x;
    after.ScrollY = s.y;
    EXPECT_EQ(after.ModelToPixel({110, 170}), (PointI{200, 100}));
    // Never beyond the scroll range.
    EXPECT_EQ(ScrollKeepingPixel(v, 4, {0, 400}, 1000, 1000), (ScrollPosition{10, 20}));
    // Keeping the pixel would need x = 110 - 200 / 1.6 = -15 and y = 170 - 300 / 1.6 = -17.5, so
    // both stop at 0.
    EXPECT_EQ(ScrollKeepingPixel(v, 1.6, {200, 100}, 50, 50), (ScrollPosition{0, 0}));
}

TEST(ViewControl, FitExtentsFillsTheAreaWithTheDrawing)
{
    // 270 x 180 mm in 723 x 394 pixels (2.189 px/mm for the whole area).
    const FittedView v = FitExtents(100, 50, 140, 70, 723, 394, 270, 180);
    // The scale is rebuilt from the returned factor, so 723 / z and 394 / z are the mm in view.
    const double z = FitZoom(723, 394, 270, 180, v.viewFactor);
    EXPECT_GT(v.viewFactor, 4);
    // The drawing's middle is in the middle of the view, all of it in view.
    EXPECT_NEAR(v.scroll.x + 723 / z / 2, 120, 1);
    EXPECT_NEAR(v.scroll.y + 394 / z / 2, 60, 1);
    EXPECT_LE(v.scroll.x, 100);
    EXPECT_GE(v.scroll.x + 723 / z, 140);
    // Larger than the area: the area; a point: the largest factor.
    EXPECT_EQ(FitExtents(-50, -50, 500, 500, 723, 394, 270, 180).viewFactor, 1);
    // Centring a point at the origin would need a negative scroll, which is held at 0.
    EXPECT_EQ(FitExtents(0, 0, 0, 0, 723, 394, 270, 180).scroll, (ScrollPosition{0, 0}));
    EXPECT_EQ(FitExtents(10, 10, 10.1, 10.1, 723, 394, 270, 180).viewFactor, kMaxViewFactor);
}

TEST(ViewControl, DirectModeFactorsStayOnTheZoomSteps)
{
    // Zoom numbers 3, 2, 1, 0 come from the settings 0.125, 0.25, 0.5, 1.0.
    EXPECT_EQ(ViewFactorForDirect(3), 4);
    EXPECT_EQ(ViewFactorForDirect(2), 2);
    EXPECT_EQ(ViewFactorForDirect(1), 1);
    EXPECT_EQ(ViewFactorForDirect(0), 1) << "0 would map the drawing onto one pixel";
}

TEST(ViewControl, ScrollMaximum)
{
    // At 2.189 pixels per mm the view shows about 330 mm, more than the 270 there are. The result
    // is then 1, not 0.
    EXPECT_EQ(ScrollMaximum(270, 723, 2.189), 1) << "the whole area is in view";
    // 723 / 4.378 is about 165 mm in view, which leaves 105 mm to scroll.
    EXPECT_EQ(ScrollMaximum(270, 723, 4.378), 270 - 165);
    EXPECT_EQ(ScrollMaximum(100, 1000, 2), 1) << "an area smaller than the view";
}

TEST(ViewControl, RulerTicks)
{
    DrawingView v;
    v.ZoomScale = 1.5;
    v.Height = 400;
    std::vector<RulerTick> x = RulerTicksX(v);
    ASSERT_EQ(x.size(), 41u) << "every 10 mm from 0 to 400, no millimetres below 2 pixels per mm";
    EXPECT_EQ(x[0].length, 19);
    EXPECT_EQ(x[0].label, 0);
    EXPECT_EQ(x[2].length, 19);
    EXPECT_EQ(x[2].label, 20) << "labels 20 mm (30 pixels) apart";
    EXPECT_EQ(x[2].pos, 30);
    EXPECT_EQ(x[1].length, 14) << "half way between two labels";
    EXPECT_EQ(x[1].label, -1);
    EXPECT_EQ(x[5].label, -1);
    EXPECT_EQ(x[40].label, 400);

    v.ZoomScale = 2.189;  // 270 x 180 mm in 723 x 394 pixels: millimetre ticks
    std::vector<RulerTick> y = RulerTicksY(v);
    // 400 / 2.189 is about 182.7, so the last tick is the one at 183. Tick 0 sits at pixel 400,
    // the bottom edge.
    ASSERT_EQ(y.size(), 184u) << "the millimetres in view (0..183)";
    EXPECT_EQ(y[0].pos, 400);
    EXPECT_EQ(y[0].length, 20);
    EXPECT_EQ(y[1].length, 4);
    EXPECT_EQ(y[5].length, 7);
    EXPECT_EQ(y[10].length, 14) << "half way between labels 20 mm apart";
    EXPECT_EQ(y[20].label, 20);

    // Labels never stand closer than 30 pixels, at any zoom, and follow a
    // working area larger than 400 mm.
    for (double zoom : {0.05, 0.3, 1.0, 2.189, 7.5, 40.0}) {
        v.ZoomScale = zoom;
        std::vector<int> labels;
        // The span is 3000 mm because at 0.05 pixels per mm the usual 400 mm cover only 20 pixels,
        // too few for two labels 30 apart.
        for (const RulerTick& t : RulerTicksX(v, 3000))
            if (t.label >= 0)
                labels.push_back(t.pos);
        // With fewer than two labels the loop below would compare nothing and pass.
        ASSERT_GE(labels.size(), 2u) << zoom;
        for (size_t i = 1; i < labels.size(); ++i)
            EXPECT_GE(labels[i] - labels[i - 1], 30) << zoom;
    }
    v.ZoomScale = 0.3;
    EXPECT_EQ(RulerTicksX(v, 3000).back().label, 3000);
}

TEST(ViewControl, LabelsStayInsideTheRuler)
{
    // The arguments are the tick's position, the label's width and the ruler's length. A label
    // starts 3 pixels after its tick; at 690 it would end at 708, past 700, so it goes before the
    // tick: 690 - 3 - 15 = 672.
    EXPECT_EQ(LabelStart(100, 15, 700), 103);
    EXPECT_EQ(LabelStart(690, 15, 700), 672) << "before its tick at the far end";
    EXPECT_EQ(LabelStart(-2, 15, 700), 1);
    EXPECT_EQ(LabelStart(-5, 15, 700), std::nullopt) << "its tick is out of view";
    // Neither side has room: after the tick it would end at 23, before it it would start at -13.
    EXPECT_EQ(LabelStart(5, 15, 12), std::nullopt);
}

TEST(ViewControl, GridPositions)
{
    std::vector<double> g = GridPositions(270, 5);
    // 270 / 5 = 54 lines. The one at 0 is left out and the one on the far edge is included.
    ASSERT_EQ(g.size(), 54u);
    EXPECT_EQ(g.front(), 5);
    EXPECT_EQ(g.back(), 270);
    EXPECT_TRUE(GridPositions(270, 0).empty());
    EXPECT_EQ(GridPositions(15, 10).size(), 2u) << "1.5 rounds half to even";
    EXPECT_EQ(GridPositions(25, 10).size(), 2u);
}

TEST(ViewControl, DirectionArrowPointsAlongTheHeading)
{
    auto a = DirectionArrow({100, 100}, 0);
    // The tip lies 9 pixels ahead of the given point, and the base 6 behind it and 12 wide. At 90
    // degrees the tip has the smaller Y, since pixel rows count downwards.
    EXPECT_EQ(a[0], (PointI{109, 100})) << "a line along +X: the tip is to the right";
    EXPECT_EQ(a[1].X, 94);
    EXPECT_EQ(std::abs(a[1].Y - a[2].Y), 12);
    a = DirectionArrow({100, 100}, 90);
    EXPECT_EQ(a[0], (PointI{100, 91})) << "upwards on the screen";
}
