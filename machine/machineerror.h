// A failure of the machine side as the user reads it: a translation text
// number with the values for its placeholders %1, %2, ... The window that
// started the action shows it; the CLI prints it.
#pragma once
#include "common/textid.h"
#include <string>
#include <vector>

namespace ruma::machine {

struct MachineError {
    TextId message = TextId::None;  // 0 = no failure
    std::vector<std::string> args;
    explicit operator bool() const { return message != TextId::None; }
};

// "$378": port addresses as the settings and the manuals write them.
std::string HexPort(unsigned port);

// The message in the user's language, placeholders filled in (UTF-8).
std::string MachineErrorText(const MachineError& e);

}  // namespace ruma::machine
