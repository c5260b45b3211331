// SVG 1.1 / Tiny 1.2 read into the import's shapes: the outlines of paths,
// basic shapes, groups and uses with their transforms, in mm with Y up
// (y in mm = document height - y). Fill, stroke and CSS are ignored.
#pragma once
#include "import/shapes.h"

#include <QIODevice>
#include <string_view>

namespace ruma::import {

bool LooksLikeSvg(std::string_view head);

// Throws ImportError.
void ReadSvg(QIODevice& device, const ImportOptions& options, Shapes& shapes);

}  // namespace ruma::import
