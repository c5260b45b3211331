/*
 * Fills the number part of a picture and keeps the text around it: 12.34 with "##0.0 mm/s" and ','
 * gives "12,3 mm/s".
 */
#include "numberpicture.h"

#include <cmath>
#include <cstdio>

namespace ruma::startwizard {

std::string FormatPicture(double value, std::string_view picture, char decimalSeparator)
{
    const std::size_t first = picture.find_first_of("0#");
    if (first == std::string_view::npos)
        return std::string(picture);
    std::size_t end = first;
    int minInt = 0, decimals = 0;
    bool afterPoint = false;
    for (; end < picture.size(); ++end) {
        const char c = picture[end];
        if (c == '.' && !afterPoint) {
            afterPoint = true;
        } else if (c == '0' || c == '#') {
            if (afterPoint)
                ++decimals;
            else if (c == '0')
                ++minInt;
        } else if (c != ',' || afterPoint) {
            break;  // "," before the point is a thousands mark, which these pictures do not use
        }
    }
    std::string number;
    // NaN and infinity have no digits to lay out, so a dash takes the number's place.
    if (!std::isfinite(value)) {
        number = "-";
    } else {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(value));
        number = buf;
        const std::size_t point = number.find('.');
        std::string whole = number.substr(0, point);
        std::string fraction = point == std::string::npos ? std::string() : number.substr(point + 1);
        // With no "0" before the point a lone zero is dropped: 0.5 with "#.0" gives ",5".
        if (whole == "0" && minInt == 0)
            whole.clear();
        // Pads to the number of "0" marks: 7.5 with "000.0" gives "007,5".
        while (static_cast<int>(whole.size()) < minInt)
            whole.insert(whole.begin(), '0');
        number = whole;
        if (decimals > 0)
            number += decimalSeparator + fraction;
        if (number.empty())
            number = "0";
        // Judged on the rounded digits, so -0.04 with one decimal shows "0,0" without a minus.
        const bool zero = number.find_first_not_of("0,.") == std::string::npos;
        if (value < 0 && !zero)
            number.insert(number.begin(), '-');
    }
    return std::string(picture.substr(0, first)) + number + std::string(picture.substr(end));
}

}  // namespace ruma::startwizard
