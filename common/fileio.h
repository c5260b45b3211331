// Whole-file reads with a size limit and writes that never leave a half
// written file behind: programs and settings are replaced in one step.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace ruma::common {

enum class ReadStatus { Ok, Missing, NotAFile, Unreadable, TooLarge };

struct FileBytes {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
    std::string reason;  // the system's reason when not Ok (English, for logs and the CLI)
    bool ok() const { return status == ReadStatus::Ok; }
};

// Reads the whole file; files larger than maxBytes are not read.
FileBytes ReadWholeFile(const std::string& path, std::size_t maxBytes);

// Writes bytes to a temporary file in the target's folder, flushes it to disk
// and renames it over path. The old file (and its permissions) stays intact
// until the new one is complete; a symbolic link is followed, so the file it
// points to is replaced rather than the link. Anything but a regular file
// (a device, a pipe, a folder, a link to nothing) is refused. False with a
// reason on failure.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* reason = nullptr);

}  // namespace ruma::common
