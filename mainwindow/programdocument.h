// The program the main window edits, without the window: its file name (or
// the untitled name), whether it holds unsaved changes, who wrote it, where
// the group's files lie, and the rules of opening, saving, appending,
// importing and the recent files. Each operation reads or writes the file
// and says what the window is to show; the window asks the questions, runs
// the file dialogs and puts the lines into the editor.
#pragma once
#include "script/commandtable.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ruma::machine {
struct TSettings;
}

namespace ruma::mainwindow {

// Where the recent files are kept between runs.
struct RecentFileStore {
    std::function<QStringList()> load;
    std::function<void(const QStringList&)> save;
};
// The user's settings (QSettings, key "recentFiles"): every window of the
// user shares them.
RecentFileStore UserRecentFileStore();

// What the window is to tell the user after an operation; nothing when
// kind is None.
struct DocumentMessage {
    enum Kind { None, Warning, Error };
    Kind kind = None;
    QString text;
    explicit operator bool() const { return kind != None; }
};

// The drawing window's background picture, which a save writes beside the
// program.
struct BackgroundPicture {
    std::string file;  // UTF-8 path; empty: none
    int offsetX = 0, offsetY = 0;
};

class ProgramDocument {
public:
    // settings: KsrPath (the group folders), PathSelection (any folder) and
    // Language are read at each use; the untitled name comes from the table.
    ProgramDocument(const machine::TSettings& settings, QString programFolder, RecentFileStore recent,
                    const script::CommandTable& table = script::Vocabulary());

    // The untitled name of the vocabulary file ("namenlos.rmp").
    QString UntitledName() const;
    QString FileName() const { return m_fileName; }
    // A name that contains the untitled name (in any case) is no name yet:
    // saving asks for one, printing first asks to save.
    bool IsUntitled() const;
    // A program of its own without a file: new, imported, and at start.
    void MakeUntitled();

    // The program title (the file part), the status bar's name (the same in
    // lower case) and the window title around the caption, whose "[*]"
    // shows the modified marker.
    QString Title() const;
    QString StatusName() const;
    QString WindowTitle(const QString& caption) const;

    // Unsaved changes; the editor tells (its own flag is the truth while
    // the user types), the operations below clear it.
    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // The login: the user becomes the author of what is written from now on.
    void SetLogin(const QString& user, const QString& group);
    QString User() const { return m_user; }
    QString Group() const { return m_group; }
    QString Author() const { return m_author; }
    // Whether the group may open, append and import files at all.
    bool GroupPermitted() const;
    // KsrPath + group, where the file dialogs start; created on request.
    QString GroupFolder(bool create) const;
    // Without PathSelection only files inside folder may be opened.
    bool MayOpenFrom(const QString& path, const QString& folder) const;

    struct Opened {
        bool ok = false;
        DocumentMessage message;  // the refusal, or (ok) a vocabulary that was not taken
        std::vector<std::string> lines;
        std::string picture;  // a background picture line's existing file (UTF-8); empty: none
        std::optional<std::pair<int, int>> pictureOffset;  // older programs have none
    };
    // Reads a program. On success it becomes this document: the ".rmp" name
    // it will be saved as, its author (else the user), unmodified; the file
    // as opened heads the recent files (an older ".ksr" keeps its own name
    // there).
    Opened Open(const QString& path);

    // A recent file before it is opened: one that has gone is dropped from
    // the list (Warning); one outside the group's folder is refused unless
    // PathSelection allows any (Error).
    DocumentMessage CheckRecent(const QString& path);
    QStringList RecentFiles() const;

    struct Saved {
        bool ok = false;
        DocumentMessage message;
        std::vector<std::string> lines;  // the editor's lines after saving (the header lines stay)
        std::string picturePath;         // where the background picture goes; empty: nowhere
        bool reloadCommandList = false;  // a command list file (".vrt") was saved
    };
    // Saves under the current name; the caller asks for a name first while
    // IsUntitled().
    Saved Save(const std::vector<std::string>& lines, const BackgroundPicture& picture);
    // Saves under a chosen name (".rmp" added without an extension), which
    // becomes the program's name.
    Saved SaveAs(const QString& chosen, const std::vector<std::string>& lines, const BackgroundPicture& picture);
    // The save dialog is preset with the status bar's name.
    QString SaveAsPreset() const { return StatusName(); }

    struct Appended {
        bool ok = false;
        DocumentMessage message;
        std::vector<std::string> lines;  // the whole program after appending
    };
    // Why nothing can be appended to these lines (ok: something can).
    Appended CheckAppend(const std::vector<std::string>& lines) const;
    // Appends file (chosen in startFolder) to lines; the name stays.
    Appended Append(const std::vector<std::string>& lines, const QString& file, const QString& startFolder) const;

    struct Imported {
        bool ok = false;
        DocumentMessage message;
        std::vector<std::string> lines;
    };
    // A Lintra contour becomes a program of its own: untitled, so that a
    // later save cannot overwrite the file that was open before.
    Imported Import(const QString& file);

    // A DXF or SVG drawing's program taken from the import dialog.
    // Replace: a program of its own, untitled like the Lintra import (the
    // window has asked to save a modified program first). Append: the
    // imported lines follow the program's unshifted, so the shape lies where
    // the preview showed it and the wire reaches it by the import's own
    // lead; the name stays. Returns the editor's new lines.
    enum class ImportMode { Replace, Append };
    std::vector<std::string> TakeImport(ImportMode mode, const std::vector<std::string>& lines,
                                        const std::vector<std::string>& imported);

private:
    Saved SaveTo(const QString& path, const std::vector<std::string>& lines, const BackgroundPicture& picture);
    void Remember(const QString& path);

    const machine::TSettings& m_settings;
    QString m_programFolder;
    RecentFileStore m_recent;
    const script::CommandTable& m_table;
    QString m_fileName;
    QString m_user, m_group, m_author;
    bool m_modified = false;
};

}  // namespace ruma::mainwindow
