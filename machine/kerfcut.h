// Kerf compensation at cut preparation: the program as the cut takes it
// (absolute commands) rewritten so that the wire runs half a kerf beside
// each closed contour, on the waste side. The program the user edits stays
// the drawn contour; only the cut sees the wire path.
#pragma once
#include "machine/settings.h"
#include "script/commandtable.h"
#include "script/kerfoffset.h"
#include "script/prog.h"

#include <string>
#include <vector>

namespace ruma::machine {

struct KerfCutProgram {
    std::vector<std::string> lines;  // absolute commands, collinear lines merged
    std::vector<script::KerfFeature> features;
    int contours = 0;
    script::RunError error;
};

// lines: a program in absolute commands (PrepareCutProgram's). A kerf of 0
// gives the lines unchanged.
KerfCutProgram CompensateCutProgram(const std::vector<std::string>& lines, double kerf,
                                    script::KeepSide keep = script::KeepSide::Outer,
                                    const script::CommandTable& table = script::Vocabulary());

// The path of a program in absolute commands as contour elements, from the
// origin; nothing for a program that does not run.
std::vector<script::ContourElement> PathOfProgram(const std::vector<std::string>& lines,
                                                  const script::CommandTable& table, script::RunError* error = nullptr);
// Contour elements as "zumpunkt" and "bogen" lines.
std::vector<std::string> ProgramOfPath(const std::vector<script::ContourElement>& path,
                                       const script::CommandTable& table);

// The program a cut runs under the start dialog's choice: with compensation
// on and a kerf above 0, converted to absolute commands and compensated
// (features, when given, gets what the wire cannot make); otherwise the
// lines as they are. A program that does not run is returned as it is.
std::vector<std::string> LinesForCut(const std::vector<std::string>& lines, const TSettings& settings,
                                     std::vector<script::KerfFeature>* features = nullptr,
                                     const script::CommandTable& table = script::Vocabulary());

// "slot 0.8 mm wide at 50, 40" and the like, for the CLI and the log.
std::string DescribeFeature(const script::KerfFeature& f);

}  // namespace ruma::machine
