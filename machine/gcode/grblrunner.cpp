/*
 * Drives a GrblStream over a GrblLine in one blocking loop: write what the stream has queued, read
 * briefly, feed back the bytes and the time, then pass on the operator's request. The stream makes
 * the decisions, and the loop ends when it reports Finished(). What that last step queued is
 * fetched and written after the loop.
 */
#include "grblrunner.h"

#include "machine/outputguard.h"

#include <chrono>
#include <thread>

namespace ruma::machine {

std::int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

class LineGuard {
public:
    explicit LineGuard(int fd) : m_fd(fd)
    {
        if (m_fd >= 0)
            ArmLineOff(m_fd);
    }
    ~LineGuard()
    {
        if (m_fd >= 0)
            DisarmLineOff(m_fd);
    }
    LineGuard(const LineGuard&) = delete;
    LineGuard& operator=(const LineGuard&) = delete;

private:
    int m_fd;
};

}  // namespace

GrblEnd RunGrblStream(GrblStream& stream, GrblLine& line, const GrblRunHooks& hooks, int guardFd)
{
    // Lives until the function returns, so the line is still armed during the closing write.
    LineGuard guard(guardFd);
    auto now = [&] { return hooks.now ? hooks.now() : SteadyMs(); };
    stream.Start(now());
    bool lineFailed = false;
    std::uint64_t reports = 0;
    while (!stream.Finished()) {
        const std::string out = stream.TakeOutput();
        if (!out.empty() && !line.Write(out))
            lineFailed = true;  // the silence rule ends it
        // Replaces the wait that Read() would have given, so the loop does not spin until a time
        // limit in Tick() ends the stream.
        if (lineFailed)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string in = lineFailed ? std::string() : line.Read(10);
        // One time serves the whole pass. Receive() comes before Tick() so that bytes just read
        // refresh the silence timer before it is checked.
        const std::int64_t t = now();
        stream.Receive(in, t);
        stream.Tick(t);
        if (hooks.poll) {
            switch (hooks.poll()) {
            case GrblRequest::None: break;
            case GrblRequest::Pause: stream.Pause(t); break;
            case GrblRequest::Resume: stream.Resume(t); break;
            case GrblRequest::Stop: stream.Stop(t); break;
            case GrblRequest::FeedUp: stream.FeedOverride(+1); break;
            case GrblRequest::FeedDown: stream.FeedOverride(-1); break;
            case GrblRequest::Feed100: stream.FeedOverride(0); break;
            }
        }
        if (hooks.progress && in.find('>') != std::string::npos && ++reports)
            hooks.progress(stream);
    }
    // The reset of an end that is not the program's own.
    const std::string last = stream.TakeOutput();
    if (!last.empty() && !lineFailed)
        line.Write(last);
    return stream.End();
}

}  // namespace ruma::machine
