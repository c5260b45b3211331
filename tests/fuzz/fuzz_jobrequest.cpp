// The job server's request reader on whatever a network peer sends: the
// bytes arrive in pieces at times the input chooses, with the 3000 ms rule
// giving empty fields in between. Whatever comes, the reader must end in a
// verdict, and a request it lets through must be one the server can store.
#include "production/jobprotocol.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace ruma::production;

namespace {

void Require(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Small limits, so that the fuzzer reaches them.
    constexpr std::size_t kMaxText = 512;
    JobRequestReader reader(0, kMaxText, 3000);
    std::int64_t now = 0;
    std::size_t i = 0;
    // Each piece: a pause byte (tens of ms), a length byte, then the bytes.
    while (i + 2 <= size && !reader.done() && !reader.overflow()) {
        now += static_cast<std::int64_t>(data[i]) * 20;
        const std::size_t len = std::min<std::size_t>(data[i + 1], size - i - 2);
        i += 2;
        if (now >= reader.NextDeadline())
            reader.Tick(now);
        reader.Feed(std::string_view(reinterpret_cast<const char*>(data + i), len), now);
        i += len;
    }
    // The client falls silent: four waits at the most bring a verdict.
    for (int wait = 0; wait < 5 && !reader.done() && !reader.overflow(); ++wait) {
        now = reader.NextDeadline();
        reader.Tick(now);
    }
    Require(reader.done() || reader.overflow());

    const JobRequest& r = reader.request();
    Require(r.user.size() <= kMaxNameBytes && r.group.size() <= kMaxNameBytes && r.jobName.size() <= kMaxNameBytes);
    Require(r.text.size() <= kMaxText);
    const JobRefusal why = reader.Check();
    if (reader.overflow())
        Require(why == JobRefusal::TooLarge || why == JobRefusal::NameTooLong);
    if (why == JobRefusal::None) {
        Require(IsListSafeName(r.user));
        Require(IsSafePathComponent(r.group) && IsSafePathComponent(r.jobName));
        Require(r.text.find('\0') == std::string::npos);
        // What the server would store: no empty lines at the end.
        const std::vector<std::string> lines = ProgramLines(r.text);
        Require(lines.empty() || !lines.back().empty());
    }
    return 0;
}
