// rumacad-cli: the core of RumaCAD without windows. Its output formats are
// relied on by scripts and tests; change them only together.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace ruma::cli {

// Runs one command line (without the program name). Exit codes: 0 success,
// 1 the program is refused, 2 usage or file errors.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Whether the command line asks for a command that paints (fonts need a
// GUI application, on the offscreen platform when no display is set).
bool NeedsGuiApplication(const std::vector<std::string>& args);

}  // namespace ruma::cli
