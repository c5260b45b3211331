// Numbers shown with the pictures of the translation table ("0.0 mm/s",
// "000.0", "##0.0 mm/s"): "0" a digit always shown, "#" a digit shown when
// needed, "." the decimal point, everything before and after the number
// part is written as it stands.
#pragma once
#include <string>
#include <string_view>

namespace ruma::startwizard {

// decimalSeparator is the character shown for the picture's ".".
std::string FormatPicture(double value, std::string_view picture, char decimalSeparator = ',');

}  // namespace ruma::startwizard
