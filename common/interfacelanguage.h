// The language of RumaCAD's windows: German or English. It is chosen apart
// from the program language of the settings, which keeps choosing the command
// words, file markers and settings keys.
#pragma once
#include <string>
#include <string_view>

namespace ruma::common {

// The settings key (section "country") of an explicit choice in RumaConfig or
// the main window's Extras menu: "de", "en", or absent for "automatic". Its
// name holds none of the settings reader's keys, so that reader passes it by.
inline constexpr const char* kInterfaceLanguageSection = "country";
inline constexpr const char* kInterfaceLanguageKey = "uilang";

struct LanguageSources {
    std::string choice;            // key "uilang" of the settings, empty when absent
    std::string settingsLanguage;  // key "language" of the settings, empty when absent
    std::string locale;            // the desktop's locale, e.g. "de_AT.UTF-8", "en_GB", "C"
};

// "de" or "en": an explicit choice when it names one of the two; else the
// settings' language when they give one ("de" German, every other code
// English); else the locale ("de" at its start German, anything else English).
std::string ChooseInterfaceLanguage(const LanguageSources& sources);

// The choice and the language from the settings file at path (both empty
// when the file is missing or lacks them; values trimmed, lower case, a "*"
// comment cut off).
LanguageSources ReadLanguageSources(const std::string& settingsPath);

// Writes the choice ("de", "en", or empty for automatic) into the settings
// file at path, keeping every other line; a missing file is created with
// the choice alone. Automatic clears a choice there is and adds none. False
// with the system's reason (German words) when the file cannot be written.
bool WriteInterfaceLanguageChoice(const std::string& settingsPath, const std::string& choice, std::string* reason);

}  // namespace ruma::common
