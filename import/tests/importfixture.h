// Small drawings the tests write themselves, and checks of the wire path.
#pragma once
#include "import/importer.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace ruma::import::testing {

using script::ContourElement;
using script::PointF;

// Files in a folder of their own that goes with the test.
using TempFiles = ruma::test::TempDir;

// DXF text from code/value pairs written as "code\nvalue\n".
inline std::string Dxf(const std::string& entities, const std::string& header = "", const std::string& blocks = "")
{
    std::string s = "0\nSECTION\n2\nHEADER\n" + header + "0\nENDSEC\n";
    if (!blocks.empty())
        s += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    return s + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

inline std::string Svg(const std::string& body,
                       const std::string& size = "width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\"")
{
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" " +
           size + ">\n" + body + "\n</svg>\n";
}

inline double Dist(PointF a, PointF b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

// Points every step mm along the elements that are cut (links left out).
inline std::vector<PointF> Samples(const std::vector<ContourElement>& path, double step = 0.05)
{
    std::vector<PointF> out;
    for (const ContourElement& e : path) {
        if (e.link)
            continue;
        if (!e.arc) {
            // Rounded up, so the spacing never exceeds step; the minimum of 1 covers an element
            // without length.
            const int k = std::max(1, int(std::ceil(Dist(e.from, e.to) / step)));
            for (int i = 0; i <= k; ++i)
                out.push_back({e.from.X + (e.to.X - e.from.X) * i / k, e.from.Y + (e.to.Y - e.from.Y) * i / k});
            continue;
        }
        const script::ArcInfo a = script::ArcThroughPoints(e.from, e.via, e.to);
        const double a0 = std::atan2(e.from.Y - a.centre.Y, e.from.X - a.centre.X);
        // ArcInfo is read as giving the sweep in degrees without a sign and the direction in ccw.
        // A half turn of radius 10 at a step of 0.1 takes 315 steps.
        const double sweep = a.sweep * M_PI / 180 * (a.ccw ? 1 : -1);
        const int k = std::max(1, int(std::ceil(std::abs(sweep) * a.radius / step)));
        for (int i = 0; i <= k; ++i) {
            const double t = a0 + sweep * i / k;
            out.push_back({a.centre.X + a.radius * std::cos(t), a.centre.Y + a.radius * std::sin(t)});
        }
    }
    return out;
}

inline double SegmentDistance(PointF p, PointF a, PointF b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
    // The foot of the perpendicular is clamped to the segment. For p (5, 3) and the segment (0, 0)
    // to (4, 0), t is 1.25 and becomes 1, so the distance is that to the end, 3.16. A segment
    // without length counts as the point a.
    const double t = len2 > 0 ? std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2, 0.0, 1.0) : 0;
    return Dist(p, {a.X + t * dx, a.Y + t * dy});
}

// The largest distance from any of the points to the polyline (pieces
// apart by a NaN point).
inline double DistanceToPolyline(const std::vector<PointF>& points, const std::vector<PointF>& line)
{
    // Without points the result is 0, so a path with nothing cut would pass here; DistanceToPath()
    // returns infinity in that case and catches it.
    double worst = 0;
    for (PointF p : points) {
        double best = INFINITY;
        // A pair with a NaN on either side is no segment; otherwise the end of one piece would be
        // joined to the start of the next.
        for (size_t i = 1; i < line.size(); ++i)
            if (!std::isnan(line[i].X) && !std::isnan(line[i - 1].X))
                best = std::min(best, SegmentDistance(p, line[i - 1], line[i]));
        worst = std::max(worst, best);
    }
    return worst;
}

// The distance from p to the nearest cut element, lines and arcs exactly.
inline double DistanceToPath(const std::vector<ContourElement>& path, PointF p)
{
    double best = INFINITY;
    for (const ContourElement& e : path) {
        if (e.link)
            continue;
        if (!e.arc) {
            best = std::min(best, SegmentDistance(p, e.from, e.to));
            continue;
        }
        const script::ArcInfo a = script::ArcThroughPoints(e.from, e.via, e.to);
        const double a0 = std::atan2(e.from.Y - a.centre.Y, e.from.X - a.centre.X);
        // The angle from the arc's start to p, measured in the direction of travel and brought
        // into 0 to 360 degrees. On a clockwise arc from 90 to 0 degrees, a p at 45 gives -45,
        // then 45, which lies within the sweep of 90. Beyond the sweep the nearest point is one of
        // the two ends.
        double rel = std::atan2(p.Y - a.centre.Y, p.X - a.centre.X) - a0;
        if (!a.ccw)
            rel = -rel;
        rel = std::fmod(rel, 2 * M_PI);
        if (rel < 0)
            rel += 2 * M_PI;
        if (rel <= a.sweep * M_PI / 180)
            best = std::min(best, std::abs(Dist(p, a.centre) - a.radius));
        else
            best = std::min({best, Dist(p, e.from), Dist(p, e.to)});
    }
    return best;
}

// Every element starts where the one before ended; the first at the origin.
inline void ExpectOnePath(const ImportResult& r)
{
    ASSERT_TRUE(r.ok);
    ASSERT_FALSE(r.path.empty());
    // The machine starts at the origin, and each element has to begin where it then stands; links
    // are part of the chain.
    PointF at{0, 0};
    for (size_t i = 0; i < r.path.size(); ++i) {
        ASSERT_NEAR(r.path[i].from.X, at.X, 1e-9) << "element " << i;
        ASSERT_NEAR(r.path[i].from.Y, at.Y, 1e-9) << "element " << i;
        at = r.path[i].to;
    }
    // Compared exactly, unlike the joints: the path must return to the origin itself and not just
    // close to it.
    EXPECT_EQ(at.X, 0);
    EXPECT_EQ(at.Y, 0);
    // The program has one entry more than the path has elements.
    EXPECT_EQ(r.program.size(), r.path.size() + 1);
}

}  // namespace ruma::import::testing
