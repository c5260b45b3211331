// A program: its text lines plus the interpreter's run state (current line,
// loop and call stack, procedure definitions).
#pragma once
#include "script/commandtable.h"
#include "script/drawcommand.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ruma::script {

// Why a run stopped before its end; a run that ends normally has none.
struct RunError {
    int message = 0;  // translation text number, 0 = none
    int line = -1;    // 0-based program line it names
    explicit operator bool() const { return message != 0; }
};

class TProg {
public:
    explicit TProg(const CommandTable& table = Vocabulary()) : m_table(&table) {}

    // Line maintenance.
    int AddLine(std::string text);
    // Every line through AddLine, so definitions are registered.
    void AddLines(const std::vector<std::string>& lines);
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
    std::string_view CurText() const { return std::string_view(m_curLine).substr(m_curPos); }

    std::vector<std::string> Lines;
    std::int32_t CurLine = 0;
    std::int32_t MainEnd = 0;
    std::int32_t LoopStart = 0;
    std::int32_t LoopCount = 0;
    std::vector<std::int32_t> Stack;          // loop and call frames, two entries each
    std::vector<std::string> Procedures;      // "name lineindex", name in lower case
    std::string LastComment;
    bool BlankLineSeen = false;

    // Guards against runs that would never end: a procedure without end
    // word, endless self-calls, runaway nesting.
    static constexpr int kDefaultMaxDepth = 10000;
    static constexpr long long kDefaultMaxCommands = 10'000'000;
    int MaxDepth = kDefaultMaxDepth;
    long long MaxCommands = kDefaultMaxCommands;
    long long Fetched = 0;
    RunError Error;

private:
    void NextLine();
    void Advance();
    void Push(std::int32_t v, char kind, int line);
    std::int32_t Pop();
    void SetCurText(std::string_view text);

    const CommandTable* m_table;
    std::string m_curLine;  // CurText is m_curLine from m_curPos on
    size_t m_curPos = 0;
    // Kind ('l' loop, 'c' call) and opening line of each frame, for messages.
    std::vector<std::pair<char, int>> m_frames;
};

}  // namespace ruma::script
