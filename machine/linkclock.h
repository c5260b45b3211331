// Time for the controller link: the pauses between program pieces and the
// polls of the idle wait and of the cut's progress. A fake clock lets tests
// see the pauses without waiting for them.
#pragma once
#include <QElapsedTimer>
#include <cstdint>

namespace ruma::machine {

class LinkClock {
public:
    virtual ~LinkClock() = default;
    // Milliseconds on a steady clock.
    virtual std::int64_t NowMs() = 0;
    // Waits ms while the application's event loop runs, so that windows stay
    // painted and timers fire; the caller guards against being re-entered.
    virtual void Pause(int ms) = 0;
};

// The real clock: a precise timer in a local event loop. Needs a
// QCoreApplication on the calling thread.
class EventLoopClock : public LinkClock {
public:
    EventLoopClock();
    std::int64_t NowMs() override;
    void Pause(int ms) override;

private:
    QElapsedTimer m_timer;
};

}  // namespace ruma::machine
