#include "fileio.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace ruma::common {

namespace fs = std::filesystem;

namespace {

std::string Errno() { return std::strerror(errno); }

}  // namespace

FileBytes ReadWholeFile(const std::string& path, std::size_t maxBytes)
{
    FileBytes r;
    // Non-blocking, so that a pipe in place of a file cannot hang the reader;
    // regular files read as always.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        r.status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable;
        r.reason = Errno();
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.status = ReadStatus::Unreadable;
        r.reason = Errno();
        ::close(fd);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.status = ReadStatus::NotAFile;
        r.reason = "not a regular file";
        ::close(fd);
        return r;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        r.status = ReadStatus::TooLarge;
        r.reason = "file too large";
        ::close(fd);
        return r;
    }
    r.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            r.status = ReadStatus::Unreadable;
            r.reason = Errno();
            r.bytes.clear();
            ::close(fd);
            return r;
        }
        // The file may grow while it is read; the limit still holds.
        if (r.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            r.status = ReadStatus::TooLarge;
            r.reason = "file too large";
            r.bytes.clear();
            ::close(fd);
            return r;
        }
        r.bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    r.status = ReadStatus::Ok;
    return r;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* reason)
{
    auto fail = [&](std::string why) {
        if (reason)
            *reason = std::move(why);
        return false;
    };
    std::error_code ec;
    fs::path target(path);
    if (fs::is_symlink(target, ec)) {
        // Written through the link to its file, so the link stays; a link
        // to nothing is refused rather than replaced by a file.
        fs::path resolved = fs::canonical(target, ec);
        if (ec)
            return fail("the symbolic link points to no file");
        target = resolved;
    }
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return fail("is a folder");
        // A device or a pipe would be replaced by a plain file, and what
        // it stood for lost.
        if (!S_ISREG(existing.st_mode))
            return fail("not a regular file");
    }
    // A file the user made read-only stays as it is, as it would on writing in place.
    if (fs::exists(target, ec) && ::access(target.c_str(), W_OK) != 0)
        return fail(Errno());
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    std::string tmpl = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return fail(Errno());
    // A file replaced keeps its permissions; a new one gets the usual ones.
    struct stat st {};
    mode_t mode = 0666;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    ::fchmod(fd, mode);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::string why = Errno();
            ::close(fd);
            ::unlink(tmpl.c_str());
            return fail(why);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    bool synced = ::fsync(fd) == 0;
    std::string why = synced ? std::string() : Errno();
    if (::close(fd) != 0 && synced) {
        synced = false;
        why = Errno();
    }
    if (!synced) {
        ::unlink(tmpl.c_str());
        return fail(why);
    }
    if (::rename(tmpl.c_str(), target.c_str()) != 0) {
        why = Errno();
        ::unlink(tmpl.c_str());
        return fail(why);
    }
    return true;
}

}  // namespace ruma::common
