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
    void SetLines(std::vector<std::string> lines) { m_lines = std::move(lines); }

    // Section and key names compare without regard to case; the first
    // occurrence of a key in the first matching section wins.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    std::string Value(std::string_view section, std::string_view key, std::string_view fallback) const;
    bool HasSection(std::string_view section) const;
    // The 0-based line of the key that Value reads, -1 when there is none.
    int KeyLine(std::string_view section, std::string_view key) const;

    // Sets key=value in the first section of that name. An existing key line
    // keeps its spelling, the blanks around "=" and a trailing "*" comment;
    // only the value changes. A missing key goes after the last non-blank
    // line of the section, a missing section is added at the end. False (and
    // nothing changed) for a section, key or value that would break the
    // file: line breaks, a key with "=" or starting with "[", a section with "]".
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);

    // The lines joined with the line break the file was loaded with (CR LF
    // for new files), with a final line break unless the loaded file lacked one.
    std::string Text() const;
    // Writes Text() to path in one step (temporary file, then rename).
    bool Save(const std::string& path, std::string* reason = nullptr) const;

private:
    std::vector<std::string> m_lines;
    std::string m_eol = "\r\n";
    bool m_finalEol = true;
};

// Splits text into lines at CR LF, LF or a lone CR.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace ruma::common
