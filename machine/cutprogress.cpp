#include "cutprogress.h"

#include <algorithm>

namespace ruma::machine {

void CutProgress::SetTotal(int n)
{
    m_total = n;
    m_position = 0;
    m_missed = 0;
    m_outcome = Outcome::Running;
}

CutProgress::Outcome CutProgress::Tick(const ControllerLink::ProgressReading& r)
{
    if (m_outcome != Outcome::Running)
        return m_outcome;
    if (r.portFailed)
        return m_outcome = Outcome::LinkLost;
    if (!r.answered) {
        if (++m_missed >= kMaxMissedPolls)
            m_outcome = Outcome::LinkLost;
        return m_outcome;
    }
    m_missed = 0;
    if (r.value > m_position)
        m_position = std::min(r.value, std::max(m_total, 0));
    if (static_cast<long long>(r.value) >= static_cast<long long>(m_total) - 1)
        m_outcome = Outcome::Completed;
    return m_outcome;
}

}  // namespace ruma::machine
