/*
 * Converts program text between Windows-1252, UTF-8 and code page 850, and compares and folds case
 * on single bytes. Unicode code points are the meeting place: ToCodePoint and kCp850 lead from
 * bytes to code points, FromCodePoint leads back to Windows-1252, and AppendUtf8 writes the UTF-8
 * form. Only the way from UTF-8 can refuse its input; the other conversions substitute a
 * character. Nothing here keeps state between calls.
 */
#include "textcodec.h"

#include <array>
#include <cstdint>

namespace ruma::common {

namespace {

// Code points of 0x80..0x9F in Windows-1252; 0 marks an undefined byte.
constexpr std::array<char32_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t ToCodePoint(unsigned char b)
{
    // Outside 0x80..0x9F a Windows-1252 byte equals its code point, so the table covers just these
    // 32 values.
    if (b >= 0x80 && b <= 0x9F) {
        char32_t cp = kHigh[b - 0x80];
        return cp ? cp : 0xFFFD;
    }
    return b;
}

// The number of bytes follows from the size of cp. The euro sign 0x20AC takes the three-byte
// branch: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C give E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Returns the Windows-1252 byte for a code point, or -1 when there is none. The result is an int
// so that -1 stays distinct from every byte value.
int FromCodePoint(char32_t cp)
{
    // Code points 0x80..0x9F are left out on purpose: they are control characters in Unicode,
    // whereas the bytes of the same value mean something else here.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    // The test for zero keeps the table's empty slots from matching. U+FFFD is not in the table,
    // so an undefined byte turned into UTF-8 cannot be turned back.
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp && cp != 0)
            return static_cast<int>(0x80 + i);
    return -1;
}

// Code page 850 bytes 0x80..0xFF as Unicode code points.
constexpr std::array<char32_t, 128> kCp850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

}  // namespace

std::string Cp1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out += c;
        else
            AppendUtf8(out, ToCodePoint(b));
    }
    return out;
}

// Decodes one character at a time and stops at the first that cannot be mapped, dropping the
// output built so far. badOffset is written on failure only, so a caller must not read it after
// success.
std::optional<std::string> Utf8ToCp1252(std::string_view text, size_t* badOffset)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    auto fail = [&](size_t at) -> std::optional<std::string> {
        if (badOffset)
            *badOffset = at;
        return std::nullopt;
    };
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        // Kept because i moves on through the continuation bytes, while an error has to name the
        // start of the character.
        size_t start = i;
        char32_t cp;
        int extra;
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            // The lead byte gives its low bits and the number of bytes to follow. For E2 82 AC, cp
            // goes from 2 to 0x82 to 0x20AC, which maps to byte 0x80.
            cp = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            extra = 3;
        } else {
            // A stray continuation byte or a value from 0xF8 up cannot start a character.
            return fail(start);
        }
        ++i;
        for (int k = 0; k < extra; ++k, ++i) {
            if (i >= text.size())
                return fail(start);
            auto cb = static_cast<unsigned char>(text[i]);
            if ((cb & 0xC0) != 0x80)
                return fail(start);
            cp = (cp << 6) | (cb & 0x3F);
        }
        int mapped = FromCodePoint(cp);
        if (mapped < 0)
            return fail(start);
        out += static_cast<char>(mapped);
    }
    return out;
}

// In both letter blocks a capital lies 32 below its small letter. 0xD7, the multiplication sign,
// sits among the capitals and must stay, or it would become the division sign 0xF7.
char LowerAnsiChar(char c)
{
    auto b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z')
        return static_cast<char>(b + 32);
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7)
        return static_cast<char>(b + 32);
    // These four pairs do not follow the distance of 32 throughout: 0x8A to 0x9A is 16 apart, and
    // the small form of 0x9F is 0xFF.
    switch (b) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return c;
    }
}

char UpperAnsiChar(char c)
{
    auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z')
        return static_cast<char>(b - 32);
    // The range starts after 0xDF, so ß passes through unchanged, and it stops before 0xFF, whose
    // capital is 0x9F in the switch below.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7)
        return static_cast<char>(b - 32);
    switch (b) {
    case 0x9A: return static_cast<char>(0x8A);
    case 0x9C: return static_cast<char>(0x8C);
    case 0x9E: return static_cast<char>(0x8E);
    case 0xFF: return static_cast<char>(0x9F);
    default: return c;
    }
}

std::string LowerAnsi(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = LowerAnsiChar(c);
    return out;
}

std::string UpperAnsi(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = UpperAnsiChar(c);
    return out;
}

std::string LowerAscii(std::string_view text)
{
    std::string out(text);
    // Bytes from 0x80 up fail this test whether char is signed or not, so accented letters keep
    // their case.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAnsiChar(a[i]) != LowerAnsiChar(b[i]))
            return false;
    return true;
}

// Only text is folded. A capital letter in lowerPrefix would never match; an empty prefix matches
// any text.
bool StartsWithIgnoreCase(std::string_view text, std::string_view lowerPrefix)
{
    if (text.size() < lowerPrefix.size())
        return false;
    for (size_t i = 0; i < lowerPrefix.size(); ++i)
        if (LowerAnsiChar(text[i]) != lowerPrefix[i])
            return false;
    return true;
}

std::string Cp850ToCp1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
            continue;
        }
        char32_t cp = kCp850[b - 0x80];
        // Characters that both code pages hold keep their meaning but change their byte: 0x84 is ä
        // in code page 850 and comes out as 0xE4.
        int mapped = FromCodePoint(cp);
        if (mapped >= 0) {
            out += static_cast<char>(mapped);
        } else if (cp >= 0x2500 && cp <= 0x25FF) {
            // Box drawing and blocks: nearest plain character.
            out += (cp == 0x2502 || cp == 0x2551) ? '|' : (cp == 0x2500 || cp == 0x2550) ? '-' : '+';
        } else {
            out += cp == 0x0131 ? 'i' : '_';  // dotless i, double low line
        }
    }
    return out;
}

}  // namespace ruma::common
