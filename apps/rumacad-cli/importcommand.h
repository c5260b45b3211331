// import FILE [--tolerance MM] [--gap MM] [--scale F] [--layer NAME]...
// [--keep-position]: a DXF or SVG drawing as one cuttable program in
// absolute commands (UTF-8), the summary on standard error.
// Exit status: 0 printed, 1 the file cannot be read, 2 usage.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace ruma::cli {

int RunImportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ruma::cli
