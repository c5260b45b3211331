// rumacad-cli's "stretch" and "move" commands: the program as the stretch
// and move dialogs leave it in the editor.
#pragma once
#include "script/parser.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace ruma::cli {

// What the commands need of the set-up: the program folder and language.
struct ProgramContext {
    std::string folder;
    std::string language;
    script::NameWords words;
};

// stretch FILE FACTOR / move FILE DX DY: the program's lines, one a line
// (UTF-8). Exit status: 0 done, 1 the program is refused (a number would
// overflow), 2 usage, file or a factor or offset the dialog would refuse.
int RunStretchCommand(const std::vector<std::string>& args, const ProgramContext& context, std::ostream& out,
                      std::ostream& err);
int RunMoveCommand(const std::vector<std::string>& args, const ProgramContext& context, std::ostream& out,
                   std::ostream& err);

}  // namespace ruma::cli
