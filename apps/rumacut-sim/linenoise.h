// A damaged line for the simulated controller: replies with a flipped bit,
// replies replaced by other bytes, and bytes that come unasked. The PC must
// take none of it for a reading that is true. Seeded, so a run can be
// repeated.
#pragma once
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace ruma::cutsim {

struct NoiseOptions {
    double flip = 0;    // share of replies with one bit flipped
    double garble = 0;  // share of replies replaced by random bytes of their length
    double flood = 0;   // random bytes a second sent unasked
    std::uint32_t seed = 1;
    bool any() const { return flip > 0 || garble > 0 || flood > 0; }
};

class LineNoise {
public:
    explicit LineNoise(NoiseOptions options) : m_options(options), m_random(options.seed) {}

    // The reply as the PC receives it.
    std::vector<std::uint8_t> Reply(std::span<const std::uint8_t> reply);
    // The unasked bytes due by nowMs since the last call.
    std::vector<std::uint8_t> Flood(std::int64_t nowMs);

private:
    bool Chance(double p) { return p > 0 && std::uniform_real_distribution<double>(0, 1)(m_random) < p; }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(m_random()); }

    NoiseOptions m_options;
    std::mt19937 m_random;
    std::int64_t m_floodMs = -1;
    double m_floodDue = 0;
};

}  // namespace ruma::cutsim
