// Joins consecutive absolute lines that run in exactly the same direction,
// so that a cut does not stop at points that are no corners.
#pragma once
#include "script/commandtable.h"

#include <string>
#include <vector>

namespace ruma::drawing {

std::vector<std::string> MergeCollinearLines(const std::vector<std::string>& lines,
                                             const script::CommandTable& table = script::Vocabulary());

}  // namespace ruma::drawing
