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
std::vector<std::string> MergeCollinearLines(const std::vector<std::string>& lines,
                                             const script::CommandTable& table = script::Vocabulary());

// Lines that are already checked and expanded (PrepareProgram) rewritten
// for the cut: converted to absolute commands, then merged. Fails with the
// interpreter's error.
struct CutProgram {
    std::vector<std::string> lines;
    script::RunError error;
};
CutProgram PrepareCutProgram(const std::vector<std::string>& lines,
                             const script::CommandTable& table = script::Vocabulary());

}  // namespace ruma::machine
