#include "programfolder.h"

#include "systemreason.h"

#include <cstdlib>
#include <filesystem>

namespace ruma::common {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSettingsFile = "rumausb-en.ini";
constexpr const char* kTranslationStore = "rumacad-fl.abs";

std::string WithSlash(std::string s)
{
    if (s.empty() || s.back() != '/')
        s += '/';
    return s;
}

bool Has(const fs::path& dir, const char* file)
{
    std::error_code ec;
    return fs::is_regular_file(dir / file, ec);
}

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string Why(const std::error_code& ec) { return ReasonWords(ReasonOfError(ec.value())); }

std::string Canonical(const fs::path& p)
{
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    return WithSlash(ec ? p.string() : c.string());
}

}  // namespace

std::string ExecutableFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "./";
    return WithSlash(exe.parent_path().string());
}

bool SeedProgramFolder(const std::string& folder, const std::string& source, std::string* reason)
{
    auto fail = [&](const std::string& why) {
        if (reason)
            *reason = why;
        return false;
    };
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec))
        return fail("Der Ordner " + folder + " kann nicht angelegt werden (" + Why(ec) + ").");
    // Settings and lists belong to the user once the folder exists: one that
    // was deleted on purpose (no group list = no group permitted) stays away.
    const bool fresh = !Has(folder, kSettingsFile);
    fs::recursive_directory_iterator it(source, fs::directory_options::skip_permission_denied, ec);
    if (ec)
        return fail("Der Ordner " + source + " kann nicht gelesen werden (" + Why(ec) + ").");
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            return fail("Der Ordner " + source + " kann nicht gelesen werden (" + Why(ec) + ").");
        const fs::path rel = fs::relative(it->path(), source, ec);
        if (ec)
            continue;
        const fs::path target = fs::path(folder) / rel;
        if (it->is_directory(ec)) {
            fs::create_directories(target, ec);
            if (ec)
                return fail("Der Ordner " + target.string() + " kann nicht angelegt werden (" + Why(ec) + ").");
            continue;
        }
        if (!it->is_regular_file(ec))
            continue;
        const bool exists = fs::exists(target, ec);
        const fs::path ext = it->path().extension();
        // Settings and lists are the user's; the machine-type defaults of the
        // configuration program are program data, which a later version may add.
        const bool userData = (ext == ".ini" || ext == ".lst") && it->path().filename() != "config.lst";
        bool copy = !exists && (fresh || !userData);
        if (exists && ext == ".abs") {
            // A newer program brings newer texts.
            auto srcTime = fs::last_write_time(it->path(), ec);
            auto dstTime = fs::last_write_time(target, ec);
            copy = !ec && (srcTime > dstTime || fs::file_size(it->path(), ec) != fs::file_size(target, ec));
        }
        if (!copy)
            continue;
        fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
        if (ec)
            return fail("Die Datei " + it->path().string() + " kann nicht nach " + target.string() +
                        " kopiert werden (" + Why(ec) + ").");
    }
    return true;
}

namespace {

// The data a program folder is seeded from: the build tree's data folder
// (build/share/rumacad beside build/apps/<program>/, build/<folder>/tests/ or
// build/apps/<program>/tests/)
// or the installed one (<prefix>/share/rumacad). Empty when neither holds
// the translation store.
fs::path BundledData(const fs::path& exeDir, bool* buildTree)
{
    // The cache file tells a build tree from a prefix.
    for (const fs::path& buildRoot : {exeDir / "../..", exeDir / "..", exeDir / "../../.."}) {
        const fs::path candidate = buildRoot / "share/rumacad";
        if (Has(buildRoot, "CMakeCache.txt") && Has(candidate, kTranslationStore)) {
            *buildTree = true;
            return candidate;
        }
    }
    *buildTree = false;
    const fs::path installed = exeDir / "../share/rumacad";
    return Has(installed, kTranslationStore) ? installed : fs::path();
}

// A folder named by --home or $RUMACAD_HOME is the user's choice: it is used
// as it stands once it holds the translation store; an empty or missing one is
// set up from the bundled data as the user folder is on a first start.
ProgramFolderChoice ChosenFolder(const std::string& folder, const fs::path& data)
{
    ProgramFolderChoice c{WithSlash(folder), {}};
    if (Has(c.folder, kTranslationStore))
        return c;
    std::string reason = "Es wurden keine mitgelieferten Programmdaten gefunden.";
    if (!data.empty() && SeedProgramFolder(c.folder, data.string(), &reason))
        return c;
    c.warning = "Der Programmordner " + c.folder + " enthält die Textdatenbank " + kTranslationStore +
                " nicht und konnte nicht eingerichtet werden. " + reason;
    return c;
}

}  // namespace

ProgramFolderChoice ChooseProgramFolder(const ProgramFolderInputs& in)
{
    const fs::path exeDir = in.exeFolder.empty() ? fs::path(".") : fs::path(in.exeFolder);
    bool buildTree = false;
    const fs::path data = BundledData(exeDir, &buildTree);
    if (!in.homeOption.empty())
        return ChosenFolder(in.homeOption, data);
    if (!in.envHome.empty())
        return ChosenFolder(in.envHome, data);
    if (Has(exeDir, kSettingsFile))
        return {WithSlash(exeDir.string()), {}};
    // Programs and tests of a build tree run on its data folder, laid out as
    // installed, without installing.
    if (buildTree)
        return {Canonical(data), {}};
    std::string dataHome = in.xdgDataHome;
    if (dataHome.empty() || dataHome.front() != '/')  // relative values are to be ignored
        dataHome = (in.userHome.empty() ? std::string("/tmp") : in.userHome) + "/.local/share";
    const std::string userFolder = WithSlash(dataHome) + "rumacad/";
    std::string reason;
    if (!data.empty()) {
        // Seed on first use; later starts only refresh the translation stores.
        if (SeedProgramFolder(userFolder, data.string(), &reason))
            return {userFolder, {}};
        return {Canonical(data), "Der Programmordner " + userFolder + " konnte nicht eingerichtet werden. " + reason +
                                     " Die installierten Daten werden unverändert benutzt."};
    }
    std::error_code ec;
    fs::create_directories(userFolder, ec);
    if (ec)
        return {WithSlash(exeDir.string()),
                "Der Programmordner " + userFolder + " konnte nicht angelegt werden (" + Why(ec) + ")."};
    return {userFolder, {}};
}

ProgramFolderChoice ResolveProgramFolderChoice(const std::string& homeOption)
{
    ProgramFolderInputs in;
    in.homeOption = homeOption;
    in.envHome = Env("RUMACAD_HOME");
    in.exeFolder = ExecutableFolder();
    in.xdgDataHome = Env("XDG_DATA_HOME");
    in.userHome = Env("HOME");
    return ChooseProgramFolder(in);
}

std::string ResolveProgramFolder(const std::string& homeOption)
{
    return ResolveProgramFolderChoice(homeOption).folder;
}

}  // namespace ruma::common
