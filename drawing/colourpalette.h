// The lettering colour palette without a window: 35 pastel fields in seven
// columns of five shades, light or dark, and seven user colours read from
// and written to "htmlcolors.pal". Colours are 0xRRGGBB.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ruma::drawing {

using Rgb = std::uint32_t;

inline constexpr int kPaletteColumns = 7;  // yellow, green, blue, violet, red, orange, grey
inline constexpr int kPaletteRows = 5;
inline constexpr int kUserColours = 7;

// The field's colour: row 0 is the lightest shade and the same in both sets.
Rgb PaletteColour(int column, int row, bool dark);

using UserColours = std::array<Rgb, kUserColours>;

// The user colours a palette starts with: the light set's last row.
UserColours DefaultUserColours();

// One colour in the platform's integer notation: "$" and hexadecimal digits
// in the order 00BBGGRR, or a decimal number of the same value.
std::optional<Rgb> ParsePaletteColour(std::string_view field);
std::string PaletteColourText(Rgb colour);

// The first line of the file: up to seven fields separated by ";". Fields
// that are missing or no colour keep the colour they replace.
UserColours ParseUserColours(std::string_view firstLine, const UserColours& before);
std::string UserColoursLine(const UserColours& colours);

// Selection: the last field in creation order (the 35 fields column by
// column, then the user colours) that has the colour; -1 when none has it.
int SelectedField(Rgb colour, bool dark, const UserColours& user);
// The colour of a field index as SelectedField counts them.
Rgb FieldColour(int index, bool dark, const UserColours& user);

}  // namespace ruma::drawing
