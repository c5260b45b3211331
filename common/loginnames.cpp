#include "common/loginnames.h"

namespace ruma::common {

namespace {

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

}  // namespace

bool IsValidGroupName(std::string_view group)
{
    while (!group.empty() && (group.front() == ' ' || group.front() == '\t'))
        group.remove_prefix(1);
    while (!group.empty() && (group.back() == ' ' || group.back() == '\t'))
        group.remove_suffix(1);
    if (group.empty() || group == "." || group == "..")
        return false;
    for (char c : group)
        // ";" would shift the fields of the production list, ":" names a
        // drive on the cutting workstation's side.
        if (c == '/' || c == '\\' || c == ';' || c == ':' || IsControl(c))
            return false;
    return true;
}

bool IsValidUserName(std::string_view user)
{
    for (char c : user)
        if (c == ';' || IsControl(c))
            return false;
    return true;
}

}  // namespace ruma::common
