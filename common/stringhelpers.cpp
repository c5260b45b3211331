/*
 * Trims views without copying, so a result lives no longer than its text, and turns decimal commas
 * into points.
 */
#include "stringhelpers.h"

namespace ruma::common {

std::string_view Trim(std::string_view text, std::string_view chars)
{
    const size_t first = text.find_first_not_of(chars);
    // Nothing but trim characters: an empty view at the end of text.
    if (first == std::string_view::npos)
        return text.substr(text.size());
    return text.substr(first, text.find_last_not_of(chars) - first + 1);
}

std::string_view TrimControls(std::string_view text)
{
    // Without the cast, a signed char would make umlauts negative and trim them.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

void ToDecimalPoint(std::string& text)
{
    for (char& c : text)
        if (c == ',')
            c = '.';
}

std::string DecimalPoint(std::string_view text)
{
    std::string out(text);
    ToDecimalPoint(out);
    return out;
}

}  // namespace ruma::common
