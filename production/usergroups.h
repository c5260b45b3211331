// Users and groups: the list of permitted groups ("gruppen.lst", written by
// the configuration program) and the rules of the login. Texts are cp1252.
#pragma once
#include "common/textid.h"
#include <string>
#include <string_view>
#include <vector>

namespace ruma::production {

inline constexpr const char* kGroupListFile = "gruppen.lst";
// What the login shows and takes on the production workstation.
inline constexpr const char* kProductionUser = "- noname -";
inline constexpr const char* kProductionGroup = "machine";

// Message numbers of the translation table.

// The lines of gruppen.lst in the folder (blank lines left out); empty when
// the file does not exist or cannot be read.
std::vector<std::string> LoadGroupList(const std::string& programFolder);

// The list of this run, loaded once at start.
void SetPermittedGroups(std::vector<std::string> groups);
const std::vector<std::string>& PermittedGroups();

// A group names a folder of its own (KsrPath + group) and a field of the
// production list: it must not be empty or blank, holds no "/", "\", ":",
// ";" or control character, and is not "." or "..".
bool IsValidGroupName(std::string_view group);

// With protection off every valid group is permitted; with it on, a group
// equal (ignoring case and surrounding blanks) to a line of the list.
bool IsPermittedGroup(std::string_view group, bool protection, const std::vector<std::string>& groups);
// The same with the GroupProtection setting and the list of this run.
bool IsPermittedGroup(std::string_view group);

enum class LoginVerdict {
    Accept,        // close with OK
    KeepOpen,      // user or group empty: stay open without a message
    InvalidGroup,  // "Die Gruppe %s ist ungültig!"
    InvalidUser,   // ";" or a control character in the user name (text 932)
};

// A user name is a field of the production list: no ";" or control character.
bool IsValidUserName(std::string_view user);

// The closing rule of the login dialog for OK (user and group trimmed).
LoginVerdict CheckLogin(std::string_view user, std::string_view group, bool protection,
                        const std::vector<std::string>& groups);

// The folder of a group's programs and production list: KsrPath + group + "/"
// (a file-system path in UTF-8; the group is Windows-1252).
std::string GroupFolder(const std::string& ksrPath, std::string_view group);

}  // namespace ruma::production
