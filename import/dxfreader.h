// ASCII DXF (R12 to current) read into the import's shapes: group code and
// value lines, read one pair at a time with the line numbers kept for
// messages and every count bounded before anything is kept.
#pragma once
#include "import/shapes.h"

#include <cstdio>
#include <string_view>

namespace ruma::import {

// The start of a binary DXF ("AutoCAD Binary DXF" and CR LF SUB NUL).
bool IsBinaryDxf(std::string_view head);
// Group code 0 and SECTION (or a 999 comment) come first.
bool LooksLikeDxf(std::string_view head);

// Throws ImportError.
void ReadDxf(std::FILE* file, const ImportOptions& options, Shapes& shapes);

}  // namespace ruma::import
