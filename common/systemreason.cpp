#include "systemreason.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace ruma::common {

namespace {

bool EndsWith(std::string_view s, std::string_view tail)
{
    // The length is compared first because the unsigned subtraction would wrap for a shorter s.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

namespace {

struct Known {
    int error;
    SystemReason kind;
};
constexpr Known kKnown[] = {
    {ENOENT, SystemReason::NotFound},    {ENOTDIR, SystemReason::NotFound}, {EACCES, SystemReason::NoPermission},
    {EPERM, SystemReason::NoPermission}, {EROFS, SystemReason::ReadOnly},   {ENOSPC, SystemReason::DiskFull},
    {EDQUOT, SystemReason::DiskFull},    {EISDIR, SystemReason::IsFolder},  {EFBIG, SystemReason::TooLarge},
    {EBUSY, SystemReason::InUse},        {ETXTBSY, SystemReason::InUse},    {EADDRINUSE, SystemReason::InUse},
};

}  // namespace

SystemReason ClassifyReason(std::string_view reason)
{
    // The texts of this system's own file reads.
    if (EndsWith(reason, "not a regular file"))
        return SystemReason::NotAFile;
    if (EndsWith(reason, "file too large"))
        return SystemReason::TooLarge;
    // The texts are fetched at each call, so they follow the current locale; "x: No such file or
    // directory" matches ENOENT by its ending.
    for (const Known& k : kKnown)
        if (EndsWith(reason, std::strerror(k.error)))
            return k.kind;
    return SystemReason::Other;
}

SystemReason ReasonOfError(int error)
{
    for (const Known& k : kKnown)
        if (k.error == error)
            return k.kind;
    return SystemReason::Other;
}

const char* ReasonWords(SystemReason reason)
{
    // With no default label, compilers can warn when a new kind lacks its words.
    switch (reason) {
    case SystemReason::NotFound: return "nicht vorhanden";
    case SystemReason::NoPermission: return "keine Berechtigung";
    case SystemReason::ReadOnly: return "Datenträger schreibgeschützt";
    case SystemReason::DiskFull: return "kein Platz mehr auf dem Datenträger";
    case SystemReason::IsFolder: return "ein Ordner statt einer Datei";
    case SystemReason::NotAFile: return "keine gewöhnliche Datei";
    case SystemReason::TooLarge: return "zu groß";
    case SystemReason::InUse: return "wird benutzt";
    case SystemReason::Other: break;
    }
    return "vom Betriebssystem abgelehnt";
}

}  // namespace ruma::common
