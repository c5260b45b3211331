#include "interfacelanguage.h"

#include "inifile.h"
#include "stringhelpers.h"
#include "systemreason.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <cctype>

namespace ruma::common {

namespace {

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string SettingValue(const IniFile& ini, std::string_view key)
{
    std::string v = ini.Value(kInterfaceLanguageSection, key).value_or(std::string());
    if (auto star = v.find('*'); star != std::string::npos)
        v.erase(star);
    return Lower(std::string(Trim(v)));
}

}  // namespace

std::string ChooseInterfaceLanguage(const LanguageSources& sources)
{
    const std::string choice = Lower(std::string(Trim(sources.choice)));
    if (choice == "de" || choice == "en")
        return choice;
    const std::string language = Lower(std::string(Trim(sources.settingsLanguage)));
    if (!language.empty())
        return language == "de" ? "de" : "en";
    return Lower(sources.locale).rfind("de", 0) == 0 ? "de" : "en";
}

LanguageSources ReadLanguageSources(const std::string& settingsPath)
{
    LanguageSources s;
    IniFile ini;
    if (!ini.Load(settingsPath))
        return s;
    s.choice = SettingValue(ini, kInterfaceLanguageKey);
    s.settingsLanguage = SettingValue(ini, "language");
    return s;
}

bool WriteInterfaceLanguageChoice(const std::string& settingsPath, const std::string& choice, std::string* reason)
{
    IniFile ini;
    std::error_code ec;
    // A file that is there but cannot be read must not be replaced by the
    // choice alone; a missing one starts empty.
    if (!ini.Load(settingsPath) && std::filesystem::exists(settingsPath, ec)) {
        if (reason)
            *reason = ReasonWords(ReasonOfError(EACCES));
        return false;
    }
    const std::string value = choice == "de" || choice == "en" ? choice : std::string();
    if (value.empty() && ini.KeyLine(kInterfaceLanguageSection, kInterfaceLanguageKey) < 0)
        return true;
    if (!ini.SetValue(kInterfaceLanguageSection, kInterfaceLanguageKey, value)) {
        if (reason)
            reason->clear();
        return false;
    }
    return ini.Save(settingsPath, reason);
}

}  // namespace ruma::common
