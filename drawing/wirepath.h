// The wire path the drawing window shows beside the drawn contour while
// the start dialog's kerf compensation is on: made again only when the
// program or the kerf changes, so that a repaint costs no offset.
#pragma once
#include "machine/settings.h"
#include "script/commandtable.h"
#include "script/prog.h"

#include <memory>
#include <string>
#include <vector>

namespace ruma::drawing {

class WirePath {
public:
    // The wire path of the program (lines as the drawing holds them), or
    // null while compensation is off or the path has no closed contour.
    const script::TProg* For(const std::vector<std::string>& lines, const machine::TSettings& s,
                             const script::CommandTable& table);

private:
    std::vector<std::string> m_lines;
    double m_kerf = 0;
    bool m_inner = false;
    std::unique_ptr<script::TProg> m_wire;
};

}  // namespace ruma::drawing
