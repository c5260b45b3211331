// Folder settings may hold placeholders for folders that differ per machine
// and user; they are written with "\" as on the workstations that wrote the
// settings file.
#pragma once
#include <string>
#include <string_view>

namespace ruma::common {

struct PlaceholderFolders {
    std::string documents;     // the user's documents folder
    std::string shared;        // documents shared by all users of the machine
    std::string programMount;  // mount point of the file system holding the program
};

// The folders of this user and machine: documents from $XDG_DOCUMENTS_DIR
// (else ~/Documents), shared from $RUMACAD_SHARED (else the user's public
// folder, ~/Public), programMount from the file system of the running program.
PlaceholderFolders DefaultPlaceholderFolders();

// Expands "[userfolder]", "[user]", "[shared]" and "[usb]" (found without
// regard to case; the rest of the path keeps its case, since Linux file names
// are case-sensitive). Everything up to and including the placeholder is
// replaced by its folder. "[usb]" alone stands for the "tabulo" folder on the
// program's file system. "\" becomes "/", doubled separators collapse, and the
// result always ends with "/".
std::string ExpandPathPlaceholders(std::string_view path, const PlaceholderFolders& folders);
std::string ExpandPathPlaceholders(std::string_view path);

// A folder or file path as the settings and programs write it on the
// workstations ("\" separators, drive letters, placeholders) turned into a
// path of this machine:
// - a placeholder is expanded as above;
// - a drive letter ("D:\daten") stands for the file system that holds the
//   program, like "[usb]": "D:" becomes folders.programMount;
// - "~/" at the start is the home folder (for files edited on Linux);
// - a path starting with "\" or "/" stays absolute (UNC names included);
// - any other path is relative to baseFolder (the program folder).
// "\" becomes "/" and doubled separators collapse. A folder (isFolder) always
// ends with "/"; an empty text gives an empty result.
std::string WindowsPathToLocal(std::string_view path, const PlaceholderFolders& folders, std::string_view baseFolder,
                               bool isFolder);

}  // namespace ruma::common
