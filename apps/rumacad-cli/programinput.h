// A program file as the program, file and cut commands read it, and the
// sentences they print about it.
#pragma once
#include "commands.h"
#include "script/interpreter.h"
#include "script/programfile.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace ruma::machine {
struct TSettings;
}

namespace ruma::cli {

std::string Utf8(std::string_view cp1252);

// A message of the translation table with its arguments put in for %1, %2...
std::string Message(TextId number, const std::vector<std::string>& args = {});
// The same on one line.
std::string Said(TextId number, const std::vector<std::string>& args = {});
// A run's error with the numbers its text asks for.
std::string RunErrorMessage(const script::RunError& e, const script::TProg& prog);
// "LINE:1:0: MESSAGE" for a run's error, the line counted from 1.
void PrintRunError(std::ostream& err, const script::RunError& e, const script::TProg& prog);
std::string VocabularyWarning(const std::string& file, const script::VocabularyLoad& load = {});

// "rumacad-cli: TEXT" on one line; returns 2.
int FileError(std::ostream& err, const std::string& text);
// Why the program file could not be read (message and reason of the reader).
void ReadError(std::ostream& err, TextId message, const std::string& path, const std::string& reason);
void PrintCheckError(std::ostream& err, const script::ProgramCheck& c);
void PrintLines(std::ostream& out, const std::vector<std::string>& lines, bool raw = false);

// A path beyond the working area would drive the wire into the machine's
// frame: true (and the reason printed) when the cut is refused for it;
// --force cuts it all the same.
bool RefusedOutsideWorkArea(const CommandArgs& args, const std::vector<std::string>& lines,
                            const machine::TSettings& settings, std::ostream& err);

class ProgramInput {
public:
    ProgramInput(const ProgramContext& context, std::ostream& err) : m_context(context), m_err(err) {}

    // With the checks of "open": a FIFO, a device or a huge file is no
    // program and is never read into memory. Commands that only prepare
    // the program read it as one text. False (and the reason printed) when
    // it cannot be read.
    bool Read(const std::string& path, bool asText);

    // The lines as read (not as one text).
    std::vector<std::string>& Lines() { return m_lines; }
    std::vector<std::int32_t>& Origins() { return m_origins; }

    // Checked, loops expanded, "," turned into "."; false (and the reason
    // printed) when the program is refused.
    bool Prepare(std::vector<std::string>& out);
    // Prepared, then rewritten as a cut takes it (absolute commands, the
    // origins following); keepPauses keeps the "anhalten" lines (the G-code
    // controller pauses there). False (and the reason printed) when refused.
    bool PrepareCut(std::vector<std::string>& out, bool keepPauses = false);

    // Run errors name the lines of the file through the origins of the
    // prepared lines (none for lines as they stand). Large programs are not
    // copied once more; the origins go with them.
    script::TProg Load(std::vector<std::string>&& lines);

private:
    const ProgramContext& m_context;
    std::ostream& m_err;
    std::vector<std::string> m_lines;
    std::string m_text;  // the program as one text, when it is only prepared
    bool m_haveText = false;
    std::vector<std::int32_t> m_origins;  // of prepared lines
};

}  // namespace ruma::cli
