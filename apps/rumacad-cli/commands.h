// The commands of rumacad-cli as the command table calls them: each gets
// its arguments already checked against its row of the table, what the
// start-up found, and the two streams. Every one returns the exit status
// (0 success, 1 the program is refused, 2 usage or file errors).
#pragma once
#include "script/parser.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ruma::environment {
class ProgramEnvironment;
}

namespace ruma::cli {

// What the start-up found: the program folder, the language of the command
// words and the words that start a procedure and a call.
struct ProgramContext {
    // Shared so that a context stays cheap to copy.
    std::shared_ptr<environment::ProgramEnvironment> environment;
    std::string folder;
    std::string language;
    script::NameWords words;
};

// One command's arguments: the positional ones in their order and the
// options given (a flag's value is empty; a repeated option keeps the last).
struct CommandArgs {
    std::vector<std::string> positional;
    std::map<std::string, std::string, std::less<>> options;
    // Every value of an option in the order given, for those that may repeat.
    std::map<std::string, std::vector<std::string>, std::less<>> repeats;

    bool Has(std::string_view option) const { return options.find(option) != options.end(); }
    std::vector<std::string> Values(std::string_view option) const
    {
        auto it = repeats.find(option);
        return it == repeats.end() ? std::vector<std::string>() : it->second;
    }
    // Empty when the option was not given.
    std::string Value(std::string_view option) const
    {
        auto it = options.find(option);
        return it == options.end() ? std::string() : it->second;
    }
};

// A number an option gives, with "," or "." as decimal point: false when the
// text is not wholly one finite number (commandtable.cpp).
bool ParseOptionNumber(std::string text, double& value);

using CommandHandler = int (*)(const CommandArgs& args, const ProgramContext& context, std::ostream& out,
                               std::ostream& err);

// Program family (programcommands.cpp): check, expand, run, absolute,
// merge, long, short, length.
int RunCheckCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);
int RunExpandCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);
// One JSON object per path element; --as-is: the lines as they stand.
int RunRunCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);
int RunAbsoluteCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);
int RunMergeCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);
int RunLongCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);
int RunShortCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);
int RunLengthCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);

// Files family (filecommands.cpp): settings, open, save, import-lintra,
// translate, shift.
int RunSettingsCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);
int RunOpenCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);
int RunSaveCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);
int RunImportLintraCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);
int RunTranslateCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);
int RunShiftCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);

// cut FILE (cutcommand.cpp): one JSON line {"completed":..,"steps":[x,y],
// "writes":N,"end":[x,y]}; 1 when the cut did not complete.
int RunCutCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);

// Controller family (controllercommand.cpp). stream: the program transfer
// as lowercase hex bytes on one line, a refused program as LINE:1:0:
// MESSAGE. controller --device DEV CMD [ARG]: one JSON object a line on out,
// the cut's progress bar on err; 1 the controller failed or the cut did not
// complete, 2 usage, file or device.
int RunStreamCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);
int RunControllerCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);

// Jobs family (jobcommands.cpp). serve: runs until SIGINT or SIGTERM;
// prints "listening on ADDR:PORT as NAME, jobs in DIR" once, then one
// tab-separated line per job: "stored NR PEER USER GROUP JOB FILE" or
// "refused PEER USER GROUP JOB REASON", and "stopped" at the end.
// send: prints "greeting: NAME" and "reply: TEXT"; 0 when the cutter stored
// the job (its reply is text no. 238), 3 when it answered otherwise, 1 when
// the connection failed or no reply came in time.
int RunServeCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);
int RunSendCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);

// Drawing family. edit (editcommand.cpp): the drawing program after the
// operations, one line each; 2 also for a malformed operation.
int RunEditCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);
// stretch, move (transformcommands.cpp): the program as the dialogs leave
// it; 1 a number would overflow, 2 a factor or offset the dialog refuses.
int RunStretchCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);
int RunMoveCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);
// lettering (letteringcommand.cpp): a program in absolute commands; 1 the
// font gives no outline.
int RunLetteringCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);

// Import (importcommand.cpp): a DXF or SVG drawing as one cuttable program in
// absolute commands (UTF-8), the summary on standard error. 1 when the file
// cannot be read.
int RunImportCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);
// gcode (gcodecommand.cpp): the program as G-code for a GRBL controller;
// 1 the program is refused or a coordinate does not fit a G-code line.
int RunGcodeCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);
// kerf (kerfcommand.cpp): the cut's program in absolute commands with the
// wire half a kerf beside each closed contour; what the wire cannot make on
// standard error. 1 the program is refused.
int RunKerfCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);
// print (printcommand.cpp): the listing or drawing sheet as one PDF; prints
// "printed N page(s) to OUT"; 1 the program is too short or refused.
int RunPrintCommand(const CommandArgs&, const ProgramContext&, std::ostream&, std::ostream&);

}  // namespace ruma::cli
