/*
 * Keeps the state of the edited program (name, author, login, modified mark) and turns the results
 * of the script functions into what the window shows. The file work itself is done by those
 * functions; the methods here build their options from the settings and the login, then change the
 * state once a call has succeeded. A refused operation therefore leaves the program as it was and
 * returns a message instead. Paths go to the script functions as UTF-8, while group, user and
 * reasons pass through CP1252. A successful open or save also puts its file into the recent list.
 */
#include "mainwindow/programdocument.h"

#include "common/qtcp1252.h"
#include "common/translations.h"
#include "machine/settings.h"
#include "mainwindow/editorcommands.h"
#include "mainwindow/filecommands.h"
#include "production/usergroups.h"
#include "script/programfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace ruma::mainwindow {

using common::FromCp1252;
using common::Text;
using common::ToCp1252Lossy;

namespace {

const QString kRecentKey = QStringLiteral("recentFiles");

DocumentMessage Warning(QString text) { return {DocumentMessage::Warning, std::move(text)}; }
DocumentMessage Error(QString text) { return {DocumentMessage::Error, std::move(text)}; }

}  // namespace

RecentFileStore UserRecentFileStore()
{
    // A QSettings object is built for each call rather than kept, so a load reads the stored list
    // as it is at that moment and not a copy from the start of the program.
    return {[] { return QSettings().value(kRecentKey).toStringList(); },
            [](const QStringList& files) { QSettings().setValue(kRecentKey, files); }};
}

// The settings and the table are held by reference and must outlive the document. MakeUntitled
// reads the table, so it can run only after the members are set.
ProgramDocument::ProgramDocument(const machine::TSettings& settings, QString programFolder, RecentFileStore recent,
                                 const script::CommandTable& table)
    : m_settings(settings), m_programFolder(std::move(programFolder)), m_recent(std::move(recent)), m_table(table)
{
    MakeUntitled();
}

QString ProgramDocument::UntitledName() const { return FromCp1252(m_table.defaultProgramName); }

// The qualified name is needed: inside the class the member hides the free function of the same
// name.
bool ProgramDocument::IsUntitled() const { return mainwindow::IsUntitled(m_fileName, UntitledName()); }

void ProgramDocument::MakeUntitled() { m_fileName = UntitledName(); }

QString ProgramDocument::Title() const { return QFileInfo(m_fileName).fileName(); }

QString ProgramDocument::StatusName() const { return Title().toLower(); }

QString ProgramDocument::WindowTitle(const QString& caption) const
{
    // With the name "teil.rmp" and the caption "X" the title is "teil.rmp[*] – X"; without a name
    // it is "X[*]". Qt replaces "[*]" according to the window's modified flag.
    const QString name = Title();
    return name.isEmpty() ? caption + QStringLiteral("[*]") : name + QStringLiteral("[*] \u2013 ") + caption;
}

void ProgramDocument::SetLogin(const QString& user, const QString& group)
{
    m_user = user;
    m_group = group;
    // This also replaces the author that Open took from a program's file.
    m_author = user;
}

bool ProgramDocument::GroupPermitted() const { return production::IsPermittedGroup(ToCp1252Lossy(m_group)); }

QString ProgramDocument::GroupFolder(bool create) const
{
    const QString folder = QString::fromStdString(production::GroupFolder(m_settings.KsrPath, m_group.toStdString()));
    if (create)
        QDir().mkpath(folder);
    return folder;
}

bool ProgramDocument::MayOpenFrom(const QString& path, const QString& folder) const
{
    return m_settings.PathSelection || script::IsInFolder(path.toStdString(), folder.toStdString());
}

ProgramDocument::Opened ProgramDocument::Open(const QString& path)
{
    Opened out;
    script::ProgramLoadOptions o;
    o.currentLanguage = m_settings.Language;
    o.vocabularyFolder = m_programFolder.toStdString();
    script::OpenResult r = script::OpenProgram(path.toStdString(), o);
    // Returning here leaves name, author and modified mark with the program that was open before.
    // The message stays empty when the loader gives none, so callers must test ok and not the
    // message.
    if (!r.ok) {
        if (r.message != TextId::None)
            out.message = Error(ProgramFileMessage(r.message, path, FromCp1252(r.reason)));
        return out;
    }
    // A vocabulary that was not taken does not stop the opening: the lines are still delivered,
    // together with the warning.
    if (!r.program.missingVocabulary.empty())
        out.message = Warning(VocabularyMissingMessage(r.program.missingVocabulary, r.program.vocabulary));
    out.ok = true;
    out.lines = std::move(r.program.lines);
    out.picture = std::move(r.picture);
    out.pictureOffset = r.program.pictureOffset;
    m_author = r.program.author ? FromCp1252(*r.program.author) : m_user;
    m_fileName = QString::fromStdString(r.fileName);
    m_modified = false;
    // The file as opened: an older ".ksr" program keeps its own name in the
    // list, though it is saved under the ".rmp" name shown in the title.
    Remember(path);
    return out;
}

DocumentMessage ProgramDocument::CheckRecent(const QString& path)
{
    // Existence is tested before the folder rule, so a file that has gone leaves the list even if
    // it lay outside the group's folder. removeAll compares the exact text, so path has to be
    // spelled as the list holds it.
    if (!QFileInfo::exists(path)) {
        QStringList files = RecentFiles();
        files.removeAll(path);
        m_recent.save(files);
        return Warning(Text(TextId::RecentFileGone).arg(path));
    }
    // The same rule as the open dialog: only the group's folder, unless the
    // workstation allows any folder.
    if (!MayOpenFrom(path, GroupFolder(false)))
        return Error(Text(TextId::OutsideGroupFolder));
    return {};
}

QStringList ProgramDocument::RecentFiles() const { return m_recent.load(); }

void ProgramDocument::Remember(const QString& path)
{
    // The absolute path keeps an entry valid when a later run starts in another working directory.
    m_recent.save(RecentFilesAfterUse(RecentFiles(), QFileInfo(path).absoluteFilePath()));
}

ProgramDocument::Saved ProgramDocument::Save(const std::vector<std::string>& lines, const BackgroundPicture& picture)
{
    return SaveTo(m_fileName, lines, picture);
}

ProgramDocument::Saved ProgramDocument::SaveAs(const QString& chosen, const std::vector<std::string>& lines,
                                               const BackgroundPicture& picture)
{
    const QString path = WithProgramExtension(chosen);
    Saved out = SaveTo(path, lines, picture);
    if (!out.ok)
        return out;
    out.reloadCommandList = IsCommandListFile(path);
    // The name changes after the write has succeeded; after a failed save the program keeps its
    // old name and a plain Save still goes there.
    m_fileName = path;
    return out;
}

ProgramDocument::Saved ProgramDocument::SaveTo(const QString& path, const std::vector<std::string>& lines,
                                               const BackgroundPicture& picture)
{
    Saved out;
    script::SaveOptions o;
    o.language = m_settings.Language;
    o.group = ToCp1252Lossy(m_group);
    o.user = ToCp1252Lossy(m_user);
    o.untitledPictureName = m_table.defaultPictureName;
    o.picture = picture.file;
    o.pictureOffsetX = picture.offsetX;
    o.pictureOffsetY = picture.offsetY;
    script::SaveResult r = script::SaveProgram(path.toStdString(), lines, o);
    if (!r.ok) {
        out.message = Error(Text(r.message).arg(path, FromCp1252(r.reason)));
        return out;
    }
    out.ok = true;
    out.lines = std::move(r.lines);
    out.picturePath = std::move(r.picturePath);
    // Cleared only past the failure return, so a failed save still counts as unsaved changes and
    // the window goes on asking.
    m_modified = false;
    Remember(path);
    return out;
}

ProgramDocument::Appended ProgramDocument::CheckAppend(const std::vector<std::string>& lines) const
{
    Appended out;
    const script::AppendResult check = script::CheckAppendable(lines, m_table);
    out.ok = check.ok;
    if (!check.ok && check.message != TextId::None)
        out.message = Warning(AppendRefusalMessage(check.message));
    return out;
}

ProgramDocument::Appended ProgramDocument::Append(const std::vector<std::string>& lines, const QString& file,
                                                  const QString& startFolder) const
{
    Appended out;
    script::AppendOptions o;
    o.groupFolder = startFolder.toStdString();
    o.freeFolderChoice = m_settings.PathSelection;
    script::AppendResult r = script::AppendProgram(lines, file.toStdString(), o);
    if (!r.ok) {
        if (r.message != TextId::None) {
            const QString text = ProgramFileMessage(r.message, file, FromCp1252(r.reason));
            // A file outside the permitted folder is reported as an error, other refusals as
            // warnings.
            out.message = r.message == TextId::OutsideGroupFolder ? Error(text) : Warning(text);
        }
        return out;
    }
    out.ok = true;
    out.lines = std::move(r.lines);
    return out;
}

ProgramDocument::Imported ProgramDocument::Import(const QString& file)
{
    Imported out;
    script::LintraImport r = script::ImportLintra(file.toStdString(), m_table);
    if (!r.ok) {
        // The range message takes the number of the offending line, the other messages the file
        // and the reason.
        out.message =
            Error(r.message == TextId::LintraOutOfRange ? Text(r.message).arg(r.badLine)
                                                        : ProgramFileMessage(r.message, file, FromCp1252(r.reason)));
        return out;
    }
    out.ok = true;
    out.lines = std::move(r.lines);
    MakeUntitled();
    return out;
}

std::vector<std::string> ProgramDocument::TakeImport(ImportMode mode, const std::vector<std::string>& lines,
                                                     const std::vector<std::string>& imported)
{
    if (mode == ImportMode::Replace) {
        MakeUntitled();
        return imported;
    }
    // Works on a copy: 5 program lines and 3 imported ones give 8, with the imported lines last.
    std::vector<std::string> out = lines;
    out.insert(out.end(), imported.begin(), imported.end());
    return out;
}

}  // namespace ruma::mainwindow
