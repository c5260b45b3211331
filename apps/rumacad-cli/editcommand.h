// rumacad-cli's "edit" command: a program edited with the drawing tools as
// the drawing window's mouse would edit it.
#pragma once
#include "script/parser.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace ruma::cli {

// edit FILE [--zoom Z] [--height H] [--snap MM] [--point-size PX] OP...
// Prints the drawing program after the operations, one line each (UTF-8).
// Exit status: 0 done, 1 the program is refused, 2 usage, file or a
// malformed operation.
int RunEditCommand(const std::vector<std::string>& args, const script::NameWords& words, std::ostream& out,
                   std::ostream& err);

}  // namespace ruma::cli
