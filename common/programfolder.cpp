#include "programfolder.h"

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
        return fail("cannot create " + folder + ": " + ec.message());
    // Settings and lists belong to the user once the folder exists: one that
    // was deleted on purpose (no group list = no group permitted) stays away.
    const bool fresh = !Has(folder, kSettingsFile);
    fs::recursive_directory_iterator it(source, fs::directory_options::skip_permission_denied, ec);
    if (ec)
        return fail("cannot read " + source + ": " + ec.message());
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            return fail("cannot read " + source + ": " + ec.message());
        const fs::path rel = fs::relative(it->path(), source, ec);
        if (ec)
            continue;
        const fs::path target = fs::path(folder) / rel;
        if (it->is_directory(ec)) {
            fs::create_directories(target, ec);
            if (ec)
                return fail("cannot create " + target.string() + ": " + ec.message());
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
            return fail("cannot copy " + it->path().string() + " to " + target.string() + ": " + ec.message());
    }
    return true;
}

ProgramFolderChoice ChooseProgramFolder(const ProgramFolderInputs& in)
{
    if (!in.homeOption.empty())
        return {WithSlash(in.homeOption), {}};
    if (!in.envHome.empty())
        return {WithSlash(in.envHome), {}};
    const fs::path exeDir = in.exeFolder.empty() ? fs::path(".") : fs::path(in.exeFolder);
    if (Has(exeDir, kSettingsFile))
        return {WithSlash(exeDir.string()), {}};
    // Build tree: build/apps/<program>/<exe> and build/<folder>/tests/<exe>
    // beside build/share/rumacad, laid out as installed, so programs and tests
    // run without installing. The cache file tells a build tree from a prefix.
    for (const fs::path& buildRoot : {exeDir / "../..", exeDir / ".."}) {
        const fs::path candidate = buildRoot / "share/rumacad";
        if (Has(buildRoot, "CMakeCache.txt") && Has(candidate, kTranslationStore))
            return {Canonical(candidate), {}};
    }
    const fs::path installed = exeDir / "../share/rumacad";
    const bool haveInstalled = Has(installed, kTranslationStore);
    std::string dataHome = in.xdgDataHome;
    if (dataHome.empty() || dataHome.front() != '/')  // relative values are to be ignored
        dataHome = (in.userHome.empty() ? std::string("/tmp") : in.userHome) + "/.local/share";
    const std::string userFolder = WithSlash(dataHome) + "rumacad/";
    std::string reason;
    if (haveInstalled) {
        // Seed on first use; later starts only refresh the translation stores.
        if (SeedProgramFolder(userFolder, installed.string(), &reason))
            return {userFolder, {}};
        return {Canonical(installed), "The program folder " + userFolder + " could not be prepared (" + reason +
                                          "); the installed data is used as it is."};
    }
    std::error_code ec;
    fs::create_directories(userFolder, ec);
    if (ec)
        return {WithSlash(exeDir.string()), "The program folder " + userFolder + " could not be created (" +
                                                ec.message() + ")."};
    return {userFolder, {}};
}

std::string ResolveProgramFolder(const std::string& homeOption)
{
    ProgramFolderInputs in;
    in.homeOption = homeOption;
    in.envHome = Env("RUMACAD_HOME");
    in.exeFolder = ExecutableFolder();
    in.xdgDataHome = Env("XDG_DATA_HOME");
    in.userHome = Env("HOME");
    return ChooseProgramFolder(in).folder;
}

}  // namespace ruma::common
