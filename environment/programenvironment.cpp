/*
 * Ties one program folder to the process-wide texts, settings and vocabulary, and derives job
 * folders and the job server configuration from them. Order matters: a text store has to be open
 * before the vocabulary is loaded, and the settings have to be read before job folders or ports
 * are asked for. The production list's folder also needs the vocabulary, which holds the machine
 * group.
 */
#include "programenvironment.h"

#include "common/interfacelanguage.h"
#include "common/programfolder.h"
#include "common/qtcp1252.h"
#include "common/stringhelpers.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "machine/settings.h"
#include "production/jobservice.h"
#include "production/usergroups.h"

#include <filesystem>

namespace ruma::environment {

ProgramEnvironment::ProgramEnvironment(const std::string& home)
{
    common::ProgramFolderChoice choice = common::ResolveProgramFolderChoice(home);
    m_folder = std::move(choice.folder);
    m_warning = std::move(choice.warning);
}

ProgramEnvironment::ProgramEnvironment(InFolderTag, std::string folder) : m_folder(std::move(folder))
{
    // File names are appended straight to m_folder, so it has to end in a slash. An empty folder
    // stays empty, or the names would land in the root.
    if (!m_folder.empty() && m_folder.back() != '/')
        m_folder += '/';
}

std::unique_ptr<ProgramEnvironment> ProgramEnvironment::InFolder(std::string folder)
{
    return std::unique_ptr<ProgramEnvironment>(new ProgramEnvironment(InFolderTag{}, std::move(folder)));
}

// Defined here, where JobService is a complete type; the header only forward-declares it, and
// unique_ptr could not delete it there.
ProgramEnvironment::~ProgramEnvironment() = default;

bool ProgramEnvironment::OpenTextStore(const std::string& name)
{
    // Kept even when opening fails, because StoreFailure() names the file through StoreFile().
    m_storeName = name;
    return common::OpenTranslations(QString::fromStdString(StoreFile()));
}

std::string ProgramEnvironment::InterfaceLanguage(const std::string& locale) const
{
    common::LanguageSources sources = common::ReadLanguageSources(m_folder + "rumausb-en.ini");
    sources.locale = locale;
    return common::ChooseInterfaceLanguage(sources);
}

bool ProgramEnvironment::OpenTextStoreFor(const std::string& language)
{
    if (language != "de" && OpenTextStore(kEnglishTextStore)) {
        common::OpenFallbackTranslations(QString::fromStdString(m_folder + kTextStore));
        common::SetTranslationsLanguage(QStringLiteral("en"));
        return true;
    }
    // After a failed English attempt this also sets m_storeName to the German store, so that a
    // failure message names that one.
    if (!OpenTextStore(kTextStore))
        return false;
    common::SetTranslationsLanguage(QStringLiteral("de"));
    return true;
}

QString ProgramEnvironment::StoreFailure() const
{
    if (!m_warning.empty())
        return QString::fromStdString(m_warning);
    return common::MissingTranslationsMessage(QString::fromStdString(StoreFile()));
}

machine::SettingsReadResult ProgramEnvironment::ReadSettings(machine::SettingsReadOptions options) const
{
    options.programFolder = m_folder;
    machine::SettingsReadResult read = machine::ReadSettings(options);
    if (machine::Settings().Language.empty())
        machine::Settings().Language = "de";
    return read;
}

VocabularySetup ProgramEnvironment::LoadVocabulary(const std::string& language) const
{
    VocabularySetup v;
    v.file = m_folder + "ruma-" + language + ".trt";
    script::CommandTable& table = script::Vocabulary();
    v.load = table.LoadCommandWords(v.file);
    // A file that is missing or unfit changes no word; its strings would not
    // belong to the words that stay.
    if (v.load)
        table.LoadFileStrings(v.file);
    table.SetNumberPicture(common::ToCp1252Lossy(common::Text(TextId::NumberPicture)));
    v.words.procedure = common::LowerAnsi(common::ToCp1252Lossy(common::Text(TextId::ProcedureWordStart)));
    v.words.call = common::LowerAnsi(common::ToCp1252Lossy(common::Text(TextId::CallWordStart)));
    return v;
}

const std::vector<std::string>& ProgramEnvironment::Groups()
{
    // The optional tells a list not yet read from one that was read and found empty, which is not
    // read again.
    if (!m_groups) {
        m_groups = production::LoadGroupList(m_folder);
        production::SetPermittedGroups(*m_groups);
    }
    return *m_groups;
}

std::string ProgramEnvironment::JobBaseFolder(std::string_view group) const
{
    // Settings paths that are relative lie in the program folder; so does an
    // empty one, rather than wherever the program was started.
    std::string base = machine::Settings().KsrPath.empty() ? m_folder : machine::Settings().KsrPath;
    if (!base.empty() && base.back() != '/')
        base += '/';
    // The group is Windows-1252 and is lowered before the conversion to UTF-8: KsrPath
    // "/data/ruma" with " MASCHINE " gives "/data/ruma/maschine/".
    return base + common::Cp1252ToUtf8(common::LowerAnsi(common::Trim(group))) + "/";
}

std::string ProgramEnvironment::ProductionListFolder() const
{
    return JobBaseFolder(script::Vocabulary().machineGroup);
}

production::JobServerConfig ProgramEnvironment::JobServerConfigFor(const std::string& baseFolder,
                                                                   std::optional<std::uint16_t> port,
                                                                   const std::string& bindAddress,
                                                                   const std::string& computerName)
{
    production::JobServerConfig cfg;
    cfg.port = port.value_or(machine::Settings().JobPort);
    cfg.bindAddress = bindAddress;
    production::LoadReplyTexts(cfg);
    cfg.computerName = computerName.empty() ? production::LocalComputerName() : computerName;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(baseFolder, ec);
    // Normalised as text, so the folder need not exist: "../maschine" seen from /data/ksr/x
    // becomes /data/ksr/maschine. Without an absolute path the given one is normalised.
    cfg.baseFolder = (ec ? std::filesystem::path(baseFolder) : absolute).lexically_normal().string();
    if (cfg.baseFolder.empty() || cfg.baseFolder.back() != '/')
        cfg.baseFolder += '/';
    const bool protection = machine::Settings().GroupProtection;
    // The rule holds its own copies of flag and list, so later changes to the settings do not
    // reach a configuration already made.
    cfg.groupPermitted = [protection, groups = Groups()](const std::string& g) {
        return production::IsPermittedGroup(g, protection, groups);
    };
    return cfg;
}

production::JobService& ProgramEnvironment::Jobs()
{
    if (!m_jobs)
        m_jobs = std::make_unique<production::JobService>();
    return *m_jobs;
}

}  // namespace ruma::environment
