/*
 * Checks that ClassifyReason recognises the kind of failure from its text alone, with or without a
 * path in front, and answers Other for unknown or empty text.
 */
#include "common/fileio.h"
#include "common/systemreason.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace ruma::common {
namespace {

TEST(SystemReason, TheSystemsTextsBehindAPathAreRecognised)
{
    // What the file reads really say, and texts as the writers build them.
    const FileBytes missing = ReadWholeFile("/nonexistent-folder/x.lst", 100);
    // The root folder exists but is no regular file, so this read fails for its type and not for a
    // missing path.
    const FileBytes folder = ReadWholeFile("/", 100);
    struct Case {
        std::string reason;
        SystemReason kind;
    };
    // The errno texts come from strerror at run time, so the cases follow the C library's own
    // wording.
    const Case cases[] = {
        {missing.reason, SystemReason::NotFound},
        {folder.reason, SystemReason::NotAFile},
        {std::string("/a/b: ") + std::strerror(EACCES), SystemReason::NoPermission},
        {std::string("/a/b: ") + std::strerror(EROFS), SystemReason::ReadOnly},
        {std::strerror(ENOSPC), SystemReason::DiskFull},
        {std::string("port 8090 cannot be opened: ") + std::strerror(EADDRINUSE), SystemReason::InUse},
        {"file too large", SystemReason::TooLarge},
        {"something else entirely", SystemReason::Other},
        {"", SystemReason::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyReason(c.reason), c.kind) << c.reason;
}

}  // namespace
}  // namespace ruma::common
