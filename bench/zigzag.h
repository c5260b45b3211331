// An absolute drawing of n elements as drawing mode keeps it: a zigzag of
// lines in rows of `columns` elements, with an arc every tenth element.
#pragma once
#include "script/commandtable.h"

#include <string>
#include <vector>

namespace ruma::bench {

inline std::vector<std::string> ZigzagDrawing(int n, int columns, double dx, double dy)
{
    using script::FormatNumber;
    std::vector<std::string> lines;
    lines.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const double x = 1 + (i % columns) * dx, y = 1 + (i / columns) * dy + (i % 2);
        if (i % 10 == 9)
            lines.push_back("bogen " + FormatNumber(x) + "  " + FormatNumber(y) + "  " + FormatNumber(x - 0.5) + "  " +
                            FormatNumber(y + 0.8));
        else
            lines.push_back("zumpunkt " + FormatNumber(x) + "  " + FormatNumber(y));
    }
    return lines;
}

}  // namespace ruma::bench
