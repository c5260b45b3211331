// What every program of RumaCAD sets up before its work: the program folder,
// the translation store, the settings, the vocabulary, the group list and
// where the job server keeps its jobs. Each program builds it once at start
// and hands it on; what only some of them need is made on first use, so a
// start does no more work than before.
#pragma once
#include "machine/settingsfile.h"
#include "production/jobserver.h"
#include "script/commandtable.h"
#include "script/parser.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ruma::production {
class JobService;
}

namespace ruma::environment {

// The translation store of RumaCAD and of its command line; RumaConfig picks
// one by the key language of its settings.
inline constexpr const char* kTextStore = "rumacad-fl.abs";
// RumaCAD's English store; the German one stands behind it.
inline constexpr const char* kEnglishTextStore = "rumacad-en.abs";

struct VocabularySetup {
    std::string file;             // the vocabulary file of the language
    script::VocabularyLoad load;  // how it went; when it failed the built-in words stay
    script::NameWords words;      // the start words of procedure and call, for checks
};

class ProgramEnvironment {
public:
    // The program folder as --home (empty: not given), $RUMACAD_HOME, the
    // executable's folder or the user's folder choose it, seeded on a first
    // start; FolderWarning() then says what could not be prepared.
    explicit ProgramEnvironment(const std::string& home);
    // A folder chosen before (ends with "/"), as a window built without the
    // application uses it.
    static std::unique_ptr<ProgramEnvironment> InFolder(std::string folder);
    ~ProgramEnvironment();
    ProgramEnvironment(const ProgramEnvironment&) = delete;
    ProgramEnvironment& operator=(const ProgramEnvironment&) = delete;

    const std::string& Folder() const { return m_folder; }
    QString FolderText() const { return QString::fromStdString(m_folder); }
    // A German sentence (UTF-8) when the folder could not be prepared.
    const std::string& FolderWarning() const { return m_warning; }

    // Opens the store of that name in the folder. False when there is none:
    // nothing can be looked up then, and StoreFailure() is what to tell.
    bool OpenTextStore(const std::string& name = kTextStore);
    std::string StoreFile() const { return m_folder + m_storeName; }
    // The language of the windows by the folder's settings (keys "uilang" and
    // "language" of section "country") and the desktop's locale: "de" or "en".
    std::string InterfaceLanguage(const std::string& locale) const;
    // Opens the store of that interface language: German, or English with
    // the German store behind it for the numbers the English one lacks. A
    // folder without the English store opens the German one alone. False
    // when the German store is missing. Sets common::TranslationsLanguage().
    bool OpenTextStoreFor(const std::string& language);
    // The folder's own sentence when it has one (it says what is missing
    // where), else the store's.
    QString StoreFailure() const;

    // Reads the folder's settings file into machine::Settings(); options
    // give what only the main program knows (its first parameter, the
    // screen). An empty language is "de".
    machine::SettingsReadResult ReadSettings(machine::SettingsReadOptions options = {}) const;

    // Loads the vocabulary file of the language into script::Vocabulary()
    // with its file strings, the number picture (text 385) and the start
    // words of procedure and call (texts of the store, which must be open).
    VocabularySetup LoadVocabulary(const std::string& language) const;

    // The lines of gruppen.lst, read on first use; they are also the group
    // list of this run (production::PermittedGroups()), which the login reads.
    const std::vector<std::string>& Groups();

    // The job base folder of a workstation whose own group is group: the
    // KsrPath folder (the program folder when it is empty), then the group
    // in lower case without surrounding blanks, then "/". The production
    // workstation's group equals the machine group, so its server writes to
    // ProductionListFolder(), the folder its production list shows.
    std::string JobBaseFolder(std::string_view group) const;
    std::string ProductionListFolder() const;

    // The job server's configuration for a job base folder (a local path,
    // made absolute, ending with "/"): the port (default: the settings'),
    // every address unless bindAddress names one, the greeting's computer
    // name (default: this host's), the replies in the store's language and
    // the group rule of the settings with Groups(). The main window's server
    // and "rumacad-cli serve" both take theirs from here.
    production::JobServerConfig JobServerConfigFor(const std::string& baseFolder,
                                                   std::optional<std::uint16_t> port = std::nullopt,
                                                   const std::string& bindAddress = {},
                                                   const std::string& computerName = {});

    // The job server of this program, made on first use. It belongs to the
    // application, which owns the environment; windows only start, stop and
    // watch it. Needs the Qt application.
    production::JobService& Jobs();
    // The job server when one was made, else nothing (made nothing).
    production::JobService* JobsIfMade() const { return m_jobs.get(); }

private:
    struct InFolderTag {};
    ProgramEnvironment(InFolderTag, std::string folder);

    std::string m_folder;
    std::string m_warning;
    std::string m_storeName = kTextStore;
    std::optional<std::vector<std::string>> m_groups;
    std::unique_ptr<production::JobService> m_jobs;
};

}  // namespace ruma::environment
