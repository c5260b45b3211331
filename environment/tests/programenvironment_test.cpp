/*
 * Checks the program environment against temporary program folders: seeding, the choice of text
 * store, settings and vocabulary, job folders and the job server configuration. Settings,
 * translations and vocabulary are process-wide, so the fixture resets the settings around a test
 * and closes the translations after it. Most cases work on a copy of the bundled data, which they
 * may change or strip of files, and then compare what the environment derives from it.
 */
#include "environment/programenvironment.h"

#include "copyfolder.h"
#include "tempdir.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "machine/settings.h"
#include "production/usergroups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace ruma;
using environment::ProgramEnvironment;
namespace fs = std::filesystem;

namespace {

// The vocabulary is not reset between tests, so a test that depends on the machine group loads the
// vocabulary itself.
class ProgramEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override { machine::Settings() = machine::TSettings{}; }
    void TearDown() override
    {
        common::CloseTranslations();
        machine::Settings() = machine::TSettings{};
    }
    // A program folder of the test's own with the bundled data.
    std::string BundledCopy()
    {
        // Ends in a slash, so that tests can append file names to it and compare it directly with
        // the paths the environment reports.
        const std::string folder = (dir / "home").string() + "/";
        EXPECT_TRUE(test::CopyFolder(QStringLiteral(RUMA_DATA_DIR), QString::fromStdString(folder)));
        return folder;
    }
    // Has to be declared before dir, which is initialised from it; members are built in the order
    // of declaration.
    ruma::test::TempDir tmp{"ruma-env"};
    const fs::path dir = tmp.path;
};

TEST_F(ProgramEnvironmentTest, AnEmptyHomeIsSeededAndOpensItsStore)
{
    // The folder does not exist yet and is given without a slash; the constructor has to create
    // it, fill it and add the slash.
    ProgramEnvironment env((dir / "neu").string());
    EXPECT_EQ(env.Folder(), (dir / "neu").string() + "/");
    EXPECT_EQ(env.FolderWarning(), "");
    ASSERT_TRUE(env.OpenTextStore());
    EXPECT_EQ(common::Text(ruma::TextId::JobReceived), QStringLiteral("Auftrag empfangen"));
}

TEST_F(ProgramEnvironmentTest, AFolderWithoutStoreSaysWhichStoreIsMissing)
{
    auto env = ProgramEnvironment::InFolder(dir.string());
    EXPECT_EQ(env->Folder(), dir.string() + "/");
    EXPECT_FALSE(env->OpenTextStore());
    // The sentence the programs showed before they shared the environment.
    EXPECT_EQ(env->StoreFailure(),
              common::MissingTranslationsMessage(QString::fromStdString(dir.string() + "/rumacad-fl.abs")));
    // The failed second attempt still changes the remembered store name, which the next sentence
    // has to show.
    EXPECT_FALSE(env->OpenTextStore("rumacad-en.abs"));
    EXPECT_TRUE(env->StoreFailure().contains(QStringLiteral("rumacad-en.abs")));
}

// The windows' language: chosen in the settings, else the settings' program
// language, else the desktop's; English reads German where it lacks a text.
TEST_F(ProgramEnvironmentTest, TheInterfaceLanguageChoosesTheStore)
{
    const std::string folder = BundledCopy();
    auto env = ProgramEnvironment::InFolder(folder);
    // Replaces the whole file each time. The temporary stream is closed at the end of the
    // statement, so the text is on disk before the next line reads it.
    auto settings = [&](const char* text) { std::ofstream(folder + "rumausb-en.ini", std::ios::binary) << text; };
    // The four readings walk down the order of precedence: "language" beats an English desktop,
    // "uilang" beats "language", and with neither key the locale decides, where a locale that is
    // not German gives English.
    settings("[country]\r\nlanguage=de\r\n");
    EXPECT_EQ(env->InterfaceLanguage("en_US.UTF-8"), "de");
    settings("[country]\r\nlanguage=de\r\nuilang=en\r\n");
    EXPECT_EQ(env->InterfaceLanguage("de_DE.UTF-8"), "en");
    settings("[Maschine]\r\nGeraet=1\r\n");
    EXPECT_EQ(env->InterfaceLanguage("de_DE.UTF-8"), "de");
    EXPECT_EQ(env->InterfaceLanguage("sv_SE.UTF-8"), "en");

    ASSERT_TRUE(env->OpenTextStoreFor("en"));
    EXPECT_EQ(env->StoreFile(), folder + "rumacad-en.abs");
    EXPECT_EQ(common::TranslationsLanguage(), "en");
    EXPECT_EQ(common::Text(TextId::DialogCancel), "Cancel");
    EXPECT_EQ(common::Text(TextId::ProcedureWordStart), "pr");  // the parser's words stay
    common::CloseTranslations();

    ASSERT_TRUE(env->OpenTextStoreFor("de"));
    EXPECT_EQ(common::Text(TextId::DialogCancel), QString::fromUtf8("Abbrechen"));
    EXPECT_EQ(common::TranslationsLanguage(), "de");
    common::CloseTranslations();

    // A folder seeded before the English store existed opens the German one.
    fs::remove(folder + "rumacad-en.abs");
    ASSERT_TRUE(env->OpenTextStoreFor("en"));
    EXPECT_EQ(common::Text(TextId::DialogCancel), QString::fromUtf8("Abbrechen"));
    EXPECT_EQ(common::TranslationsLanguage(), "de");
    common::CloseTranslations();
    fs::remove(folder + "rumacad-fl.abs");
    // English was asked for, but the last store tried is the German one, so the message names
    // rumacad-fl.abs.
    EXPECT_FALSE(env->OpenTextStoreFor("en"));
    EXPECT_TRUE(env->StoreFailure().contains(QStringLiteral("rumacad-fl.abs")));
}

TEST_F(ProgramEnvironmentTest, MissingSettingsLeaveTheStartValuesAndGerman)
{
    const std::string folder = BundledCopy();
    fs::remove(folder + "rumausb-en.ini");
    auto env = ProgramEnvironment::InFolder(folder);
    ASSERT_TRUE(env->OpenTextStore());
    machine::Settings().Language = "en";  // from an earlier read: a new read starts afresh
    const machine::SettingsReadResult read = env->ReadSettings();
    EXPECT_EQ(read.status, machine::SettingsReadStatus::Missing);
    // The result names the file it looked for even though there is none, so that a message can
    // tell the user where it was expected.
    EXPECT_EQ(read.file, folder + "rumausb-en.ini");
    EXPECT_NE(read.message, TextId::None);
    EXPECT_EQ(machine::Settings().Language, "de");

    const environment::VocabularySetup de = env->LoadVocabulary("de");
    EXPECT_TRUE(de.load);
    EXPECT_EQ(de.file, folder + "ruma-de.trt");
    // The expected word takes the strict conversion, the environment the lossy one; they agree as
    // long as the word fits into Windows-1252.
    EXPECT_EQ(de.words.procedure,
              common::LowerAnsi(*common::Utf8ToCp1252(common::TextUtf8(ruma::TextId::ProcedureWordStart))));
    EXPECT_EQ(script::Vocabulary().machineGroup, "maschine");

    // A language without a file keeps the words there are and says so.
    const environment::VocabularySetup xx = env->LoadVocabulary("xx");
    EXPECT_EQ(xx.load.status, script::VocabularyLoad::Missing);
    EXPECT_EQ(xx.file, folder + "ruma-xx.trt");
    // Still the word loaded from ruma-de.trt a few lines above, not an empty or a built-in one.
    EXPECT_EQ(script::Vocabulary().machineGroup, "maschine");
}

// The job base folder: the server's (own group) and the production list's
// (machine group of the vocabulary) are the same folder.
TEST_F(ProgramEnvironmentTest, JobFolderRules)
{
    // InFolder() just stores the path and touches no disk, so a folder that does not exist will do
    // here.
    auto env = ProgramEnvironment::InFolder("/prog/ruma/");
    struct Case {
        const char* why;
        std::string ksrPath;
        std::string group;  // Windows-1252
        std::string folder;
    } cases[] = {
        {"a slash is added", "/data/ruma", "Maschine", "/data/ruma/maschine/"},
        {"no second slash", "/data/ruma/", "maschine", "/data/ruma/maschine/"},
        {"blanks and case go", "/data/ruma", " MASCHINE ", "/data/ruma/maschine/"},
        {"empty KsrPath: the program folder", "", "Maschine", "/prog/ruma/maschine/"},
        {"a Windows-1252 group becomes UTF-8", "/d", "M\xdcHLE", "/d/m\xc3\xbchle/"},
    };
    // The last case traces the order of the steps: byte DC is lowered to FC while still
    // Windows-1252, and FC then becomes the two UTF-8 bytes C3 BC.
    for (const Case& c : cases) {
        machine::Settings().KsrPath = c.ksrPath;
        EXPECT_EQ(env->JobBaseFolder(c.group), c.folder) << c.why;
    }
    // No folder at all: nothing to add a slash to.
    machine::Settings().KsrPath.clear();
    EXPECT_EQ(ProgramEnvironment::InFolder("")->JobBaseFolder("Maschine"), "maschine/");

    const std::string folder = BundledCopy();
    auto bundled = ProgramEnvironment::InFolder(folder);
    ASSERT_TRUE(bundled->OpenTextStore());
    machine::Settings().KsrPath = "/data/ruma";
    // The folder follows the loaded vocabulary: the machine group is "maschine" in the German file
    // and "machine" in the English one, so changing the language moves the production list.
    for (const auto& [language, listFolder] :
         {std::pair{"de", "/data/ruma/maschine/"}, {"en", "/data/ruma/machine/"}}) {
        bundled->LoadVocabulary(language);
        EXPECT_EQ(bundled->ProductionListFolder(), listFolder) << language;
        EXPECT_EQ(bundled->JobBaseFolder(script::Vocabulary().machineGroup), listFolder) << language;
    }
}

// The main window names its own group, "rumacad-cli serve" the folder: the
// same folder gives the same server.
TEST_F(ProgramEnvironmentTest, BothWaysToTheJobServerConfigGiveOneAnswer)
{
    const std::string folder = BundledCopy();
    // Has to be written before the first call of Groups(), which reads the list once and keeps it.
    std::ofstream(folder + production::kGroupListFile, std::ios::binary) << "Konstruktion\r\nMaschine\r\n";
    auto env = ProgramEnvironment::InFolder(folder);
    ASSERT_TRUE(env->OpenTextStore());
    // Comes before the assignments below, because a read starts afresh and would overwrite them.
    env->ReadSettings();
    machine::Settings().KsrPath = (dir / "ksr").string();
    machine::Settings().JobPort = 9123;
    machine::Settings().GroupProtection = true;

    const production::JobServerConfig window = env->JobServerConfigFor(env->JobBaseFolder("Maschine"));
    const fs::path cwd = fs::current_path();
    fs::create_directories(dir / "ksr" / "x");
    // From ksr/x the relative "../maschine" means ksr/maschine. That folder is never created here,
    // so the two paths can agree only if the path is resolved as text.
    fs::current_path(dir / "ksr" / "x");
    const production::JobServerConfig cli = env->JobServerConfigFor("../maschine");
    // Put back before the checks, so that the process does not stay in a folder that is removed
    // with the fixture.
    fs::current_path(cwd);

    EXPECT_EQ(window.baseFolder, (dir / "ksr" / "maschine").string() + "/");
    EXPECT_EQ(cli.baseFolder, window.baseFolder);
    EXPECT_EQ(window.port, 9123);
    EXPECT_EQ(cli.port, window.port);
    EXPECT_EQ(cli.bindAddress, "");
    EXPECT_EQ(window.bindAddress, "");
    EXPECT_EQ(window.computerName, production::LocalComputerName());
    EXPECT_EQ(cli.computerName, window.computerName);
    EXPECT_EQ(window.okReply, "Auftrag empfangen");
    EXPECT_EQ(cli.okReply, window.okReply);
    EXPECT_EQ(cli.refusalReplies, window.refusalReplies);
    EXPECT_FALSE(window.refusalReplies.empty());
    EXPECT_EQ(cli.listName, window.listName);
    // Case and surrounding blanks do not count when a group is looked up; "Fremde" is refused
    // because protection is on and the list lacks it.
    for (const auto& [group, permitted] : {std::pair{"konstruktion", true}, {" Maschine ", true}, {"Fremde", false}}) {
        EXPECT_EQ(window.groupPermitted(group), permitted) << group;
        EXPECT_EQ(cli.groupPermitted(group), permitted) << group;
    }
    // The list the login reads is the same one.
    EXPECT_EQ(production::PermittedGroups(), (std::vector<std::string>{"Konstruktion", "Maschine"}));

    // Options of the command line win over the settings.
    const production::JobServerConfig given = env->JobServerConfigFor(folder, 0, "127.0.0.1", "schneider2");
    EXPECT_EQ(given.port, 0);
    EXPECT_EQ(given.bindAddress, "127.0.0.1");
    EXPECT_EQ(given.computerName, "schneider2");
}

}  // namespace
