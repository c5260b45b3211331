// The program folder: where settings, lists, vocabulary, samples and
// translation stores are read from.
#pragma once
#include <string>

namespace ruma::common {

// In this order: the --home option (homeOption, when not empty), the
// environment variable RUMACAD_HOME, the folder of the executable when it
// holds the settings file (a portable install), the data folder of the build
// tree or of the installation beside the executable. Always ends with "/".
std::string ResolveProgramFolder(const std::string& homeOption = {});

// Folder of the running executable, ending with "/".
std::string ExecutableFolder();

}  // namespace ruma::common
