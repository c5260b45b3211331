// rumacad-cli's "stream" and "controller" commands: the bytes of a program
// transfer, and the RumaCUT controller driven from a terminal.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace ruma::cli {

// Prints the program transfer of the lines (Windows-1252) as lowercase hex
// bytes on one line; a refused program prints LINE:1:0: MESSAGE instead.
// Returns the exit status.
int PrintProgramStream(const std::vector<std::string>& lines, std::ostream& out);

// controller --device DEV CMD [ARG]: one JSON object a line on out, the
// cut's progress bar on err. Returns the exit status (0 success, 1 the
// controller failed or the cut did not complete, 2 usage, file or device).
int RunControllerCommand(const std::string& device, const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err);

}  // namespace ruma::cli
