// The rules for the names a user logs in with. The group names a folder and
// a field of the production list, the user a field of that list; both are
// written into the header line of every saved program, so a name that
// breaks a rule would break the list, the folder or the program.
#pragma once
#include <string_view>

namespace ruma::common {

// Not empty or blank, no "/", "\", ":", ";" or control character, not "."
// or ".." (surrounding blanks and tabs do not count).
bool IsValidGroupName(std::string_view group);
// No ";" or control character.
bool IsValidUserName(std::string_view user);

}  // namespace ruma::common
