// Minimal JSON writing for the CLI's line formats.
#pragma once
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace ruma::cli {

// Shortest text that reads back as the same double; null for NaN and
// infinities, which JSON cannot hold.
inline std::string JsonNumber(double v)
{
    if (!std::isfinite(v))
        return "null";
    if (v == 0)
        return "0";
    // Plain decimals read best; the shortest round-trip digits either way.
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (ec == std::errc() && end - buf <= 24)
        return std::string(buf, end);
    auto [send, sec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, send);
}

// A UTF-8 string as a JSON string literal.
inline std::string JsonString(std::string_view s)
{
    std::string out = "\"";
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

}  // namespace ruma::cli
