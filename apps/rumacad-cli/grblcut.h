// The cut on a GRBL controller (cut --grbl, or the G-code controller of the
// settings).
#pragma once
#include "commands.h"
#include "machine/machinetypes.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace ruma::machine {
struct TSettings;
}

namespace ruma::cli {

class ProgramInput;

bool ParseGcodeAxes(std::string_view text, machine::GcodeAxes& axes);

// Prints {"completed":..,"end":"..","lines":N,"acknowledged":N,"position":[x,y]}.
int RunGrblCut(const CommandArgs& args, ProgramInput& in, const machine::TSettings& settings, std::ostream& out,
               std::ostream& err);

}  // namespace ruma::cli
