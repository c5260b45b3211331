/*
 * Reads a program file, prepares it and hands it on to a run or a cut, and words the messages for
 * what fails on the way. A ProgramInput goes from Read to Prepare or PrepareCut and then to Load;
 * these stages move lines and origins onward, so one object serves one program once. The origins
 * tie prepared lines to lines of the file and reach the TProg in Load. Failures are printed on the
 * given stream, and the caller turns a false result into its exit status.
 */
#include "programinput.h"

#include "messages.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "machine/cutprogram.h"
#include "machine/settings.h"

#include <QString>
#include <cstdio>
#include <ostream>

namespace ruma::cli {

using namespace ruma::script;

namespace {
// One decimal, so 300 becomes "300.0". snprintf cuts a longer number to the 31 characters that fit
// before the terminator.
std::string Mm(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}
}  // namespace

std::string Utf8(std::string_view cp1252) { return common::Cp1252ToUtf8(cp1252); }

std::string Message(TextId number, const std::vector<std::string>& args)
{
    // In one pass, so that an argument holding "%2" stays as it is.
    const QString text = common::Text(number);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A digit n from 1 to the number of arguments is replaced by args[n - 1]; anything else is
        // copied as it stands. With {"a", "b"} the text "%2 %1 %3" gives "b a %3". One digit is
        // read, so "%10" is %1 followed by a 0.
        if (text[i] == QLatin1Char('%') && i + 1 < text.size()) {
            const int n = text[i + 1].digitValue();
            if (n >= 1 && static_cast<size_t>(n) <= args.size()) {
                out += QString::fromStdString(args[static_cast<size_t>(n - 1)]);
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out.toStdString();
}

std::string Said(TextId number, const std::vector<std::string>& args) { return OneLine(Message(number, args)); }

// The limits are taken from prog, so the number named is that program's own. In the two limit
// texts the line is the second argument, elsewhere the first.
std::string RunErrorMessage(const RunError& e, const TProg& prog)
{
    std::string line = std::to_string(e.line + 1);
    if (e.message == TextId::TooManyCommands)
        return Message(e.message, {std::to_string(prog.MaxCommands), line});
    if (e.message == TextId::TooManyElements)
        return Message(e.message, {std::to_string(prog.MaxElements), line});
    return Message(e.message, {line});
}

void PrintRunError(std::ostream& err, const RunError& e, const TProg& prog)
{
    err << e.line + 1 << ":1:0: " << RunErrorMessage(e, prog) << '\n';
}

// Unreadable files and bad words have texts of their own; any other status gets the sentence about
// the missing file. That one contains a line break, so a caller that wants a single line passes
// the result through OneLine.
std::string VocabularyWarning(const std::string& file, const VocabularyLoad& load)
{
    if (load.status == VocabularyLoad::Unreadable)
        return Message(load.message, {file, load.reason});
    if (load.status == VocabularyLoad::BadWord)
        return Message(load.message,
                       {file, Utf8(load.word), std::to_string(load.line), std::to_string(kMaxCommandWordLength)});
    return Message(TextId::VocabularyFileHead) + file + Message(TextId::VocabularyFileTail) + "\r\n" +
           Message(TextId::VocabularyKept);
}

int FileError(std::ostream& err, const std::string& text)
{
    err << "rumacad-cli: " << OneLine(text) << "\n";
    return 2;
}

// A message other than the three named here is reported as ProgramUnreadable, together with the
// reader's reason.
void ReadError(std::ostream& err, TextId message, const std::string& path, const std::string& reason)
{
    if (message == TextId::ProgramTooLarge)
        FileError(err, Said(message, {path, std::to_string(kMaxProgramBytes >> 20)}));
    else if (message == TextId::ProgramTooManyLines)
        FileError(err, Said(message, {path, std::to_string(kMaxProgramLines)}));
    else if (message == TextId::ProgramNotText)
        FileError(err, Said(message, {path}));
    else
        FileError(err, Said(TextId::ProgramUnreadable, {path, reason}));
}

void PrintCheckError(std::ostream& err, const ProgramCheck& c)
{
    err << c.line + 1 << ':' << c.errPos + 1 << ':' << c.errLen << ": " << Message(c.message) << '\n';
}

void PrintLines(std::ostream& out, const std::vector<std::string>& lines, bool raw)
{
    for (const std::string& l : lines)
        out << (raw ? l : Utf8(l)) << '\n';
}

// One call fills either m_text or m_lines, and m_haveText tells Prepare which to take. After
// reading as text, Lines() has nothing to offer.
bool ProgramInput::Read(const std::string& path, bool asText)
{
    if (asText) {
        ProgramText t = ReadProgramText(path);
        if (!t.ok) {
            ReadError(m_err, t.message, path, t.reason);
            return false;
        }
        m_text = std::move(t.text);
        m_haveText = true;
        return true;
    }
    ProgramLines r = ReadProgramLines(path);
    if (!r.ok) {
        ReadError(m_err, r.message, path, r.reason);
        return false;
    }
    m_lines = std::move(r.lines);
    return true;
}

bool ProgramInput::Prepare(std::vector<std::string>& out)
{
    // Every command prepares once and reads the file's lines no more.
    PreparedProgram p = m_haveText ? PrepareProgramText(m_text, Vocabulary(), m_context.words)
                                   : PrepareProgram(std::move(m_lines), Vocabulary(), m_context.words);
    // Swapping with a temporary gives the text's buffer back at once, which clear() need not do.
    std::string().swap(m_text);
    if (!p.check.ok) {
        PrintCheckError(m_err, p.check);
        return false;
    }
    if (p.expandError != ExpandOk) {
        m_err << Message(ExpandErrorText(p.expandError)) << '\n';
        return false;
    }
    // Reached on success alone: a refused program leaves out and the origins unchanged.
    out = std::move(p.lines);
    m_origins = std::move(p.origins);
    return true;
}

bool ProgramInput::PrepareCut(std::vector<std::string>& out, bool keepPauses)
{
    std::vector<std::string> prepared;
    if (!Prepare(prepared))
        return false;
    machine::CutProgram cp = machine::PrepareCutProgram(prepared, Vocabulary(), m_origins, keepPauses);
    if (cp.error) {
        // The error brings its own line; the empty TProg merely supplies the limits its message
        // may name.
        PrintRunError(m_err, cp.error, TProg());
        return false;
    }
    out = std::move(cp.lines);
    m_origins = std::move(cp.origins);
    return true;
}

bool RefusedOutsideWorkArea(const CommandArgs& args, const std::vector<std::string>& lines,
                            const machine::TSettings& settings, std::ostream& err)
{
    // Asked first, so that a forced cut does not compute the bounds at all.
    if (args.Has("--force"))
        return false;
    const machine::PathBounds b = machine::BoundsOfProgram(lines, Vocabulary());
    if (machine::InsideWorkArea(b, settings.MachineWidth, settings.MachineHeight))
        return false;
    err << "rumacad-cli: "
        << Said(TextId::OutsideWorkArea,
                {Mm(settings.MachineWidth), Mm(settings.MachineHeight), Mm(b.minX), Mm(b.maxX), Mm(b.minY), Mm(b.maxY)})
        << " (--force cuts it all the same)\n";
    return true;
}

// Takes the origins out of this object, so a second Load would give a program without them. The
// clear() is there because a moved-from vector has no guaranteed content.
TProg ProgramInput::Load(std::vector<std::string>&& lines)
{
    TProg prog;
    prog.AddLines(std::move(lines));
    prog.Origins = std::move(m_origins);
    m_origins.clear();
    return prog;
}

}  // namespace ruma::cli
