// The text the repeat loops are expanded in. The program preparation fills
// it line by line while it checks them, and the expansion works on it; the
// script library's own, not for its users.
#pragma once
#include "script/commandtable.h"
#include "script/parser.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace ruma::script::detail {

// The loop expansion works on one text: every line in the short form with
// a blank and CR LF after it, in lower case, runs of blanks collapsed. The
// lines are appended one at a time, so that a caller can free each line as
// soon as it is in the text.
class JoinedText {
public:
    explicit JoinedText(const CommandTable& table, size_t expectedSize) : m_table(table)
    {
        m_text.resize(expectedSize + 16);
    }

    // The same as ConvertLine(line, true) plus one blank, put through the
    // case and blank rules; a line in the short form already is taken as it
    // is (converting twice could turn a short word that is also a long word
    // once more).
    void Append(std::string_view line, bool convert = true);
    // The text, with the one blank that ends it.
    std::string Finish();

private:
    void Room(size_t more)
    {
        if (m_size + more > m_text.size())
            m_text.resize(std::max(m_text.size() * 2, m_size + more));
    }
    void Raw(char c) { m_text[m_size++] = c; }
    void Put(const std::array<char, 256>& lower, char c)
    {
        c = lower[static_cast<unsigned char>(c)];
        if (c == ' ' && m_size > 0 && m_text[m_size - 1] == ' ')
            return;
        m_text[m_size++] = c;
    }

    const CommandTable& m_table;
    std::string m_text;  // m_size characters written, the rest room
    size_t m_size = 0;
};

// Expands the loops of a joined text. keepBlanks: the blank in front of each
// line break is left for the caller, who drops it while cutting the text
// into lines.
Expansion ExpandJoined(std::string text, const CommandTable& table, bool keepBlanks = false);

}  // namespace ruma::script::detail
