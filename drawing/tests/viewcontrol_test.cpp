#include "drawing/viewcontrol.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ruma::drawing;
using ruma::script::PointI;

TEST(ViewControl, FitZoomTakesTheTighterSideTimesTheFactor)
{
    EXPECT_NEAR(FitZoom(723, 394, 270, 180, 1), 2.189, 0.001);
    EXPECT_NEAR(FitZoom(723, 394, 270, 180, 2), 4.378, 0.001);
    EXPECT_GT(FitZoom(723, 394, 0, 0, 1), 0) << "a working area of no size still gives a usable scale";
}

TEST(ViewControl, ZoomStepsBetweenOneAndFour)
{
    double factor = 1, scale = 2;
    EXPECT_TRUE(ZoomIn(factor, scale));
    EXPECT_TRUE(CanZoomIn(factor));
    EXPECT_TRUE(ZoomIn(factor, scale));
    EXPECT_FALSE(CanZoomIn(factor)) << "disabled after the second click";
    EXPECT_FALSE(ZoomIn(factor, scale));
    EXPECT_EQ(factor, 4);
    EXPECT_EQ(scale, 8);
    EXPECT_TRUE(ZoomOut(factor, scale));
    EXPECT_TRUE(ZoomOut(factor, scale));
    EXPECT_FALSE(CanZoomOut(factor));
    EXPECT_FALSE(ZoomOut(factor, scale));
    EXPECT_EQ(scale, 2);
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
    EXPECT_EQ(ScrollMaximum(270, 723, 2.189), 1) << "the whole area is in view";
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
    EXPECT_EQ(x[5].length, 14);
    EXPECT_EQ(x[5].label, 50);
    EXPECT_EQ(x[5].pos, 75);
    EXPECT_EQ(x[1].length, 10);
    EXPECT_EQ(x[1].label, -1);
    EXPECT_EQ(x[40].label, 400);

    v.ZoomScale = 2.189;  // 270 x 180 mm in 723 x 394 pixels: millimetre ticks
    std::vector<RulerTick> y = RulerTicksY(v);
    ASSERT_EQ(y.size(), 301u);
    EXPECT_EQ(y[0].pos, 400);
    EXPECT_EQ(y[0].length, 20);
    EXPECT_EQ(y[1].length, 4);
    EXPECT_EQ(y[5].length, 7);
    EXPECT_EQ(y[10].length, 10);
    EXPECT_EQ(y[150].length, 14);
    EXPECT_EQ(y[150].label, 150);
    EXPECT_EQ(y[295].length, 7) << "10 mm ticks stop at 290";
    EXPECT_EQ(y[300].length, 20);
}

TEST(ViewControl, GridPositions)
{
    std::vector<double> g = GridPositions(270, 5);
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
    EXPECT_EQ(a[0], (PointI{109, 100})) << "a line along +X: the tip is to the right";
    EXPECT_EQ(a[1].X, 94);
    EXPECT_EQ(std::abs(a[1].Y - a[2].Y), 12);
    a = DirectionArrow({100, 100}, 90);
    EXPECT_EQ(a[0], (PointI{100, 91})) << "upwards on the screen";
}
