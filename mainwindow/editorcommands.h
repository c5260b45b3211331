// The editor's commands that need no window: search and replace, the zoom
// of direct drawing, the procedure test before drawing, samples, the
// command list. The main window calls them on the editor's text.
#pragma once
#include "script/commandtable.h"

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ruma::mainwindow {

// Replaces every occurrence of search in text, from the start. Without
// matchCase both are compared in lower case. With wholeWord an occurrence
// counts only when a blank, a line break or the end of the text follows it.
QString ReplaceAll(const QString& text, const QString& search, const QString& replacement, bool matchCase,
                   bool wholeWord, int* count = nullptr);

// The drawing window's zoom step for direct drawing from the ZoomFactor
// setting: ZoomFactor x 8 rounded gives 3 for 1, 2 for 2, 0 for 8, else 1.
int DirectZoomFromFactor(double zoomFactor);

// Does any line start (blanks before it aside) with the long or short word
// of "prozedur" or "ausführen"? Such programs cannot be drawn.
bool HasProcedureLines(const std::vector<std::string>& lines, const script::CommandTable& table = script::Vocabulary());

// Where the editor marks a check error of a line: the wrong word itself.
// The check gives some errors as a place without length (a number or a
// name missing); then the word that stands there is marked, or, at the end
// of the line, the word before it. First the position, then the length.
std::pair<int, int> CheckErrorSpan(std::string_view line, int errPos, int errLen);

// The line the template adds after a sample: back to the origin, heading 0,
// both scales 1.
std::string SampleResetLine(const script::CommandTable& table = script::Vocabulary());

// Whether a conversion shows the hourglass and its message (more than 50 lines).
inline bool IsLongConversion(int lineCount) { return lineCount > 50; }

// Captions with an accelerator each ("&Datei"), for the entries of one menu
// or of the menu bar: a caption that has one keeps it; the others take their
// first letter or digit not yet taken, and go without one when none is left.
QStringList WithMnemonics(const QStringList& captions);

// The command list file of a language: "liste.vrt" (de), "lijst.vrt" (fl),
// "list.vrt" (en), "liste-<code>.vrt" for any other.
QString CommandListFileFor(const QString& language);

// The most recently used files first, without repeats, at most eight.
QStringList RecentFilesAfterUse(QStringList recent, const QString& used);
constexpr int kRecentFiles = 8;

// The names of the ".ksr" samples in a folder, without extension, sorted.
std::vector<QString> SampleNames(const QString& folder);

}  // namespace ruma::mainwindow
