#include "systemreason.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace ruma::common {

namespace {

bool EndsWith(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

SystemReason ClassifyReason(std::string_view reason)
{
    struct Known {
        int error;
        SystemReason kind;
    };
    static const Known known[] = {
        {ENOENT, SystemReason::NotFound},     {ENOTDIR, SystemReason::NotFound},
        {EACCES, SystemReason::NoPermission}, {EPERM, SystemReason::NoPermission},
        {EROFS, SystemReason::ReadOnly},      {ENOSPC, SystemReason::DiskFull},
        {EDQUOT, SystemReason::DiskFull},     {EISDIR, SystemReason::IsFolder},
        {EFBIG, SystemReason::TooLarge},      {EBUSY, SystemReason::InUse},
        {ETXTBSY, SystemReason::InUse},       {EADDRINUSE, SystemReason::InUse},
    };
    // The texts of this system's own file reads.
    if (EndsWith(reason, "not a regular file"))
        return SystemReason::NotAFile;
    if (EndsWith(reason, "file too large"))
        return SystemReason::TooLarge;
    for (const Known& k : known)
        if (EndsWith(reason, std::strerror(k.error)))
            return k.kind;
    return SystemReason::Other;
}

}  // namespace ruma::common
