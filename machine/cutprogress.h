// The rules of the cut progress dialog without the dialog: what a progress
// reading of the controller does to the bar and when the cut is over.
#pragma once
#include "controllerlink.h"

namespace ruma::machine {

class CutProgress {
public:
    enum class Outcome { Running, Completed, Stopped, LinkLost };

    // Polls without a whole reply after which the controller counts as lost
    // (2 s at the dialog's 250 ms).
    static constexpr int kMaxMissedPolls = 8;

    // ProgressTotal = n; the bar's maximum n, its position 0.
    void SetTotal(int n);
    int Total() const { return m_total; }
    // The bar: never moves back, never beyond the total.
    int Position() const { return m_position; }
    Outcome State() const { return m_outcome; }

    // One poll. The cut is complete when the controller reports record
    // total - 1 or beyond; a failed port or a controller that stays silent
    // ends it as lost, not as complete.
    Outcome Tick(const ControllerLink::ProgressReading& reading);
    void Stop() { m_outcome = Outcome::Stopped; }

private:
    int m_total = 0;
    int m_position = 0;
    int m_missed = 0;
    Outcome m_outcome = Outcome::Running;
};

}  // namespace ruma::machine
