/*
 * Turns the argument strings into one call of a command handler. RunCli walks them once, looking
 * each command and option up in the command table, then checks what it collected against the
 * command's row, runs the start-up and returns the handler's exit status. NeedsGuiApplication
 * makes a shorter pass over the same strings and has to skip option values as RunCli does, or the
 * two would take different words for the command.
 */
#include "cli.h"

#include "commandtable.h"
#include "messages.h"
#include "startup.h"

#include <ostream>

namespace ruma::cli {

namespace {

// A number such as "-5" or "-0,5" is an argument, not an option.
bool LooksNumeric(const std::string& a)
{
    return a.size() > 1 && a[0] == '-' && ((a[1] >= '0' && a[1] <= '9') || a[1] == '.' || a[1] == ',');
}

// A lone "-" fails the size test, so it is taken as a command word or a positional argument.
bool IsOption(const std::string& a) { return a.size() > 1 && a[0] == '-' && !LooksNumeric(a); }

// The arguments checked against the command's row: its options, how many
// positional arguments, the options it cannot do without. 0 or the exit
// status of a usage error.
int CheckArgs(const CommandRow& command, const CommandArgs& args, std::ostream& err)
{
    // The map is sorted by name, so of several misplaced options the first in that order is
    // reported.
    for (const auto& given : args.options)
        if (!FindOption(command, given.first))
            return Usage(err, given.first + " only applies to " + CommandsWithOption(given.first));
    if (args.positional.size() < command.minArgs)
        return Usage(err, std::string(command.name) + " needs " + command.needs);
    if (args.positional.size() > command.maxArgs)
        return Usage(err, "too many arguments");
    // An option given with an empty value counts as missing too. All gaps go into one message:
    // save without options "needs --user NAME and --group GROUP".
    std::string missing;
    for (const OptionRow& o : command.options)
        if (o.required && args.Value(o.name).empty())
            missing += (missing.empty() ? "" : " and ") + OptionWithValue(o);
    if (!missing.empty())
        return Usage(err, std::string(command.name) + " needs " + missing);
    return 0;
}

}  // namespace

bool NeedsGuiApplication(const std::vector<std::string>& args)
{
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--home" || args[i] == "--lang") {
            ++i;
        } else if (!IsOption(args[i])) {
            const CommandRow* c = FindCommand(args[i]);
            // The first word that is no option decides; an unknown one gives false and is left for
            // RunCli to report.
            return c && c->paints;
        } else if (const OptionRow* o = FindAnyOption(args[i]); o && o->value) {
            ++i;
        }
    }
    return false;
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string home, language;  // language empty: the one of the settings
    const CommandRow* command = nullptr;
    CommandArgs given;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << UsageText();
            return 0;
        }
        if (a == "--version") {
            out << "rumacad-cli " << RUMA_VERSION << "\n";
            return 0;
        }
        if (a == "--home" || a == "--lang") {
            if (i + 1 >= args.size())
                return Usage(err, "option " + a + " needs a value");
            (a == "--home" ? home : language) = args[++i];
        } else if (IsOption(a)) {
            // Before the command, any command's option is taken; CheckArgs
            // refuses it later if it is not the command's.
            const OptionRow* o = command ? FindOption(*command, a) : FindAnyOption(a);
            if (!o && command && FindAnyOption(a))
                return Usage(err, a + " only applies to " + CommandsWithOption(a));
            if (!o)
                return Usage(err, "unknown option " + a);
            // Only the end of the line counts as a missing value: a following word is taken even
            // if it starts with a dash.
            if (o->value && i + 1 >= args.size())
                return Usage(err, "option " + a + " needs a value");
            given.options[a] = o->value ? args[++i] : std::string();
            given.repeats[a].push_back(given.options[a]);
        } else if (!command) {
            command = FindCommand(a);
            if (!command)
                return Usage(err, "unknown command " + a);
        } else {
            given.positional.push_back(a);
        }
    }
    if (!command)
        return Usage(err, "no command given");
    // Checked before the start-up, so a usage error is reported without looking for the program
    // folder.
    if (int rc = CheckArgs(*command, given, err))
        return rc;
    ProgramContext context;
    if (int rc = StartUp(home, language, context, err))
        return rc;
    return command->run(given, context, out, err);
}

}  // namespace ruma::cli
