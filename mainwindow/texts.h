// The main window's message texts by name. Captions keep their numbers where
// they are set, beside the control they label; these are the texts its
// commands decide on.
#pragma once
#include "common/textid.h"

namespace ruma::mainwindow {

// BEGIN old text names: the generated names replace them at every call site.
inline constexpr TextId TextVocabularyKept = TextId::VocabularyKept;  // the previous command words stay valid
inline constexpr TextId TextVocabularyFileTail = TextId::VocabularyFileTail;  // ... " was not found.
inline constexpr TextId TextVocabularyFileHead = TextId::VocabularyFileHead;  // The command file "
inline constexpr TextId TextControllerOk = TextId::ControllerAnswers;
inline constexpr TextId TextControllerNotFound = TextId::ControllerNotFound;
inline constexpr TextId TextOutsideGroupFolder = TextId::OutsideGroupFolder;
inline constexpr TextId TextNoEndPointTail = TextId::NoEndPointTail;  // ... " with an end point: nothing can be appended
inline constexpr TextId TextNoEndPointHead = TextId::NoEndPointHead;  // The program has no command "
inline constexpr TextId TextSaveBeforeExit = TextId::SaveBeforeExit;  // question
inline constexpr TextId TextSetUpCutters = TextId::SetUpCutters;
inline constexpr TextId TextNoCuttersListed = TextId::NoCuttersListed;
inline constexpr TextId TextSendingImpossible = TextId::SendingImpossible;
inline constexpr TextId TextPleaseWait = TextId::PleaseWait;
inline constexpr TextId TextNoProceduresInDrawing = TextId::NoProceduresInDrawing;
inline constexpr TextId TextTooShortToPrint = TextId::TooShortToPrint;
inline constexpr TextId TextSaveNow = TextId::SaveNow;  // question
inline constexpr TextId TextProgramUntitled = TextId::ProgramUntitled;
inline constexpr TextId TextDiscardForNew = TextId::DiscardForNew;  // question
inline constexpr TextId TextProgramCorrect = TextId::ProgramCorrect;
inline constexpr TextId TextCommandListFile = TextId::CommandListFile;  // "liste.vrt"
inline constexpr TextId TextCommandListSuffix = TextId::CommandListSuffix;  // ".vrt"
inline constexpr TextId TextDiscardForOpen = TextId::DiscardForOpen;  // question
inline constexpr TextId TextProgramModified = TextId::ProgramModified;
inline constexpr TextId TextProgramFileUnreadable = TextId::ProgramUnreadable;  // %1 file, %2 reason
inline constexpr TextId TextCharacterRefused = TextId::CharacterRefused;  // %1 the character
inline constexpr TextId TextWorkpieceSize = TextId::WorkpieceSize;  // %1 width, %2 height in mm
inline constexpr TextId TextRetryJobServer = TextId::RetryJobServer;  // button of the production panel
inline constexpr TextId TextJobFileNotMarked = TextId::JobFileNotMarked;  // %1 the job's file
inline constexpr TextId TextFirstSystemReason = TextId::ReasonNotFound;  // 1210..1218 in the order of common::SystemReason
// END old text names

}  // namespace ruma::mainwindow
