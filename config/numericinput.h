// The rules of RumaConfig's numeric edit fields (undo steps, IP addresses)
// and of the address cells of the cutter grid, without a window.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ruma::config {

// A typed character (Unicode) into the allowed set: characters of the set
// pass; the ten characters a German keyboard gives for Shift and 1..0
// ("!", "\"", "§", "$", "%", "&", "/", "(", ")", "=") become the digit of the
// same key when that digit is allowed; everything else is dropped.
std::optional<char32_t> FilterNumericChar(char32_t c, std::u32string_view allowed);

inline constexpr std::u32string_view kUndoChars = U"1234567890";
inline constexpr std::u32string_view kKerfChars = U"1234567890,.";
inline constexpr std::u32string_view kAddressChars = U"1234567890.";
inline constexpr int kAddressMaxLength = 15;

// An IPv4 address: exactly four dot-separated numbers below 256.
bool IsValidAddress(std::string_view text);
// "a.b.c." when the first three parts are numbers below 256 and a fourth
// part follows; the prefix the next empty address cell starts with.
std::optional<std::string> AddressPrefix(std::string_view text);

}  // namespace ruma::config
