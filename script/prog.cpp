#include "prog.h"

#include "common/textcodec.h"
#include "script/parser.h"

#include <charconv>

namespace ruma::script {

using common::LowerAnsi;

namespace {

std::string_view TrimLeft(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return s;
}

// Does the line begin with the (lower-case) word, in any case?
bool StartsWithWord(std::string_view line, const std::string& lowerWord)
{
    return !lowerWord.empty() && common::StartsWithIgnoreCase(line, lowerWord);
}

// The same, with a blank after the word.
bool StartsWithWordAndBlank(std::string_view line, const std::string& lowerWord)
{
    return StartsWithWord(line, lowerWord) && line.size() > lowerWord.size() && line[lowerWord.size()] == ' ';
}

}  // namespace

// As many elements as fit in kMaxElementBytes.
const long long TProg::kDefaultMaxElements = static_cast<long long>(kMaxElementBytes / sizeof(TDrawCommand));

int TProg::AddLine(std::string text)
{
    Lines.push_back(std::move(text));
    const int index = Count() - 1;
    Register(index);
    return index;
}

void TProg::Register(int index)
{
    std::string_view line = TrimLeft(Lines[static_cast<size_t>(index)]);
    if (StartsWithWordAndBlank(line, m_table->LowerLongWord(CmdProzedur)) ||
        StartsWithWordAndBlank(line, m_table->LowerShortWord(CmdProzedur))) {
        std::string_view after = TrimLeft(line.substr(line.find(' ') + 1));
        Procedures.push_back(LowerAnsi(after) + ' ' + std::to_string(index));
    }
    if (Procedures.empty())
        MainEnd = index + 1;
}

void TProg::AddLines(std::vector<std::string>&& lines)
{
    if (!Lines.empty()) {
        Lines.reserve(Lines.size() + lines.size());
        for (std::string& l : lines)
            AddLine(std::move(l));
        std::vector<std::string>().swap(lines);
        return;
    }
    Lines = std::move(lines);
    lines.clear();
    for (int i = 0; i < Count(); ++i)
        Register(i);
}

void TProg::AddLines(const std::vector<std::string>& lines)
{
    Lines.reserve(Lines.size() + lines.size());
    for (const std::string& l : lines)
        AddLine(l);
}

void TProg::InsertLine(int index, std::string text)
{
    if (index < 0 || index > Count())
        return;
    Lines.insert(Lines.begin() + index, std::move(text));
    MainEnd = Count();
}

void TProg::DeleteLine(int index)
{
    if (index < 0 || index >= Count())
        return;
    Lines.erase(Lines.begin() + index);
    MainEnd = Count();
}

void TProg::Assign(const TProg& other)
{
    Lines = other.Lines;
    Origins = other.Origins;
    // The guards go with the program: a copy that ran without them could
    // run for ever.
    MaxDepth = other.MaxDepth;
    MaxCommands = other.MaxCommands;
    MaxElements = other.MaxElements;
    Stack.clear();
    m_frames.clear();
    Procedures.clear();
    MainEnd = other.MainEnd;
    CurLine = 0;
}

void TProg::Clear()
{
    Lines.clear();
    Origins.clear();
    Stack.clear();
    m_frames.clear();
    Procedures.clear();
    m_curLine.clear();
    m_curPos = 0;
    MainEnd = 0;
    CurLine = 0;
}

int TProg::FindProcedure(std::string_view name) const
{
    const std::string key = LowerAnsi(name) + ' ';
    for (const std::string& entry : Procedures) {
        if (entry.compare(0, key.size(), key) == 0) {
            int line = -1;
            std::string_view num(entry);
            num.remove_prefix(num.find(' ') + 1);
            std::from_chars(num.data(), num.data() + num.size(), line);
            return line;
        }
    }
    return -1;
}

void TProg::SetCurText(std::string_view text)
{
    // The comment is cut off once per line: looking for it at every command
    // would make a long line of many commands quadratic.
    const size_t star = text.find('*');
    if (star != std::string_view::npos) {
        m_lineComment.assign(text.substr(star));
        text = text.substr(0, star);
    } else {
        m_lineComment.clear();
    }
    m_curLine.assign(text);
    m_curPos = 0;
}

void TProg::ClearRunState()
{
    LoopStart = 0;
    LoopCount = 0;
    Stack.clear();
    m_frames.clear();
    Fetched = 0;
    Error = {};
}

void TProg::Reset()
{
    CurLine = 0;
    ClearRunState();
    BlankLineSeen = false;
    LastComment.clear();
    SetCurText(Lines.empty() ? std::string_view() : std::string_view(Lines[0]));
}

bool TProg::AtEnd() const
{
    if (Error)
        return true;
    // A loop with a count below 1 leaves LoopCount negative; past the last
    // line nothing could ever bring it back to 0, so the run is over there.
    if (LoopCount < 0 && CurLine >= Count())
        return true;
    return LoopCount == 0 && CurLine >= MainEnd;
}

void TProg::ResumeAtLast()
{
    ClearRunState();
    SkipToLast();
}

void TProg::SkipToLast()
{
    CurLine = Count() - 2;
    SetCurText({});
    NextLine();
}

void TProg::NextLine()
{
    CurLine += 1;
    BlankLineSeen = false;
    if (CurLine < 0 || CurLine >= Count()) {
        SetCurText({});
    } else {
        SetCurText(Lines[CurLine]);
        BlankLineSeen = Lines[CurLine].size() < 2;
    }
}

void TProg::Push(std::int32_t v, char kind, int line)
{
    Stack.push_back(v);
    if (kind)
        m_frames.emplace_back(kind, line);
}

std::int32_t TProg::Pop()
{
    if (Stack.empty())
        return 0;
    std::int32_t v = Stack.back();
    Stack.pop_back();
    // A frame is two entries; it is gone once both are popped.
    while (!m_frames.empty() && m_frames.size() * 2 > Stack.size() + 1)
        m_frames.pop_back();
    return v;
}

void TProg::Advance()
{
    const std::string& endLoopLong = m_table->LowerLongWord(CmdWiederholeEnde);
    const std::string& endLoopShort = m_table->LowerShortWord(CmdWiederholeEnde);
    const std::string& endProcLong = m_table->LowerLongWord(CmdProzedurEnde);
    const std::string& endProcShort = m_table->LowerShortWord(CmdProzedurEnde);
    for (unsigned passes = 0;; ++passes) {
        NextLine();
        if (LoopCount <= 0)
            return;
        // A loop whose body makes no command passes here without a fetch:
        // each pass counts, and a stop is looked at now and then.
        if (passes > 0) {
            if (++Fetched > MaxCommands) {
                Error = {TextId::TooManyCommands, m_frames.empty() ? CurLine : m_frames.back().second};
                return;
            }
            if ((passes & 4095) == 0 && Interrupted && Interrupted()) {
                SetCurText({});
                return;
            }
        }
        if (CurLine >= Count()) {
            // Inside a loop or call at the end of the text: the end word is
            // missing, and the run would wait for it for ever.
            int opened = m_frames.empty() ? CurLine : m_frames.back().second;
            bool inCall = !m_frames.empty() && m_frames.back().first == 'c';
            Error = {inCall ? TextId::ProcedureWithoutEnd : TextId::RepeatWithoutEnd, opened};
            return;
        }
        const std::string_view line = TrimLeft(Lines[CurLine]);
        if (StartsWithWord(line, endLoopLong) || StartsWithWord(line, endLoopShort)) {
            LoopCount -= 1;
            if (LoopCount <= 0) {
                LoopCount = Pop();
                LoopStart = Pop();
            } else {
                CurLine = LoopStart;
            }
            continue;
        }
        if (StartsWithWord(line, endProcLong) || StartsWithWord(line, endProcShort)) {
            LoopCount = Pop();
            CurLine = Pop();
            continue;
        }
        return;
    }
}

TDrawCommand TProg::NextCommand()
{
    LastComment.clear();
    BlankLineSeen = false;
    if (Error)
        return {};
    if (++Fetched > MaxCommands) {
        Error = {TextId::TooManyCommands, CurLine};
        return {};
    }
    if (PendingSize() < 2)
        Advance();
    if (Error || PendingSize() < 2) {
        TDrawCommand empty;
        empty.LineNo = CurLine;
        return empty;
    }
    std::string_view text = CurText();
    TDrawCommand c = ParseCommandWords(text, CurLine, *m_table);
    // A comment is reported with the first command of its line.
    LastComment.swap(m_lineComment);
    m_lineComment.clear();
    m_curPos = static_cast<size_t>(text.data() - m_curLine.data());
    if (c.Cmd == CmdWiederhole) {
        if (static_cast<int>(Stack.size() / 2) >= MaxDepth) {
            Error = {TextId::NestingTooDeep, CurLine};
            return c;
        }
        Push(LoopStart, 'l', CurLine);
        Stack.push_back(LoopCount);
        LoopStart = CurLine;
        double n = c.Arg1;
        LoopCount = n >= 2147483647.0    ? 2147483647
                    : n <= -2147483648.0 ? -2147483647 - 1
                                         : static_cast<std::int32_t>(n);
    } else if (c.Cmd == CmdAusfuehren || c.Cmd == CmdCallByName) {
        int def = FindProcedure(c.Name);
        if (def >= 0) {
            if (static_cast<int>(Stack.size() / 2) >= MaxDepth) {
                Error = {TextId::NestingTooDeep, CurLine};
                return c;
            }
            Push(CurLine, 'c', def);
            Stack.push_back(LoopCount);
            CurLine = def;
            LoopCount = 1;
        }
    }
    return c;
}

}  // namespace ruma::script
