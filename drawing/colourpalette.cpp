/*
 * Computes the palette's pastel shades, converts colours to and from the text of the palette file,
 * and maps between colours and field indexes. Shades are derived from the first row, not stored.
 * FieldColour defines the index order and SelectedField searches through it, so both agree on what
 * an index means.
 */
#include "drawing/colourpalette.h"

#include <charconv>
#include <cstdio>

namespace ruma::drawing {

namespace {

// Row 1 of each column as red, green, blue.
constexpr Rgb kFirstRow[kPaletteColumns] = {0xFFFFF0, 0xF0FFF0, 0xF0FFFF, 0xF0F0FF, 0xFFF0FF, 0xFFF0F0, 0xF0F0F0};
// Indexed by row. Row 0 comes straight from kFirstRow, so the leading 0 is not used as a shade.
constexpr unsigned kLight[kPaletteRows] = {0, 0xE8, 0xE0, 0xD8, 0xD0};
constexpr unsigned kDark[kPaletteRows] = {0, 0xE0, 0xD0, 0xC0, 0xB0};

}  // namespace

Rgb PaletteColour(int column, int row, bool dark)
{
    if (column < 0 || column >= kPaletteColumns || row < 0 || row >= kPaletteRows)
        return 0;
    const Rgb first = kFirstRow[column];
    if (row == 0)
        return first;
    const unsigned shade = dark ? kDark[row] : kLight[row];
    Rgb out = 0;
    // Channels at FF stay full and the others take the row's shade, which keeps the hue. Column 0,
    // row 2, light: FFFFF0 becomes FFFFE0. In the grey column all three channels change.
    for (int shift : {16, 8, 0}) {
        const unsigned c = (first >> shift) & 0xFF;
        out |= Rgb(c < 0xFF ? shade : c) << shift;
    }
    return out;
}

UserColours DefaultUserColours()
{
    UserColours u{};
    for (int c = 0; c < kUserColours; ++c)
        u[c] = PaletteColour(c, kPaletteRows - 1, false);
    return u;
}

std::optional<Rgb> ParsePaletteColour(std::string_view field)
{
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t'))
        field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t' || field.back() == '\r'))
        field.remove_suffix(1);
    if (field.empty())
        return std::nullopt;
    int base = 10;
    if (field.front() == '$') {
        base = 16;
        field.remove_prefix(1);
    }
    std::uint64_t value = 0;
    // The value is unsigned, so a minus sign fails to parse, as does a lone "$". Comparing end
    // with the field's end rejects trailing characters.
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value, base);
    // System colours (negative) and anything wider than 00BBGGRR are no colour of a field.
    if (ec != std::errc() || end != field.data() + field.size() || value > 0xFFFFFF)
        return std::nullopt;
    // Red and blue trade places: "$00FF0000" gives 0x0000FF, which is blue.
    const Rgb bgr = static_cast<Rgb>(value);
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

std::string PaletteColourText(Rgb colour)
{
    const Rgb bgr = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    char buf[16];
    std::snprintf(buf, sizeof buf, "$00%06X", static_cast<unsigned>(bgr));
    return buf;
}

UserColours ParseUserColours(std::string_view line, const UserColours& before)
{
    UserColours out = before;
    // Position decides the slot, so an empty field still uses one up: ";;$000000FF" changes only
    // the third colour, to FF0000. Fields past the seventh are ignored.
    for (int i = 0; i < kUserColours && !line.empty(); ++i) {
        const size_t sep = line.find(';');
        const std::string_view field = line.substr(0, sep);
        if (auto c = ParsePaletteColour(field))
            out[i] = *c;
        if (sep == std::string_view::npos)
            break;
        line.remove_prefix(sep + 1);
    }
    return out;
}

std::string UserColoursLine(const UserColours& colours)
{
    std::string out;
    for (int i = 0; i < kUserColours; ++i) {
        if (i)
            out += ';';
        out += PaletteColourText(colours[i]);
    }
    return out;
}

Rgb FieldColour(int index, bool dark, const UserColours& user)
{
    if (index < 0)
        return 0;
    // Indexes run down each column: 12 is column 2, row 2. The user colours follow, so 35 is
    // user[0].
    if (index < kPaletteColumns * kPaletteRows)
        return PaletteColour(index / kPaletteRows, index % kPaletteRows, dark);
    index -= kPaletteColumns * kPaletteRows;
    return index < kUserColours ? user[index] : 0;
}

int SelectedField(Rgb colour, bool dark, const UserColours& user)
{
    // Searching from the end makes the last match win. With the default user colours and the light
    // set, FFFFD0 is both field 4 and field 35, and 35 is returned.
    for (int i = kPaletteColumns * kPaletteRows + kUserColours - 1; i >= 0; --i)
        if (FieldColour(i, dark, user) == colour)
            return i;
    return -1;
}

}  // namespace ruma::drawing
