// From the shapes a reader collected to one wire path: placed, ends joined
// within the gap, duplicates dropped, chained into closed contours and open
// chains, fitted, and linked from the origin by channels.
#pragma once
#include "import/shapes.h"

namespace ruma::import {

// Throws ImportError when nothing is left or there are too many contours.
// Frees the shapes' memory on the way.
std::vector<script::ContourElement> BuildPath(Shapes& shapes, const ImportOptions& options, ImportSummary& summary);

}  // namespace ruma::import
