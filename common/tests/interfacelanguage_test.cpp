/*
 * These tests pin down how the interface language is chosen and stored. The choice is a pure
 * decision over three strings: the user's choice, the settings' language and the desktop locale.
 * The other two tests work on real ini files in a temporary directory, reading the first two of
 * those strings and writing the choice back. The directory names carry the process id, so test
 * processes running side by side do not meet in one file.
 */
#include "common/interfacelanguage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

using namespace ruma::common;

TEST(InterfaceLanguage, ChoiceThenSettingsLanguageThenLocale)
{
    // Each row feeds the three sources in order of rank. Region and encoding do not matter:
    // "de_CH" and "DE" both give "de", and a locale that is not German gives "en".
    struct Case {
        const char* choice;
        const char* language;
        const char* locale;
        const char* expected;
    } cases[] = {
        {"", "", "de_DE.UTF-8", "de"},
        {"", "", "de_CH", "de"},
        {"", "", "DE", "de"},
        {"", "", "en_GB.UTF-8", "en"},
        {"", "", "fr_FR", "en"},
        {"", "", "C", "en"},
        {"", "", "", "en"},
        {"", "de", "en_US", "de"},  // the settings' language outranks the desktop
        {"", "en", "de_DE", "en"},
        {"", "fl", "de_DE", "en"},  // every code but "de" is the non-German variant
        {"", " DE ", "fr_FR", "de"},
        {"en", "de", "de_DE", "en"},  // an explicit choice outranks both
        {"de", "en", "en_GB", "de"},
        {"xx", "en", "de_DE", "en"},  // a choice that names no store is no choice
        {"auto", "", "de_AT", "de"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseInterfaceLanguage({c.choice, c.language, c.locale}), c.expected)
            << c.choice << "/" << c.language << "/" << c.locale;
}

TEST(InterfaceLanguage, ReadsChoiceAndLanguageOfTheCountrySection)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("uilang-read-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "rumausb-en.ini").string();
    {
        std::ofstream f(path, std::ios::binary);
        // The same key stands in two sections, and only the one under [country] may count. That
        // line also carries mixed case, blanks around the equals sign and a trailing "*" remark,
        // yet must read as plain "de".
        f << "[Maschine]\r\nlanguage=fl\r\n[country]\r\nLanguage = DE   * German keys\r\nUILang=En\r\n";
    }
    const LanguageSources s = ReadLanguageSources(path);
    EXPECT_EQ(s.settingsLanguage, "de");
    EXPECT_EQ(s.choice, "en");
    // A missing file yields empty strings, which the choice above treats as no source at all.
    const LanguageSources none = ReadLanguageSources((dir / "missing.ini").string());
    EXPECT_EQ(none.choice, "");
    EXPECT_EQ(none.settingsLanguage, "");
    fs::remove_all(dir);
}

TEST(InterfaceLanguage, AChoiceIsWrittenBesideEveryOtherLine)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("uilang-write-" + std::to_string(::getpid()));
    // Leftovers from an earlier run under the same process id would break the check that nothing
    // was written.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "rumausb-en.ini").string();
    // Reads in binary so that the comparison below sees the CR LF line ends byte for byte.
    auto text = [&] {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };

    // Automatic on a missing file writes nothing at all.
    std::string reason;
    EXPECT_TRUE(WriteInterfaceLanguageChoice(path, "", &reason));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(WriteInterfaceLanguageChoice(path, "en", &reason)) << reason;
    EXPECT_EQ(ReadLanguageSources(path).choice, "en");

    {
        std::ofstream f(path, std::ios::binary);
        f << "[Maschine]\r\nBreite=300   * mm\r\n[country]\r\nlanguage=de\r\n";
    }
    // The new key has to land at the end of the existing [country] section, with the remark in
    // [Maschine] untouched.
    ASSERT_TRUE(WriteInterfaceLanguageChoice(path, "en", &reason)) << reason;
    EXPECT_EQ(text(), "[Maschine]\r\nBreite=300   * mm\r\n[country]\r\nlanguage=de\r\nuilang=en\r\n");
    ASSERT_TRUE(WriteInterfaceLanguageChoice(path, "de", &reason));
    EXPECT_EQ(ReadLanguageSources(path).choice, "de");
    ASSERT_TRUE(WriteInterfaceLanguageChoice(path, "", &reason));
    EXPECT_EQ(ReadLanguageSources(path).choice, "");
    // With the choice cleared, "de" from the settings decides, although the locale is English.
    EXPECT_EQ(ChooseInterfaceLanguage({ReadLanguageSources(path).choice, "de", "en_GB"}), "de");

    // A file that cannot be read is not replaced by the choice alone.
    if (::geteuid() != 0) {
        // The superuser reads files regardless of permission bits, so this part runs for ordinary
        // users only.
        fs::permissions(path, fs::perms::none);
        EXPECT_FALSE(WriteInterfaceLanguageChoice(path, "en", &reason));
        EXPECT_FALSE(reason.empty());
        // Access has to come back before text() can show that the old content survived.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_NE(text().find("Breite=300"), std::string::npos);
    }
    fs::remove_all(dir);
}
