// The drawing window's cut and home run on a G-code controller: the cut's
// window follows the controller, the drawing window paints the wire's way
// from the status reports and shows position and feed in its displays.
#pragma once
#include <string>
#include <vector>

namespace ruma::drawing {

class TGrafikWin;

// True when the cut ran to its end; the reason of any other end is shown.
bool CutOnGcodeFromDrawing(TGrafikWin& window, const std::vector<std::string>& absolute);
void HomeOnGcodeFromDrawing(TGrafikWin& window);

}  // namespace ruma::drawing
