/*
 * Builds glyph outlines with Qt, brings them to mm with Y up, and turns them into one path of
 * lines and arcs. MakeLetteringContour flattens the curves, merges them with the optional bar,
 * snaps the result to the number grid and hands the closed loops to script::LinkOutlines, which
 * calls back to have stretches fitted. ContourProgram writes the resulting elements as program
 * lines. The two functions at the end measure those elements: one against the unflattened outline
 * and bar, the other against a given point.
 */
#include "drawing/letteringcontour.h"

#include <QFont>
#include <QFontInfo>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace ruma::drawing {

namespace {

using script::PointF;

// Glyphs are laid out at this pixel size and scaled to mm afterwards, so
// that the font's own rounding is far below the tolerance.
constexpr int kFontUnits = 1000;
// The outline is flattened this close before fitting; the fit keeps the
// rest of the tolerance.
constexpr double kFlatness = 0.002;
constexpr double kGrid = 0.001;  // the program's number resolution

QPointF Q(PointF p) { return {p.X, p.Y}; }
PointF P(QPointF p) { return {p.x(), p.y()}; }
double Dist(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }
double Snap(double v) { return std::round(v / kGrid) * kGrid; }

// Projects p onto the line through a and b and clamps the parameter to the segment, so beyond an
// end the distance is to that end. If a and b coincide, t stays 0 and the division by zero is
// avoided.
double SegmentDistance(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0 ? ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return Dist(p, a + t * d);
}

// Halves the curve at its midpoint until both control points lie close enough to the chord. It
// appends end points but not p0, so the caller must already have the start in the polygon; the
// first half's end m is then the second half's start.
void FlattenCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3, QPolygonF& out, int depth = 0)
{
    // The control points' distance from the chord bounds the curve's.
    const double flat = std::max(SegmentDistance(p1, p0, p3), SegmentDistance(p2, p0, p3));
    // The depth limit ends the recursion even if the flatness test is not met, for instance with
    // NaN coordinates.
    if (flat <= kFlatness || depth > 16) {
        out << p3;
        return;
    }
    const QPointF a = (p0 + p1) / 2, b = (p1 + p2) / 2, c = (p2 + p3) / 2;
    const QPointF d = (a + b) / 2, e = (b + c) / 2, m = (d + e) / 2;
    FlattenCubic(p0, a, d, m, out, depth + 1);
    FlattenCubic(m, e, c, p3, out, depth + 1);
}

// The outline as polygons, each closed, in the path's own units.
QPainterPath Flattened(const QPainterPath& path)
{
    QPainterPath out;
    out.setFillRule(path.fillRule());
    QPolygonF poly;
    auto flush = [&] {
        // One or two points enclose no area, so such a subpath is dropped.
        if (poly.size() > 2)
            out.addPolygon(poly), out.closeSubpath();
        poly.clear();
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            flush();
            poly << QPointF(e);
        } else if (e.isLineTo()) {
            poly << QPointF(e);
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPointF from = poly.isEmpty() ? QPointF(e) : poly.back();
            FlattenCubic(from, QPointF(e), QPointF(path.elementAt(i + 1)), QPointF(path.elementAt(i + 2)), poly);
            // A Qt cubic takes three elements: first control point, second control point, end. The
            // loop's own increment passes the first, this passes the other two.
            i += 2;
        }
    }
    flush();
    return out;
}

// Closed outlines on the program's grid, without repeated points.
std::vector<std::vector<QPointF>> Outlines(const QPainterPath& region)
{
    std::vector<std::vector<QPointF>> out;
    for (const QPolygonF& poly : region.toSubpathPolygons()) {
        std::vector<QPointF> pts;
        for (QPointF p : poly) {
            p = {Snap(p.x()), Snap(p.y())};
            // Different grid points are at least one grid step apart, so half a step tells a
            // repeat from a neighbour despite floating-point rounding.
            if (pts.empty() || Dist(pts.back(), p) > kGrid / 2)
                pts.push_back(p);
        }
        // Closed polygons repeat their first point at the end. The loops here close implicitly
        // from last to first, so that copy must go.
        while (pts.size() > 1 && Dist(pts.front(), pts.back()) <= kGrid / 2)
            pts.pop_back();
        double area = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            const QPointF a = pts[i], b = pts[(i + 1) % pts.size()];
            area += a.x() * b.y() - b.x() * a.y();
        }
        // The sum is twice the signed area, and its sign depends on the direction of travel, hence
        // the absolute value. The limit of 1e-4 square mm is a square of 0.01 mm side; smaller
        // specks left by merging or snapping are discarded.
        if (pts.size() >= 3 && std::abs(area) / 2 > 1e-4)
            out.push_back(std::move(pts));
    }
    return out;
}

}  // namespace

LetteringContour MakeLetteringContour(const LetteringOptions& o)
{
    LetteringContour r;
    if (o.text.trimmed().isEmpty()) {
        r.message = TextId::LetteringNoText;
        return r;
    }
    if (o.text.size() > kMaxLetteringChars) {
        r.message = TextId::LetteringTooLong;
        return r;
    }
    if (o.picture) {
        // Laid out as the picture was painted, so that every advance and
        // kerning pair is the picture's own.
        const LetteringOptions::OnPicture& pic = *o.picture;
        QPainterPath glyphs;
        glyphs.addText(pic.textOrigin, pic.font, o.text);
        // Written as a negated comparison so that NaN is refused together with zero and negative
        // scales.
        if (glyphs.isEmpty() || !(pic.mmPerPixel > 0) || !std::isfinite(pic.mmPerPixel)) {
            r.message = TextId::LetteringNoOutline;
            return r;
        }
        r.family = QFontInfo(pic.font).family();
        const double m = pic.mmPerPixel;
        // Picture pixels (Y down) to mm (Y up) from the picture's bottom-left corner.
        const QTransform toMm(m, 0, 0, -m, pic.bottomLeft.x(), pic.bottomLeft.y() + pic.height * m);
        r.outline = toMm.map(glyphs);
        r.bar = o.bar && !pic.bar.isEmpty() ? toMm.mapRect(pic.bar) : QRectF();
    } else {
        if (!(o.capHeight >= 1 && o.capHeight <= 2000)) {
            r.message = TextId::LetteringHeight;
            return r;
        }
        QFont font(o.family);
        font.setPixelSize(kFontUnits);
        font.setBold(o.bold);
        font.setKerning(true);
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::NoAntialias));
        r.family = QFontInfo(font).family();

        QPainterPath h;
        h.addText(0, 0, font, QStringLiteral("H"));
        QPainterPath glyphs;
        glyphs.addText(0, 0, font, o.text);
        // The height of "H" in this very font sets the scale: if it measures 750 units and 30 mm
        // are asked for, s is 0.04. The text's own bounds would not do, since they vary with
        // ascenders and descenders.
        const double capUnits = h.boundingRect().height();
        if (capUnits <= 0 || glyphs.isEmpty()) {
            r.message = TextId::LetteringNoOutline;
            return r;
        }
        const double s = o.capHeight / capUnits;
        // Font units have Y downwards with the baseline at 0.
        QTransform toMm = QTransform::fromScale(s, -s);
        QPainterPath letters = toMm.map(glyphs);
        QRectF ink = letters.boundingRect();
        QRectF bar;
        // For a cap height of 30 mm the bar runs from -3 to 3.6 mm. It joins the ink bounds before
        // placement, so the margin also holds for a bar that reaches lower than the letters.
        if (o.bar) {
            // Along the baseline, overlapping every letter's foot.
            bar = QRectF(QPointF(ink.left(), -0.1 * o.capHeight), QPointF(ink.right(), 0.12 * o.capHeight));
            ink = ink.united(bar);
        }
        // Y points up here, so top(), the smallest Y, is the lowest edge. If the ink starts at 1.2
        // and the margin is 10, everything shifts by 8.8.
        const QTransform place = QTransform::fromTranslate(o.margin - ink.left(), o.margin - ink.top());
        // The product applies the scaling first and the shift second; the shift is in mm and must
        // not be scaled.
        toMm *= place;
        r.outline = toMm.map(glyphs);
        r.bar = o.bar ? place.mapRect(bar) : QRectF();
    }
    // Flattened after the mapping to mm, because kFlatness is a length in mm. r.outline keeps its
    // curves for the later checks.
    QPainterPath region = Flattened(r.outline);
    if (!r.bar.isEmpty()) {
        QPainterPath b;
        b.addRect(r.bar);
        // The union turns letters that touch the bar into a single outline, so they are cut as one
        // piece; without a bar, simplified() still merges overlapping glyph parts.
        region = region.united(b);
    } else {
        region = region.simplified();
    }
    const std::vector<std::vector<QPointF>> outlines = Outlines(region);
    if (outlines.empty()) {
        r.message = TextId::LetteringNoOutline;
        return r;
    }

    // Every outline is linked into one path by channels (script/contourpath.h).
    const size_t count = outlines.size();
    std::vector<std::vector<PointF>> loops;
    loops.reserve(count);
    for (const std::vector<QPointF>& outline : outlines) {
        std::vector<PointF> pts;
        pts.reserve(outline.size());
        for (QPointF p : outline)
            pts.push_back(P(p));
        loops.push_back(std::move(pts));
    }
    // Each outline laid out twice, so that every run along it is one index range.
    std::vector<std::vector<PointF>> twice(count);
    // Flattening and snapping have already used part of the tolerance: 0.05 leaves 0.047 for the
    // fit.
    const double tol = o.tolerance - kFlatness - kGrid;
    auto fit = [&](size_t i, size_t first, size_t last, std::vector<ContourElement>& out) {
        // The doubled copy is made on first use. In a loop of 10 points, index 13 is point 3
        // again, so a run from point 8 across the seam to point 3 is 8 to 13.
        if (twice[i].empty()) {
            twice[i] = loops[i];
            twice[i].insert(twice[i].end(), loops[i].begin(), loops[i].end());
        }
        script::FitPoints(twice[i], first, last, tol, out);
    };
    r.elements = script::LinkOutlines(loops, fit);
    r.outlines = static_cast<int>(count);
    // Set last, so the early returns above leave ok false and carry a message instead.
    r.ok = true;
    return r;
}

std::vector<std::string> ContourProgram(const LetteringContour& contour, const script::CommandTable& table)
{
    std::vector<std::string> lines;
    const std::string to = table.LongWord(script::CmdZumPunkt), arc = table.LongWord(script::CmdBogen);
    auto n = [](double v) { return script::FormatNumber(v); };
    // Links are written too, as the wire has to travel them. An arc gives its end before its via
    // point: end (10, 5) and via (7, 8) become 10 5 7 8 after the arc word.
    for (const ContourElement& e : contour.elements) {
        if (e.arc)
            lines.push_back(arc + " " + n(e.to.X) + " " + n(e.to.Y) + " " + n(e.via.X) + " " + n(e.via.Y));
        else
            lines.push_back(to + " " + n(e.to.X) + " " + n(e.to.Y));
    }
    return lines;
}

int SamplesOffOutline(const LetteringContour& contour, double tolerance, double step)
{
    // Outline and bar count as one area, so a letter edge hidden under the bar is no edge here.
    auto inside = [&](QPointF p) { return contour.outline.contains(p) || contour.bar.contains(p); };
    int off = 0;
    for (const ContourElement& e : contour.elements) {
        // Links run between outlines, not along them, so they would count as errors.
        if (e.link)
            continue;
        script::SampleElement(e, step, [&](script::PointF at) {
            const QPointF p = Q(at);
            const bool in = inside(p);
            // On the edge: some point within the tolerance lies on the other side.
            for (int k = 0; k < 32; ++k) {
                // Directions are 11.25 degrees apart. The probes at a third and two thirds of the
                // tolerance catch strokes so thin that the outermost probe would land beyond them.
                // The return leaves just this sample's callback, not the whole count.
                const double a = k * std::numbers::pi / 16;
                for (double r : {tolerance / 3, 2 * tolerance / 3, tolerance})
                    if (inside(p + r * QPointF(std::cos(a), std::sin(a))) != in)
                        return;
            }
            ++off;
        });
    }
    return off;
}

double DistanceToElements(const LetteringContour& contour, script::PointF p)
{
    // Stays infinite when there is no element besides links.
    double best = std::numeric_limits<double>::infinity();
    for (const ContourElement& e : contour.elements)
        if (!e.link)
            best = std::min(best, script::DistanceToElement(e, p));
    return best;
}

}  // namespace ruma::drawing
