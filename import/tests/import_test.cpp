// Each DXF entity and SVG element the import reads, against the true
// geometry sampled both ways; units, transforms, the joining of ends, the
// channel order and the program as the machine cuts it.
#include "cli.h"
#include "importfixture.h"

#include <numbers>
#include <sstream>

using namespace ruma::import;
using namespace ruma::import::testing;
using ruma::TextId;

namespace {

constexpr double kPi = std::numbers::pi;
// Both distance checks add 0.002 to this, far more than the chord error of the sampled reference:
// a circle of radius 30 in 4000 steps is off by about 0.00001.
constexpr double kTol = 0.02;

// The true geometry as polylines (pieces apart by a NaN point), far finer than the tolerance.
using Reference = std::function<void(std::vector<PointF>&)>;

// The leading NaN point ends the piece before, so DistanceToPolyline measures no segment across
// the jump to a.
void LineRef(std::vector<PointF>& out, PointF a, PointF b)
{
    out.push_back({NAN, NAN});
    // At least one step, so a line of no length gives two equal points and no division by zero. A
    // length of 0.12 gives ceil(2.4) = 3 steps and 4 points.
    const int k = std::max(1, int(std::ceil(Dist(a, b) / 0.05)));
    for (int i = 0; i <= k; ++i)
        out.push_back({a.X + (b.X - a.X) * i / k, a.Y + (b.Y - a.Y) * i / k});
}

// Steps are equal in the parameter, not in length. t1 may be less than t0, which runs the curve
// backwards; the order of the points makes no difference to the distances.
template <class F>
void CurveRef(std::vector<PointF>& out, F f, double t0, double t1, int n = 4000)
{
    out.push_back({NAN, NAN});
    for (int i = 0; i <= n; ++i)
        out.push_back(f(t0 + (t1 - t0) * i / n));
}

// t0 and t1 are ellipse parameters in radians, applied before the axes are scaled, so for rx != ry
// they are not the angles seen from the centre. The turn by rot comes last, about c.
void EllipseRef(std::vector<PointF>& out, PointF c, double rx, double ry, double t0, double t1, double rot = 0)
{
    CurveRef(
        out,
        [&](double t) {
            const double x = rx * std::cos(t), y = ry * std::sin(t);
            return PointF{c.X + x * std::cos(rot) - y * std::sin(rot), c.Y + x * std::sin(rot) + y * std::cos(rot)};
        },
        t0, t1);
}

// Bernstein form, exact at both ends: at t = 0 only p0 is left, at t = 1 only p3.
void CubicRef(std::vector<PointF>& out, PointF p0, PointF p1, PointF p2, PointF p3)
{
    CurveRef(
        out,
        [&](double t) {
            const double u = 1 - t;
            return PointF{u * u * u * p0.X + 3 * u * u * t * p1.X + 3 * u * t * t * p2.X + t * t * t * p3.X,
                          u * u * u * p0.Y + 3 * u * u * t * p1.Y + 3 * u * t * t * p2.Y + t * t * t * p3.Y};
        },
        0, 1);
}

// One drawing with the counts and the shape expected of it. The reference is in the coordinates of
// the result, millimetres with y up, so each case works out units, mirroring and transforms by
// hand.
struct GeometryCase {
    const char* what;
    std::string file;  // DXF or SVG text
    const char* name;  // file name
    // Entities taken in, not contours: a path with two subpaths is 1, an INSERT of a block with a
    // line and an arc is 2, and skipped text adds nothing.
    int entities;
    // Contours after ends have been joined, so two touching entities can make one open contour.
    int closed, open;
    Reference reference;
    // Asks for at least one arc in the path, not that each curved part is one.
    bool needsArcs = false;  // circles and circular arcs stay arcs
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.what; }

class Geometry : public ::testing::TestWithParam<GeometryCase> {};

// Each direction catches what the other misses: samples of the result show cuts that stray from
// the shape, points of the reference show parts of the shape that were never cut.
TEST_P(Geometry, FollowsTheTrueShapeBothWays)
{
    const GeometryCase& c = GetParam();
    TempFiles files;
    ImportOptions o;
    // Without this the drawing is moved so that its lower left lies at (10, 10), and the
    // references would no longer fit.
    o.keepPosition = true;
    const ImportResult r = Import(files.Write(c.name, c.file), o);
    ASSERT_TRUE(r.ok) << "message " << r.error.text << " " << r.error.args.join(',').toStdString();
    // A fatal failure inside the helper returns from the helper only, so the checks below still
    // run.
    ExpectOnePath(r);
    EXPECT_EQ(r.summary.entities, c.entities);
    EXPECT_EQ(r.summary.closed, c.closed);
    // The summary is read as a total and the closed ones among it; the open ones are the
    // difference.
    EXPECT_EQ(r.summary.contours - r.summary.closed, c.open);
    std::vector<PointF> truth;
    c.reference(truth);
    // The result near the curve, and the curve near the result.
    EXPECT_LE(DistanceToPolyline(Samples(r.path, 0.1), truth), kTol + 0.002);
    // The NaN separators have to be left out: no element gets a finite distance to them, so a
    // single one would make worst infinite.
    double worst = 0;
    for (PointF p : truth)
        if (!std::isnan(p.X))
            worst = std::max(worst, DistanceToPath(r.path, p));
    EXPECT_LE(worst, kTol + 0.002);
    bool arcs = false;
    for (const ContourElement& e : r.path) {
        arcs = arcs || e.arc;
        if (e.arc) {
            // An arc element holds three points, so radius and sweep are worked out from them and
            // the limits are tested on the arc the points really describe.
            const ruma::script::ArcInfo a = ruma::script::ArcThroughPoints(e.from, e.via, e.to);
            EXPECT_LE(a.radius, ruma::script::kMaxArcRadius);
            EXPECT_LE(ruma::script::ArcLength(a.radius, a.sweep), ruma::script::kMaxArcLength + 1e-6);
        }
    }
    // One way only: a case without the flag may still contain arcs, for example where a spline is
    // approximated by them.
    if (c.needsArcs) {
        EXPECT_TRUE(arcs);
    }
}

const std::string kSquare =
    "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n0\n20\n0\n10\n20\n20\n0\n10\n20\n20\n20\n10\n0\n20\n20\n";

// Except in the inch case the header names no unit, and the references take the file's numbers as
// millimetres unchanged.
INSTANTIATE_TEST_SUITE_P(
    Dxf, Geometry,
    ::testing::Values(
        GeometryCase{"LINE", Dxf("0\nLINE\n8\n0\n10\n5\n20\n5\n11\n35.5\n21\n15\n"), "a.dxf", 1, 0, 1,
                     [](auto& o) {
                         LineRef(o, {5, 5}, {35.5, 15});
                     }},
        GeometryCase{"CIRCLE", Dxf("0\nCIRCLE\n8\n0\n10\n40\n20\n30\n40\n12.5\n"), "a.dxf", 1, 1, 0,
                     [](auto& o) {
                         EllipseRef(o, {40, 30}, 12.5, 12.5, 0, 2 * kPi);
                     },
                     true},
        GeometryCase{"ARC, and extrusion along -Z mirrors it",
                     Dxf("0\nARC\n8\n0\n10\n40\n20\n30\n40\n10\n50\n30\n51\n120\n230\n-1\n"), "a.dxf", 1, 0, 1,
                     [](auto& o) {
                         // Extrusion -1 turns x into -x, so the centre moves to (-40, 30) and an
                         // angle a becomes 180 - a. The arc from 30 to 120 degrees is then the one
                         // from 60 to 150.
                         EllipseRef(o, {-40, 30}, 10, 10, kPi - 120 * kPi / 180, kPi - 30 * kPi / 180);
                     },
                     true},
        GeometryCase{
            "ELLIPSE, full",
            Dxf("0\nELLIPSE\n8\n0\n10\n50\n20\n30\n11\n20\n21\n10\n40\n0.4\n41\n0\n42\n6.283185307179586\n"), "a.dxf",
            1, 1, 0,
            [](auto& o) {
                // Codes 11 and 21 give the end of the major axis relative to the centre: (20, 10)
                // is a half axis of 22.36 turned by 26.6 degrees. Code 40 is the ratio, so the
                // minor half axis is 8.94.
                EllipseRef(o, {50, 30}, std::hypot(20, 10), 0.4 * std::hypot(20, 10), 0, 2 * kPi, std::atan2(10, 20));
            }},
        GeometryCase{"ELLIPSE, partial",
                     Dxf("0\nELLIPSE\n8\n0\n10\n50\n20\n30\n11\n0\n21\n30\n40\n0.5\n41\n0.5\n42\n2.5\n"), "a.dxf", 1, 0,
                     1,
                     [](auto& o) {
                         // The major axis points straight up, hence the turn by 90 degrees; 0.5
                         // and 2.5 go in unchanged because codes 41 and 42 are parameters as well.
                         EllipseRef(o, {50, 30}, 30, 15, 0.5, 2.5, kPi / 2);
                     }},
        GeometryCase{"LWPOLYLINE, closed, with a bulge",
                     Dxf("0\nLWPOLYLINE\n8\n0\n90\n3\n70\n1\n10\n0\n20\n0\n42\n1\n10\n20\n20\n0\n10\n20\n20\n20\n"),
                     "a.dxf", 1, 1, 0,
                     [](auto& o) {
                         // A bulge is the tangent of a quarter of the sweep, so 1 is a half
                         // circle. Positive means counter-clockwise: from (0, 0) to (20, 0) it
                         // passes below, through (10, -10).
                         EllipseRef(o, {10, 0}, 10, 10, kPi, 2 * kPi);
                         LineRef(o, {20, 0}, {20, 20});
                         LineRef(o, {20, 20}, {0, 0});
                     },
                     true},
        GeometryCase{
            "POLYLINE with VERTEX and SEQEND",
            Dxf("0\nPOLYLINE\n8\n0\n66\n1\n70\n1\n0\nVERTEX\n8\n0\n10\n0\n20\n0\n0\nVERTEX\n8\n0\n10\n30\n20\n0\n42\n"
                "-0.5\n"
                "0\nVERTEX\n8\n0\n10\n30\n20\n10\n0\nSEQEND\n8\n0\n"),
            "a.dxf", 1, 1, 0,
            [](auto& o) {
                LineRef(o, {0, 0}, {30, 0});
                // Bulge -0.5 from (30,0) to (30,10): clockwise, the centre to the right.
                const double b = -0.5, k = (1 - b * b) / (4 * b);
                // k is 0.75 / -2 = -0.375, which puts the centre at (33.75, 5) and makes the
                // radius 6.25.
                const PointF c{15 * 2 - 10 * k, 5};
                const double r = std::hypot(30 - c.X, 0 - c.Y), a0 = std::atan2(-c.Y, 30 - c.X);
                // The sweep 4 atan(-0.5) is -106.3 degrees; starting at -126.9 it ends at -233.1,
                // which is the point (30, 10). The negative sign makes the arc run clockwise.
                EllipseRef(o, c, r, r, a0, a0 + 4 * std::atan(b));
                LineRef(o, {30, 10}, {0, 0});
            }},
        GeometryCase{"SPLINE, rational: a quarter circle",
                     Dxf("0\nSPLINE\n8\n0\n70\n4\n71\n2\n72\n6\n73\n3\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n"
                         "41\n1\n41\n0.7071067811865476\n41\n1\n10\n30\n20\n0\n10\n30\n20\n30\n10\n0\n20\n30\n"),
                     "a.dxf", 1, 0, 1,
                     [](auto& o) {
                         // Degree 2 with weights 1, cos 45 degrees, 1 on a right-angled control
                         // polygon is an exact quarter circle. With all weights equal it would be
                         // a parabola.
                         EllipseRef(o, {0, 0}, 30, 30, 0, kPi / 2);
                     },
                     true},
        GeometryCase{
            "SPLINE, cubic with an inner knot",
            Dxf("0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n8\n73\n4\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n"
                "10\n0\n20\n0\n10\n10\n20\n40\n10\n50\n20\n-20\n10\n60\n20\n10\n"),
            "a.dxf", 1, 0, 1,
            [](auto& o) {
                // The knots are four zeros and four ones, so the spline is a single Bezier curve
                // and its control points can be used directly.
                CubicRef(o, {0, 0}, {10, 40}, {50, -20}, {60, 10});
            }},
        GeometryCase{"INSERT, mirrored, rotated and scaled about the base point",
                     Dxf("0\nINSERT\n8\n0\n2\nPart\n10\n100\n20\n50\n41\n-2\n42\n2\n50\n90\n", "",
                         "0\nBLOCK\n8\n0\n2\nPart\n70\n0\n10\n5\n20\n5\n0\nLINE\n8\n0\n10\n5\n20\n5\n11\n15\n21\n5\n"
                         "0\nARC\n8\n0\n10\n15\n20\n10\n40\n5\n50\n-90\n51\n90\n0\nENDBLK\n8\n0\n"),
                     "a.dxf", 2, 0, 1,
                     [](auto& o) {
                         // (x, y) in the block: (x - 5, y - 5) scaled (-2, 2), turned 90 degrees, moved to (100, 50).
                         auto place = [](PointF p) {
                             // The base point is taken off before scaling, so block point (5, 5)
                             // lands on the insertion point (100, 50), and (15, 5) on (100, 30).
                             const double x = -2 * (p.X - 5), y = 2 * (p.Y - 5);
                             return PointF{100 - y, 50 + x};
                         };
                         LineRef(o, place({5, 5}), place({15, 5}));
                         // The arc starts at block point (15, 5), where the line ends, so the two
                         // entities make one open contour. The scales -2 and 2 are equal in size,
                         // so the arc stays circular, with radius 10.
                         CurveRef(
                             o,
                             [&](double phi) {
                                 return place({15 + 5 * std::cos(phi), 10 + 5 * std::sin(phi)});
                             },
                             -kPi / 2, kPi / 2);
                     },
                     true},
        GeometryCase{"$INSUNITS inches", Dxf("0\nLINE\n8\n0\n10\n1\n20\n1\n11\n2\n21\n1\n", "9\n$INSUNITS\n70\n1\n"),
                     "a.dxf", 1, 0, 1, [](auto& o) {
                         // One inch is 25.4 mm, so x from 1 to 2 becomes 25.4 to 50.8.
                         LineRef(o, {25.4, 25.4}, {50.8, 25.4});
                     }}));

// 100 x 100 mm with a view box of 0..200: one user unit is 0.5 mm, y mirrored.
const std::string kBox = "width=\"100mm\" height=\"100mm\" viewBox=\"0 0 200 200\"";
// Takes user units of a drawing with kBox to millimetres with y up: U(20, 40) is (10, 80).
PointF U(double x, double y) { return {x / 2, 100 - y / 2}; }

// References that go through U keep the numbers of the file, so each can be compared with the SVG
// text directly.
INSTANTIATE_TEST_SUITE_P(
    Svg, Geometry,
    ::testing::Values(
        GeometryCase{"rect", Svg("<rect x=\"20\" y=\"40\" width=\"60\" height=\"30\"/>", kBox), "a.svg", 1, 1, 0,
                     [](auto& o) {
                         LineRef(o, U(20, 40), U(80, 40));
                         LineRef(o, U(80, 40), U(80, 70));
                         LineRef(o, U(80, 70), U(20, 70));
                         LineRef(o, U(20, 70), U(20, 40));
                     }},
        GeometryCase{
            "rect with rounded corners", Svg("<rect x=\"20\" y=\"40\" width=\"60\" height=\"30\" rx=\"10\"/>", kBox),
            "a.svg", 1, 1, 0,
            [](auto& o) {
                // Only rx is given, and SVG then uses it for ry too. The straight sides stop 10
                // units short of the corners: the top one runs from 20 + 10 to 80 - 10.
                LineRef(o, U(30, 40), U(70, 40));
                LineRef(o, U(80, 50), U(80, 60));
                LineRef(o, U(70, 70), U(30, 70));
                LineRef(o, U(20, 60), U(20, 50));
                // Centre and start angle of each corner, with y down as in the file: -90 degrees
                // at (70, 50) starts at (70, 40), and a quarter turn on it reaches (80, 50). The
                // first entry fixes the tuple type for the rest.
                for (auto [cx, cy, a] : {std::tuple{70, 50, -kPi / 2}, {70, 60, 0.0}, {30, 60, kPi / 2}, {30, 50, kPi}})
                    CurveRef(
                        o, [&](double phi) { return U(cx + 10 * std::cos(phi), cy + 10 * std::sin(phi)); }, a,
                        a + kPi / 2);
            },
            true},
        GeometryCase{
            "circle and ellipse",
            Svg("<circle cx=\"50\" cy=\"50\" r=\"20\"/><ellipse cx=\"150\" cy=\"50\" rx=\"30\" ry=\"10\"/>", kBox),
            "a.svg", 2, 2, 0,
            [](auto& o) {
                // A full turn looks the same after mirroring, so halved radii are enough here; U
                // is needed for the centres only.
                EllipseRef(o, U(50, 50), 10, 10, 0, 2 * kPi);
                EllipseRef(o, U(150, 50), 15, 5, 0, 2 * kPi);
            },
            true},
        GeometryCase{"line, polyline, polygon",
                     Svg("<line x1=\"0\" y1=\"0\" x2=\"20\" y2=\"0\"/><polyline points=\"40,0 60,0 60,20\"/>"
                         "<polygon points=\"100 100, 140 100 120-20e-1\"/>",
                         kBox),
                     "a.svg", 3, 1, 2,
                     [](auto& o) {
                         LineRef(o, U(0, 0), U(20, 0));
                         LineRef(o, U(40, 0), U(60, 0));
                         LineRef(o, U(60, 0), U(60, 20));
                         LineRef(o, U(100, 100), U(140, 100));
                         // In "120-20e-1" the minus sign starts a new number, so the point is
                         // (120, -2), slightly above the view box.
                         LineRef(o, U(140, 100), U(120, -2));
                         LineRef(o, U(120, -2), U(100, 100));
                     }},
        GeometryCase{"path: M L H V Z, absolute and relative",
                     Svg("<path d=\"M10,10 L50 10 h20 v30 H10 z m100 0 l20 0 0 20z\"/>", kBox), "a.svg", 1, 2, 0,
                     [](auto& o) {
                         // "L50 10 h20" goes on in the same direction, so one reference line up to
                         // x = 70 covers both.
                         LineRef(o, U(10, 10), U(70, 10));
                         LineRef(o, U(70, 10), U(70, 40));
                         LineRef(o, U(70, 40), U(10, 40));
                         LineRef(o, U(10, 40), U(10, 10));
                         // After z the current point is the start of the closed subpath, so "m100
                         // 0" leads from (10, 10) to (110, 10). The numbers following "l20 0"
                         // repeat the command.
                         LineRef(o, U(110, 10), U(130, 10));
                         LineRef(o, U(130, 10), U(130, 30));
                         LineRef(o, U(130, 30), U(110, 10));
                     }},
        GeometryCase{"path: C S, absolute and relative",
                     Svg("<path d=\"M0 0C20 60 60 60 80 0s60-60 80 0c0,0 0 0 0 0\"/>", kBox), "a.svg", 1, 0, 1,
                     [](auto& o) {
                         CubicRef(o, U(0, 0), U(20, 60), U(60, 60), U(80, 0));
                         // S mirrors the last control point about the joint: (60, 60) about (80,
                         // 0) gives (100, -60). The final c has no length, so it adds nothing to
                         // the reference and no contour to the counts.
                         CubicRef(o, U(80, 0), U(100, -60), U(140, -60), U(160, 0));
                     }},
        GeometryCase{"path: Q T", Svg("<path d=\"M0 100 Q40 0 80 100 T160 100 q20-40 30 0\"/>", kBox), "a.svg", 1, 0, 1,
                     [](auto& o) {
                         // Raises the quadratic curve to the same curve as a cubic: each inner
                         // control point lies two thirds of the way from its end towards c.
                         auto quad = [&](PointF a, PointF c, PointF b) {
                             CubicRef(o, a, {a.X + 2.0 / 3 * (c.X - a.X), a.Y + 2.0 / 3 * (c.Y - a.Y)},
                                      {b.X + 2.0 / 3 * (c.X - b.X), b.Y + 2.0 / 3 * (c.Y - b.Y)}, b);
                         };
                         quad(U(0, 100), U(40, 0), U(80, 100));
                         // T mirrors (40, 0) about (80, 100), which gives (120, 200).
                         quad(U(80, 100), U(120, 200), U(160, 100));
                         quad(U(160, 100), U(180, 60), U(190, 100));
                     }},
        GeometryCase{"path: A, circular and elliptic",
                     Svg("<path d=\"M20 100 A30 30 0 0 1 80 100 a40 20 0 1 0 80 0\"/>", kBox), "a.svg", 1, 0, 1,
                     [](auto& o) {
                         // Y down in the file: the sweep flag 1 runs through smaller y.
                         CurveRef(
                             o, [&](double phi) { return U(50 + 30 * std::cos(phi), 100 - 30 * std::sin(phi)); }, kPi,
                             0);
                         // Sweep flag 0 goes the other way, through larger y: halfway it is at
                         // (120, 120). The chord of 80 is the full width of the ellipse, so this
                         // is exactly half of it; the circular half before it supplies the
                         // required arc.
                         CurveRef(
                             o, [&](double phi) { return U(120 + 40 * std::cos(phi), 100 + 20 * std::sin(phi)); }, kPi,
                             0);
                     },
                     true},
        GeometryCase{"nested g and use with transforms, text counted and left out",
                     Svg("<defs><path id=\"p\" d=\"M0 0 L10 0\"/></defs>"
                         "<g transform=\"translate(100 0)\"><g transform=\"rotate(90) scale(2)\">"
                         "<use xlink:href=\"#p\" x=\"5\" transform=\"matrix(1 0 0 1 0 10)\"/></g></g>"
                         "<text x=\"10\" y=\"10\">Hallo</text>",
                         kBox),
                     "a.svg", 1, 0, 1,
                     [](auto& o) {
                         // (x, y) -> use: (x + 5, y + 10) -> scale 2 -> rotate 90: (-y, x) -> + (100, 0).
                         auto place = [](double x, double y) {
                             // Block (0, 0) becomes (10, 20) after the shift and the scale, (80,
                             // 10) after turning and moving, and (40, 95) in millimetres. The path
                             // in defs is drawn only through use, hence one entity.
                             const double sx = 2 * (x + 5), sy = 2 * (y + 10);
                             return U(100 - sy, sx);
                         };
                         LineRef(o, place(0, 0), place(10, 0));
                     }},
        GeometryCase{"units without a view box: inches and pixels",
                     Svg("<line x1=\"0\" y1=\"0\" x2=\"96\" y2=\"0\"/>", "width=\"2in\" height=\"1in\""), "a.svg", 1, 0,
                     1, [](auto& o) {
                         // SVG counts 96 pixels to the inch. The page is 1 inch high, so y = 0 in
                         // the file is 25.4 in the result.
                         LineRef(o, {0, 25.4}, {25.4, 25.4});
                     }}));

TEST(ImportSvg, SkippedKindsAreCountedAndHiddenShapesLeftOut)
{
    TempFiles files;
    const ImportResult r = Import(
        files.Write("a.svg", Svg("<rect width=\"10\" height=\"10\"/><text>a</text><text>b</text><image href=\"x.png\"/>"
                                 "<circle r=\"5\" style=\"display: none\"/>")));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.summary.entities, 1);
    // The result is const, so at() is used; it throws if the kind was never counted, which fails
    // the test too.
    EXPECT_EQ(r.summary.skipped.at("text"), 2);
    EXPECT_EQ(r.summary.skipped.at("image"), 1);
    // Placed with its lower left at (10, 10).
    EXPECT_EQ(r.summary.minX, 10);
    EXPECT_EQ(r.summary.minY, 10);
    EXPECT_EQ(r.summary.maxX, 20);
}

TEST(ImportDxf, SkipsAnnotationPaperSpaceAndHiddenLayersAndFiltersLayers)
{
    TempFiles files;
    // Flag 1 in code 70 marks a layer as frozen, a negative colour in code 62 as switched off.
    // Both have to count as hidden.
    const std::string tables =
        "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nFrozen\n70\n1\n62\n7\n"
        "0\nLAYER\n2\nOff\n70\n0\n62\n-7\n0\nENDTAB\n0\nENDSEC\n";
    // Two lines should be left, one on Cut and one on Other; code 67 with value 1 puts the third
    // into paper space.
    std::string text =
        Dxf("0\nLINE\n8\nCut\n10\n0\n20\n0\n11\n10\n21\n0\n"
            "0\nLINE\n8\nOther\n10\n0\n20\n5\n11\n10\n21\n5\n"
            "0\nLINE\n8\nCut\n67\n1\n10\n0\n20\n9\n11\n10\n21\n9\n"
            "0\nLINE\n8\nFrozen\n10\n0\n20\n7\n11\n10\n21\n7\n"
            "0\nCIRCLE\n8\nOff\n10\n0\n20\n7\n40\n2\n"
            "0\nTEXT\n8\nCut\n1\nHallo\n0\nMTEXT\n8\nCut\n0\nDIMENSION\n8\nCut\n0\nHATCH\n8\nCut\n"
            "0\nPOINT\n8\nCut\n10\n1\n20\n1\n");
    // Dxf() takes no tables, so they are put in ahead of the entities, where a DXF file has them.
    text.insert(text.find("0\nSECTION\n2\nENTITIES"), tables);
    ImportResult r = Import(files.Write("a.dxf", text));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.summary.entities, 2);
    // Reading a kind that was never counted adds it with 0, so a missing one fails the comparison
    // and does not throw.
    EXPECT_EQ(r.summary.skipped["paper space"], 1);
    EXPECT_EQ(r.summary.skipped["hidden layer"], 2);
    for (const char* kind : {"TEXT", "MTEXT", "DIMENSION", "HATCH", "POINT"})
        EXPECT_EQ(r.summary.skipped[kind], 1) << kind;
    ImportOptions o;
    // Lower case on purpose: it must match the layer Cut.
    o.layers = {"cut"};
    r = Import(files.Write("a.dxf", text), o);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.summary.entities, 1);
    // Only the line on Other counts here. Frozen and Off are not the chosen layer either, yet
    // their entities do not add to this number, so hidden layers are sorted out first.
    EXPECT_EQ(r.summary.skipped["other layer"], 1);
    EXPECT_NE(SummaryLine(r.summary).find("1 TEXT"), std::string::npos) << SummaryLine(r.summary);
}

TEST(ImportContours, EndsWithinTheGapJoinAndDuplicatesAreDroppedOnce)
{
    TempFiles files;
    // The stream writes six significant digits by default, enough to keep offsets such as 20.005.
    auto line = [](double x0, double y0, double x1, double y1) {
        std::ostringstream s;
        s << "0\nLINE\n8\n0\n10\n" << x0 << "\n20\n" << y0 << "\n11\n" << x1 << "\n21\n" << y1 << "\n";
        return s.str();
    };
    // A square whose corners miss by 5 micrometres, one side drawn twice
    // (once the other way round).
    const std::string square = line(0, 0, 20, 0) + line(20.005, 0, 20, 20) + line(20, 20.004, 0, 20) +
                               line(0, 20, 0, 0.003) + line(20, 20, 20.005, 0);
    ImportResult r = Import(files.Write("a.dxf", Dxf(square)));
    ExpectOnePath(r);
    EXPECT_EQ(r.summary.contours, 1);
    EXPECT_EQ(r.summary.closed, 1);
    EXPECT_EQ(r.summary.duplicates, 1);
    // Fatal, because the next line reads the first warning.
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].text, TextId::ImportDuplicates);
    // Four sides and the lead in and out.
    EXPECT_EQ(r.path.size(), 6u);

    // With a smaller gap the corners stay apart: open chains, each cut there and back.
    ImportOptions o;
    // Less than the smallest miss of 0.003, so the outline cannot close. The two sides that meet
    // exactly at (0, 20) may still join.
    o.gap = 0.001;
    r = Import(files.Write("a.dxf", Dxf(square)), o);
    ExpectOnePath(r);
    EXPECT_EQ(r.summary.closed, 0);
    EXPECT_GT(r.summary.contours, 1);
}

TEST(ImportContours, HolesAreReachedFromTheirOuterContourAndTheNearestComesFirst)
{
    TempFiles files;
    // A closed polyline, counter-clockwise from (x0, y0), when x0 < x1 and y0 < y1.
    auto square = [](double x0, double y0, double x1, double y1) {
        std::ostringstream s;
        s << "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n"
          << x0 << "\n20\n"
          << y0 << "\n10\n"
          << x1 << "\n20\n"
          << y0 << "\n10\n"
          << x1 << "\n20\n"
          << y1 << "\n10\n"
          << x0 << "\n20\n"
          << y1 << "\n";
        return s.str();
    };
    // The hole lies near the right side of the plate, whose corners are far
    // away; the island outside the plate has corners nearer the hole.
    ImportOptions o;
    o.keepPosition = true;
    // The file lists the island first, then the plate, then the hole, so following the order of
    // the file would not pass.
    const ImportResult r = Import(
        files.Write("a.dxf", Dxf(square(110, 40, 115, 45) + square(10, 10, 100, 100) + square(90, 40, 95, 45))), o);
    ExpectOnePath(r);
    EXPECT_EQ(r.summary.closed, 3);
    // The plate's corner (10, 10) is nearest the origin: the lead goes there.
    EXPECT_EQ(r.path[0].to.X, 10);
    EXPECT_EQ(r.path[0].to.Y, 10);
    // Exact comparison, so a channel has to start on the side itself. The plate's nearest corner
    // is about 30 from the hole, the island 15 and the right side only 5, so the start must be
    // found along a side and not among corners.
    auto onPlate = [](PointF p) {
        return ((p.X == 10 || p.X == 100) && p.Y >= 10 && p.Y <= 100) ||
               ((p.Y == 10 || p.Y == 100) && p.X >= 10 && p.X <= 100);
    };
    auto inHole = [](PointF p) { return p.X >= 90 && p.X <= 95 && p.Y >= 40 && p.Y <= 45; };
    int channelsIntoHole = 0;
    // Counts only links that cross into the hole. The way back out and moves inside it end or
    // start differently and are passed over.
    for (const ContourElement& e : r.path)
        if (e.link && inHole(e.to) && !inHole(e.from)) {
            ++channelsIntoHole;
            EXPECT_TRUE(onPlate(e.from)) << e.from.X << " " << e.from.Y;
        }
    EXPECT_EQ(channelsIntoHole, 1);
}

TEST(ImportCli, PrintsTheProgramWhichTheMachineCutsAsOnePath)
{
    namespace fs = std::filesystem;
    TempFiles files;
    const std::string svg = files.Write(
        "Logo ä.svg",
        Svg("<path d=\"M10 10 C 40 -10 60 30 90 10 L90 90 L10 90 Z\"/><circle cx=\"50\" cy=\"50\" r=\"15\"/>"));
    std::ostringstream program, err;
    // The program and the messages go to separate streams, so the first can be saved unchanged and
    // cut below.
    ASSERT_EQ(ruma::cli::RunCli({"--home", RUMA_DATA_DIR, "import", svg, "--tolerance", "0.05"}, program, err), 0)
        << err.str();
    // Searching backwards from position 0 can only match at the start, so this tests a prefix.
    EXPECT_EQ(program.str().rfind("* Import: Logo ä.svg\n", 0), 0u) << program.str();
    EXPECT_NE(err.str().find("read 2 entities; 2 contours (2 closed), path length"), std::string::npos) << err.str();
    const std::string file = files.Write("logo.rmp", program.str());
    std::ostringstream out;
    ASSERT_EQ(ruma::cli::RunCli({"--home", RUMA_DATA_DIR, "cut", file, "--no-wait"}, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("\"completed\":true"), std::string::npos) << out.str();
    // The cut ends where it began, as ExpectOnePath demands of the path itself.
    EXPECT_NE(out.str().find("\"end\":[0,0]"), std::string::npos) << out.str();

    // Beyond the working area: imported, with a warning.
    std::ostringstream big, bigErr;
    const std::string wide = files.Write("wide.dxf", Dxf("0\nLINE\n8\n0\n10\n0\n20\n0\n11\n400\n21\n0\n"));
    // Leaving the working area is a warning and not an error: the exit code stays 0 and the
    // program is still written.
    EXPECT_EQ(ruma::cli::RunCli({"--home", RUMA_DATA_DIR, "import", wide}, big, bigErr), 0);
    EXPECT_NE(bigErr.str().find("Arbeitsbereich"), std::string::npos) << bigErr.str();
    // The lower left is moved to (10, 10), so the end of the 400 mm line comes to (410, 10).
    EXPECT_NE(big.str().find("zumpunkt 410 10"), std::string::npos) << big.str();

    // Usage and unreadable files.
    std::ostringstream none;
    // Wrong usage gives 2: no file, a tolerance of zero, an option without its value and an
    // unknown option. A file that cannot be read gives 1.
    EXPECT_EQ(ruma::cli::RunCli({"--home", RUMA_DATA_DIR, "import"}, none, err), 2);
    EXPECT_EQ(ruma::cli::RunCli({"--home", RUMA_DATA_DIR, "import", svg, "--tolerance", "0"}, none, err), 2);
    EXPECT_EQ(ruma::cli::RunCli({"--home", RUMA_DATA_DIR, "import", svg, "--gap"}, none, err), 2);
    EXPECT_EQ(ruma::cli::RunCli({"--home", RUMA_DATA_DIR, "import", svg, "--frobnicate"}, none, err), 2);
    std::ostringstream missingErr;
    // Writing "x" yields a path inside the test's own folder; the name made from it by adding
    // "-missing.dxf" has not been created there.
    EXPECT_EQ(
        ruma::cli::RunCli({"--home", RUMA_DATA_DIR, "import", files.Write("x", "") + "-missing.dxf"}, none, missingErr),
        1);
    EXPECT_NE(missingErr.str().find("kann nicht gelesen werden"), std::string::npos) << missingErr.str();
    // The failed calls share this stream, so not one of them may have written part of a program.
    EXPECT_TRUE(none.str().empty());
}

// Scaling is about the origin: x from 4 to 8 becomes 10 to 20 and y = 2 becomes 5. The y value is
// the one that proves the position was kept, since moving the drawing would give 10 there.
TEST(ImportScale, ScaleAndKeptPositionMoveNothingElse)
{
    TempFiles files;
    ImportOptions o;
    o.scale = 2.5;
    o.keepPosition = true;
    const ImportResult r = Import(files.Write("a.dxf", Dxf("0\nLINE\n8\n0\n10\n4\n20\n2\n11\n8\n21\n2\n")), o);
    ExpectOnePath(r);
    EXPECT_EQ(r.summary.minX, 10);
    EXPECT_EQ(r.summary.maxX, 20);
    EXPECT_EQ(r.summary.minY, 5);
}

}  // namespace
