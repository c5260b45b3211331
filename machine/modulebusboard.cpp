#include "modulebusboard.h"

namespace ruma::machine {

void ModuleBusBoard::Select(int module, int rw)
{
    const unsigned v = static_cast<unsigned>(rw * 2 + 1) << (2 * (module - 1));
    m_port.Write(m_base + 1, static_cast<std::uint8_t>(v % 256));
}

void ModuleBusBoard::ModuleWrite(int module, std::uint8_t b)
{
    m_port.Write(m_base + 3, 0x89);  // port A output
    Select(module, 0);
    m_port.Write(m_base, b);
    ModuleShadow[module - 1] = b;
}

std::uint8_t ModuleBusBoard::ModuleRead(int module)
{
    m_port.Write(m_base + 3, 0x99);  // port A input
    Select(module, 1);
    // The former program paused two loop rounds here; a port read takes
    // longer than that.
    return m_port.Read(m_base);
}

void ModuleBusBoard::ModuleInit()
{
    ModuleShadow = {0, 0, 0, 0};
    ModuleWrite(1, 0);
    m_port.Write(m_base + 3, 0x99);
}

}  // namespace ruma::machine
