/*
 * Decides whether a user and a group may log in, and builds the folder path of a group. The list
 * is read by LoadGroupList, kept for the process by SetPermittedGroups and consulted by the
 * one-argument IsPermittedGroup together with the protection setting; with protection on, an unset
 * list permits no group. CheckLogin and the longer overload work only on what they are given.
 */
#include "usergroups.h"

#include "common/fileio.h"
#include "common/inifile.h"
#include "common/loginnames.h"
#include "common/stringhelpers.h"
#include "common/textcodec.h"
#include "machine/settings.h"

namespace ruma::production {

namespace {

constexpr std::size_t kMaxListBytes = 1u << 20;

std::vector<std::string>& TheGroups()
{
    static std::vector<std::string> groups;
    return groups;
}

}  // namespace

std::vector<std::string> LoadGroupList(const std::string& programFolder)
{
    std::string folder = programFolder;
    // An empty folder stays empty, so the file name is then relative and does not point to "/".
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    common::FileBytes f = common::ReadWholeFile(folder + kGroupListFile, kMaxListBytes);
    std::vector<std::string> groups;
    if (!f.ok())
        return groups;
    for (std::string& line : common::SplitLines(f.bytes))
        if (!common::Trim(line).empty())
            groups.push_back(std::move(line));
    return groups;
}

void SetPermittedGroups(std::vector<std::string> groups) { TheGroups() = std::move(groups); }

const std::vector<std::string>& PermittedGroups() { return TheGroups(); }

bool IsValidGroupName(std::string_view group) { return common::IsValidGroupName(group); }

bool IsPermittedGroup(std::string_view group, bool protection, const std::vector<std::string>& groups)
{
    // Tested before the switch, so even with protection off a name such as ".." is refused.
    if (!IsValidGroupName(group))
        return false;
    if (!protection)
        return true;
    const std::string g(common::Trim(group));
    for (const std::string& line : groups)
        if (common::EqualsIgnoreCase(common::Trim(line), g))
            return true;
    return false;
}

bool IsPermittedGroup(std::string_view group)
{
    return IsPermittedGroup(group, machine::Settings().GroupProtection, PermittedGroups());
}

bool IsValidUserName(std::string_view user) { return common::IsValidUserName(user); }

LoginVerdict CheckLogin(std::string_view user, std::string_view group, bool protection,
                        const std::vector<std::string>& groups)
{
    // Blank fields come first, because a blank group would otherwise end as InvalidGroup and bring
    // up a message.
    if (common::Trim(user).empty() || common::Trim(group).empty())
        return LoginVerdict::KeepOpen;
    if (!IsValidUserName(user))
        return LoginVerdict::InvalidUser;
    return IsPermittedGroup(group, protection, groups) ? LoginVerdict::Accept : LoginVerdict::InvalidGroup;
}

std::string GroupFolder(const std::string& ksrPath, std::string_view group)
{
    std::string folder = ksrPath;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    // Trimmed as in IsPermittedGroup, so a padded name leads to the same folder: "/ksr" and " A1 "
    // give "/ksr/A1/".
    return folder + common::Cp1252ToUtf8(common::Trim(group)) + "/";
}

}  // namespace ruma::production
