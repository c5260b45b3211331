// INI-style text files (vocabulary, settings, lists) read and edited as
// lines, so that editing one key keeps every other line, comment and blank
// line of the file as it was. Bytes are kept as they are (Windows-1252).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ruma::common {

class IniFile {
public:
    // False when the file cannot be read; the content is then empty.
    bool Load(const std::string& path);
    void SetText(std::string_view text);
    const std::vector<std::string>& Lines() const { return m_lines; }

    // Section and key names compare without regard to case; the first
    // occurrence of a key in the first matching section wins.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    std::string Value(std::string_view section, std::string_view key, std::string_view fallback) const;
    bool HasSection(std::string_view section) const;

private:
    std::vector<std::string> m_lines;
};

// Splits text into lines at CR LF, LF or a lone CR.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace ruma::common
