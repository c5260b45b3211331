// A program: its text lines plus the interpreter's run state (current line,
// loop and call stack, procedure definitions).
#pragma once
#include "common/textid.h"
#include "script/commandtable.h"
#include "script/drawcommand.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ruma::script {

// Why a run stopped before its end; a run that ends normally has none.
struct RunError {
    TextId message = TextId::None;  // translation text, None for none
    int line = -1;                  // 0-based program line it names
    explicit operator bool() const { return message != TextId::None; }
};

// A run holds no more elements (and a rewrite writes no more lines) than
// fit in this much memory: a loop that runs away is refused long before it
// takes the machine's memory.
inline constexpr std::size_t kMaxElementBytes = 256u << 20;

class TProg {
public:
    explicit TProg(const CommandTable& table = Vocabulary()) : m_table(&table) {}

    // Line maintenance.
    int AddLine(std::string text);
    // Every line through AddLine, so definitions are registered.
    void AddLines(const std::vector<std::string>& lines);
    // The same, taking the lines over without copying them.
    void AddLines(std::vector<std::string>&& lines);
    void InsertLine(int index, std::string text);
    void DeleteLine(int index);
    void Assign(const TProg& other);
    void Clear();
    int Count() const { return static_cast<int>(Lines.size()); }
    int LineIndex() const { return CurLine; }
    // Line index of the definition of a procedure, -1 when there is none.
    int FindProcedure(std::string_view name) const;

    // Execution.
    void Reset();
    TDrawCommand NextCommand();
    bool AtEnd() const;
    void SkipToLast();
    // Ready to run the last line alone, as if the lines before it had run
    // to their end: no loop or call open, no error.
    void ResumeAtLast();
    std::string_view CurText() const { return std::string_view(m_curLine).substr(m_curPos); }

    std::vector<std::string> Lines;
    std::int32_t CurLine = 0;
    std::int32_t MainEnd = 0;
    std::int32_t LoopStart = 0;
    std::int32_t LoopCount = 0;
    std::vector<std::int32_t> Stack;      // loop and call frames, two entries each
    std::vector<std::string> Procedures;  // "name lineindex", name in lower case
    std::string LastComment;
    bool BlankLineSeen = false;

    // Guards against runs that would never end: a procedure without end
    // word, endless self-calls, runaway nesting.
    // Every fetched command and every pass through a loop's end counts
    // against MaxCommands, so an empty loop body is bounded too.
    static constexpr int kDefaultMaxDepth = 10000;
    static constexpr long long kDefaultMaxCommands = 10'000'000;
    static const long long kDefaultMaxElements;
    int MaxDepth = kDefaultMaxDepth;
    long long MaxCommands = kDefaultMaxCommands;
    // Elements a run keeps, lines a rewrite writes (see kMaxElements).
    long long MaxElements = kDefaultMaxElements;
    long long Fetched = 0;
    RunError Error;

    // Asked now and then while a fetch runs through loop passes that make no
    // command, so that a stop key is not held up by them; true ends the
    // fetch with an empty command (the caller then stops the run).
    std::function<bool()> Interrupted;

    // Where each line came from when the program was made by rewriting
    // another (0-based line of that program); empty when not known.
    std::vector<std::int32_t> Origins;
    // The line of the source program a line of this one came from.
    int OriginOf(int line) const { return line >= 0 && line < static_cast<int>(Origins.size()) ? Origins[line] : line; }

private:
    // Loops, calls, the fetch count and the error of a run; the place stays.
    void ClearRunState();
    // The definition bookkeeping of AddLine for the line at index.
    void Register(int index);
    void NextLine();
    void Advance();
    void Push(std::int32_t v, char kind, int line);
    std::int32_t Pop();
    void SetCurText(std::string_view text);
    // What is left of the current line, its comment included.
    size_t PendingSize() const { return m_curLine.size() - m_curPos + m_lineComment.size(); }

    const CommandTable* m_table;
    std::string m_curLine;  // CurText is m_curLine from m_curPos on, its comment cut off
    size_t m_curPos = 0;
    std::string m_lineComment;  // the current line's comment, until its first command takes it
    // Kind ('l' loop, 'c' call) and opening line of each frame, for messages.
    std::vector<std::pair<char, int>> m_frames;
};

}  // namespace ruma::script
