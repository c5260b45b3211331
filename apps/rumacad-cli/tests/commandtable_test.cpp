// The command table: what the parser and the usage text take from it.
#include "clifixture.h"
#include "commandtable.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <map>

namespace {

using namespace ruma::cli;
using Result = ruma::test::CliResult;

// Before the command is known, an option is read as any command's option
// of that name: they must agree on taking a value.
TEST(CommandTable, OptionsOfOneNameAgreeOnTakingAValue)
{
    // Maps an option's name to whether it takes a value, as the first command that lists it has
    // it.
    std::map<std::string, bool> takesValue;
    for (const CommandRow& c : Commands())
        for (const OptionRow& o : c.options) {
            // emplace leaves an existing entry alone and returns it, so each later option of that
            // name is compared with the first one.
            auto [it, fresh] = takesValue.emplace(o.name, o.value != nullptr);
            EXPECT_EQ(it->second, o.value != nullptr) << c.name << " " << o.name;
        }
}

TEST(CommandTable, UsageTellsOfEveryCommandAndOption)
{
    const std::string usage = UsageText();
    for (const CommandRow& c : Commands()) {
        // The line break, two blanks and the blank behind pin the name to the start of its own
        // usage line; a mention in running text or a longer command with the same beginning does
        // not count.
        EXPECT_NE(usage.find("\n  " + std::string(c.name) + ' '), std::string::npos) << c.name;
        EXPECT_TRUE(c.run) << c.name;
        EXPECT_LE(c.minArgs, c.maxArgs) << c.name;
        for (const OptionRow& o : c.options) {
            // Hidden options may be missing from the usage. For the others a mention anywhere in
            // the text is enough, so this does not prove that they stand below their command.
            const bool told = o.shown == OptionShown::Hidden || usage.find(o.name) != std::string::npos;
            EXPECT_TRUE(told) << c.name << " " << o.name;
        }
    }
    for (const std::string_view line : {"  --help, --version\n", "      --trace CSV     write t_us,port,value"})
        EXPECT_NE(usage.find(line), std::string::npos) << line;
}

class CommandLine : public ruma::test::CliFixture {};

TEST_F(CommandLine, ArgumentsAreCheckedAgainstTheCommandsRow)
{
    const std::string p = Program("zp 10 0\r\n");
    const struct {
        // Each case needs at least two arguments, because the failure message below reads the
        // first two without looking at the size.
        std::vector<std::string> args;
        int rc;
        const char* says;  // on standard error; nothing when empty
    } cases[] = {
        {{"--raw", "open", p}, 0, ""},               // an option before its command
        {{"edit", p, "line", "-5", "-2,5"}, 0, ""},  // negative numbers are arguments
        {{"check", p, "--user", "u"}, 2, "--user only applies to save, print and send"},
        {{"--pdf", "x.pdf", "check", p}, 2, "--pdf only applies to print"},
        {{"check", p, "--nonsense"}, 2, "unknown option --nonsense"},
        {{"print", p}, 2, "print needs --pdf OUT"},
        {{"send", "host", p, "--user", "u", "--group", ""}, 2, "send needs --group G"},
        {{"controller", "ping"}, 2, "controller needs --device DEV"},
        {{"controller", "--device", "/dev/null"}, 2, "controller needs a command: ping"},
        {{"cut", p, "--trace"}, 2, "option --trace needs a value"},
        {{"shift", p, "1", "2", "3"}, 2, "too many arguments"},
        {{"serve", "--jobs"}, 2, "option --jobs needs a value"},
    };
    // An option with an empty value counts as missing, as --group "" shows for send, while a value
    // left out at the end of the line gets a message of its own.
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args[0] << " " << c.args[1] << ": " << r.err;
        if (*c.says) {
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            // The hint is 25 characters long with its line break, so finding it at size minus 25
            // means that it ends the message and occurs only once.
            EXPECT_EQ(r.err.find("(see rumacad-cli --help)\n"), r.err.size() - 25) << r.err;
        } else {
            EXPECT_EQ(r.err, "");
        }
    }
}

TEST(CommandLineGui, OnlyCommandsThatPaintAskForAGuiApplication)
{
    // The command is the first word that is neither an option nor an option's value: dir belongs
    // to --home, so print is found behind it.
    EXPECT_TRUE(NeedsGuiApplication({"--home", "dir", "print", "p.rmp", "--pdf", "x.pdf"}));
    // Here print is only the value of --user, and the answer comes from lettering.
    EXPECT_TRUE(NeedsGuiApplication({"--user", "print", "lettering", "Abc"}));
    EXPECT_FALSE(NeedsGuiApplication({"check", "print"}));
    // The value of --lang must be skipped; taken for the command, it would ask for a GUI
    // application to run a plain check.
    EXPECT_FALSE(NeedsGuiApplication({"--lang", "print", "check", "p.rmp"}));
    EXPECT_FALSE(NeedsGuiApplication({}));
}

}  // namespace

int main(int argc, char** argv)
{
    // No fonts are needed: the print call above is refused for its missing --pdf, and the GUI
    // question is only asked, without painting.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
