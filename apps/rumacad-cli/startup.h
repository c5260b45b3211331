// The start-up every command runs first, as RumaCAD starts.
#pragma once
#include "commands.h"

#include <iosfwd>
#include <string>

namespace ruma::cli {

// Program folder (home: --home, empty for the default), translation store,
// settings and vocabulary (language: --lang, empty for the settings' one).
// 0, or the exit status after the reason was printed on err.
int StartUp(const std::string& home, const std::string& language, ProgramContext& context, std::ostream& err);

}  // namespace ruma::cli
