/*
 * Checks the G-code made from program lines, first against whole expected texts and later by the
 * geometry of random arcs. The random test knows the centre and radius of each arc it makes,
 * writes the arcs as program lines and follows the resulting moves from point to point. The source
 * index leads from a written move back to its arc. Smaller tests cover number format, the refusal
 * of a number that does not fit, options taken from the settings and the home run.
 */
#include "machine/gcode/gcodewriter.h"

#include "machine/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

using namespace ruma::machine;

namespace {

// Preheat time and heat-on command keep their defaults, which appear below as "G4 P2" and "M3
// S1000".
GcodeOptions Options(GcodeAxes axes, bool arcs = true)
{
    GcodeOptions o;
    o.axes = axes;
    o.feed = 420;
    o.heat = 1000;
    o.arcs = arcs;
    return o;
}

std::string Text(const std::vector<std::string>& program, const GcodeOptions& o)
{
    GcodeProgram g = WriteGcode(program, o);
    // A refused program fails the test but does not end it; the text is returned all the same.
    EXPECT_TRUE(g) << "line " << g.errorLine;
    return g.text;
}

// Words of a G-code line: letter -> value.
std::map<char, double> Words(std::string_view line)
{
    // "G3 X20 Y10" gives G 3, X 20 and Y 10. A word without a number after its first letter, such
    // as "(wire)", makes stod throw, so this suits plain moves only.
    std::map<char, double> w;
    std::istringstream in{std::string(line)};
    std::string word;
    while (in >> word)
        w[word[0]] = std::stod(word.substr(1));
    return w;
}

// Mixes long, short and capitalised commands. The first arc runs from 10,0 through 16,2 to 20,10:
// its centre is 10,10, which is 0,10 from the start and gives I0 J10, and it turns anticlockwise,
// hence G3.
const std::vector<std::string> kSmall = {
    "zumpunkt 10 0", "bogen 20 10 16 2", "anhalten", "zp 20 20", "bo 0 0 10 10", "ZumPunkt 0 0",
};

}  // namespace

// The whole program for each axis set: header, moves, pause, end.
TEST(GcodeWriter, GoldenProgramsPerAxisSet)
{
    EXPECT_EQ(Text(kSmall, Options(GcodeAxes::XY)),
              "G21 G90 G17 G94\nF420\nM3 S1000\nG4 P2\n"
              "G1 X10 Y0\n"
              "G3 X20 Y10 I0 J10\n"
              "M0\n"
              "G1 X20 Y20\n"
              "G1 X0 Y0\n"  // the collinear "bogen" is a straight line
              "M5\nM2\n");
    const std::vector<std::string> lines = {"zumpunkt 10.25 0", "anhalten", "zumpunkt 10.25 -3.5", "zumpunkt 0 0"};
    // Z repeats X and A repeats Y, so both ends of the wire move alike.
    EXPECT_EQ(Text(lines, Options(GcodeAxes::XYZA)),
              "G21 G90 G17 G94\nF420\nM3 S1000\nG4 P2\nG1 X10.25 Y0 Z10.25 A0\nM0\nG1 X10.25 Y-3.5 Z10.25 A-3.5\n"
              "G1 X0 Y0 Z0 A0\nM5\nM2\n");
    GcodeOptions uv = Options(GcodeAxes::XYUV);
    uv.heatOn = "M3 S{heat} (wire)";
    uv.heat = 650;
    uv.preheatSeconds = 1.5;
    uv.feed = 1234.5678;
    // Rounding to three decimals turns 0.0004 into 0 and 1.9996 into 2, without trailing zeros.
    EXPECT_EQ(Text({"zp 0.0004 1.9996", "zp 5 5"}, uv),
              "G21 G90 G17 G94\nF1234.568\nM3 S650 (wire)\nG4 P1.5\nG1 X0 Y2 U0 V2\nG1 X5 Y5 U5 V5\nM5\nM2\n");
    // The arc turning the other way, and no preheat.
    GcodeOptions cw = Options(GcodeAxes::XY);
    cw.preheatSeconds = 0;
    // From 0,10 through 8,6 to 10,0 is a clockwise quarter about 0,0, hence G2 with J-10. A
    // preheat of 0 leaves out the G4 line.
    EXPECT_EQ(Text({"zp 0 10", "bo 10 0 8 6"}, cw),
              "G21 G90 G17 G94\nF420\nM3 S1000\nG1 X0 Y10\nG2 X10 Y0 I0 J-10\nM5\nM2\n");
}

TEST(GcodeWriter, NumbersHaveThreeDecimalsAtMostAndNoExponent)
{
    EXPECT_EQ(GcodeNumber(0), "0");
    // A negative value that rounds to zero must lose its sign too, or "-0" would be written.
    EXPECT_EQ(GcodeNumber(-0.0004), "0");
    EXPECT_EQ(GcodeNumber(1e-9), "0");
    EXPECT_EQ(GcodeNumber(-12.3456), "-12.346");
    EXPECT_EQ(GcodeNumber(99999.999), "99999.999");
    EXPECT_EQ(GcodeNumber(0.1), "0.1");
    EXPECT_EQ(GcodeNumber(1e5), "100000");
    // A coordinate that does not fit a line refuses the program and names its line.
    GcodeProgram g = WriteGcode({"zp 1 1", "zp 1e6 0"}, Options(GcodeAxes::XY));
    EXPECT_FALSE(g);
    EXPECT_EQ(g.error, ruma::TextId::GcodeNumberUnfit);
    // Counted from 1, unlike the source index used further down, which counts from 0.
    EXPECT_EQ(g.errorLine, 2);
}

// Every arc of random programs: G2/G3 ends where the element ends and its
// centre lies as far from the written start as from the written end; as
// chords, every point lies on the arc and no chord strays more than
// 0.01 mm from it. All lines stay within 70 characters.
TEST(GcodeWriter, ArcsEndWhereTheElementEndsAndTheirCentresAreEquidistant)
{
    // A fixed seed repeats the same arcs on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-2000, 2000), radius(0.05, 800), angle(0, 2 * M_PI),
        sweepDist(0.01, 2 * M_PI - 0.01);
    for (int round = 0; round < 2; ++round) {
        const bool arcs = round == 0;
        for (GcodeAxes axes : {GcodeAxes::XY, GcodeAxes::XYUV}) {
            if (!arcs && axes == GcodeAxes::XYUV)
                continue;
            std::vector<std::string> program;
            // A radius of -1 marks a straight line; the checks below use it to leave out the chord
            // test.
            struct Arc {
                double cx, cy, r, a0, sweep;
                bool ccw;
                double ex, ey;
            };
            std::vector<Arc> arcsMade;
            double x = 0, y = 0;
            for (int i = 0; i < 300; ++i) {
                const double r = radius(rng), a0 = angle(rng), sweep = sweepDist(rng);
                const bool ccw = rng() % 2;
                // The centre is set so that the current point lies on the circle at angle a0: from
                // 0,0 with radius 10 and angle 0 it is at -10,0.
                const double cx = x - r * std::cos(a0), cy = y - r * std::sin(a0);
                // Halfway along the sweep lies the point that tells the writer which way round the
                // arc goes.
                const double am = a0 + (ccw ? 1 : -1) * sweep / 2, a1 = a0 + (ccw ? 1 : -1) * sweep;
                char line[160];
                // As the program line holds it.
                const double ex = std::round((cx + r * std::cos(a1)) * 1e6) / 1e6;
                const double ey = std::round((cy + r * std::sin(a1)) * 1e6) / 1e6;
                std::snprintf(line, sizeof line, "bogen %.6f %.6f %.6f %.6f", ex, ey, cx + r * std::cos(am),
                              cy + r * std::sin(am));
                program.push_back(line);
                arcsMade.push_back({cx, cy, r, a0, sweep, ccw, ex, ey});
                // The next arc starts from the rounded end, the same point the writer reads, so
                // errors do not build up.
                x = ex, y = ey;
                // Back into range now and then with a straight line.
                if (std::hypot(x, y) > 3000) {
                    program.push_back("zumpunkt 0 0");
                    // One entry per program line, straight ones included, keeps both lists in step
                    // for the lookup by source index.
                    arcsMade.push_back({0, 0, -1, 0, 0, true, 0, 0});
                    x = y = 0;
                }
            }
            GcodeProgram g = WriteGcode(program, Options(axes, arcs));
            ASSERT_TRUE(g);
            double px = 0, py = 0;
            for (size_t i = 0; i < g.LineCount(); ++i) {
                const std::string_view line = g.Line(i);
                ASSERT_LE(line.size(), kMaxGcodeLine) << line;
                ASSERT_EQ(line.find_first_of("eE"), std::string_view::npos) << line;
                // Header, heat, pause and end lines carry no position and must not disturb the
                // point being followed.
                if (!line.starts_with("G1 ") && !line.starts_with("G2 ") && !line.starts_with("G3 "))
                    continue;
                auto w = Words(line);
                const double nx = w['X'], ny = w['Y'];
                if (axes == GcodeAxes::XYUV) {
                    EXPECT_EQ(w['U'], nx);
                    EXPECT_EQ(w['V'], ny);
                }
                const std::int32_t src = g.source[i];
                ASSERT_GE(src, 0);
                const Arc& a = arcsMade[static_cast<size_t>(src)];
                if (!line.starts_with("G1 ")) {
                    EXPECT_EQ(line.starts_with("G3 "), a.ccw) << line;
                    // Half of the last written decimal, plus a little for floating point.
                    EXPECT_NEAR(nx, a.ex, 0.0005 + 1e-9) << line;
                    EXPECT_NEAR(ny, a.ey, 0.0005 + 1e-9) << line;
                    const double cx = px + w['I'], cy = py + w['J'];
                    EXPECT_LE(std::fabs(std::hypot(px - cx, py - cy) - std::hypot(nx - cx, ny - cy)), 0.001 + 1e-9)
                        << line;
                } else if (a.r > 0) {
                    // A chord: both ends on the arc, its middle within the tolerance.
                    EXPECT_NEAR(std::hypot(nx - a.cx, ny - a.cy), a.r, 0.001) << line;
                    // The gap between chord and arc is widest at the middle: with radius 10, a
                    // chord of about 0.89 strays 0.01. The extra 0.001 allows for rounded ends.
                    const double mx = (px + nx) / 2, my = (py + ny) / 2;
                    EXPECT_LE(a.r - std::hypot(mx - a.cx, my - a.cy), kChordTolerance + 0.001) << line;
                }
                // Updated after straight moves as well, since the next arc starts there.
                px = nx, py = ny;
            }
        }
    }
}

TEST(GcodeWriter, OptionsComeFromTheSettings)
{
    TSettings s;
    s.CutSpeed = 85;
    s.Gcode.axes = GcodeAxes::XYZA;
    s.Gcode.heat = 700;
    s.Gcode.arcs = false;
    GcodeOptions o = GcodeOptionsOf(s);
    // Speed is held in tenths of a millimetre per second and feed is per minute: 85 becomes 8.5
    // times 60, or 510.
    EXPECT_EQ(o.feed, 510);  // 8.5 mm/s
    EXPECT_EQ(o.heat, 700);
    EXPECT_EQ(o.axes, GcodeAxes::XYZA);
    EXPECT_FALSE(o.arcs);
    s.MaterialHeat = 320;
    // A heat set for the material takes precedence over the 700 of the G-code settings.
    EXPECT_EQ(GcodeOptionsOf(s).heat, 320);
    EXPECT_EQ(HeatCommand("M3 S{heat} ; {heat}", 5), "M3 S5 ; 5");
}

TEST(GcodeWriter, HomeRun)
{
    // With true the result is the homing command alone; with false it is a rapid move to zero in
    // absolute millimetres, naming each axis of the set.
    EXPECT_EQ(HomeRunGcode(GcodeAxes::XY, true).text, "$H\n");
    EXPECT_EQ(HomeRunGcode(GcodeAxes::XY, false).text, "G21 G90\nG0 X0 Y0\n");
    EXPECT_EQ(HomeRunGcode(GcodeAxes::XYUV, false).text, "G21 G90\nG0 X0 Y0 U0 V0\n");
}
