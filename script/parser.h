// Turns RumaScript text into commands and reports the first error of a
// program with its place, so the editor can select it.
#pragma once
#include "common/textid.h"
#include "script/commandtable.h"
#include "script/drawcommand.h"

#include <string>
#include <string_view>
#include <vector>

namespace ruma::script {

// Programs larger than this are refused before they are run: the lines of
// a program file, and what loops expand to.
inline constexpr std::size_t kMaxProgramLines = 1'000'000;
inline constexpr std::size_t kMaxExpandedBytes = 64u << 20;

// Cuts the next blank-separated word from text; skipped blanks are added to
// pos. text keeps the rest, starting with the blank after the word.
std::string_view NextWord(std::string_view& text, int& pos);

// A RumaScript number: blanks, sign, digits, "." and digits, exponent; the
// whole text must be used. A number beyond the range of a double reads as
// the largest one of its sign, and sets outOfRange when given.
bool ParseNumber(std::string_view text, double& value, bool* outOfRange = nullptr);

struct LineCheck {
    bool ok = true;
    int errPos = 0;  // 0-based character in the line
    int errLen = 0;
    TextId message = TextId::None;  // translation text number
};

// The words compared with the start of a name-taking command word; the
// editor fills them from translation texts 1 and 2 ("pr", "go").
struct NameWords {
    std::string procedure = "pr";
    std::string call = "go";
};

LineCheck CheckLine(std::string_view line, const CommandTable& table = Vocabulary(),
                    const NameWords& words = NameWords());

struct ProgramCheck {
    bool ok = true;
    int line = 0;  // 0-based line of the error
    int errPos = 0;
    int errLen = 0;
    TextId message = TextId::None;
    long long offset = 0;  // of the error in the whole text (lines + CR LF)
};

// Procedure names defined in the lines ("prozedur NAME").
std::vector<std::string> CollectProcedureNames(const std::vector<std::string>& lines, const CommandTable& table);

// Normalises the lines in place (trailing blanks cut, "," to ".") up to the
// first wrong line, rebuilds the table's procedure names and checks.
ProgramCheck CheckProgram(std::vector<std::string>& lines, CommandTable& table = Vocabulary(),
                          const NameWords& words = NameWords());

// Parses the first command of curText and removes it; the comment of the
// line (from "*" on) goes to lastComment. Never reports errors.
TDrawCommand ParseCommand(std::string_view& curText, int lineIndex, std::string& lastComment,
                          const CommandTable& table = Vocabulary());
// The same for text whose comment is already cut off.
TDrawCommand ParseCommandWords(std::string_view& curText, int lineIndex, const CommandTable& table = Vocabulary());

enum ExpandError : int {
    ExpandOk = 0,
    ExpandNoEnd = 1,
    ExpandCountAbove999 = 2,
    ExpandCountNotWhole = 3,
    ExpandTooLarge = 4,  // more than kMaxProgramLines lines or kMaxExpandedBytes
    ExpandNested = 5,    // a loop word inside a loop's body
    ExpandCountNegative = 6,
};

// The translation text for an expansion error.
TextId ExpandErrorText(int err);

struct Expansion {
    std::string text;
    int err = ExpandOk;
    // For each line of text, the 0-based line of the input it came from.
    std::vector<std::int32_t> origins;
};

// Expands all repeat loops into repeated lines; rewrites the lines into the
// short form in place first. Loops cannot be nested.
Expansion ExpandLoops(std::vector<std::string>& lines, const CommandTable& table = Vocabulary());

// Expands a loop written on one line; message 0 when ok.
struct LineExpansion {
    bool ok = true;
    TextId message = TextId::None;
};
LineExpansion ExpandLineLoops(std::string& line, const CommandTable& table = Vocabulary());

// Text joined with CR LF split back into lines, as a program loads it.
std::vector<std::string> SplitProgramText(std::string_view text);

// The program as the main window hands it on: checked, loops expanded, ","
// turned into ".". On a check error `check` says where; on an expansion
// error `expandError` is set.
struct PreparedProgram {
    ProgramCheck check;
    int expandError = ExpandOk;
    std::vector<std::string> lines;
    std::vector<std::int32_t> origins;  // of each line, in the input lines
    bool ok() const { return check.ok && expandError == ExpandOk; }
};
PreparedProgram PrepareProgram(std::vector<std::string> lines, CommandTable& table = Vocabulary(),
                               const NameWords& words = NameWords());
// The same for the program as one text, its lines cut as SplitProgramText
// cuts them; a large program file is prepared without its lines being
// strings of their own first.
PreparedProgram PrepareProgramText(std::string_view text, CommandTable& table = Vocabulary(),
                                   const NameWords& words = NameWords());

}  // namespace ruma::script
