/*
 * Checks the rules for user groups: which group names are permitted with and without protection,
 * which logins are accepted, refused or kept waiting, and how the group list file is read. The
 * checks take the list as a plain vector, so only the last test needs a folder.
 */
#include "production/usergroups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace ruma::production;

namespace {

TEST(UserGroupsTest, PermittedGroups)
{
    // "Fertigung " ends with a blank, yet "fertigung" matches: case and the blank do not count.
    // "Konstrukt" shows that a part of a name is not enough.
    const std::vector<std::string> list = {"Konstruktion", "Fertigung "};
    struct Case {
        const char* group;
        bool protection;
        bool permitted;
    } cases[] = {
        {"KONSTRUKTION", true, true}, {"Konstrukt", true, false},
        {"fertigung", true, true},    {"Verwaltung", false, true},  // protection off: any group
        {"Verwaltung", true, false},  {"../etc", false, false},     // never a folder outside KsrPath
        {"a\\b", false, false},       {"..", false, false},
        {"   ", false, false},        {"a;b", false, false},  // would shift the list's fields
        {"c:x", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPermittedGroup(c.group, c.protection, list), c.permitted) << c.group << " " << c.protection;
    EXPECT_FALSE(IsPermittedGroup("Konstruktion", true, {}));  // no list: nothing permitted
}

TEST(UserGroupsTest, ClosingRules)
{
    const std::vector<std::string> list = {"machine"};
    EXPECT_EQ(CheckLogin("", "machine", true, list), LoginVerdict::KeepOpen);
    EXPECT_EQ(CheckLogin("Meier", " ", false, list), LoginVerdict::KeepOpen);
    EXPECT_EQ(CheckLogin("Meier", "Konstrukt", true, list), LoginVerdict::InvalidGroup);
    EXPECT_EQ(CheckLogin("Mei;er", "machine", true, list), LoginVerdict::InvalidUser);
    // The production login gets no exemption: it passes through the list or with protection off,
    // and is refused with protection and an empty list.
    EXPECT_EQ(CheckLogin(kProductionUser, kProductionGroup, true, list), LoginVerdict::Accept);
    EXPECT_EQ(CheckLogin(kProductionUser, kProductionGroup, false, {}), LoginVerdict::Accept);
    EXPECT_EQ(CheckLogin(kProductionUser, kProductionGroup, true, {}), LoginVerdict::InvalidGroup);
}

TEST(UserGroupsTest, LoadsTheGroupList)
{
    std::string tmpl = (fs::temp_directory_path() / "ruma-groups-XXXXXX").string();
    // mkdtemp() writes the new name over the six X in tmpl, so it needs a buffer it may change.
    const fs::path dir = ::mkdtemp(tmpl.data());
    EXPECT_TRUE(LoadGroupList(dir.string()).empty());
    // The line ends are mixed, the blank line is dropped and the last line has no end.
    std::ofstream(dir / kGroupListFile, std::ios::binary) << "Konstruktion\r\n\r\nFertigung\rmachine";
    EXPECT_EQ(LoadGroupList(dir.string()), (std::vector<std::string>{"Konstruktion", "Fertigung", "machine"}));
    EXPECT_EQ(GroupFolder("/data/ruma/", " Fertigung "), "/data/ruma/Fertigung/");
    fs::remove_all(dir);
}

}  // namespace
