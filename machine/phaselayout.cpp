/*
 * Picks the coil patterns and bit fields by machine type, for types 3, 4 and 7 also by interface
 * type.
 */
#include "phaselayout.h"

namespace ruma::machine {

PhaseLayout PhaseLayoutFor(int machineType, int interfaceType)
{
    // Half steps of a unipolar motor on four bits.
    static const std::vector<std::uint8_t> kHalfStep = {10, 2, 6, 4, 5, 1, 9, 8};
    switch (machineType) {
    case 1: case 5:
        // Motor 1 sits in the high four bits: entries 10 and 2 make 0xA2.
        return {kHalfStep, 4, 0, 0x0F, 0};
    case 2:
        return {{0, 2, 3, 1}, 0, 2, 0x03, 0xF0};
    case 3: case 4: case 7:
        if (interfaceType == 4 || interfaceType == 5)
            return {{0, 1, 3, 2}, 4, 2, 0x03, 0xC3};
        return {kHalfStep, 4, 0, 0x0F, 0};
    case 8: case 9:
        return {kHalfStep, 0, 4, 0x0F, 0};
    default:
        return {};
    }
}

}  // namespace ruma::machine
