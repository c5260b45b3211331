// DXF and SVG artwork turned into one cuttable RumaScript program: every
// closed contour and open chain of the file, curves fitted with lines and
// arcs within a tolerance, linked into one wire path from the origin by
// channels. GUI-free (QtCore); what a window needs for its preview is all
// in ImportResult.
#pragma once
#include "common/textid.h"  // generated from data/texts/*.de.tsv
#include "script/commandtable.h"
#include "script/contourpath.h"

#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

namespace ruma::import {

// The import's texts are TextId::Import...: %1 is always the file's name,
// %2 a line or a limit, %3 the XML reader's reason; the warnings (from
// ImportBeyondArea on) name what they are about in %1.

struct ImportOptions {
    double tolerance = 0.02;          // mm between the result and the true curve, both ways
    double gap = 0.01;                // mm: ends closer than this are joined
    double scale = 1;                 // on top of the file's own units
    std::vector<std::string> layers;  // UTF-8; empty = every layer
    bool keepPosition = false;        // else the lower left of the shape goes to (margin, margin)
    double margin = 10;               // mm
    // The machine's working area for the warning (mm; 0 = no warning).
    double areaWidth = 0, areaHeight = 0;
    // Bounds against files that would take too long or too much memory.
    long long maxPoints = 4'000'000;  // points read and points of flattened curves
    long long maxFileBytes = 256LL << 20;
    int maxContours = 5000;
};

// The options a user may set, as the command line and the import dialog
// take them.
struct OptionLimits {
    double min, max;
};
inline constexpr OptionLimits kToleranceLimits{0.01, 10};  // mm
inline constexpr OptionLimits kGapLimits{0, 10};           // mm
inline constexpr OptionLimits kScaleLimits{1e-4, 1e4};

// A message: the translation text and its arguments after the file name.
struct ImportMessage {
    TextId text = TextId::None;
    QStringList args;
};

struct ImportSummary {
    long long entities = 0;                    // entities / elements taken into the shape
    std::map<std::string, long long> skipped;  // by kind ("TEXT", "text", "paper space LINE" ...)
    int contours = 0;                          // closed contours and open chains
    int closed = 0;
    int duplicates = 0;                             // dropped duplicate entities
    double pathLength = 0;                          // mm, the whole wire path with its channels
    double minX = 0, minY = 0, maxX = 0, maxY = 0;  // mm, the shape as placed
};

struct ImportResult {
    bool ok = false;
    ImportMessage error;  // when not ok
    std::vector<ImportMessage> warnings;
    ImportSummary summary;
    // The wire path from the origin and back; channels and the lead are links.
    std::vector<script::ContourElement> path;
    // The program: a comment naming the file, then absolute commands
    // (Windows-1252, long words of the table, numbers as "0.###").
    std::vector<std::string> program;
};

// Reads the file (DXF or SVG by its content) and makes the program.
ImportResult Import(const std::string& path, const ImportOptions& options = {},
                    const script::CommandTable& table = script::Vocabulary());

// A message as one sentence of the translation store; file is the name to show.
QString MessageText(const ImportMessage& message, const QString& file);

// One line for the command line: entities read, skipped by kind, contours, path length.
std::string SummaryLine(const ImportSummary& summary);

}  // namespace ruma::import
