// The file commands' rules that need no window: what a refused file is told
// as, when a program counts as untitled, which name a save gets, and when a
// save changes the command list. The main window asks the questions and
// shows the answers.
#pragma once
#include "common/textid.h"
#include "script/commandtable.h"
#include <QString>
#include <string_view>

namespace ruma::mainwindow {

// The message of a program file that could not be opened, saved or
// appended: its file and the limit or the reason.
QString ProgramFileMessage(TextId message, const QString& file, const QString& reason);

// The warning of a vocabulary file that is missing or refused (the word
// and line at fault, or why it cannot be read); the previous command words
// stay valid.
QString VocabularyMissingMessage(std::string_view file, const script::VocabularyLoad& load = {});

// Why nothing can be appended to the editor's program (a refusal of
// script::CheckAppendable).
QString AppendRefusalMessage(TextId message);

// A program still carrying the untitled name (in any case) has none yet:
// saving asks for one, printing first asks to save.
bool IsUntitled(const QString& fileName, const QString& untitledName);

// The name a save gets: ".rmp" added when the user typed no extension.
QString WithProgramExtension(const QString& path);

// Saving a command list file (".vrt") reloads the command list.
bool IsCommandListFile(const QString& path);

}  // namespace ruma::mainwindow
