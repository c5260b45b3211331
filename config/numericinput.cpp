/*
 * Filters typed characters and checks dotted addresses. Both address functions split the text with
 * Parts and test the pieces with Byte, but differ in how strict they are about the fourth piece.
 */
#include "numericinput.h"

#include <vector>

namespace ruma::config {

namespace {

// Empty pieces are kept: "1..3" gives "1", "" and "3", and an empty text gives one empty piece.
// The views point into text, which must outlive them.
std::vector<std::string_view> Parts(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            return parts;
        start = dot + 1;
    }
}

bool Byte(std::string_view part)
{
    // At most three digits keeps v at 999 or below; leading zeros such as "007" pass.
    if (part.empty() || part.size() > 3)
        return false;
    int v = 0;
    for (char c : part) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    return v < 256;
}

}  // namespace

std::optional<char32_t> FilterNumericChar(char32_t c, std::u32string_view allowed)
{
    if (allowed.find(c) != std::u32string_view::npos)
        return c;
    static constexpr std::u32string_view shifted = U"!\"\u00a7$%&/()=";
    static constexpr std::u32string_view digits = U"1234567890";
    // Both strings run in the same order: "=" is at index 9 and gives "0".
    if (std::size_t i = shifted.find(c);
        i != std::u32string_view::npos && allowed.find(digits[i]) != std::u32string_view::npos)
        return digits[i];
    return std::nullopt;
}

bool IsValidAddress(std::string_view text)
{
    std::vector<std::string_view> p = Parts(text);
    return p.size() == 4 && Byte(p[0]) && Byte(p[1]) && Byte(p[2]) && Byte(p[3]);
}

std::optional<std::string> AddressPrefix(std::string_view text)
{
    std::vector<std::string_view> p = Parts(text);
    if (p.size() < 4 || !Byte(p[0]) || !Byte(p[1]) || !Byte(p[2]) || p[3].empty())
        return std::nullopt;
    return std::string(p[0]) + "." + std::string(p[1]) + "." + std::string(p[2]) + ".";
}

}  // namespace ruma::config
