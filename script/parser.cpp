#include "parser.h"

#include "common/inifile.h"
#include "common/textcodec.h"

#include <charconv>
#include <limits>

namespace ruma::script {

using common::LowerAnsi;
using common::UpperAnsi;

std::string_view NextWord(std::string_view& text, int& pos)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    pos += static_cast<int>(i);
    size_t end = text.find(' ', i);
    if (end == std::string_view::npos)
        end = text.size();
    std::string_view word = text.substr(i, end - i);
    text.remove_prefix(end);
    return word;
}

bool ParseNumber(std::string_view s, double& value, bool* outOfRange)
{
    if (outOfRange)
        *outOfRange = false;
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    const size_t begin = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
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

LineCheck CheckLine(std::string_view line, const CommandTable& table, const NameWords& words)
{
    LineCheck r;
    if (size_t star = line.find('*'); star != std::string_view::npos)
        line = line.substr(0, star);
    size_t lead = 0;
    while (lead < line.size() && line[lead] == ' ')
        ++lead;
    r.errPos = static_cast<int>(lead);
    std::string rest(line.substr(lead));
    if (!rest.empty())
        rest += ' ';
    std::string_view text(rest);
    auto fail = [&](int message) {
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
            return fail(TextNumberForCommand);
        }
        Lookup lk = table.LookupCommand(word);
        if (lk.code == 0) {
            r.errLen = static_cast<int>(word.size());
            return fail(TextNoSuchCommand);
        }
        r.errPos += static_cast<int>(word.size());
        if (lk.argKind >= 1) {
            for (int a = 0; a < lk.argKind; ++a) {
                std::string_view arg = NextWord(text, r.errPos);
                if (arg.empty() || static_cast<unsigned char>(arg.front()) >= 'A') {
                    r.errPos -= 1;
                    return fail(TextNumberExpected);
                }
                double v;
                bool tooLarge = false;
                // A number no double can hold would become infinite in the
                // first sum it takes part in.
                if (!ParseNumber(arg, v, &tooLarge) || tooLarge) {
                    r.errLen = static_cast<int>(arg.size());
                    return fail(TextInvalidNumber);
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
                    return fail(TextNameMissing);
                }
                // Count the name, so an error after it is marked where it is.
                r.errPos += static_cast<int>(name.size());
            }
        }
    }
}

std::vector<std::string> CollectProcedureNames(const std::vector<std::string>& lines, const CommandTable& table)
{
    std::vector<std::string> names;
    const std::string longWord = LowerAnsi(table.LongWord(CmdProzedur));
    const std::string shortWord = LowerAnsi(table.ShortWord(CmdProzedur));
    for (const std::string& raw : lines) {
        std::string_view line(raw);
        while (!line.empty() && line.back() == ' ')
            line.remove_suffix(1);
        std::string lower = LowerAnsi(line.substr(0, std::max(longWord.size(), shortWord.size())));
        bool defines = (!longWord.empty() && lower.compare(0, longWord.size(), longWord) == 0) ||
                       (!shortWord.empty() && lower.compare(0, shortWord.size(), shortWord) == 0);
        if (!defines)
            continue;
        size_t blank = line.find(' ');
        if (blank == std::string_view::npos)
            continue;
        // The name is the first word after the command word; what follows it
        // (commands, a comment) is no part of the name.
        std::string_view rest = line.substr(blank);
        int ignored = 0;
        std::string_view name = NextWord(rest, ignored);
        if (!name.empty())
            names.emplace_back(name.substr(0, 100));
    }
    return names;
}

ProgramCheck CheckProgram(std::vector<std::string>& lines, CommandTable& table, const NameWords& words)
{
    table.SetProcedureNames(CollectProcedureNames(lines, table));
    ProgramCheck r;
    long long offset = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string& line = lines[i];
        while (line.size() > 1 && line.back() == ' ')
            line.pop_back();
        for (char& c : line)
            if (c == ',')
                c = '.';
        LineCheck lc = CheckLine(line, table, words);
        if (!lc.ok) {
            r.ok = false;
            r.line = static_cast<int>(i);
            r.errPos = lc.errPos;
            r.errLen = lc.errLen;
            r.message = lc.message;
            r.offset = offset + lc.errPos;
            return r;
        }
        offset += static_cast<long long>(line.size()) + 2;
    }
    return r;
}

TDrawCommand ParseCommand(std::string_view& curText, int lineIndex, std::string& lastComment,
                          const CommandTable& table)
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

namespace {

// Whole decimal number, optional sign; a count too long to fit is above 999.
bool ParseCount(std::string_view w, long long& count)
{
    size_t i = 0;
    bool neg = false;
    if (i < w.size() && (w[i] == '+' || w[i] == '-'))
        neg = w[i++] == '-';
    if (i == w.size())
        return false;
    long long v = 0;
    for (; i < w.size(); ++i) {
        if (w[i] < '0' || w[i] > '9')
            return false;
        if (v < 1000000000)
            v = v * 10 + (w[i] - '0');
    }
    count = neg ? -v : v;
    return true;
}

}  // namespace

Expansion ExpandLoops(std::vector<std::string>& lines, const CommandTable& table)
{
    Expansion r;
    size_t total = 0;
    for (std::string& line : lines) {
        line = ConvertLine(line, true, table);
        line += ' ';
        total += line.size() + 2;
    }
    // Joined with line breaks, in lower case, runs of blanks collapsed, in
    // one pass: large programs are tens of megabytes here.
    std::string text;
    text.reserve(total + 1);
    auto put = [&text](char c) {
        c = common::LowerAnsiChar(c);
        if (c == ' ' && !text.empty() && text.back() == ' ')
            return;
        text += c;
    };
    for (const std::string& line : lines) {
        for (char c : line)
            put(c);
        text += "\r\n";
    }
    if (!text.empty() && text.back() == ' ')
        text.pop_back();
    text += ' ';

    const std::string loopWord = LowerAnsi(table.ShortWord(CmdWiederhole)) + ' ';
    const std::string endWord = LowerAnsi(table.ShortWord(CmdWiederholeEnde)) + ' ';
    // The text is cut into plain pieces and loop bodies; a first pass checks
    // the loops and measures the result, so that a result of hundreds of
    // megabytes is written once into a buffer of its final size.
    struct Piece {
        size_t begin, length;
        long long copies;  // 0 for a loop run zero times; plain text once
        bool body;
    };
    std::vector<Piece> pieces;
    size_t resultSize = 0;
    size_t pos = 0;
    for (;;) {
        size_t at = text.find(loopWord, pos);
        if (at == std::string::npos) {
            pieces.push_back({pos, text.size() - pos, 1, false});
            resultSize += text.size() - pos;
            break;
        }
        pieces.push_back({pos, at - pos, 1, false});
        resultSize += at - pos;
        pos = at + loopWord.size();
        size_t wordEnd = text.find(' ', pos);
        if (wordEnd == std::string::npos)
            wordEnd = text.size();
        std::string_view countWord(text.data() + pos, wordEnd - pos);
        pos = wordEnd;
        long long count = 0;
        if (!ParseCount(countWord, count))
            return {{}, ExpandCountNotWhole, {}};
        if (count > 999)
            return {{}, ExpandCountAbove999, {}};
        size_t end = text.find(endWord, pos);
        if (end == std::string::npos)
            return {{}, ExpandNoEnd, {}};
        long long copies = count > 0 ? count : 0;
        pieces.push_back({pos, end - pos, copies, true});
        resultSize += static_cast<size_t>(copies) * (end - pos + 2);
        if (resultSize > kMaxExpandedBytes)
            return {{}, ExpandTooLarge, {}};
        pos = end + endWord.size();
    }
    std::string result;
    result.reserve(resultSize);
    // Each line of the result remembers the input line it starts in, so
    // that a run-time error names the line the user wrote.
    std::vector<std::int32_t> origins;
    origins.push_back(0);
    std::int32_t inputLine = 0;  // at the start of the piece
    for (const Piece& p : pieces) {
        std::string_view part(text.data() + p.begin, p.length);
        std::int32_t breaks = 0;
        for (size_t at = part.find("\r\n"); at != std::string_view::npos; at = part.find("\r\n", at + 2))
            ++breaks;
        for (long long k = 0; k < p.copies; ++k) {
            result += part;
            std::int32_t line = inputLine;
            for (size_t at = part.find('\n'); at != std::string_view::npos; at = part.find('\n', at + 1))
                origins.push_back(++line);
            if (p.body) {
                result += "\r\n";
                origins.push_back(k + 1 < p.copies ? inputLine : inputLine + breaks);
            }
            if (origins.size() > kMaxProgramLines)
                return {{}, ExpandTooLarge, {}};
        }
        inputLine += breaks;
    }
    // Drop the blank in front of every line break, in place.
    size_t out = 0;
    for (size_t i = 0; i < result.size(); ++i) {
        if (result[i] == ' ' && result.compare(i + 1, 2, "\r\n") == 0)
            continue;
        result[out++] = result[i];
    }
    result.resize(out);
    r.text = std::move(result);
    r.origins = std::move(origins);
    return r;
}

LineExpansion ExpandLineLoops(std::string& line, const CommandTable& table)
{
    std::string copy = UpperAnsi(line) + ' ';
    auto removeFirst = [&copy](const std::string& a, const std::string& b) {
        for (const std::string* w : {&a, &b}) {
            size_t at = copy.find(*w);
            if (at != std::string::npos) {
                copy.erase(at, w->size());
                return true;
            }
        }
        return false;
    };
    const std::string loopShort = UpperAnsi(table.ShortWord(CmdWiederhole)) + ' ';
    const std::string loopLong = UpperAnsi(table.LongWord(CmdWiederhole)) + ' ';
    const std::string endShort = UpperAnsi(table.ShortWord(CmdWiederholeEnde)) + ' ';
    const std::string endLong = UpperAnsi(table.LongWord(CmdWiederholeEnde)) + ' ';
    if (!removeFirst(loopShort, loopLong))
        return {};
    if (!removeFirst(endShort, endLong))
        return {false, TextLoopWithoutEnd};
    if (copy.find(loopShort) != std::string::npos || copy.find(loopLong) != std::string::npos)
        return {false, TextOneLoopPerLine};
    std::vector<std::string> one{line};
    Expansion e = ExpandLoops(one, table);
    if (e.err != ExpandOk)
        return {false, TextLineLoopFailed};
    line = e.text;
    return {};
}

std::vector<std::string> SplitProgramText(std::string_view text) { return common::SplitLines(text); }

PreparedProgram PrepareProgram(std::vector<std::string> lines, CommandTable& table, const NameWords& words)
{
    PreparedProgram p;
    p.check = CheckProgram(lines, table, words);
    if (!p.check.ok)
        return p;
    Expansion e = ExpandLoops(lines, table);
    p.expandError = e.err;
    if (e.err != ExpandOk)
        return p;
    // The blank the expansion adds after the last line belongs to it.
    const auto last = static_cast<std::int32_t>(lines.empty() ? 0 : lines.size() - 1);
    // The expanded text holds everything now; a large program need not be
    // in memory three times while it is split again.
    std::vector<std::string>().swap(lines);
    for (char& c : e.text)
        if (c == ',')
            c = '.';
    p.lines = SplitProgramText(e.text);
    p.origins = std::move(e.origins);
    p.origins.resize(p.lines.size(), p.origins.empty() ? 0 : p.origins.back());
    for (std::int32_t& o : p.origins)
        o = std::min(o, last);
    return p;
}

}  // namespace ruma::script
