/*
 * Names the port access modes and holds the process's settings record, created at the first call
 * of Settings().
 */
#include "settings.h"

namespace ruma::machine {

std::string_view PortAccessName(PortAccessMode m)
{
    switch (m) {
    case PortAccessMode::Ppdev: return "ppdev";
    case PortAccessMode::Direct: return "direct";
    case PortAccessMode::Sim: break;
    }
    return "sim";
}

TSettings& Settings()
{
    static TSettings settings;
    return settings;
}

}  // namespace ruma::machine
