// The program as a cut takes it: absolute commands ("zumpunkt", "bogen")
// with exactly collinear straight lines merged into one, so that the
// machine does not slow down at points that are no corners.
#pragma once
#include "script/commandtable.h"
#include "script/prog.h"

#include <string>
#include <vector>

namespace ruma::machine {

// Merges consecutive "zumpunkt" lines that go on in exactly the same
// direction, and drops a line that repeats the line before it (letter case
// aside). Other lines are copied.
// origins (optional) gives each line's origin in and is rewritten to match
// the merged lines.
std::vector<std::string> MergeCollinearLines(const std::vector<std::string>& lines,
                                             const script::CommandTable& table = script::Vocabulary(),
                                             std::vector<std::int32_t>* origins = nullptr);

// Lines that are already checked and expanded (PrepareProgram) rewritten
// for the cut: converted to absolute commands, then merged. Fails with the
// interpreter's error.
// origins: the line each of lines came from in the program the user wrote
// (empty: the lines are that program); errors and the result's origins name
// those lines.
struct CutProgram {
    std::vector<std::string> lines;
    std::vector<std::int32_t> origins;  // of each line, in the user's program
    script::RunError error;
};
// keepPauses: "anhalten" lines stay (the G-code controller pauses there).
CutProgram PrepareCutProgram(const std::vector<std::string>& lines,
                             const script::CommandTable& table = script::Vocabulary(),
                             const std::vector<std::int32_t>& origins = {}, bool keepPauses = false);

// The smallest rectangle (mm) that holds the whole path of a program, arcs
// with their bulge; any is false for a path without a move.
struct PathBounds {
    bool any = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};
PathBounds BoundsOfProgram(const std::vector<std::string>& lines,
                           const script::CommandTable& table = script::Vocabulary());
// Does the path stay inside the working area, 0..width × 0..height mm?
bool InsideWorkArea(const PathBounds& b, double width, double height);

// Before any dialog of a cut's start: the question whether to cut a program
// whose path leaves the working area (UTF-8, the millimetres with the given
// decimal separator), or empty when the path stays inside. Width and height
// 0 stand for the settings' MachineWidth and MachineHeight, and the
// separator 0 for the one of the settings' language.
std::string WorkAreaQuestion(const std::vector<std::string>& program, double width = 0, double height = 0,
                             char decimal = 0);

}  // namespace ruma::machine
