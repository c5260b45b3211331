#include "script/kerfoffset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace ruma::script {
namespace {

constexpr double kPi = std::numbers::pi;

ContourElement L(PointF a, PointF b, bool link = false) { return {false, a, b, {}, link}; }
ContourElement A(PointF a, PointF via, PointF b) { return {true, a, b, via, false}; }

// A closed polygon through the points, back to the first.
std::vector<ContourElement> Polygon(const std::vector<PointF>& pts)
{
    std::vector<ContourElement> out;
    for (std::size_t i = 0; i < pts.size(); ++i)
        out.push_back(L(pts[i], pts[(i + 1) % pts.size()]));
    return out;
}

// A circle from its leftmost point, counter-clockwise or clockwise, as two halves.
std::vector<ContourElement> Circle(PointF c, double r, bool ccw = true)
{
    const PointF left{c.X - r, c.Y}, right{c.X + r, c.Y}, low{c.X, c.Y - r}, high{c.X, c.Y + r};
    if (ccw)
        return {A(left, low, right), A(right, high, left)};
    return {A(left, high, right), A(right, low, left)};
}

void Append(std::vector<ContourElement>& to, const std::vector<ContourElement>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// The wire's own elements, without channels and leads.
std::vector<ContourElement> Wire(const KerfPath& p)
{
    std::vector<ContourElement> out;
    for (const ContourElement& e : p.elements)
        if (!e.link)
            out.push_back(e);
    return out;
}

double Radius(const ContourElement& e)
{
    const PointF a = e.from, m = e.via, b = e.to;
    const double d = 2 * (a.X * (m.Y - b.Y) + m.X * (b.Y - a.Y) + b.X * (a.Y - m.Y));
    const double a2 = a.X * a.X + a.Y * a.Y, m2 = m.X * m.X + m.Y * m.Y, b2 = b.X * b.X + b.Y * b.Y;
    const PointF c{(a2 * (m.Y - b.Y) + m2 * (b.Y - a.Y) + b2 * (a.Y - m.Y)) / d,
                   (a2 * (b.X - m.X) + m2 * (a.X - b.X) + b2 * (m.X - a.X)) / d};
    return std::hypot(a.X - c.X, a.Y - c.Y);
}

PointF Centre(const ContourElement& e)
{
    const PointF a = e.from, m = e.via, b = e.to;
    const double d = 2 * (a.X * (m.Y - b.Y) + m.X * (b.Y - a.Y) + b.X * (a.Y - m.Y));
    const double a2 = a.X * a.X + a.Y * a.Y, m2 = m.X * m.X + m.Y * m.Y, b2 = b.X * b.X + b.Y * b.Y;
    return {(a2 * (m.Y - b.Y) + m2 * (b.Y - a.Y) + b2 * (a.Y - m.Y)) / d,
            (a2 * (b.X - m.X) + m2 * (a.X - b.X) + b2 * (m.X - a.X)) / d};
}

// The radii of the wire's arcs, one for each circle (an arc that the entry
// parts counts once).
std::vector<double> ArcRadii(const std::vector<ContourElement>& w)
{
    std::vector<double> r;
    std::vector<PointF> centres;
    for (const ContourElement& e : w) {
        if (!e.arc)
            continue;
        const PointF c = Centre(e);
        const double radius = Radius(e);
        bool seen = false;
        for (std::size_t i = 0; i < centres.size(); ++i)
            seen =
                seen || (std::hypot(centres[i].X - c.X, centres[i].Y - c.Y) < 1e-6 && std::abs(r[i] - radius) < 1e-6);
        if (!seen) {
            centres.push_back(c);
            r.push_back(radius);
        }
    }
    return r;
}

// Every point of the wire (sampled) lies half the kerf from the drawn contours.
double WorstDistanceError(const std::vector<ContourElement>& wire, const std::vector<ContourElement>& drawn,
                          double half)
{
    double worst = 0;
    for (const ContourElement& e : wire)
        SampleElement(e, 0.05, [&](PointF p) {
            double best = 1e300;
            for (const ContourElement& d : drawn)
                if (!d.link)
                    best = std::min(best, DistanceToElement(d, p));
            worst = std::max(worst, std::abs(best - half));
        });
    return worst;
}

// The wire path is connected from the path's start to its end.
void ExpectConnected(const KerfPath& p, PointF start, PointF end)
{
    ASSERT_FALSE(p.elements.empty());
    EXPECT_NEAR(p.elements.front().from.X, start.X, 1e-9);
    EXPECT_NEAR(p.elements.front().from.Y, start.Y, 1e-9);
    for (std::size_t i = 1; i < p.elements.size(); ++i)
        EXPECT_LT(
            std::hypot(p.elements[i].from.X - p.elements[i - 1].to.X, p.elements[i].from.Y - p.elements[i - 1].to.Y),
            1e-6)
            << i;
    EXPECT_NEAR(p.elements.back().to.X, end.X, 1e-9);
    EXPECT_NEAR(p.elements.back().to.Y, end.Y, 1e-9);
}

TEST(KerfOffset, RectangleInBothSensesGetsRoundCorners)
{
    for (bool ccw : {true, false}) {
        std::vector<PointF> pts{{0, 0}, {100, 0}, {100, 50}, {0, 50}};
        if (!ccw)
            pts = {{0, 0}, {0, 50}, {100, 50}, {100, 0}};
        const std::vector<ContourElement> drawn = Polygon(pts);
        const KerfPath p = CompensateKerf(drawn, 1.0);
        ExpectConnected(p, {0, 0}, {0, 0});
        EXPECT_EQ(p.contours, 1);
        EXPECT_TRUE(p.features.empty());
        const std::vector<ContourElement> wire = Wire(p);
        const std::vector<double> radii = ArcRadii(wire);
        ASSERT_EQ(radii.size(), 4u) << ccw;
        for (double r : radii)
            EXPECT_NEAR(r, 0.5, 1e-9);
        // The 101 x 51 rectangle with corners of radius 0.5: the exact offset.
        const double exact = 100 * 50 + 300 * 0.5 + kPi * 0.25;
        EXPECT_LT(std::abs(std::abs(ContourArea(wire)) - exact), 0.01) << ContourArea(wire);
        EXPECT_LT(WorstDistanceError(wire, drawn, 0.5), 1e-6);
    }
}

struct LShapeCase {
    const char* name;
    KeepSide keep;
    double area;  // of the wire loop
    std::size_t arcs;
};

TEST(KerfOffset, ConvexCornersRoundConcaveCornersMeet)
{
    // An L: five convex corners, one concave.
    const std::vector<ContourElement> drawn = Polygon({{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 60}, {0, 60}});
    const double area = 60 * 20 + 40 * 20, perimeter = 240, d = 0.5;
    const LShapeCase cases[] = {
        // Outwards: a quarter circle at each convex corner, the concave one cut.
        {"outer", KeepSide::Outer, area + perimeter * d + d * d * (5 * kPi / 4 - 1), 5},
        // Inwards the concave corner becomes convex for the wire and gets the arc.
        {"inner", KeepSide::Inner, area - perimeter * d + d * d * (5 - kPi / 4), 1},
    };
    for (const LShapeCase& c : cases) {
        const KerfPath p = CompensateKerf(drawn, 2 * d, c.keep);
        const std::vector<ContourElement> wire = Wire(p);
        EXPECT_EQ(ArcRadii(wire).size(), c.arcs) << c.name;
        EXPECT_NEAR(std::abs(ContourArea(wire)), c.area, 1e-6) << c.name;
        EXPECT_LT(WorstDistanceError(wire, drawn, d), 1e-6) << c.name;
        ExpectConnected(p, {0, 0}, {0, 0});
    }
}

TEST(KerfOffset, ArcsKeepTheirCentreInBothSenses)
{
    // A D with a convex arc on the right and a concave bite at the top.
    const std::vector<ContourElement> drawn = {
        L({0, 0}, {40, 0}),
        A({40, 0}, {60, 20}, {40, 40}),  // centre (40, 20), radius 20, convex
        A({40, 40}, {20, 30}, {0, 40}),  // centre (20, 55), radius 25, concave
        L({0, 40}, {0, 0}),
    };
    for (KeepSide keep : {KeepSide::Outer, KeepSide::Inner}) {
        const bool out = keep == KeepSide::Outer;
        const std::vector<ContourElement> wire = Wire(CompensateKerf(drawn, 1.0, keep));
        std::vector<double> radii = ArcRadii(wire);
        std::sort(radii.begin(), radii.end());
        // The corner joins are 0.5; the drawn arcs grow or shrink by 0.5.
        EXPECT_NE(std::find_if(radii.begin(), radii.end(),
                               [&](double r) { return std::abs(r - (out ? 20.5 : 19.5)) < 1e-9; }),
                  radii.end());
        EXPECT_NE(std::find_if(radii.begin(), radii.end(),
                               [&](double r) { return std::abs(r - (out ? 24.5 : 25.5)) < 1e-9; }),
                  radii.end());
        EXPECT_LT(WorstDistanceError(wire, drawn, 0.5), 1e-6);
    }
}

TEST(KerfOffset, HolesGoInwardsIslandsOutwardsAndKeepInnerTurnsThemRound)
{
    // A square with a round hole (radius 20), the hole reached by a channel
    // from the square's start and left through it.
    std::vector<ContourElement> path = Polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    path.push_back(L({0, 0}, {30, 50}, true));
    Append(path, Circle({50, 50}, 20, false));
    path.push_back(L({30, 50}, {0, 0}, true));
    struct Case {
        KeepSide keep;
        double hole;
    };
    for (Case c : {Case{KeepSide::Outer, 19.5}, Case{KeepSide::Inner, 20.5}}) {
        const KerfPath p = CompensateKerf(path, 1.0, c.keep);
        ExpectConnected(p, {0, 0}, {0, 0});
        EXPECT_EQ(p.contours, 2);
        const std::vector<double> radii = ArcRadii(Wire(p));
        const auto holeArcs =
            std::count_if(radii.begin(), radii.end(), [&](double r) { return std::abs(r - c.hole) < 1e-9; });
        EXPECT_EQ(holeArcs, 1);  // still arcs, of one circle
        EXPECT_LT(WorstDistanceError(Wire(p), path, 0.5), 1e-6);
    }

    // Three levels: the island inside the hole is material again.
    std::vector<ContourElement> nested = Polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    nested.push_back(L({0, 0}, {20, 20}, true));
    Append(nested, Polygon({{20, 20}, {80, 20}, {80, 80}, {20, 80}}));
    nested.push_back(L({20, 20}, {40, 40}, true));
    Append(nested, Polygon({{40, 40}, {60, 40}, {60, 60}, {40, 60}}));
    nested.push_back(L({40, 40}, {20, 20}, true));
    nested.push_back(L({20, 20}, {0, 0}, true));
    const std::vector<ContourElement> wire = Wire(CompensateKerf(nested, 1.0));
    double minIsland = 1e9, maxIsland = -1e9, minHole = 1e9;
    for (const ContourElement& e : wire) {
        for (PointF q : {e.from, e.to}) {
            if (q.X > 30 && q.X < 70 && q.Y > 30 && q.Y < 70) {
                minIsland = std::min(minIsland, q.X);
                maxIsland = std::max(maxIsland, q.X);
            } else if (q.X > 10 && q.X < 90 && q.Y > 10 && q.Y < 90) {
                minHole = std::min(minHole, q.X);
            }
        }
    }
    EXPECT_NEAR(maxIsland, 60.5, 1e-9);  // the island grows (its corner arcs end at 60.5)
    EXPECT_NEAR(minIsland, 39.5, 1e-9);
    EXPECT_NEAR(minHole, 20.5, 1e-9);  // the hole shrinks, with sharp corners
    EXPECT_LT(WorstDistanceError(wire, nested, 0.5), 1e-6);
}

TEST(KerfOffset, LoopsTurnedInsideOutAreTakenAwayAndReported)
{
    // A rectangle with a slot 0.8 mm wide and 20 deep from the top.
    const std::vector<ContourElement> slot =
        Polygon({{0, 0}, {100, 0}, {100, 50}, {50.4, 50}, {50.4, 30}, {49.6, 30}, {49.6, 50}, {0, 50}});
    const KerfPath p = CompensateKerf(slot, 1.0);
    ASSERT_EQ(p.features.size(), 1u);
    EXPECT_EQ(p.features[0].kind, KerfFeature::Kind::Slot);
    EXPECT_NEAR(p.features[0].at.X, 50, 1e-6);
    EXPECT_GT(p.features[0].at.Y, 30);
    EXPECT_LT(p.features[0].at.Y, 50);
    EXPECT_NEAR(p.features[0].size, 0.8, 1e-6);
    // The wire passes over the slot, dipping between its corners' round
    // joins, and nowhere nearer the drawn contour than half the kerf.
    const std::vector<ContourElement> wire = Wire(p);
    for (const ContourElement& e : wire) {
        if (std::abs(e.to.X - 50) < 0.5) {
            EXPECT_GT(e.to.Y, 50.29);
        }
    }
    for (const ContourElement& e : wire)
        SampleElement(e, 0.05, [&](PointF q) {
            double best = 1e300;
            for (const ContourElement& d : slot)
                best = std::min(best, DistanceToElement(d, q));
            EXPECT_GT(best, 0.5 - 1e-6);
        });

    // An inside corner rounded with 0.2 mm: the wire cannot follow it.
    std::vector<ContourElement> rounded = {
        L({0, 0}, {40, 0}),
        L({40, 0}, {40, 20}),
        L({40, 20}, {20.2, 20}),
        A({20.2, 20}, {20 + 0.2 - 0.2 * std::sqrt(0.5), 20 + 0.2 - 0.2 * std::sqrt(0.5)}, {20, 20.2}),
        L({20, 20.2}, {20, 40}),
        L({20, 40}, {0, 40}),
        L({0, 40}, {0, 0})};
    const KerfPath r = CompensateKerf(rounded, 1.0);
    ASSERT_FALSE(r.features.empty());
    EXPECT_EQ(r.features[0].kind, KerfFeature::Kind::SmallRadius);
    EXPECT_NEAR(r.features[0].size, 0.2, 1e-6);
    EXPECT_LT(WorstDistanceError(Wire(r), rounded, 0.5), 1e-6);
    EXPECT_TRUE(ArcRadii(Wire(r)).size() == 5u);  // the corner joins only
}

TEST(KerfOffset, TwoPartsCloserThanTheKerfAreReportedWithTheGap)
{
    // Two squares side by side, 0.6 mm apart, joined by a channel.
    std::vector<ContourElement> path = Polygon({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    path.push_back(L({0, 0}, {20.6, 0}, true));
    Append(path, Polygon({{20.6, 0}, {40.6, 0}, {40.6, 20}, {20.6, 20}}));
    path.push_back(L({20.6, 0}, {0, 0}, true));
    const KerfPath p = CompensateKerf(path, 1.0);
    ASSERT_FALSE(p.features.empty());  // where the wires cross: at both ends of the gap
    for (const KerfFeature& f : p.features) {
        EXPECT_EQ(f.kind, KerfFeature::Kind::Slot);
        EXPECT_NEAR(f.at.X, 20.3, 1e-9);
        EXPECT_NEAR(f.size, 0.6, 1e-9);
    }
    // 1.2 mm apart they are no news.
    std::vector<ContourElement> apart = Polygon({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    apart.push_back(L({0, 0}, {21.2, 0}, true));
    Append(apart, Polygon({{21.2, 0}, {41.2, 0}, {41.2, 20}, {21.2, 20}}));
    apart.push_back(L({21.2, 0}, {0, 0}, true));
    EXPECT_TRUE(CompensateKerf(apart, 1.0).features.empty());
}

TEST(KerfOffset, VanishingHoleIsReportedAndCutAsDrawnOpenPathsStay)
{
    std::vector<ContourElement> path = Polygon({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    path.push_back(L({0, 0}, {9.7, 10}, true));
    Append(path, Circle({10, 10}, 0.3));
    path.push_back(L({9.7, 10}, {0, 0}, true));
    const KerfPath p = CompensateKerf(path, 1.0);
    ASSERT_EQ(p.features.size(), 1u);
    EXPECT_EQ(p.features[0].kind, KerfFeature::Kind::Vanishes);
    EXPECT_NEAR(p.features[0].at.X, 10, 1e-9);
    EXPECT_NEAR(p.features[0].size, 0.6, 1e-9);
    const std::vector<double> radii = ArcRadii(Wire(p));
    EXPECT_EQ(std::count_if(radii.begin(), radii.end(), [](double r) { return std::abs(r - 0.3) < 1e-9; }), 1);

    // A path that never closes is cut as it is; no kerf gives the path itself.
    const std::vector<ContourElement> open = {L({0, 0}, {10, 0}), A({10, 0}, {15, 5}, {10, 10})};
    EXPECT_EQ(CompensateKerf(open, 1.0).elements.size(), 2u);
    EXPECT_EQ(CompensateKerf(open, 1.0).contours, 0);
    EXPECT_EQ(CompensateKerf(path, 0).elements.size(), path.size());
}

}  // namespace
}  // namespace ruma::script
