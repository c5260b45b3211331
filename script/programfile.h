// Program files: ".rmp" (Windows-1252) and the older ".ksr" (DOS text),
// the header and picture lines written on saving, translation between
// languages, appending and shifting programs, and the import of Lintra text
// exports. No windows here: where the editor shows a dialog or a message, the
// functions return what to show (translation text numbers) and the editor
// shows it.
#pragma once
#include "common/textid.h"
#include "script/commandtable.h"
#include "script/geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ruma::script {

// File dialog filters of the editor's commands.
inline constexpr const char* kOpenFilter = "RumaCAD (*.rmp)|*.rmp|RumaScript (*.ksr)|*.ksr";
inline constexpr const char* kAppendFilter = "RumaCAD (*.rmp)|*.rmp|RumaCAD (alt)|*.ksr";
inline constexpr const char* kLintraFilter = "Lintra Text|*.txt|Lintra ASCII|*.asc";

// Programs larger than this are no programs and are not loaded.
inline constexpr std::size_t kMaxProgramBytes = 32u << 20;

inline constexpr const char* kLangMarker = "* Lang: ";

// ".rmp" files are Windows text; every other file is converted from DOS
// text on loading. The extension decides, without regard to case.
bool IsRmpPath(std::string_view path);

// The seven DOS umlauts and sharp s of an older ".ksr" program as Windows
// characters; other bytes stay.
std::string KsrToWindows(std::string_view line);

// Sample files: every byte 0x80-0xFF from code page 850 to Windows-1252,
// "," to ".". Returns the lines.
std::vector<std::string> SampleLines(std::string_view bytes);

// The two letters after "* Lang: " anywhere in the lines, in lower case;
// "de" when there are none (or they are no letters).
std::string ProgramLanguage(const std::vector<std::string>& lines);

// The picture marker of a language: "* [BILD=" for "de", else "* [PICT=".
std::string PictureMarker(std::string_view language);
// The picture's offset (whole mm, X right, Y down) is kept in a comment line
// of its own right after the picture line: "* [BILDVERSATZ=x;y]" for "de",
// else "* [PICTOFFSET=x;y]". Readers that do not know it see a comment.
std::string PictureOffsetMarker(std::string_view language);

struct ProgramLoadOptions {
    std::string currentLanguage = "de";
    // Folder of the vocabulary files, for translating a program written in
    // another language; empty: no translation.
    std::string vocabularyFolder;
};

struct LoadedProgram {
    TextId message = TextId::None;  // set (with reason) when the bytes are refused
    std::vector<std::string> lines;
    std::string language;               // of the file
    std::optional<std::string> author;  // of the name line, as written after "* Name: "
    std::vector<std::string> pictures;  // paths of the picture lines as written (cp1252), in file order
    // The last offset line's numbers, when the file has one.
    std::optional<std::pair<std::int32_t, std::int32_t>> pictureOffset;
    std::string missingVocabulary;  // translation stopped: this file is missing or refused
    VocabularyLoad vocabulary;      // why (Missing, Unreadable, BadWord)
};

// The bytes of a file as the editor loads them: text check, conversion
// (rmp: Windows text; else DOS umlauts), "," to ".", header lines removed,
// trailing lines of fewer than 2 characters removed, translation into the
// current language. A file in UTF-8 (as Linux editors write it) is taken
// as UTF-8; bytes with NUL characters are refused (TextId::ProgramNotText).
LoadedProgram LoadProgramText(std::string_view bytes, bool rmp, const ProgramLoadOptions& options);

struct OpenResult {
    bool ok = false;  // false: missing file (message 0) or refused (message set)
    TextId message = TextId::None;
    std::string reason;  // the system's reason when not ok
    LoadedProgram program;
    std::string title;     // file name without folder
    std::string fileName;  // the opened path with extension ".rmp"
    std::string picture;   // background picture to show: a picture line's file that exists (UTF-8 path)
};

// OpenProgram without the editor: the file as LoadProgramText reads it.
OpenResult OpenProgram(const std::string& path, const ProgramLoadOptions& options);

// The lines of a program file as they stand, with the checks of opening (a
// regular file within the size limit, text without NUL bytes, at most
// kMaxProgramLines lines): Windows text, UTF-8 taken as such, the DOS
// umlauts of ".ksr" files converted. Nothing else changes, so error
// columns are those of the file.
struct ProgramLines {
    bool ok = false;
    TextId message =
        TextId::None;    // TextId::ProgramUnreadable (also a missing file), ...NotText, ...TooLarge, ...TooManyLines
    std::string reason;  // the system's reason
    std::vector<std::string> lines;
};
ProgramLines ReadProgramLines(const std::string& path);

// The same as one text (lines joined as in the file), for callers that go
// through a large program once and need no line of it kept.
struct ProgramText {
    bool ok = false;
    TextId message = TextId::None;
    std::string reason;
    std::string text;
};
ProgramText ReadProgramText(const std::string& path);

struct SaveOptions {
    std::string language = "de";  // current language
    std::string group;
    std::string user;
    std::string picture;  // background picture of the drawing window (UTF-8 path); empty: none
    std::int32_t pictureOffsetX = 0, pictureOffsetY = 0;  // mm; (0, 0) writes no offset line
    std::string untitledPictureName = "namenlos.bmp";
};

struct SaveResult {
    bool ok = false;
    TextId message = TextId::None;  // TextId::ProgramNotSaved with reason
    std::string reason;
    std::vector<std::string> lines;  // the editor's lines after saving (headers stay)
    std::string picturePath;         // where the caller stores the picture as a bitmap
    // The picture's path has no Windows-1252 form, so no picture line could
    // be written (the program itself is saved); the editor may say so.
    bool pictureLineSkipped = false;
};

// The lines with picture, group/name and language lines as saving adds them.
// Paths are file-system names (UTF-8); lines and names are Windows-1252.
std::vector<std::string> AddSaveHeaders(std::vector<std::string> lines, const std::string& path,
                                        const SaveOptions& options, std::string* picturePath = nullptr,
                                        bool* pictureLineSkipped = nullptr);

// Adds the header lines and writes the program (CR LF after every line)
// in one step: a failed save leaves the old file as it was.
SaveResult SaveProgram(const std::string& path, std::vector<std::string> lines, const SaveOptions& options);

// Rewrites command words from one vocabulary into another; comments stay.
void TranslateLines(std::vector<std::string>& lines, const CommandTable& from, const CommandTable& to);

struct TranslateResult {
    bool ok = true;
    std::string missingFile;    // the vocabulary file that could not be read
    VocabularyLoad vocabulary;  // why it was not taken
};

// Loads both vocabularies ("ruma-" + code + ".trt" in folder) into tables
// of their own (the global table stays) and translates. Empty codes count as
// "de"; equal codes do nothing.
TranslateResult TranslateProgram(std::vector<std::string>& lines, std::string fromLang, std::string toLang,
                                 const std::string& folder);

// Adds (dx, dy) to the coordinates of every "zumpunkt" (two numbers) and
// "bogen" (four numbers) command outside comments.
// Returns -1, or the 0-based line whose point would no longer be a finite
// number; the lines are then left as they were.
int ShiftProgram(std::vector<std::string>& lines, double dx, double dy, const CommandTable& table = Vocabulary());

// The end point of the first or last "zumpunkt"/"bogen" command of the
// program (for "bogen" its end point, not the via point).
std::optional<PointF> FirstPoint(const std::vector<std::string>& lines, const CommandTable& table = Vocabulary());
std::optional<PointF> LastPoint(const std::vector<std::string>& lines, const CommandTable& table = Vocabulary());

struct AppendResult {
    bool ok = false;
    // 0 with !ok: nothing to say. 16, 17, 853-855; 19 means the warning
    // 19 + long word of "zumpunkt" + 18.
    TextId message = TextId::None;
    std::string reason;
    std::vector<std::string> lines;  // the whole program after appending
};

// Step 1 of appending, before the file dialog: whether the program has an
// end point to continue from.
AppendResult CheckAppendable(const std::vector<std::string>& current, const CommandTable& table = Vocabulary());

struct AppendOptions {
    std::string groupFolder;        // where the dialog starts
    bool freeFolderChoice = false;  // the PathSelection setting
};

// Appends the file, shifted to continue at the current program's last point.
AppendResult AppendProgram(const std::vector<std::string>& current, const std::string& file,
                           const AppendOptions& options, const CommandTable& table = Vocabulary());

// Whether file lies in folder or one of its subfolders (links resolved).
bool IsInFolder(const std::string& file, const std::string& folder);

struct LintraImport {
    bool ok = true;
    TextId message = TextId::None;  // 853-855 reading; 857 with badLine; 858 nothing found
    std::string reason;
    int badLine = 0;  // 1-based
    int elements = 0;
    std::vector<std::string> lines;
};

// The lines of a Lintra text export as a program.
LintraImport ImportLintraText(std::string_view bytes, const CommandTable& table = Vocabulary());
LintraImport ImportLintra(const std::string& path, const CommandTable& table = Vocabulary());

}  // namespace ruma::script
