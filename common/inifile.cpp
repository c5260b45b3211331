/*
 * Holds an INI-style text as plain lines and finds sections and keys by scanning them on each
 * call, so there is no index that an edit could leave stale. Load passes the bytes of a file to
 * SetText, which cuts them with SplitLines and notes the line break and whether the last line was
 * closed. Value reads through KeyLine, while SetValue does its own scan because it also needs the
 * end of the section. Text joins the lines with the noted break, and Save writes the result.
 */
#include "inifile.h"

#include "fileio.h"
#include "stringhelpers.h"
#include "textcodec.h"

namespace ruma::common {

namespace {

// Settings, vocabulary and list files are a few kilobytes; anything this
// large is no such file and is not read.
constexpr size_t kMaxIniBytes = 16u << 20;

// The section name of a "[name]" line, else nothing.
std::optional<std::string_view> SectionOf(std::string_view line)
{
    // Blanks around and inside the brackets do not count, and text after the first "]" is ignored:
    // " [ Farben ] x" gives "Farben". The returned view points into the caller's line and is valid
    // no longer than that.
    line = Trim(line);
    if (line.size() >= 2 && line.front() == '[') {
        size_t close = line.find(']');
        if (close != std::string_view::npos)
            return Trim(line.substr(1, close - 1));
    }
    return std::nullopt;
}

}  // namespace

// A break closes a line instead of opening a new one, so "a\n\n" gives "a" and one empty line, and
// empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    // CR LF counts once: a program of a million lines is not given room for
    // two million.
    size_t breaks = 0;
    for (size_t i = 0; i < text.size(); ++i)
        breaks += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    lines.reserve(breaks + 1);
    size_t start = 0;
    for (;;) {
        // A plain loop: find_first_of looks each character up in the set.
        size_t i = start;
        while (i < text.size() && text[i] != '\r' && text[i] != '\n')
            ++i;
        if (i == text.size())
            break;
        lines.emplace_back(text.substr(start, i - start));
        // Step over the LF of a CR LF pair, or it would end an extra empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

bool IniFile::Load(const std::string& path)
{
    m_lines.clear();
    FileBytes f = ReadWholeFile(path, kMaxIniBytes);
    if (!f.ok())
        return false;
    SetText(f.bytes);
    return true;
}

void IniFile::SetText(std::string_view text)
{
    m_lines = SplitLines(text);
    // Keep the file's own line break, so an edit does not rewrite every line.
    m_eol = "\r\n";
    // The first break decides for the whole text; if breaks are mixed, Text() writes this one
    // throughout.
    if (size_t p = text.find_first_of("\r\n"); p != std::string_view::npos) {
        if (text[p] == '\n')
            m_eol = "\n";
        else if (p + 1 < text.size() && text[p + 1] == '\n')
            m_eol = "\r\n";
        else
            m_eol = "\r";
    }
    m_finalEol = text.empty() || text.back() == '\r' || text.back() == '\n';
}

bool IniFile::HasSection(std::string_view section) const
{
    for (const auto& line : m_lines)
        if (auto s = SectionOf(line); s && EqualsIgnoreCase(*s, section))
            return true;
    return false;
}

int IniFile::KeyLine(std::string_view section, std::string_view key) const
{
    bool inSection = false;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const std::string& line = m_lines[i];
        if (auto s = SectionOf(line)) {
            // The next header ends the search, even one of the same name, so a repeated section is
            // not looked into.
            if (inSection)
                break;
            inSection = EqualsIgnoreCase(*s, section);
            continue;
        }
        if (!inSection)
            continue;
        // The first "=" divides the line: "a=b=c" has the key "a" and the value "b=c".
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        if (EqualsIgnoreCase(Trim(std::string_view(line).substr(0, eq)), key))
            return static_cast<int>(i);
    }
    return -1;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const
{
    const int at = KeyLine(section, key);
    if (at < 0)
        return std::nullopt;
    // KeyLine returns only lines that hold "=", so this find succeeds. What follows it is the
    // value, a "*" comment included.
    const std::string& line = m_lines[static_cast<size_t>(at)];
    return std::string(Trim(std::string_view(line).substr(line.find('=') + 1)));
}

std::string IniFile::Value(std::string_view section, std::string_view key, std::string_view fallback) const
{
    // The fallback stands in for a missing key only; a line "key=" gives an empty text.
    auto v = Value(section, key);
    return v ? *v : std::string(fallback);
}

bool IniFile::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    auto hasBreak = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
    key = Trim(key);
    section = Trim(section);
    // A key starting with "[" could be read back as a section header, and SectionOf would cut a
    // section name at its first "]".
    if (key.empty() || section.empty() || hasBreak(key) || hasBreak(section) || hasBreak(value) ||
        key.find('=') != std::string_view::npos || key.front() == '[' || section.find(']') != std::string_view::npos)
        return false;

    // Find the first section of that name and, in it, the key.
    size_t sectionLine = std::string::npos, end = m_lines.size();
    for (size_t i = 0; i < m_lines.size(); ++i) {
        auto s = SectionOf(m_lines[i]);
        if (!s)
            continue;
        if (sectionLine != std::string::npos) {
            end = i;
            break;
        }
        if (EqualsIgnoreCase(*s, section))
            sectionLine = i;
    }
    if (sectionLine == std::string::npos) {
        if (!m_lines.empty() && !Trim(m_lines.back()).empty())
            m_lines.emplace_back();
        m_lines.push_back("[" + std::string(section) + "]");
        m_lines.push_back(std::string(key) + "=" + std::string(value));
        return true;
    }
    // Starting at the header puts the first key of an empty section right below it. With "[a]",
    // "x=1", "", "[b]" the section ends at 3 and lastFilled becomes 1, so a new key goes in at 2,
    // above the blank line.
    size_t lastFilled = sectionLine;
    for (size_t i = sectionLine + 1; i < end; ++i) {
        std::string& line = m_lines[i];
        if (!Trim(line).empty())
            lastFilled = i;
        size_t eq = line.find('=');
        if (eq == std::string::npos || !EqualsIgnoreCase(Trim(std::string_view(line).substr(0, eq)), key))
            continue;
        // For "k= 12  * mm" and the value "7", lead is 1, the star is at 5 and from moves back to
        // 3, which gives "k= 7  * mm". Stopping at lead keeps the blanks after "=" from being
        // copied twice.
        std::string_view rest = std::string_view(line).substr(eq + 1);
        size_t lead = 0;
        while (lead < rest.size() && (rest[lead] == ' ' || rest[lead] == '\t'))
            ++lead;
        std::string comment;
        if (size_t star = rest.find('*'); star != std::string_view::npos) {
            size_t from = star;
            while (from > lead && (rest[from - 1] == ' ' || rest[from - 1] == '\t'))
                --from;
            comment = std::string(rest.substr(from));
        }
        line = line.substr(0, eq + 1) + std::string(rest.substr(0, lead)) + std::string(value) + comment;
        return true;
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(lastFilled) + 1,
                   std::string(key) + "=" + std::string(value));
    return true;
}

std::string IniFile::Text() const
{
    std::string out;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        out += m_lines[i];
        if (i + 1 < m_lines.size() || m_finalEol)
            out += m_eol;
    }
    return out;
}

bool IniFile::Save(const std::string& path, std::string* reason) const
{
    return WriteFileAtomically(path, Text(), reason);
}

}  // namespace ruma::common
