#include "inifile.h"

#include "textcodec.h"

#include <fstream>
#include <sstream>

namespace ruma::common {

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The section name of a "[name]" line, else nothing.
std::optional<std::string_view> SectionOf(std::string_view line)
{
    line = Trim(line);
    if (line.size() >= 2 && line.front() == '[') {
        size_t close = line.find(']');
        if (close != std::string_view::npos)
            return Trim(line.substr(1, close - 1));
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t breaks = 0;
    for (char c : text)
        breaks += c == '\n' || c == '\r';
    lines.reserve(breaks + 1);
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

bool IniFile::Load(const std::string& path)
{
    m_lines.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    SetText(ss.str());
    return true;
}

void IniFile::SetText(std::string_view text) { m_lines = SplitLines(text); }

bool IniFile::HasSection(std::string_view section) const
{
    for (const auto& line : m_lines)
        if (auto s = SectionOf(line); s && EqualsIgnoreCase(*s, section))
            return true;
    return false;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const
{
    bool inSection = false;
    for (const auto& line : m_lines) {
        if (auto s = SectionOf(line)) {
            if (inSection)
                break;
            inSection = EqualsIgnoreCase(*s, section);
            continue;
        }
        if (!inSection)
            continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        if (EqualsIgnoreCase(Trim(std::string_view(line).substr(0, eq)), key))
            return std::string(Trim(std::string_view(line).substr(eq + 1)));
    }
    return std::nullopt;
}

std::string IniFile::Value(std::string_view section, std::string_view key, std::string_view fallback) const
{
    auto v = Value(section, key);
    return v ? *v : std::string(fallback);
}

}  // namespace ruma::common
