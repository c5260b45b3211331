// The operating system's reasons as German words of our own: the C library
// speaks English (or whatever the process locale says), and a message that
// switches language in mid-sentence reads as a fault.
#pragma once
#include <string>
#include <system_error>

namespace ruma::common {

// A short German phrase for errno value err ("Zugriff verweigert"), or
// "Systemfehler N" for a value without one of its own.
std::string SystemErrorText(int err);
inline std::string SystemErrorText(const std::error_code& ec) { return SystemErrorText(ec.value()); }

}  // namespace ruma::common
