// The program folder: where settings, lists, vocabulary, samples and
// translation stores are read from.
#pragma once
#include <string>

namespace ruma::common {

// What the folder is chosen from; filled from the process by
// ResolveProgramFolder, by tests directly.
struct ProgramFolderInputs {
    std::string homeOption;   // --home DIR
    std::string envHome;      // $RUMACAD_HOME
    std::string exeFolder;    // folder of the running executable
    std::string xdgDataHome;  // $XDG_DATA_HOME
    std::string userHome;     // $HOME
};

struct ProgramFolderChoice {
    std::string folder;   // ends with "/"
    std::string warning;  // a German sentence when the folder could not be prepared (UTF-8)
};

// In this order: the --home option, $RUMACAD_HOME (either seeded from the
// bundled data when it lacks the translation store), the folder of the
// executable when it holds the settings file (a portable install), the data
// folder of the build tree (build/share/rumacad beside build/apps/<program>/), and
// else the user's own folder $XDG_DATA_HOME/rumacad/ (~/.local/share/rumacad/),
// created and seeded from the installed data (<prefix>/share/rumacad) on
// first use. When that folder cannot be prepared, the installed data folder
// is used as it is (readable, but settings cannot be written back).
ProgramFolderChoice ChooseProgramFolder(const ProgramFolderInputs& in);

// ChooseProgramFolder with the inputs of this process. Always ends with "/".
ProgramFolderChoice ResolveProgramFolderChoice(const std::string& homeOption = {});
std::string ResolveProgramFolder(const std::string& homeOption = {});

// Copies into folder the files of source that folder lacks (subfolders
// included) and refreshes the translation stores (*.abs), which belong to the
// program and not to the user. Settings and lists (*.ini, *.lst) are copied
// only while the folder has no settings file yet, and never overwritten.
// False with a reason when the folder cannot be created or a file cannot be
// copied.
bool SeedProgramFolder(const std::string& folder, const std::string& source, std::string* reason = nullptr);

// Folder of the running executable, ending with "/".
std::string ExecutableFolder();

}  // namespace ruma::common
