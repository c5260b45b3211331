// The main window's message texts by name. Captions keep their numbers where
// they are set, beside the control they label; these are the texts its
// commands decide on.
#pragma once

namespace ruma::mainwindow {

enum MainWindowText {
    TextVocabularyKept = 11,           // the previous command words stay valid
    TextVocabularyFileTail = 12,       // ... " was not found.
    TextVocabularyFileHead = 13,       // The command file "
    TextControllerOk = 14,
    TextControllerNotFound = 15,
    TextOutsideGroupFolder = 16,
    TextNoEndPointTail = 18,           // ... " with an end point: nothing can be appended
    TextNoEndPointHead = 19,           // The program has no command "
    TextSaveBeforeExit = 20,           // question
    TextSetUpCutters = 21,
    TextNoCuttersListed = 22,
    TextSendingImpossible = 23,
    TextPleaseWait = 24,
    TextNoProceduresInDrawing = 25,
    TextTooShortToPrint = 29,
    TextSaveNow = 30,                  // question
    TextProgramUntitled = 31,
    TextDiscardForNew = 32,            // question
    TextProgramCorrect = 35,
    TextCommandListFile = 36,          // "liste.vrt"
    TextCommandListSuffix = 37,        // ".vrt"
    TextDiscardForOpen = 38,           // question
    TextProgramModified = 39,
    TextProgramFileUnreadable = 853,   // %1 file, %2 reason
    TextCharacterRefused = 860,        // %1 the character
    TextWorkpieceSize = 864,           // %1 width, %2 height in mm
    TextRetryJobServer = 1203,         // button of the production panel
    TextJobFileNotMarked = 1204,       // %1 the job's file
    TextFirstSystemReason = 1210,      // 1210..1218 in the order of common::SystemReason
};

}  // namespace ruma::mainwindow
