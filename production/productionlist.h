// The production list of a group: a CR LF text file in the group's folder,
// header "Nr;Datum;Uhrzeit;Name;Gruppe;Datei;Status;Anzahl;P-Datum;P-Zeit",
// one job a line, newest first. Storing jobs (job server) and marking them
// after a cut (main window) are read-modify-write cycles of one file, so
// both run under ProductionListLock() and replace the file atomically.
#pragma once
#include "production/jobprotocol.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ruma::production {

inline constexpr const char* kListHeader = "Nr;Datum;Uhrzeit;Name;Gruppe;Datei;Status;Anzahl;P-Datum;P-Zeit";
// Lists and job files larger than this are not read.
inline constexpr std::size_t kMaxListBytes = 256u << 20;

// Held around every change of a production list or job file in this process.
std::mutex& ProductionListLock();

// Date and time of receipt or production as the list shows them.
struct StampTexts {
    std::string date, time;
};
// Date and time as the lists and the "fertig" mark show them, German
// ("16.12.2026", "14:03:05") whatever the workstation's locale.
StampTexts LocalStamp();
// A date in the form older lists were written in ("16 Dec 2026") in the
// German form; other text as it is.
std::string GermanDate(std::string_view text);

// The lines of a list file without the empty lines at its end.
std::vector<std::string> ListLines(std::string_view bytes);
std::string JoinListLines(const std::vector<std::string>& lines);

// The entry the job server writes: Nr;date;time;user;group;file;neu;0;;
std::string NewEntry(long nr, const StampTexts& stamp, std::string_view user, std::string_view group,
                     std::string_view file);

// The Nr the next entry gets: 1 for a list with no entry, else the Nr of
// line 1 plus one; -1 when line 1 holds no number.
long NextJobNumber(const std::vector<std::string>& lines);

// One job to store. group and jobName are checked path components; the
// folder arguments are file-system paths (UTF-8), names Windows-1252.
struct JobToStore {
    std::string user, group, jobName, text;
};
struct StoredJob {
    JobRefusal refusal = JobRefusal::None;  // None: stored
    long nr = 0;
    std::string file;    // local path of the job file (UTF-8)
    std::string reason;  // the system's reason when storing failed (English)
};

// A job name that must not become a file of the group folder: the list's
// own name (without regard to case) or a name beginning with "." (the
// server's temporary files).
bool IsReservedJobName(std::string_view jobName, std::string_view listName);
// jobName when it is not taken, else the first free "stem (n).ext", n = 2, 3...
std::string FreeJobName(const std::string& jobName, const std::function<bool(const std::string&)>& taken);

// Stores jobs that arrived together: creates the group folders, writes each
// job file and inserts the entries (in the order given, so the last is on
// line 1), one list write and one flush per group. A result is only None
// when the job file and the list entry are on disk, folder included. A job
// that cannot be entered leaves no file behind. Takes the list lock.
// listName is the file name of the lists (text no. 237).
std::vector<StoredJob> StoreJobs(const std::string& baseFolder, const std::string& listName,
                                 const std::vector<JobToStore>& jobs, const StampTexts& stamp);

// After a completed cut: updates the entry whose Nr field equals nr. Column
// names are those of the language and those the job server writes
// ("Anzahl", "P-Datum", "P-Zeit"). A list without producer column gets one
// ("Maschinist", other languages "producer") behind its last column when
// there is an operator name to write. A missing file, no such entry, or a
// count that is no number change nothing. Takes the list lock.
enum class MarkResult { Marked, NoList, NoEntry, CountNotNumber, WriteFailed };
MarkResult MarkJobProduced(const std::string& listFile, long nr, std::string_view operatorName,
                           std::string_view language, const StampTexts& stamp, std::string* reason = nullptr);

// The first line of a program gets "  * fertig: " (de) or "  * ready: " and
// the date and time, unless the text already holds "* fertig" / "* ready".
// True when the mark was added.
bool MarkProgramDone(std::vector<std::string>& lines, std::string_view language, const StampTexts& stamp);

// The "fertig" mark written into a program file on disk, on the line that
// opening the file makes the first one of the editor (behind the header
// lines that saving writes). The file's other lines stay byte for byte.
enum class FileMark { Marked, AlreadyMarked, NoFile, NoLine, WriteFailed };
FileMark MarkProgramFileDone(const std::string& path, std::string_view language, const StampTexts& stamp,
                             std::string* reason = nullptr);

// Rows of the production list form: 11 cells per job row in file order,
// each cell the field of the column the form shows under that title (Nr,
// Datum, Uhrzeit, Name, Programm, Datei, Status, Anzahl, Maschinist,
// P-Datum, P-Zeit); cell 4 is the sender's program file name.
inline constexpr std::size_t kListColumns = 11;
struct ListTable {
    bool exists = false;
    bool hasCountColumn = false;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> counts;  // the count cell of each row (when the column exists)
};
ListTable LoadListTable(const std::string& listFile, std::string_view countColumnName);

// How a job row of the production list form is shaded: by its count cell
// (grey once the job has been cut, green while it is empty or 0); lists
// without a count column keep the grid's colours.
enum class RowShade { Plain, Counted, Uncounted };
RowShade ShadeOfRow(const ListTable& table, std::size_t row);

// The job a row stands for: its file (cell 5) and Nr (cell 0), or nothing
// when cell 0 is empty.
struct ChosenJob {
    std::string file;  // Windows-1252, as in the list
    long nr = 0;
};
ChosenJob ChooseRow(const std::vector<std::string>& cells);

// The job file's name without folder and with everything up to its first
// "-" removed: the program's own file name.
std::string ProgramNameOfJob(std::string_view jobFilePath);

// The list file of a group below a list folder (trailing "/" optional).
std::string ListFileOf(const std::string& folder, std::string_view group, const std::string& listName);

}  // namespace ruma::production
