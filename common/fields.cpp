/*
 * Cuts separator-delimited lines into fields, edits or looks up single fields, and joins or splits
 * text at blanks. FieldAt, SetFieldAt and ColumnOf work on the views Split returns, while
 * TakeField finds the first separator itself and shortens its argument. Nothing is quoted or
 * escaped, so a separator inside a value starts a new field.
 */
#include "fields.h"

#include "textcodec.h"

#include <vector>

namespace ruma::common {

namespace {

// The result has one field more than there are separators, so it is never empty: "a;;b" gives "a",
// "", "b". The views point into line and must not outlive it.
std::vector<std::string_view> Split(std::string_view line, char sep)
{
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        size_t p = line.find(sep, start);
        if (p == std::string_view::npos) {
            out.push_back(line.substr(start));
            break;
        }
        out.push_back(line.substr(start, p - start));
        start = p + 1;
    }
    return out;
}

}  // namespace

std::string FieldAt(std::string_view line, int n, char sep)
{
    if (n < 1)
        return {};
    auto fields = Split(line, sep);
    if (static_cast<size_t>(n) > fields.size())
        return {};
    std::string_view f = fields[n - 1];
    // In "a;;b" field 2 is empty but not last, so it reads as " "; in "a;" it is last and reads as
    // "".
    bool followedBySep = static_cast<size_t>(n) < fields.size();
    if (f.empty())
        return followedBySep ? std::string(" ") : std::string();
    return std::string(f);
}

// Both "a" and "a;" return "a" and leave line empty, so the remainder does not tell them apart.
std::string TakeField(std::string& line, char sep)
{
    size_t p = line.find(sep);
    if (p == std::string::npos) {
        std::string all = std::move(line);
        line.clear();
        return all;
    }
    std::string first = line.substr(0, p);
    line.erase(0, p + 1);
    return first;
}

std::string SetFieldAt(std::string_view line, int n, std::string_view value, char sep)
{
    auto fields = Split(line, sep);
    const int count = static_cast<int>(fields.size());
    const bool endsWithSep = !line.empty() && line.back() == sep;
    if (n >= 1 && n <= count) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                out += sep;
            if (i == n - 1)
                out += value;
            else
                out += fields[i];
        }
        return out;
    }
    // Setting field 3 of "a;b" appends it. "a;b;" already counts three fields, so field 3 is
    // replaced above and field 4 changes nothing.
    if (n == count + 1 && !endsWithSep) {
        std::string out(line);
        out += sep;
        out += value;
        return out;
    }
    return std::string(line);
}

int ColumnOf(std::string_view name, std::string_view header, char sep)
{
    auto fields = Split(header, sep);
    const std::string wanted = LowerAnsi(name);
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string_view f = fields[i];
        if (i > 0) {
            while (!f.empty() && f.front() == ' ')
                f.remove_prefix(1);
        }
        if (LowerAnsi(f) == wanted)
            return static_cast<int>(i) + 1;
    }
    return -1;
}

std::string JoinText(std::string_view a, std::string_view b)
{
    // Without a break the two texts touch, as no blank is put between them.
    bool breakLine = false;
    if (!b.empty()) {
        char c = b.front();
        breakLine = c == '-' || (c >= 'A' && c <= 'Z') || c == '[';
    }
    if (!a.empty()) {
        char e = a.back();
        breakLine = breakLine || e == '.' || e == ':' || e == '?' || e == '!';
    }
    std::string out(a);
    if (breakLine)
        out += "\r\n";
    out += b;
    return out;
}

std::vector<std::string> CutWords(std::string_view text)
{
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        const size_t p = text.find(' ', start);
        // "a  b" gives "a", "", "b"; one blank between each pair restores both.
        words.emplace_back(text.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos)
            return words;
        start = p + 1;
    }
}

std::string JoinWords(const std::vector<std::string>& words)
{
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i)
            out += ' ';
        out += words[i];
    }
    return out;
}

}  // namespace ruma::common
