/*
 * Maps keys to cut requests and turns stream progress and controller status into the numbers a cut
 * display shows.
 */
#include "grblcutmodel.h"

#include <Qt>
#include <algorithm>
#include <cmath>

namespace ruma::machine {

GrblRequest RequestForKey(int key, bool keypad, bool paused)
{
    switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Up:
    case Qt::Key_Right: return GrblRequest::FeedUp;
    case Qt::Key_Minus:
    case Qt::Key_Down:
    case Qt::Key_Left: return GrblRequest::FeedDown;
    case Qt::Key_0: return GrblRequest::Feed100;
    // Only the keypad's 4 and 7 change the feed; on the main keys they stop the cut like any
    // unlisted key.
    case Qt::Key_4: return keypad ? GrblRequest::FeedUp : GrblRequest::Stop;
    case Qt::Key_7: return keypad ? GrblRequest::FeedDown : GrblRequest::Stop;
    case Qt::Key_Space: return paused ? GrblRequest::Resume : GrblRequest::Pause;
    // Modifiers alone do nothing, so holding Shift to type a "+" does not stop the cut.
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_NumLock: return GrblRequest::None;
    default: return GrblRequest::Stop;
    }
}

GrblCutDisplay DisplayOf(const GrblStream& stream, const GcodeProgram& program, double programFeed)
{
    GrblCutDisplay d;
    const double total = program.TotalMm();
    const double done = std::min(stream.DoneMm(), total);
    // Rounded down, so 100 appears only when the whole path is done.
    d.percent = total > 0 ? static_cast<int>(std::floor(100 * done / total)) : 0;
    const GrblStatus& s = stream.Status();
    d.overridePercent = s.overrides[0];
    d.feed = s.feed >= 0 ? s.feed : 0;
    // While the wire stands still the time left is that of the feed the
    // program asks for, with the override.
    const double pace = d.feed > 0 ? d.feed : programFeed * d.overridePercent / 100.0;
    // Feed is per minute: 70 mm left at 420 mm/min is 7 mm/s, thus 10 seconds. -1 means no
    // estimate.
    d.remainingSeconds = pace > 0 ? (total - done) / (pace / 60.0) : -1;
    d.speedTenths = static_cast<int>(std::lround(d.feed / 6.0));
    if (stream.HaveStatus() && s.havePos) {
        d.havePosition = true;
        // Machine position less work offset gives the work position: 15 - 5 = 10.
        d.x = s.pos[0] - (s.workPos || !s.haveWco ? 0 : s.wco[0]);
        d.y = s.pos[1] - (s.workPos || !s.haveWco ? 0 : s.wco[1]);
    }
    return d;
}

}  // namespace ruma::machine
