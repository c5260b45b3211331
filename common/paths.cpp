#include "paths.h"

#include "textcodec.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace ruma::common {

namespace {

// An unset variable and an empty one look the same to callers, so both lead to their defaults.
std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string HomeDir()
{
    std::string home = Env("HOME");
    return home.empty() ? std::string("/tmp") : home;
}

std::string MountPointOf(const std::filesystem::path& file)
{
    std::error_code ec;
    // Symbolic links are resolved first, since the walk below must follow the real parent folders.
    std::filesystem::path p = std::filesystem::weakly_canonical(file, ec);
    if (ec || p.empty())
        return "/";
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        return "/";
    const dev_t dev = st.st_dev;
    // Walk up while the parent is on the same device.
    while (p.has_parent_path() && p.parent_path() != p) {
        struct stat parent {};
        if (::stat(p.parent_path().c_str(), &parent) != 0 || parent.st_dev != dev)
            break;
        p = p.parent_path();
    }
    return p.string();
}

std::string Normalise(std::string s, bool isFolder = true)
{
    for (char& c : s)
        if (c == '\\')
            c = '/';
    std::string out;
    out.reserve(s.size() + 1);
    for (char c : s) {
        if (c == '/' && !out.empty() && out.back() == '/')
            continue;
        out += c;
    }
    // An empty folder text becomes "/".
    if (isFolder && (out.empty() || out.back() != '/'))
        out += '/';
    return out;
}

bool HasPlaceholder(std::string_view path)
{
    const std::string lower = LowerAnsi(path);
    // Keep these tags in step with the rules in ExpandPathPlaceholders; WindowsPathToLocal would
    // treat a tag missing here as part of an ordinary path.
    for (const char* tag : {"[userfolder]", "[user]", "[shared]", "[usb]"})
        if (lower.find(tag) != std::string::npos)
            return true;
    return false;
}

}  // namespace

PlaceholderFolders DefaultPlaceholderFolders()
{
    PlaceholderFolders f;
    f.documents = Env("XDG_DOCUMENTS_DIR");
    if (f.documents.empty())
        f.documents = HomeDir() + "/Documents";
    f.shared = Env("RUMACAD_SHARED");
    if (f.shared.empty())
        f.shared = HomeDir() + "/Public";
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    f.programMount = ec ? std::string("/") : MountPointOf(exe);
    return f;
}

std::string ExpandPathPlaceholders(std::string_view path, const PlaceholderFolders& folders)
{
    // Positions found in lower are used to cut path, so lowering must keep the length.
    const std::string lower = LowerAnsi(path);
    struct Rule {
        const char* tag;
        const std::string* folder;
    };
    const Rule rules[] = {{"[userfolder]", &folders.documents},
                          {"[user]", &folders.documents},
                          {"[shared]", &folders.shared},
                          {"[usb]", &folders.programMount}};
    // Only one placeholder is expanded, the first in table order rather than in the path.
    for (const Rule& r : rules) {
        size_t at = lower.find(r.tag);
        if (at == std::string::npos)
            continue;
        std::string rest(path.substr(at + std::char_traits<char>::length(r.tag)));
        // "[usb]\" has a remainder and so means the mount point itself, not "tabulo".
        if (std::string_view(r.tag) == "[usb]" && rest.empty())
            rest = "tabulo";
        return Normalise(*r.folder + "/" + rest);
    }
    return Normalise(std::string(path));
}

std::string WindowsPathToLocal(std::string_view path, const PlaceholderFolders& folders, std::string_view baseFolder,
                               bool isFolder)
{
    if (path.empty())
        return {};
    if (HasPlaceholder(path)) {
        std::string folder = ExpandPathPlaceholders(path, folders);
        if (!isFolder && folder.size() > 1)
            folder.pop_back();
        return folder;
    }
    auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    std::string joined;
    if (path.size() >= 2 && isLetter(path[0]) && path[1] == ':')
        joined = folders.programMount + "/" + std::string(path.substr(2));
    else if (path.size() >= 2 && path[0] == '~' && (path[1] == '/' || path[1] == '\\'))
        joined = HomeDir() + std::string(path.substr(1));
    else if (path[0] == '\\' || path[0] == '/')
        joined = std::string(path);
    else
        joined = std::string(baseFolder) + "/" + std::string(path);
    return Normalise(joined, isFolder);
}

std::string ExpandPathPlaceholders(std::string_view path)
{
    // The folders are looked up afresh on each call.
    return ExpandPathPlaceholders(path, DefaultPlaceholderFolders());
}

}  // namespace ruma::common
