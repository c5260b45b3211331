// rumacad-cli run in process, on program files written into a folder of
// the test's own.
#pragma once
#include "cli.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace ruma::test {

struct CliResult {
    int rc = 0;
    std::string out;
    std::string err;
};

// With the bundled data folder as the program folder unless told not to.
inline CliResult RunCliInProcess(std::vector<std::string> args, bool withHome = true)
{
    if (withHome)
        args.insert(args.begin(), {"--home", RUMA_DATA_DIR});
    std::ostringstream out, err;
    const int rc = cli::RunCli(args, out, err);
    return {rc, out.str(), err.str()};
}

class CliFixture : public ::testing::Test {
protected:
    std::string Program(const std::string& bytes, const std::string& name = "p.rmp") { return temp.Write(name, bytes); }
    static CliResult Run(std::vector<std::string> args, bool withHome = true)
    {
        return RunCliInProcess(std::move(args), withHome);
    }

    TempDir temp{"rumacad-cli-test"};
    const std::filesystem::path dir = temp.path;
};

}  // namespace ruma::test
