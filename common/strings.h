// Small operations on single-byte text that several file formats share.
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

}  // namespace ruma::common
