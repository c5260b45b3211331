// A lettering turned straight into a cuttable contour: the font's outlines
// (letters joined by a bar, when asked) fitted by lines and arcs within a
// tolerance, every closed outline linked into one continuous wire path that
// starts and ends at the origin. GUI-free (QtGui for fonts and outlines);
// it needs a QGuiApplication for the font database.
#pragma once
#include "common/textid.h"
#include "script/commandtable.h"
#include "script/contourpath.h"
#include "script/drawcommand.h"

#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace ruma::drawing {

// Messages of the lettering contour (translation texts).

// A lettering is cut as one block of foam; a longer text is no lettering
// but a page, and its thousands of outlines would only keep the program busy.
inline constexpr int kMaxLetteringChars = 500;

struct LetteringOptions {
    QString text;
    QString family;
    double capHeight = 30;  // mm: the height of a capital "H"
    bool bold = false;
    bool bar = false;         // a bar along the baseline joins the letters
    double tolerance = 0.05;  // mm between the result and the outline
    double margin = 10;       // mm from the origin to the lettering's lower left
    // As the lettering picture shows it: the text laid out in the picture's
    // own font and pixels, mapped onto the picture where it lies in the
    // drawing, with the picture's bar. Then capHeight and margin are unused
    // and bar only says whether the picture's bar is taken.
    struct OnPicture {
        QFont font;             // the picture's font, in its pixel metrics
        QPointF textOrigin;     // where the text's baseline starts, picture pixels (Y down)
        QRectF bar;             // the bar in picture pixels; empty: none
        int height = 0;         // the picture's height in pixels
        double mmPerPixel = 1;  // a picture pixel in the drawing
        QPointF bottomLeft;     // mm: the picture's bottom-left corner in the drawing
    };
    std::optional<OnPicture> picture;
};

using script::ContourElement;

struct LetteringContour {
    bool ok = false;
    TextId message = TextId::None;  // translation text when not ok
    QString family;                 // the font that was used (the font database's choice)
    // The font's outline with its curves and the bar, in mm (Y up), placed
    // like the elements: what the elements follow.
    QPainterPath outline;
    QRectF bar;
    std::vector<ContourElement> elements;
    int outlines = 0;  // closed outlines linked into the path
};

LetteringContour MakeLetteringContour(const LetteringOptions& options);

// The contour as absolute program lines ("zumpunkt", "bogen" in the long
// words of the table), numbers as "0.###".
std::vector<std::string> ContourProgram(const LetteringContour& contour,
                                        const script::CommandTable& table = script::Vocabulary());

// Checks against the font itself, for tests and the command line: how many
// points sampled every step mm along the elements (links left out) lie
// farther than tolerance from the edge of the outline and bar, probed in
// 32 directions.
int SamplesOffOutline(const LetteringContour& contour, double tolerance, double step = 0.25);
// The distance from a point to the nearest element (links left out).
double DistanceToElements(const LetteringContour& contour, script::PointF p);

}  // namespace ruma::drawing
