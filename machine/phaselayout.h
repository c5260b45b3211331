// The coil patterns with which a machine type drives its two motors (the
// table of each machine type is in machinetypes.h).
#pragma once
#include <cstdint>
#include <vector>

namespace ruma::machine {

// Advancing a motor by +1 takes the next table entry (wrapping); the entry
// goes into the motor's bit field of the output byte.
struct PhaseLayout {
    std::vector<std::uint8_t> table;  // index 0 first; empty: no pattern
    int shift1 = 0;                   // lowest bit of motor 1 (X)
    int shift2 = 0;                   // lowest bit of motor 2 (Y)
    std::uint8_t fieldMask = 0;       // one motor's field, unshifted
    std::uint8_t clearMask = 0;       // bits cleared with every pattern
};

}  // namespace ruma::machine
