/*
 * Checks the plane geometry behind drawing and cutting: headings, polar offsets, arcs, rounding
 * and the hit tests on whole-number points. Angles are in degrees, counter-clockwise from +X with
 * Y upwards. Results that must be exact are compared with EXPECT_EQ, those that pass through
 * trigonometry mostly with a tolerance. The functions are called with plain values and the tests
 * share no state, so their order does not matter.
 */
#include "script/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ruma::script;

// One target point seen from the origin and the heading expected for it.
struct DirCase {
    PointF to;
    double heading;
};

class DirectionOfTest : public ::testing::TestWithParam<DirCase> {};

TEST_P(DirectionOfTest, HeadingFromOrigin)
{
    EXPECT_NEAR(DirectionOf(PointF{0, 0}, GetParam().to), GetParam().heading, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(AllQuadrants, DirectionOfTest,
                         ::testing::Values(DirCase{{0, 0}, 180},  // equal points
                                           DirCase{{1, 0}, 0}, DirCase{{-1, 0}, 180}, DirCase{{0, 1}, 90},
                                           DirCase{{0, -1}, 270}, DirCase{{1, 1}, 45}, DirCase{{-1, 1}, 135},
                                           DirCase{{-1, -1}, 225}, DirCase{{1, -1}, 315}),
                         [](const ::testing::TestParamInfo<DirCase>& param) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so signs are spelled out. The nine cases cover each pair
                             // of signs once; another point with signs already listed would repeat
                             // a name.
                             auto part = [](double v) { return v < 0 ? "minus" : v > 0 ? "plus" : "zero"; };
                             return std::string("to_x_") + part(param.param.to.X) + "_y_" + part(param.param.to.Y);
                         });

// In doubles the cosine of 90 degrees is not quite 0, so the axis directions need exact results of
// their own. A negative length goes backwards: -10 at 270 ends at (0, 10).
TEST(Geometry, PolarOffsetGivesExactZerosAlongTheAxes)
{
    EXPECT_EQ(PolarOffset(10, 90), (PointF{0, 10}));
    EXPECT_EQ(PolarOffset(10, 180), (PointF{-10, 0}));
    EXPECT_EQ(PolarOffset(10, 270), (PointF{0, -10}));
    EXPECT_EQ(PolarOffset(-10, 0), (PointF{-10, 0}));
    EXPECT_EQ(PolarOffset(-10, 270), (PointF{0, 10}));
    PointF d = PolarOffset(10, 135);
    EXPECT_NEAR(d.X, -7.0710678, 1e-6);
    EXPECT_NEAR(d.Y, 7.0710678, 1e-6);
    EXPECT_EQ(PolarOffsetRounded(10, 45), (PointI{7, 7}));
}

// The two arguments are added and the sum is moved by one full turn if needed: 10 + 355 = 365
// gives 5.
TEST(Geometry, NormaliseAngleCorrectsOnceEachWay)
{
    EXPECT_DOUBLE_EQ(NormaliseAngle(-30, 10), 340);
    EXPECT_DOUBLE_EQ(NormaliseAngle(10, 355), 5);
    // A sum just short of 360 counts as a full turn already, which leaves a tiny negative angle
    // instead of 359.9999995.
    EXPECT_NEAR(NormaliseAngle(0, 359.9999995), -0.0000005, 1e-12);
    EXPECT_DOUBLE_EQ(NormaliseAngle(370, 0), 10);
    EXPECT_DOUBLE_EQ(AngleDiff(10, 30), 340);
}

TEST(Geometry, DistancesAndRounding)
{
    EXPECT_DOUBLE_EQ(Distance({0, 0}, {3, 4}), 5);
    // The X difference of 0.04 counts as none, so the result is 7 and not 7.0001.
    EXPECT_DOUBLE_EQ(DistanceTol({0, 0}, 0.04, 7), 7);  // X within tolerance
    EXPECT_EQ(RoundClamped(2.4), 2);
    EXPECT_EQ(RoundClamped(-2.6), -3);
    // Values that do not fit 32 bits give 2000000000 with their sign, not the edge of the range.
    // The edge itself still passes: 2147483647.4999998 rounds to 2147483647, while 2147483647.5
    // rounds past it and is replaced.
    EXPECT_EQ(RoundClamped(3e9), 2000000000);
    EXPECT_EQ(RoundClamped(-3e9), -2000000000);
    // Halves go away from zero, as std::round takes them, up to the edges
    // of the range.
    for (double x : {0.5, -0.5, 2.5, -2.5, 0.49999999999999994, -0.49999999999999994, 1e15 + 0.5, 2147483646.5,
                     2147483647.4999998, 2147483647.5, -2147483648.4999998, -2147483648.5, -0.0})
        EXPECT_EQ(RoundClamped(x), std::round(x) > 2147483647.0    ? 2000000000
                                   : std::round(x) < -2147483648.0 ? -2000000000
                                                                   : static_cast<std::int32_t>(std::round(x)))
            << x;
    EXPECT_EQ(PixelDistance({0, 0}, {3, 4}), 5);
    // A vertical line has no finite slope; kInfinite stands for it.
    EXPECT_EQ(Slope({1, 0}, {1, 5}), kInfinite);
}

TEST(Geometry, ArcThroughThreePoints)
{
    ArcInfo a = ArcThroughPoints({10, 0}, {0, 10}, {-10, 0});
    EXPECT_TRUE(a.ccw);
    EXPECT_NEAR(a.centre.X, 0, 1e-9);
    EXPECT_NEAR(a.centre.Y, 0, 1e-9);
    EXPECT_DOUBLE_EQ(a.radius, 10);
    EXPECT_DOUBLE_EQ(a.sweep, 180);

    // The same points in reverse flip only the direction; the sweep stays positive.
    ArcInfo cw = ArcThroughPoints({-10, 0}, {0, 10}, {10, 0});
    EXPECT_FALSE(cw.ccw);
    EXPECT_DOUBLE_EQ(cw.sweep, 180);

    ArcInfo quarter = ArcThroughPoints({10, 0}, {7.0710678118654755, 7.0710678118654755}, {0, 10});
    EXPECT_NEAR(quarter.sweep, 90, 1e-9);
    EXPECT_NEAR(ArcLength(quarter.radius, quarter.sweep), 15.707963, 1e-5);
}

// With no circle through the points, sweep holds the chord length, here 10, instead of degrees.
// Test radius against kInfinite before using sweep as an angle.
TEST(Geometry, CollinearPointsGiveInfiniteRadiusAndTheChord)
{
    ArcInfo a = ArcThroughPoints({0, 0}, {5, 0}, {10, 0});
    EXPECT_TRUE(a.ccw);
    EXPECT_EQ(a.radius, kInfinite);
    EXPECT_EQ(a.centre, (PointF{kInfinite, kInfinite}));
    EXPECT_DOUBLE_EQ(a.sweep, 10);
}

// Two points at the same height have a vertical perpendicular bisector, which has no finite slope.
// Both orders must still find the centre (0, 0).
TEST(Geometry, CircleCentreSpecialCases)
{
    // p1, p2 on one horizontal: centre X from their middle.
    PointF c = CircleCentre({-10, 0}, {10, 0}, {0, 10});
    EXPECT_NEAR(c.X, 0, 1e-9);
    EXPECT_NEAR(c.Y, 0, 1e-9);
    // p2, p3 on one horizontal.
    c = CircleCentre({0, 10}, {-10, 0}, {10, 0});
    EXPECT_NEAR(c.X, 0, 1e-9);
    EXPECT_NEAR(c.Y, 0, 1e-9);
}

TEST(Geometry, TurtleArcOffsets)
{
    // The arguments are direction (1 left, -1 right), radius, sweep and starting heading. Heading
    // along +X and turning left puts the centre at (0, 10), so a quarter turn ends at (10, 10).
    EXPECT_EQ(ArcOffset(1, 10, 90, 0), (PointF{10, 10}));
    EXPECT_EQ(ArcOffset(1, 10, 360, 0), (PointF{0, 0}));
    PointF right = ArcOffset(-1, 10, 90, 0);
    EXPECT_NEAR(right.X, 10, 1e-12);
    EXPECT_NEAR(right.Y, -10, 1e-12);
    // A sweep above 360 is brought back into range: 450 ends like 90.
    PointF over = ArcOffset(1, 10, 450, 0);
    EXPECT_NEAR(over.X, 10, 1e-12);
    EXPECT_NEAR(over.Y, 10, 1e-12);
}

TEST(Geometry, TurnsClockwise)
{
    // Seen from the first point, is the second clockwise of the third?
    EXPECT_FALSE(TurnsClockwise(PointF{0, 0}, PointF{5, 5}, PointF{10, 0}));
    EXPECT_TRUE(TurnsClockwise(PointF{0, 0}, PointF{5, -5}, PointF{10, 0}));
    EXPECT_TRUE(TurnsClockwise(PointI{0, 0}, PointI{5, -5}, PointI{10, 0}));
    // Across the 0/360 seam: the third point just below +X, the second just above.
    EXPECT_FALSE(TurnsClockwise(PointF{0, 0}, PointF{10, 1}, PointF{10, -1}));
    // The headings are about 354.3 and 5.7, so comparing them as plain numbers would give the
    // wrong order.
    EXPECT_TRUE(TurnsClockwise(PointF{0, 0}, PointF{10, -1}, PointF{10, 1}));
}

TEST(Geometry, PixelHitTests)
{
    EXPECT_TRUE(OnSegment({0, 0}, {50, 1}, {100, 2}));
    EXPECT_TRUE(OnSegment({0, 0}, {50, 4}, {100, 0}));  // near-horizontal band
    EXPECT_FALSE(OnSegment({0, 0}, {50, 30}, {100, 0}));
    // Circle of radius 100 around the origin, upper half.
    EXPECT_TRUE(OnArc({0, 101}, {100, 0}, {0, 100}, {0, 0}, {-100, 0}));
    // This point has the right radius, so only the side of the chord rules it out.
    EXPECT_FALSE(OnArc({0, -100}, {100, 0}, {0, 100}, {0, 0}, {-100, 0}));  // wrong side of the chord
    EXPECT_FALSE(OnArc({0, 110}, {100, 0}, {0, 100}, {0, 0}, {-100, 0}));   // off the radius
}

// The direction snaps to an axis or a diagonal. (10, 2) loses its Y; (10, 8) is nearer the
// diagonal and becomes (8, 8), with signs kept.
TEST(Geometry, SnapDirection)
{
    EXPECT_EQ(SnapDirection({0, 0}, {10, 2}), (PointI{10, 0}));
    EXPECT_EQ(SnapDirection({0, 0}, {1, 10}), (PointI{0, 10}));
    EXPECT_EQ(SnapDirection({0, 0}, {10, 8}), (PointI{8, 8}));
    EXPECT_EQ(SnapDirection({0, 0}, {-10, -8}), (PointI{-8, -8}));
}
