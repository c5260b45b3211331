// The system's reasons for a failed file or network operation come as the
// C library's English texts (strerror), often behind a path ("x: No such
// file or directory"). The windows put them into sentences of their own,
// in the user's language; this tells them which sentence.
#pragma once
#include <string_view>

namespace ruma::common {

enum class SystemReason {
    NotFound,      // no such file or folder
    NoPermission,  // access denied
    ReadOnly,      // read-only file system
    DiskFull,      // no space left (or quota)
    IsFolder,      // a folder where a file was expected
    NotAFile,      // a device, pipe or the like
    TooLarge,      // larger than the program reads
    InUse,         // busy, or an address already taken
    Other,
};
inline constexpr int kSystemReasonCount = 9;

// The kind of a reason text, with or without a path in front of it.
SystemReason ClassifyReason(std::string_view reason);
// The kind of an errno value.
SystemReason ReasonOfError(int error);
// A few German words for a reason (UTF-8), for the one place that speaks
// before the text store is open: setting up the program folder.
const char* ReasonWords(SystemReason reason);

}  // namespace ruma::common
