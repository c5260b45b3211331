// Reading and writing the settings file "rumausb-en.ini". The reader is a
// line scanner of its own (sections play no part, keys are found anywhere
// before "="), so that hand-edited files of the workstations keep working;
// the writers change one key and keep every other line of the file.
#pragma once
#include "common/textid.h"
#include "common/paths.h"
#include "machine/settings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ruma::machine {

inline constexpr const char* kSettingsFileName = "rumausb-en.ini";

struct SettingsReadOptions {
    std::string programFolder;   // where the file is read from; ends with "/"
    std::string settingsFile;    // instead of programFolder + kSettingsFileName
    std::string commandLineArg;  // the program's first parameter, if any
    int screenWidth = 0;         // start values of ScreenMaxX / ScreenMaxY
    int screenHeight = 0;
    std::string materialListName;                       // default: translation text 171, else "werkstoffe.lst"
    std::optional<common::PlaceholderFolders> folders;  // default: this user's folders
    // The language of the windows ("de" or "en"; empty: the file's own). When
    // its kind differs from the file's key language, each line not matched
    // by a key of the file's language is tried with the other language's keys.
    std::string interfaceLanguage;
};

enum class SettingsReadStatus { Ok, Missing, Unreadable };

struct SettingsReadResult {
    SettingsReadStatus status = SettingsReadStatus::Ok;
    TextId message = TextId::None;  // translation text number when not Ok
    std::string file;               // the settings file (for %1)
    std::string reason;             // the system's reason (for %2)
    // Keys read from the other language's set (as the key table spells
    // them), in the order first met; empty unless interfaceLanguage asked.
    std::vector<std::string> otherLanguageKeys;
    bool ok() const { return status == SettingsReadStatus::Ok; }
};

// Resets every setting to its start value, reads the file and applies the
// derived rules. A missing or unreadable file leaves the start values in
// force (and applies no after-scan step); the caller shows the message.
SettingsReadResult ReadSettings(TSettings& s, const SettingsReadOptions& options);
inline SettingsReadResult ReadSettings(const SettingsReadOptions& options) { return ReadSettings(Settings(), options); }

// The same for a file's content already in memory (cp1252 bytes).
void ReadSettingsText(TSettings& s, std::string_view text, const SettingsReadOptions& options);

// The start values, with ProgramFolder and SettingsPath of the options.
void ResetSettings(TSettings& s, const SettingsReadOptions& options);

// Upper case as the scanner compares keys: a-z and the Windows-1252 ä, ö, ü.
std::string ScannerUpper(std::string_view text);

enum class SettingsWrite { Written, NoFile, Failed };
struct SettingsWriteResult {
    SettingsWrite status = SettingsWrite::NoFile;
    std::string reason;
};

// Write one value under section and key of s.SettingsPath (cp1252 texts).
// Their callers in the former program (the cut speed on closing, the
// material of the start wizard) wrote only on the Windows 9x family, so they
// never write on this system; the writers stay for the configuration
// program and for callers that choose to write.
// Nothing is written when SettingsPath is empty or the file does not exist.
// Decimals are written with "." and as few digits as read back the same.
SettingsWriteResult WriteSettingInteger(const TSettings& s, std::string_view section, std::string_view key,
                                        long long value);
SettingsWriteResult WriteSettingDecimal(const TSettings& s, std::string_view section, std::string_view key,
                                        double value);
SettingsWriteResult WriteSettingText(const TSettings& s, std::string_view section, std::string_view key,
                                     std::string_view value);

}  // namespace ruma::machine
