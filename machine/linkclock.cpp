#include "linkclock.h"

#include <QEventLoop>
#include <QTimer>

namespace ruma::machine {

EventLoopClock::EventLoopClock() { m_timer.start(); }

std::int64_t EventLoopClock::NowMs() { return m_timer.elapsed(); }

void EventLoopClock::Pause(int ms)
{
    if (ms <= 0)
        return;
    // A coarse timer may fire 5 % late; over the hundreds of pauses of a long
    // program that would add seconds to every transfer.
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(ms);
    loop.exec();
}

}  // namespace ruma::machine
