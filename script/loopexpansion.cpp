// The repeat loops of a program expanded into repeated lines.
#include "script/loopexpansion.h"

#include "common/textcodec.h"

#include <algorithm>
#include <cstdint>

namespace ruma::script {

using common::LowerAnsi;
using common::UpperAnsi;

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

// Windows-1252 lower case of every byte, looked up instead of computed.
const std::array<char, 256>& LowerTable()
{
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[static_cast<size_t>(i)] = common::LowerAnsiChar(static_cast<char>(i));
        return t;
    }();
    return table;
}

// Where word (a command word and its blank) next stands as a word of its
// own in the joined text, from a place that is outside a comment: at the
// start of a line or after a blank, and not in a comment (from "*" to the
// end of its line).
size_t FindCommandWord(std::string_view text, std::string_view word, size_t from)
{
    bool comment = false;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            comment = false;
        } else if (comment) {
            continue;
        } else if (c == '*') {
            comment = true;
        } else if (c == word.front() && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\n') &&
                   text.compare(i, word.size(), word) == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

namespace detail {

void JoinedText::Append(std::string_view line, bool convert)
{
    const std::array<char, 256>& lower = LowerTable();
    // Room for the line, the words it may grow by, the blank and CR LF.
    Room(line.size() + 3);
    // The comment is the user's text: it keeps its case and blanks.
    std::string_view comment;
    if (size_t star = line.find('*'); star != std::string_view::npos) {
        comment = line.substr(star);
        line = line.substr(0, star);
    }
    if (!convert) {
        for (char c : line)
            Put(lower, c);
        for (char c : comment)
            Raw(c);
        Put(lower, ' ');
        Raw('\r');
        Raw('\n');
        return;
    }
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            Put(lower, ' ');
            ++i;
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ')
            ++end;
        std::string_view word = line.substr(i, end - i);
        if (const std::string* other = m_table.OtherForm(word, true)) {
            Room(other->size() + line.size() - i + comment.size() + 3);
            for (char c : *other)
                Put(lower, c);
        } else {
            for (char c : word)
                Put(lower, c);
        }
        i = end;
    }
    for (char c : comment)
        Raw(c);
    Put(lower, ' ');
    Raw('\r');
    Raw('\n');
}

std::string JoinedText::Finish()
{
    if (m_size > 0 && m_text[m_size - 1] == ' ')
        --m_size;
    Room(1);
    m_text[m_size++] = ' ';
    m_text.resize(m_size);
    return std::move(m_text);
}

Expansion ExpandJoined(std::string text, const CommandTable& table, bool keepBlanks)
{
    Expansion r;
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
        size_t at = FindCommandWord(text, loopWord, pos);
        if (at == std::string::npos) {
            pieces.push_back({pos, text.size() - pos, 1, false});
            resultSize += text.size() - pos;
            break;
        }
        pieces.push_back({pos, at - pos, 1, false});
        resultSize += at - pos;
        pos = at + loopWord.size();
        // The count ends at a blank, or where a comment begins.
        size_t wordEnd = text.find_first_of(" *", pos);
        if (wordEnd == std::string::npos)
            wordEnd = text.size();
        std::string_view countWord(text.data() + pos, wordEnd - pos);
        pos = wordEnd;
        long long count = 0;
        if (!ParseCount(countWord, count))
            return {{}, ExpandCountNotWhole, {}};
        if (count > 999)
            return {{}, ExpandCountAbove999, {}};
        // A count below 0 is a slip of the pen, not a loop run no times.
        if (count < 0)
            return {{}, ExpandCountNegative, {}};
        size_t end = FindCommandWord(text, endWord, pos);
        if (end == std::string::npos)
            return {{}, ExpandNoEnd, {}};
        // Loops cannot be nested: a loop word in the body would be copied
        // into the result as an ordinary word.
        if (FindCommandWord(std::string_view(text).substr(0, end), loopWord, pos) != std::string::npos)
            return {{}, ExpandNested, {}};
        const long long copies = count;
        pieces.push_back({pos, end - pos, copies, true});
        resultSize += static_cast<size_t>(copies) * (end - pos + 2);
        if (resultSize > kMaxExpandedBytes)
            return {{}, ExpandTooLarge, {}};
        pos = end + endWord.size();
    }
    // Without loops the result is the text itself.
    const bool plain = pieces.size() == 1;
    std::string result;
    if (plain)
        result.swap(text);
    else
        result.reserve(resultSize);
    const std::string_view source = plain ? std::string_view(result) : std::string_view(text);
    // Each line of the result remembers the input line it starts in, so
    // that a run-time error names the line the user wrote.
    std::vector<std::int32_t> origins;
    origins.push_back(0);
    std::int32_t inputLine = 0;  // at the start of the piece
    for (const Piece& p : pieces) {
        std::string_view part(source.data() + p.begin, p.length);
        // Lines end in CR LF only (they came from lines cut at any break).
        const auto breaks = static_cast<std::int32_t>(std::count(part.begin(), part.end(), '\n'));
        if (plain)
            origins.reserve(static_cast<size_t>(breaks) + 1);
        for (long long k = 0; k < p.copies; ++k) {
            if (!plain)
                result += part;
            for (std::int32_t b = 1; b <= breaks; ++b)
                origins.push_back(inputLine + b);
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
    if (!keepBlanks) {
        size_t out = 0;
        const size_t n = result.size();
        for (size_t i = 0; i < n; ++i) {
            if (result[i] == ' ' && i + 2 < n && result[i + 1] == '\r' && result[i + 2] == '\n')
                continue;
            result[out++] = result[i];
        }
        result.resize(out);
    }
    r.text = std::move(result);
    r.origins = std::move(origins);
    return r;
}

}  // namespace detail

using detail::ExpandJoined;
using detail::JoinedText;

TextId ExpandErrorText(int err)
{
    switch (err) {
    case ExpandNoEnd: return TextId::RepeatWithoutEnd;
    case ExpandCountAbove999: return TextId::CountAbove999;
    case ExpandTooLarge: return TextId::ExpansionTooLarge;
    case ExpandNested: return TextId::NestedLoop;
    case ExpandCountNegative: return TextId::CountNegative;
    default: return TextId::CountNotWhole;
    }
}

Expansion ExpandLoops(std::vector<std::string>& lines, const CommandTable& table)
{
    size_t total = 0;
    for (std::string& line : lines) {
        line = ConvertLine(line, true, table);
        line += ' ';
        total += line.size() + 2;
    }
    JoinedText joined(table, total);
    for (const std::string& line : lines)
        joined.Append(line, false);
    return ExpandJoined(joined.Finish(), table);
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
        return {false, TextId::LoopWithoutEnd};
    if (copy.find(loopShort) != std::string::npos || copy.find(loopLong) != std::string::npos)
        return {false, TextId::OneLoopPerLine};
    std::vector<std::string> one{line};
    Expansion e = ExpandLoops(one, table);
    if (e.err != ExpandOk)
        return {false, TextId::LineLoopFailed};
    line = e.text;
    return {};
}

}  // namespace ruma::script
