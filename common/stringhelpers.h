// Small operations on single-byte text that several file formats and
// number fields share.
#pragma once
#include <string>
#include <string_view>

namespace ruma::common {

// The text without the given characters at either end (by default blanks
// and tabs, as list and INI files pad their fields).
std::string_view Trim(std::string_view text, std::string_view chars = " \t");

// The text without blanks and control characters (every byte up to ' ',
// line breaks included) at either end, as the platform's own trimming of
// settings values and device names does.
std::string_view TrimControls(std::string_view text);

// A number as a German user types it, with a decimal comma, made readable
// for a parser that only knows the point: every "," becomes ".". Program
// lines are turned alike, in place where they are long or many.
std::string DecimalPoint(std::string_view text);
void ToDecimalPoint(std::string& text);

}  // namespace ruma::common
