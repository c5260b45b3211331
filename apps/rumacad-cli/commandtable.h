// The table of rumacad-cli's commands and their options: the command line
// is parsed against it and the usage text is written from it, so that a new
// command is a new file with its handler and one row here.
#pragma once
#include "commands.h"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace ruma::cli {

// Where the usage text tells of an option.
enum class OptionShown {
    Synopsis,  // in the command's line: "--pdf OUT", or "[--drawing]" when optional
    Listed,    // on a line of its own below the command's text
    InText,    // in the command's text, or in the general options
    Hidden,    // not at all
};

struct OptionRow {
    const char* name;   // "--trace"
    const char* value;  // what follows it in the usage, "CSV"; nullptr for a flag
    OptionShown shown;
    const char* help;  // Listed, and the general options: lines separated by "\n"
    bool required;     // the command refuses to run without a value that is not empty
};

struct CommandRow {
    const char* name;
    const char* lead;  // the arguments before the options of the synopsis, "IN OUT"
    const char* tail;  // after them, "OP..."
    const char* help;  // lines separated by "\n"
    std::vector<OptionRow> options;
    std::size_t minArgs, maxArgs;  // positional arguments
    const char* needs;             // what a missing positional argument is called
    CommandHandler run;
    bool paints;  // needs fonts: a GUI application (offscreen without a display)
};

constexpr std::size_t kAnyNumber = std::numeric_limits<std::size_t>::max();

// Every command, in the order of the usage text.
const std::vector<CommandRow>& Commands();
const CommandRow* FindCommand(std::string_view name);
const OptionRow* FindOption(const CommandRow& command, std::string_view name);
// The option of any command of that name (options of one name take a value
// in every command or in none).
const OptionRow* FindAnyOption(std::string_view name);
// "--pdf OUT", "--drawing": the option as the usage text shows it.
std::string OptionWithValue(const OptionRow& option);
// "save, print and send": the commands that have the option.
std::string CommandsWithOption(std::string_view name);

// The usage text, as --help prints it.
std::string UsageText();

}  // namespace ruma::cli
