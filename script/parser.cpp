#include "parser.h"

#include "common/inifile.h"
#include "common/stringhelpers.h"
#include "common/textcodec.h"
#include "script/loopexpansion.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

namespace ruma::script {

using common::LowerAnsi;
using detail::JoinedText;

std::string_view NextWord(std::string_view& text, int& pos)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    pos += static_cast<int>(i);
    // Words are a few characters long: a plain loop beats a library search.
    size_t end = i;
    while (end < text.size() && text[end] != ' ')
        ++end;
    std::string_view word = text.substr(i, end - i);
    text.remove_prefix(end);
    return word;
}

namespace {

// Leading blanks, a sign, digits, "." and digits: where the number starts
// (after the blanks), where that part ends, and how many digits it has.
struct DecimalPart {
    size_t begin = 0, end = 0, digits = 0;
};

DecimalPart ScanDecimal(std::string_view s)
{
    DecimalPart d;
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    d.begin = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, ++d.digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++d.digits;
    }
    d.end = i;
    return d;
}

}  // namespace

bool ParseNumber(std::string_view s, double& value, bool* outOfRange)
{
    if (outOfRange)
        *outOfRange = false;
    const DecimalPart d = ScanDecimal(s);
    const size_t begin = d.begin, digits = d.digits;
    size_t i = d.end;
    if (digits == 0)
        return false;
    const bool exponent = i < s.size() && (s[i] == 'e' || s[i] == 'E');
    if (exponent) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++expDigits;
        if (expDigits == 0)
            return false;
    }
    if (i != s.size())
        return false;
    // Up to 15 digits and no exponent: the digits as a whole number are
    // exact in a double, and so is the power of ten, so one division gives
    // the correctly rounded value, the same one from_chars gives.
    if (digits <= 15 && !exponent) {
        static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        std::uint64_t mantissa = 0;
        int decimals = 0;
        bool fraction = false;
        bool negative = false;
        for (size_t k = begin; k < s.size(); ++k) {
            const char c = s[k];
            if (c == '-')
                negative = true;
            else if (c == '.')
                fraction = true;
            else if (c >= '0' && c <= '9') {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
                decimals += fraction;
            }
        }
        double v = static_cast<double>(mantissa) / kPow10[decimals];
        value = negative ? -v : v;
        return true;
    }
    std::string_view num = s.substr(begin);
    if (!num.empty() && num.front() == '+')
        num.remove_prefix(1);
    double v = 0;
    auto [ptr, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Beyond the range of a double: a number all the same, taken as the
        // largest magnitude (or zero for tiny values) instead of failing.
        bool neg = num.front() == '-';
        bool tiny = num.find_first_of("eE") != std::string_view::npos &&
                    num.find('-', num.find_first_of("eE")) != std::string_view::npos;
        v = tiny ? 0.0 : (neg ? -1.0 : 1.0) * std::numeric_limits<double>::max();
        if (outOfRange && !tiny)
            *outOfRange = true;
    } else if (ec != std::errc() || ptr != num.data() + num.size()) {
        return false;
    }
    value = v;
    return true;
}

namespace {

// A number the check accepts: one ParseNumber reads, within the range of a
// double. Its value is not needed, and most numbers are short enough that
// their range is plain from their length.
bool CheckNumber(std::string_view s)
{
    if (s.size() < 300 && std::none_of(s.begin(), s.end(), [](char c) { return c == 'e' || c == 'E'; })) {
        // The syntax alone.
        const DecimalPart d = ScanDecimal(s);
        return d.digits > 0 && d.end == s.size();
    }
    double v;
    bool tooLarge = false;
    return ParseNumber(s, v, &tooLarge) && !tooLarge;
}

// rest is the caller's buffer, so that checking a whole program does not
// allocate once per line.
LineCheck CheckLineInto(std::string_view line, const CommandTable& table, const NameWords& words, std::string& rest)
{
    LineCheck r;
    if (size_t star = line.find('*'); star != std::string_view::npos)
        line = line.substr(0, star);
    size_t lead = 0;
    while (lead < line.size() && line[lead] == ' ')
        ++lead;
    r.errPos = static_cast<int>(lead);
    rest.assign(line.substr(lead));
    if (!rest.empty())
        rest += ' ';
    std::string_view text(rest);
    auto fail = [&](TextId message) {
        r.ok = false;
        r.message = message;
        return r;
    };
    for (;;) {
        if (text.size() <= 2)
            return r;
        std::string_view word = NextWord(text, r.errPos);
        if (word.empty())
            continue;
        if (word.front() >= '0' && word.front() <= '9') {
            r.errLen = static_cast<int>(word.size());
            return fail(TextId::NumberForCommand);
        }
        Lookup lk = table.LookupCommand(word);
        if (lk.code == 0) {
            r.errLen = static_cast<int>(word.size());
            return fail(TextId::NoSuchCommand);
        }
        r.errPos += static_cast<int>(word.size());
        if (lk.argKind >= 1) {
            for (int a = 0; a < lk.argKind; ++a) {
                std::string_view arg = NextWord(text, r.errPos);
                if (arg.empty() || static_cast<unsigned char>(arg.front()) >= 'A') {
                    r.errPos -= 1;
                    return fail(TextId::NumberExpected);
                }
                // A number no double can hold would become infinite in the
                // first sum it takes part in.
                if (!CheckNumber(arg)) {
                    r.errLen = static_cast<int>(arg.size());
                    return fail(TextId::InvalidNumber);
                }
                r.errPos += static_cast<int>(arg.size());
            }
        } else if (lk.argKind == -1) {
            std::string lw = LowerAnsi(word);
            auto startsWith = [&](std::string_view p) { return !p.empty() && lw.compare(0, p.size(), p) == 0; };
            if (startsWith(words.call) || startsWith("au") || startsWith(words.procedure)) {
                std::string_view name = NextWord(text, r.errPos);
                if (name.empty()) {
                    r.errPos -= 1;
                    return fail(TextId::NameMissing);
                }
                // A line of one character is no command, so a procedure of a
                // one-letter name could never be called by its name.
                if (lk.code == CmdProzedur && name.size() < 2) {
                    r.errLen = static_cast<int>(name.size());
                    return fail(TextId::ShortProcedureName);
                }
                // Count the name, so an error after it is marked where it is.
                r.errPos += static_cast<int>(name.size());
            }
        }
    }
}

}  // namespace

LineCheck CheckLine(std::string_view line, const CommandTable& table, const NameWords& words)
{
    std::string rest;
    return CheckLineInto(line, table, words, rest);
}

namespace {

// The name a "prozedur" line defines: the first word after the command
// word; what follows it (commands, a comment) is no part of the name.
std::string_view DefinedName(std::string_view line, const std::string& longWord, const std::string& shortWord)
{
    // Most lines are turned away by their first character.
    if (line.empty())
        return {};
    const char first = common::LowerAnsiChar(line.front());
    if ((longWord.empty() || first != longWord.front()) && (shortWord.empty() || first != shortWord.front()))
        return {};
    while (!line.empty() && line.back() == ' ')
        line.remove_suffix(1);
    bool defines = (!longWord.empty() && common::StartsWithIgnoreCase(line, longWord)) ||
                   (!shortWord.empty() && common::StartsWithIgnoreCase(line, shortWord));
    if (!defines)
        return {};
    size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return {};
    std::string_view rest = line.substr(blank);
    int ignored = 0;
    return NextWord(rest, ignored).substr(0, 100);
}

// Calls fn with each line of text, cut as common::SplitLines cuts it.
template <typename Fn>
void ForEachLine(std::string_view text, Fn&& fn)
{
    size_t start = 0;
    const char* const data = text.data();
    for (;;) {
        // The next LF, and a CR before it if there is one.
        const size_t rest = text.size() - start;
        const void* lf = std::memchr(data + start, '\n', rest);
        size_t i = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) : text.size();
        if (const void* cr = std::memchr(data + start, '\r', i - start))
            i = static_cast<size_t>(static_cast<const char*>(cr) - data);
        if (i == text.size())
            break;
        fn(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        fn(text.substr(start));
}

}  // namespace

std::vector<std::string> CollectProcedureNames(const std::vector<std::string>& lines, const CommandTable& table)
{
    std::vector<std::string> names;
    const std::string& longWord = table.LowerLongWord(CmdProzedur);
    const std::string& shortWord = table.LowerShortWord(CmdProzedur);
    for (const std::string& line : lines)
        if (std::string_view name = DefinedName(line, longWord, shortWord); !name.empty())
            names.emplace_back(name);
    return names;
}

namespace {

// One line of the program check: trailing blanks cut, "," to ".", checked.
// False (and r filled) on an error; offset runs on past a correct line.
bool CheckNormalisedLine(std::string& line, size_t index, const CommandTable& table, const NameWords& words,
                         std::string& scratch, long long& offset, ProgramCheck& r)
{
    while (line.size() > 1 && line.back() == ' ')
        line.pop_back();
    common::ToDecimalPoint(line);
    LineCheck lc = CheckLineInto(line, table, words, scratch);
    if (!lc.ok) {
        r.ok = false;
        r.line = static_cast<int>(index);
        r.errPos = lc.errPos;
        r.errLen = lc.errLen;
        r.message = lc.message;
        r.offset = offset + lc.errPos;
        return false;
    }
    offset += static_cast<long long>(line.size()) + 2;
    return true;
}

// The repeat loops of a program as the expansion reads them, so that a
// program the check passes also expands: a loop word opens a loop whose
// count is the next word of its line, the next end word closes it. A loop
// word inside an open loop, a count that is no whole number from 0 to 999
// and a loop that is still open at the end are errors, marked like the
// errors of a line.
class LoopTracker {
public:
    explicit LoopTracker(const CommandTable& table)
        : m_loop{&table.LowerLongWord(CmdWiederhole), &table.LowerShortWord(CmdWiederhole)},
          m_end{&table.LowerLongWord(CmdWiederholeEnde), &table.LowerShortWord(CmdWiederholeEnde)}
    {
    }

    // line as checked (comment not yet cut); offset of its first character.
    bool Line(std::string_view line, size_t index, long long offset, ProgramCheck& r)
    {
        if (size_t star = line.find('*'); star != std::string_view::npos)
            line = line.substr(0, star);
        size_t i = 0;
        while (i < line.size()) {
            if (line[i] == ' ') {
                ++i;
                continue;
            }
            size_t end = line.find(' ', i);
            if (end == std::string_view::npos)
                end = line.size();
            const std::string_view word = line.substr(i, end - i);
            if (Is(word, m_end)) {
                m_open = false;
            } else if (Is(word, m_loop)) {
                if (m_open)
                    return Fail(r, index, offset, i, word.size(), TextId::NestedLoop);
                // The count: the next word of the line.
                size_t c = end;
                while (c < line.size() && line[c] == ' ')
                    ++c;
                size_t cEnd = line.find(' ', c);
                if (cEnd == std::string_view::npos)
                    cEnd = line.size();
                const std::string_view count = line.substr(c, cEnd - c);
                if (count.empty())
                    return Fail(r, index, offset, i, word.size(), TextId::CountNotWhole);
                const TextId message = CountError(count);
                if (message != TextId::None)
                    return Fail(r, index, offset, c, count.size(), message);
                m_open = true;
                m_line = static_cast<int>(index);
                m_pos = static_cast<int>(i);
                m_len = static_cast<int>(word.size());
                m_offset = offset;
                end = cEnd;
            }
            i = end;
        }
        return true;
    }

    bool Finish(ProgramCheck& r) const
    {
        if (!m_open)
            return true;
        return Fail(r, static_cast<size_t>(m_line), m_offset, static_cast<size_t>(m_pos), static_cast<size_t>(m_len),
                    TextId::RepeatWithoutEnd);
    }

    // The message for a repeat count the expansion refuses, None for a good one.
    static TextId CountError(std::string_view count)
    {
        size_t i = 0;
        if (count[0] == '+' || count[0] == '-')
            ++i;
        if (i == count.size() || count.find_first_not_of("0123456789", i) != std::string_view::npos)
            return TextId::CountNotWhole;
        if (count[0] == '-' && count.find_first_not_of('0', 1) != std::string_view::npos)
            return TextId::CountNegative;
        const std::string_view digits = count.substr(
            count.find_first_not_of('0', i) == std::string_view::npos ? count.size() : count.find_first_not_of('0', i));
        return digits.size() > 3 ? TextId::CountAbove999 : TextId::None;
    }

private:
    static bool Is(std::string_view word, const std::array<const std::string*, 2>& forms)
    {
        for (const std::string* f : forms)
            if (word.size() == f->size() && !f->empty() && common::LowerAnsi(std::string(word)) == *f)
                return true;
        return false;
    }

    static bool Fail(ProgramCheck& r, size_t index, long long offset, size_t pos, size_t len, TextId message)
    {
        r.ok = false;
        r.line = static_cast<int>(index);
        r.errPos = static_cast<int>(pos);
        r.errLen = static_cast<int>(len);
        r.message = message;
        r.offset = offset + static_cast<long long>(pos);
        return false;
    }

    std::array<const std::string*, 2> m_loop, m_end;
    bool m_open = false;
    int m_line = 0, m_pos = 0, m_len = 0;
    long long m_offset = 0;
};

// One line through the line check and the loop check.
bool CheckProgramLine(std::string& line, size_t index, const CommandTable& table, const NameWords& words,
                      std::string& scratch, long long& offset, LoopTracker& loops, ProgramCheck& r)
{
    const long long lineOffset = offset;
    return CheckNormalisedLine(line, index, table, words, scratch, offset, r) && loops.Line(line, index, lineOffset, r);
}

}  // namespace

ProgramCheck CheckProgram(std::vector<std::string>& lines, CommandTable& table, const NameWords& words)
{
    table.SetProcedureNames(CollectProcedureNames(lines, table));
    ProgramCheck r;
    long long offset = 0;
    std::string scratch;
    LoopTracker loops(table);
    for (size_t i = 0; i < lines.size(); ++i)
        if (!CheckProgramLine(lines[i], i, table, words, scratch, offset, loops, r))
            return r;
    loops.Finish(r);
    return r;
}

TDrawCommand ParseCommand(std::string_view& curText, int lineIndex, std::string& lastComment, const CommandTable& table)
{
    if (size_t star = curText.find('*'); star != std::string_view::npos) {
        lastComment.assign(curText.substr(star));
        curText = curText.substr(0, star);
    } else {
        lastComment.clear();
    }
    return ParseCommandWords(curText, lineIndex, table);
}

TDrawCommand ParseCommandWords(std::string_view& curText, int lineIndex, const CommandTable& table)
{
    TDrawCommand c;
    int pos = 0;
    std::string_view word = NextWord(curText, pos);
    c.LineNo = lineIndex;
    if (word.empty())
        return c;
    Lookup lk = table.LookupCommand(word);
    c.Cmd = lk.code;
    c.ArgKind = lk.argKind;
    if (lk.code == CmdCallByName)
        c.Name.assign(word);
    if (lk.argKind >= 1) {
        double* args[4] = {&c.Arg1, &c.Arg2, &c.Arg3, &c.Arg4};
        for (int a = 0; a < lk.argKind; ++a) {
            std::string_view w = NextWord(curText, pos);
            double v = 0;
            // A malformed number (only possible in an unchecked program) is 0.
            if (!w.empty() && ParseNumber(w, v))
                *args[a] = v;
        }
    } else if (lk.argKind == -1) {
        c.Name.assign(NextWord(curText, pos));
    }
    return c;
}

std::vector<std::string> SplitProgramText(std::string_view text) { return common::SplitLines(text); }

namespace {

// The preparation after the check: loops expanded, the result cut into
// lines at CR LF (the text holds no other line breaks), "," turned into ".".
// lastLine is the last line of the input.
void Expand(PreparedProgram& p, JoinedText& joined, std::int32_t lastLine, const CommandTable& table)
{
    Expansion e = detail::ExpandJoined(joined.Finish(), table, true);
    p.expandError = e.err;
    if (e.err != ExpandOk)
        return;
    const std::string_view text(e.text);
    const bool commas = text.find(',') != std::string_view::npos;
    p.lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    size_t start = 0;
    for (;;) {
        size_t end = text.find("\r\n", start);
        std::string_view piece =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end == std::string_view::npos && piece.empty())
            break;
        // The one blank in front of a line break goes (see ExpandJoined).
        if (end != std::string_view::npos && !piece.empty() && piece.back() == ' ')
            piece.remove_suffix(1);
        std::string& line = p.lines.emplace_back(piece);
        if (commas)
            common::ToDecimalPoint(line);
        if (end == std::string_view::npos)
            break;
        start = end + 2;
    }
    std::string().swap(e.text);
    p.origins = std::move(e.origins);
    // The blank the expansion adds after the last line belongs to it.
    p.origins.resize(p.lines.size(), p.origins.empty() ? 0 : p.origins.back());
    for (std::int32_t& o : p.origins)
        o = std::min(o, lastLine);
}

}  // namespace

PreparedProgram PrepareProgram(std::vector<std::string> lines, CommandTable& table, const NameWords& words)
{
    // One pass: each line is normalised, checked and put into the text of
    // the loop expansion, and then freed, so that a large program is not in
    // memory several times over.
    PreparedProgram p;
    table.SetProcedureNames(CollectProcedureNames(lines, table));
    size_t total = 0;
    for (const std::string& line : lines)
        total += line.size() + 3;
    JoinedText joined(table, total);
    std::string scratch;
    long long offset = 0;
    LoopTracker loops(table);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!CheckProgramLine(lines[i], i, table, words, scratch, offset, loops, p.check))
            return p;
        joined.Append(lines[i]);
        std::string().swap(lines[i]);
    }
    if (!loops.Finish(p.check))
        return p;
    const auto last = static_cast<std::int32_t>(lines.empty() ? 0 : lines.size() - 1);
    std::vector<std::string>().swap(lines);
    Expand(p, joined, last, table);
    return p;
}

PreparedProgram PrepareProgramText(std::string_view text, CommandTable& table, const NameWords& words)
{
    PreparedProgram p;
    std::vector<std::string> names;
    const std::string& longWord = table.LowerLongWord(CmdProzedur);
    const std::string& shortWord = table.LowerShortWord(CmdProzedur);
    ForEachLine(text, [&](std::string_view line) {
        if (std::string_view name = DefinedName(line, longWord, shortWord); !name.empty())
            names.emplace_back(name);
    });
    table.SetProcedureNames(std::move(names));
    JoinedText joined(table, text.size() + text.size() / 8 + 16);
    std::string line, scratch;
    long long offset = 0;
    size_t count = 0;
    bool ok = true;
    LoopTracker loops(table);
    ForEachLine(text, [&](std::string_view raw) {
        if (!ok)
            return;
        line.assign(raw);
        if (!CheckProgramLine(line, count, table, words, scratch, offset, loops, p.check)) {
            ok = false;
            return;
        }
        joined.Append(line);
        ++count;
    });
    if (!ok || !loops.Finish(p.check))
        return p;
    Expand(p, joined, static_cast<std::int32_t>(count == 0 ? 0 : count - 1), table);
    return p;
}

}  // namespace ruma::script
