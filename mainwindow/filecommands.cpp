/*
 * Builds the messages and applies the name rules behind opening, saving and appending, without
 * showing or writing anything itself. The callers pass in message codes, names or load results and
 * get back a text or a decision.
 */
#include "mainwindow/filecommands.h"

#include "common/qtcp1252.h"
#include "common/translations.h"
#include "script/commandtable.h"
#include "script/parser.h"
#include "script/programfile.h"

#include <QFileInfo>

namespace ruma::mainwindow {

using common::Text;

// The limits come from the same constants that script code uses; the shift by 20 turns bytes into
// megabytes. In the default case both texts go in by one call, so a "%2" inside the file name is
// not taken for a place to fill.
QString ProgramFileMessage(TextId message, const QString& file, const QString& reason)
{
    switch (message) {
    case TextId::ProgramTooLarge: return Text(message).arg(file).arg(script::kMaxProgramBytes >> 20);
    case TextId::ProgramTooManyLines: return Text(message).arg(file).arg(script::kMaxProgramLines);
    case TextId::ProgramNotText: return Text(message).arg(file);
    default: return Text(message).arg(file, reason);
    }
}

// Any status other than Unreadable and BadWord is told as a missing file.
QString VocabularyMissingMessage(std::string_view file, const script::VocabularyLoad& load)
{
    if (load.status == script::VocabularyLoad::Unreadable)
        return Text(load.message).arg(common::FromCp1252(file), QString::fromStdString(load.reason)) +
               QStringLiteral("\r\n") + Text(TextId::VocabularyKept);
    if (load.status == script::VocabularyLoad::BadWord)
        return Text(load.message)
                   .arg(common::FromCp1252(file), common::FromCp1252(load.word), QString::number(load.line),
                        QString::number(script::kMaxCommandWordLength)) +
               QStringLiteral("\r\n") + Text(TextId::VocabularyKept);
    return Text(TextId::VocabularyFileHead) + common::FromCp1252(file) + Text(TextId::VocabularyFileTail) +
           QStringLiteral("\r\n") + Text(TextId::VocabularyKept);
}

// TextId::None gives an empty text, meaning there is no refusal to show.
QString AppendRefusalMessage(TextId message)
{
    if (message == TextId::NoEndPointHead)
        return Text(TextId::NoEndPointHead) + common::FromCp1252(script::Vocabulary().LongWord(script::CmdZumPunkt)) +
               Text(TextId::NoEndPointTail);
    return message != TextId::None ? Text(message) : QString();
}

bool IsUntitled(const QString& fileName, const QString& untitledName)
{
    // An empty untitled name is contained in any text and would make every program untitled, so it
    // is ruled out first.
    return !untitledName.isEmpty() && fileName.toLower().contains(untitledName.toLower());
}

QString WithProgramExtension(const QString& path)
{
    // Any extension counts as typed: "part" becomes "part.rmp", while "part.txt" stays.
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".rmp") : path;
}

bool IsCommandListFile(const QString& path) { return path.contains(Text(TextId::CommandListSuffix)); }

}  // namespace ruma::mainwindow
