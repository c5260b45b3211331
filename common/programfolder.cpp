#include "programfolder.h"

#include <cstdlib>
#include <filesystem>

namespace ruma::common {

namespace fs = std::filesystem;

namespace {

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

}  // namespace

std::string ExecutableFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "./";
    return WithSlash(exe.parent_path().string());
}

std::string ResolveProgramFolder(const std::string& homeOption)
{
    if (!homeOption.empty())
        return WithSlash(homeOption);
    if (const char* env = std::getenv("RUMACAD_HOME"); env && *env)
        return WithSlash(env);
    const fs::path exeDir = ExecutableFolder();
    if (Has(exeDir, "rumausb-en.ini"))
        return exeDir.string();
    // Build tree: build/apps/<program>/<exe> next to build/data.
    for (const fs::path& candidate : {exeDir / "../../data", exeDir / "../data", exeDir / "../share/rumacad"}) {
        if (Has(candidate, "rumacad-fl.abs")) {
            std::error_code ec;
            return WithSlash(fs::weakly_canonical(candidate, ec).string());
        }
    }
    return exeDir.string();
}

}  // namespace ruma::common
