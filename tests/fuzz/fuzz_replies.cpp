// The judges of the controller's replies during a cut: sequences of progress
// and status replies, whole, short or missing, at times the input chooses,
// for a program and a speed the input chooses. Replies carry no check
// byte, so whatever they say, a cut may only end as done after two readings
// of its end that are each possible, and the controller may only count as
// idle after two whole replies that say so.
#include "machine/cutprogress.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

using namespace ruma::machine;

namespace {

void Require(bool ok)
{
    if (!ok)
        std::abort();
}

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::int32_t Int32()
    {
        std::uint8_t b[5] = {1, Byte(), Byte(), Byte(), Byte()};
        return ReplyValue(b);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in{data, size};
    // The program: up to 64 records of the input's lengths and directions.
    const int records = in.Byte() % 65;
    std::vector<ProgramRecord> program;
    for (int i = 0; i < records; ++i) {
        ProgramRecord r;
        r.type = (in.Byte() & 1) ? kArcRecord : kLineRecord;
        r.x = static_cast<std::int32_t>(static_cast<std::int8_t>(in.Byte())) * 1000;
        r.y = static_cast<std::int32_t>(static_cast<std::int8_t>(in.Byte())) * 1000;
        program.push_back(r);
    }
    const int speed = in.Byte() | (in.Byte() << 8);  // tenths of mm/s, 0: no pace
    const std::vector<double> starts = RecordStartsMm(program);
    Require(starts.size() == program.size() + 1);
    for (std::size_t i = 1; i < starts.size(); ++i)
        Require(starts[i] >= starts[i - 1]);

    // The total the controller reported; it may disagree with the records.
    const int total = static_cast<int>(in.Byte() % 70);
    CutProgress progress;
    progress.SetTotal(total);
    std::int64_t now = 1000;
    if (speed > 0)
        progress.SetPace(starts, speed / 10.0, now);

    int endReadings = 0;  // the harness's own count of possible end readings in a row
    while (in.more() && progress.State() == CutProgress::Outcome::Running) {
        now += in.Byte() * 10;
        const std::uint8_t kind = in.Byte() % 8;
        ControllerLink::ProgressReading r;
        if (kind == 0) {
            r.portFailed = true;
            r.value = -1;
        } else if (kind == 1) {
            r.answered = false;  // short reply or none
        } else {
            r.answered = true;
            r.value = kind == 2 ? in.Int32() : static_cast<int>(in.Byte()) % (total + 3);
        }
        const CutProgress::Outcome o = progress.Tick(r, now);
        Require(progress.Position() >= 0 && progress.Position() <= std::max(total, 0));
        const bool endReading = r.answered && !r.portFailed && r.value >= total - 1 && r.value <= total;
        endReadings = endReading ? endReadings + 1 : 0;
        if (o == CutProgress::Outcome::Completed)
            Require(endReadings >= CutProgress::kFinishedPolls);
        if (o == CutProgress::Outcome::LinkFault)
            Require(progress.Fault().text != ruma::TextId::None);
    }
    const CutProgress::Outcome settled = progress.State();
    if (settled != CutProgress::Outcome::Running)
        Require(progress.Tick({total, true, false}, now + 1) == settled);

    // Then the status polls until idle.
    IdleWatch idle(now, 2000, 1 + in.Byte() * 100);
    int idleReplies = 0;
    while (in.more() && idle.State() == IdleWatch::Outcome::Busy) {
        now += in.Byte() * 10;
        std::uint8_t reply[kStatusReply];
        const std::size_t got = in.Byte() % (kStatusReply + 1);
        for (std::size_t i = 0; i < got; ++i)
            reply[i] = in.Byte();
        const IdleWatch::Outcome o = idle.Feed(std::span<const std::uint8_t>(reply, got), false, now);
        const bool idleReply = got == static_cast<std::size_t>(kStatusReply) && reply[kStatusBusyByte] == 0;
        idleReplies = idleReply ? idleReplies + 1 : 0;
        if (o == IdleWatch::Outcome::Idle)
            Require(idleReplies >= 2);
    }
    return 0;
}
