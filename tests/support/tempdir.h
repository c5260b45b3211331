// A folder of its own for one test, removed with everything in it at the end.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace ruma::test {

struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& prefix = "ruma-test")
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        // Without its folder a test would write where it must not.
        if (!::mkdtemp(tmpl.data()))
            throw std::runtime_error("cannot make a temporary folder from " + tmpl);
        // Set only once the folder exists: if the constructor throws, the destructor does not run
        // and nothing is removed.
        path = tmpl;
    }
    ~TempDir()
    {
        std::error_code ec;
        // A test may have made the folder read-only, which would stop the removal of its entries.
        // Only this top folder gets its rights back, not subfolders. Errors go to ec, as a
        // throwing destructor would end the test program.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path, ec);
    }
    // A copy would delete the folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const { return (path / name).string(); }
    // Without an argument the result ends in a separator, since path / "" appends one.
    std::string S(const std::string& rel = {}) const { return (path / rel).string(); }
    std::string Folder() const { return path.string() + "/"; }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories((path / name).parent_path());
        std::ofstream(path / name, std::ios::binary) << bytes;
        return File(name);
    }
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::string Read(const std::string& name) const
    {
        std::ifstream in(path / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

}  // namespace ruma::test
