// lettering TEXT [--font F] [--height MM] [--bold] [--bar]: the lettering
// as a cuttable program in absolute commands, one line each (UTF-8).
// Exit status: 0 printed, 1 the font gives no outline, 2 usage.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace ruma::cli {

int RunLetteringCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ruma::cli
