// rumacad-cli's "print" command: the pages the print dialog prints, written
// into one PDF.
#pragma once
#include "transformcommands.h"

namespace ruma::cli {

// print FILE --pdf OUT [--drawing] [--user U] [--group G]: the listing (or
// the drawing sheet) as one PDF. Prints "printed N page(s) to OUT". Exit
// status: 0 written, 1 the program is refused (too short, fails its check
// or its run), 2 usage or file errors.
int RunPrintCommand(const std::vector<std::string>& args, const ProgramContext& context, std::ostream& out,
                    std::ostream& err);

// Whether the command line asks for a command that paints (fonts need a
// GUI application, on the offscreen platform when no display is set).
bool NeedsGuiApplication(const std::vector<std::string>& args);

}  // namespace ruma::cli
