#include "script/contourentry.h"
#include "script/kerfoffset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace ruma::script {
namespace {

// An L, counter-clockwise, with an extra point in the middle of its bottom
// straight: five convex corners, one concave at (20, 20).
const std::vector<PointF> kL = {{0, 0}, {30, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 60}, {0, 60}};

TEST(ContourEntry, KindsOfVertices)
{
    const VertexKind kinds[] = {VertexKind::ConvexCorner, VertexKind::Straight,      VertexKind::ConvexCorner,
                                VertexKind::ConvexCorner, VertexKind::ConcaveCorner, VertexKind::ConvexCorner,
                                VertexKind::ConvexCorner};
    for (std::size_t i = 0; i < kL.size(); ++i)
        EXPECT_EQ(KindOfVertex(kL, i), kinds[i]) << i;
    // Clockwise the same corners are concave and convex as before.
    std::vector<PointF> cw(kL.rbegin(), kL.rend());
    EXPECT_EQ(KindOfVertex(cw, 2), VertexKind::ConcaveCorner);  // (20, 20)
    std::vector<PointF> circle;
    for (int k = 0; k < 72; ++k)
        circle.push_back({std::cos(k * std::numbers::pi / 36), std::sin(k * std::numbers::pi / 36)});
    EXPECT_EQ(KindOfVertex(circle, 5), VertexKind::Curve);
}

TEST(ContourEntry, ConcaveCornerThenConvexThenStraightNeverAcrossThePart)
{
    // From (22, 22), nearest the concave corner: it is taken.
    EXPECT_EQ(ChooseEntryVertex(kL, {22, 22}, 4), 4u);
    // From below the bottom straight, nearest its middle point: the corners
    // within reach are convex ones; the concave corner lies across the part.
    EXPECT_EQ(ChooseEntryVertex(kL, {30, -2}, 1), 1u);
    EXPECT_EQ(ChooseEntryVertex(kL, {55, -10}, 2), 2u);
    // From the inner side beyond the concave corner: the concave corner is in reach.
    EXPECT_EQ(ChooseEntryVertex(kL, {40, 30}, 3), 4u);
    // A smooth outline is entered where it is nearest.
    std::vector<PointF> circle;
    for (int k = 0; k < 72; ++k)
        circle.push_back(
            {50 + 10 * std::cos(k * std::numbers::pi / 36), 50 + 10 * std::sin(k * std::numbers::pi / 36)});
    EXPECT_EQ(ChooseEntryVertex(circle, {50, 35}, 54), 54u);
}

TEST(ContourEntry, ChoosingEntriesMovesTheLeadToTheBestCornerAndKeepsTheContour)
{
    std::vector<ContourElement> path = {{false, {25, 25}, kL[0], {}, true}};
    for (std::size_t i = 0; i < kL.size(); ++i)
        path.push_back({false, kL[i], kL[(i + 1) % kL.size()], {}, false});
    path.push_back({false, kL[0], {25, 25}, {}, true});
    const std::vector<ContourElement> chosen = ChooseEntries(path);
    ASSERT_EQ(chosen.size(), kL.size() + 2);
    EXPECT_EQ(chosen.front().from, (PointF{25, 25}));
    EXPECT_EQ(chosen.front().to, (PointF{20, 20}));  // the concave corner
    EXPECT_EQ(chosen.back().to, (PointF{25, 25}));
    for (std::size_t i = 1; i + 1 < chosen.size(); ++i) {
        EXPECT_EQ(chosen[i].from, chosen[i - 1].to);
        EXPECT_FALSE(chosen[i].link);
    }
    EXPECT_DOUBLE_EQ(std::abs(ContourArea({chosen.begin() + 1, chosen.end() - 1})), 60 * 20 + 40 * 20);
    // A contour the path starts on has no lead to move.
    const std::vector<ContourElement> closed(path.begin() + 1, path.end() - 1);
    EXPECT_EQ(ChooseEntries(closed).size(), closed.size());
    EXPECT_EQ(ChooseEntries(closed).front().from, kL[0]);
}

}  // namespace
}  // namespace ruma::script
