// The parallel ports of a PC by their base addresses, in the order the
// settings number them (1 to 3): the boards search them in this order.
#pragma once
#include <cstdint>

namespace ruma::machine {

inline constexpr std::uint16_t kLpt1Base = 0x378;
inline constexpr std::uint16_t kLpt2Base = 0x278;
inline constexpr std::uint16_t kLpt3Base = 0x3BC;
inline constexpr std::uint16_t kLptBases[] = {kLpt1Base, kLpt2Base, kLpt3Base};

}  // namespace ruma::machine
