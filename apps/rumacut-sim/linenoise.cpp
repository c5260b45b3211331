/*
 * Spoils replies and makes up unasked bytes from one seeded generator that both methods draw on,
 * so a seed repeats a run only when the same calls come in the same order.
 */
#include "linenoise.h"

#include <algorithm>

namespace ruma::cutsim {

std::vector<std::uint8_t> LineNoise::Reply(std::span<const std::uint8_t> reply)
{
    std::vector<std::uint8_t> out(reply.begin(), reply.end());
    if (out.empty())
        return out;
    if (Chance(m_options.garble)) {
        std::generate(out.begin(), out.end(), [this] { return Byte(); });
    } else if (Chance(m_options.flip)) {
        const std::size_t bit = m_random() % (out.size() * 8);
        out[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    }
    return out;
}

std::vector<std::uint8_t> LineNoise::Flood(std::int64_t nowMs)
{
    std::vector<std::uint8_t> out;
    if (m_options.flood <= 0)
        return out;
    if (m_floodMs < 0)
        m_floodMs = nowMs;
    m_floodDue += static_cast<double>(nowMs - m_floodMs) / 1000.0 * m_options.flood;
    m_floodMs = nowMs;
    // A call yields at most 4096 bytes; the rest and the fraction stay due. At 250 bytes a second,
    // 10 ms make 2.5: 2 go out, 0.5 waits.
    const auto n = static_cast<std::size_t>(std::min(m_floodDue, 4096.0));
    m_floodDue -= static_cast<double>(n);
    out.resize(n);
    std::generate(out.begin(), out.end(), [this] { return Byte(); });
    return out;
}

}  // namespace ruma::cutsim
