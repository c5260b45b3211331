#include "productionlist.h"

#include "common/fields.h"
#include "common/fileio.h"
#include "common/inifile.h"
#include "common/stringhelpers.h"
#include "common/textcodec.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace ruma::production {

namespace fs = std::filesystem;

namespace {

std::string Errno() { return std::strerror(errno); }

// A file written next to its target, not yet flushed or renamed.
struct PendingFile {
    std::string temp, target;
    int fd = -1;
};

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The mode of a new file under the process's umask, read once: reading it
// means setting it, which other threads must not see half done.
mode_t NewFileMode()
{
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

// A killed server can leave its temporary files (".name.XXXXXX") behind;
// they are removed the first time this process stores into the folder.
// Only called under the list lock, so no temporary file of ours is open.
void RemoveLeftovers(const std::string& folder)
{
    static std::set<std::string> cleaned;
    if (!cleaned.insert(folder).second)
        return;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        const std::size_t dot = name.rfind('.');
        if (name.size() > 8 && name[0] == '.' && dot != std::string::npos && dot > 0 && name.size() - dot == 7 &&
            e.is_regular_file(ec))
            fs::remove(e.path(), ec);
    }
}

bool BeginFile(const std::string& target, std::string_view bytes, PendingFile& out, std::string& reason)
{
    out.target = target;
    out.temp = (fs::path(target).parent_path() / ("." + fs::path(target).filename().string() + ".XXXXXX")).string();
    out.fd = ::mkstemp(out.temp.data());
    if (out.fd < 0) {
        reason = target + ": " + Errno();
        return false;
    }
    ::fchmod(out.fd, NewFileMode());
    if (!WriteAll(out.fd, bytes)) {
        reason = target + ": " + Errno();
        return false;
    }
    return true;
}

void Discard(PendingFile& f)
{
    if (f.fd >= 0)
        ::close(f.fd);
    f.fd = -1;
    if (!f.temp.empty())
        ::unlink(f.temp.c_str());
    f.temp.clear();
}

// Data first: starting the write-back of every file before waiting lets the
// disk take them together. The waits then run side by side, so that the
// file system can cover them with few journal commits instead of one each.
bool Flush(std::vector<PendingFile*>& files, std::string& reason)
{
    for (PendingFile* f : files)
        ::sync_file_range(f->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex whyLock;
    auto work = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
            PendingFile* f = files[i];
            if (::fsync(f->fd) != 0) {
                std::lock_guard<std::mutex> g(whyLock);
                reason = f->target + ": " + Errno();
                failed = true;
            }
        }
    };
    const std::size_t helpers = std::min<std::size_t>(files.size() > 1 ? files.size() - 1 : 0, 7);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < helpers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    for (PendingFile* f : files) {
        if (::close(f->fd) != 0 && !failed) {
            reason = f->target + ": " + Errno();
            failed = true;
        }
        f->fd = -1;
    }
    return !failed;
}

bool SyncFolder(const std::string& folder, std::string& reason)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        reason = folder + ": " + Errno();
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    if (!ok)
        reason = folder + ": " + Errno();
    ::close(fd);
    return ok;
}

// Creates the folder and its missing parents, flushing each new entry into
// its parent, so a stored job cannot lose its folder in a power failure.
bool MakeFolder(const fs::path& folder, std::string& reason)
{
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return true;
    if (folder.has_parent_path() && folder.parent_path() != folder && !MakeFolder(folder.parent_path(), reason))
        return false;
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        reason = folder.string() + ": " + Errno();
        return false;
    }
    return SyncFolder(folder.parent_path().empty() ? "." : folder.parent_path().string(), reason);
}

bool IsWholeNumber(std::string_view s)
{
    if (s.empty() || s.size() > 9)
        return false;
    return s.find_first_not_of("0123456789") == std::string_view::npos;
}

int FirstColumn(std::initializer_list<const char*> names, std::string_view header)
{
    for (const char* n : names)
        if (int c = common::ColumnOf(n, header); c > 0)
            return c;
    return -1;
}

int FieldCount(std::string_view line) { return static_cast<int>(std::count(line.begin(), line.end(), ';')) + 1; }

// Field n of the line, with empty fields added in front of it when the line
// is shorter.
std::string SetFieldPadded(const std::string& line, int n, std::string_view value)
{
    const int fields = FieldCount(line);
    if (n <= fields)
        return common::SetFieldAt(line, n, value);
    return line + std::string(static_cast<std::size_t>(n - fields), ';') + std::string(value);
}

}  // namespace

std::mutex& ProductionListLock()
{
    static std::mutex lock;
    return lock;
}

StampTexts StampOf(const QDateTime& when)
{
    // The lists and marks are read by German operators whatever the
    // workstation's locale is set to (a C locale would write "16 Dec 2026").
    StampTexts s;
    s.date = when.date().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    s.time = when.time().toString(QStringLiteral("HH:mm:ss")).toStdString();
    return s;
}

StampTexts LocalStamp() { return StampOf(QDateTime::currentDateTime()); }

std::string GermanDate(std::string_view text)
{
    // Lists written before the dates were German carry the C locale's form.
    const QString t = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    const QDate d = QDate::fromString(t, QStringLiteral("d MMM yyyy"));
    if (!d.isValid())
        return std::string(text);
    return d.toString(QStringLiteral("dd.MM.yyyy")).toStdString();
}

std::vector<std::string> ListLines(std::string_view bytes) { return ProgramLines(bytes); }

std::string JoinListLines(const std::vector<std::string>& lines)
{
    std::size_t size = 0;
    for (const std::string& l : lines)
        size += l.size() + 2;
    std::string out;
    out.reserve(size);
    for (const std::string& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

std::string NewEntry(long nr, const StampTexts& stamp, std::string_view user, std::string_view group,
                     std::string_view file)
{
    std::string e = std::to_string(nr);
    for (std::string_view f : {std::string_view(stamp.date), std::string_view(stamp.time), user, group, file}) {
        e += ';';
        e += f;
    }
    e += ";neu;0;;";
    return e;
}

long NextJobNumber(const std::vector<std::string>& lines)
{
    if (lines.size() < 2)
        return 1;
    const std::string nr(common::Trim(common::FieldAt(lines[1], 1), " "));
    if (!IsWholeNumber(nr))
        return -1;
    return std::stol(nr) + 1;
}

bool IsReservedJobName(std::string_view jobName, std::string_view listName)
{
    // The list itself, and names of the server's temporary files (".name.
    // XXXXXX"), which are removed as leftovers of a killed server.
    if (!jobName.empty() && jobName.front() == '.')
        return true;
    return common::LowerAnsi(std::string(jobName)) == common::LowerAnsi(std::string(listName));
}

std::string FreeJobName(const std::string& jobName, const std::function<bool(const std::string&)>& taken)
{
    if (!taken(jobName))
        return jobName;
    const std::size_t dot = jobName.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? jobName.substr(0, dot) : jobName;
    const std::string extension = hasExtension ? jobName.substr(dot) : std::string();
    for (long n = 2;; ++n) {
        std::string candidate = stem + " (" + std::to_string(n) + ")" + extension;
        if (!taken(candidate))
            return candidate;
    }
}

std::vector<StoredJob> StoreJobs(const std::string& baseFolder, const std::string& listName,
                                 const std::vector<JobToStore>& jobs, const StampTexts& stamp)
{
    std::vector<StoredJob> results(jobs.size());
    std::map<std::string, std::vector<std::size_t>> byGroup;
    for (std::size_t i = 0; i < jobs.size(); ++i)
        byGroup[jobs[i].group].push_back(i);

    std::string base = baseFolder;
    if (!base.empty() && base.back() != '/')
        base += '/';
    const std::optional<std::string> baseAnsi = common::Utf8ToCp1252(base);

    std::lock_guard<std::mutex> guard(ProductionListLock());
    for (const auto& [group, members] : byGroup) {
        // Named apart from the binding: a lambda may not capture a structured binding before clang 16.
        const std::vector<std::size_t>& indices = members;
        auto failAll = [&](JobRefusal why, const std::string& reason) {
            for (std::size_t i : indices) {
                results[i].refusal = why;
                results[i].reason = reason;
            }
        };
        if (!baseAnsi) {
            failAll(JobRefusal::StoreFailed, base + ": the folder name has no Windows-1252 form");
            continue;
        }
        const std::string folder = base + common::Cp1252ToUtf8(group);
        std::string reason;
        if (!MakeFolder(folder, reason)) {
            failAll(JobRefusal::StoreFailed, reason);
            continue;
        }
        RemoveLeftovers(folder);
        const std::string listPath = folder + "/" + listName;
        common::FileBytes old = common::ReadWholeFile(listPath, kMaxListBytes);
        // The list is kept as bytes: only its first two lines are looked at,
        // the entries below are copied as they are (a list of 10,000 jobs
        // is rewritten for every batch).
        std::string header = kListHeader;
        std::string_view below;  // the entries after the header, each ending with CR LF
        if (old.ok()) {
            std::string_view bytes = old.bytes;
            while (!bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n'))
                bytes.remove_suffix(1);
            const std::size_t eol = bytes.find_first_of("\r\n");
            if (!bytes.empty())
                header = std::string(bytes.substr(0, eol));
            if (eol != std::string_view::npos) {
                std::size_t next = eol + 1;
                if (bytes[eol] == '\r' && next < bytes.size() && bytes[next] == '\n')
                    ++next;
                below = bytes.substr(next);
            }
        } else if (old.status != common::ReadStatus::Missing) {
            failAll(JobRefusal::StoreFailed, listPath + ": " + old.reason);
            continue;
        }
        const std::vector<std::string> top =
            below.empty() ? std::vector<std::string>{header}
                          : std::vector<std::string>{header, std::string(below.substr(0, below.find_first_of("\r\n")))};
        long nr = NextJobNumber(top);
        if (nr < 0) {
            failAll(JobRefusal::ListDamaged, listPath + ": line 1 holds no job number");
            continue;
        }

        // Job files first, then the list that points to them. A job never
        // replaces the file of an earlier one: every acknowledged job keeps
        // its program, so a name in use gets a free one beside it.
        std::map<std::string, PendingFile> jobFiles;
        std::vector<std::string> entries;
        bool ok = true;
        for (std::size_t i : indices) {
            const JobToStore& job = jobs[i];
            if (IsReservedJobName(job.jobName, listName)) {
                results[i].refusal = JobRefusal::ReservedJobName;
                continue;
            }
            const std::string name = FreeJobName(job.jobName, [&](const std::string& candidate) {
                const std::string path = folder + "/" + common::Cp1252ToUtf8(candidate);
                std::error_code ec;
                return jobFiles.count(path) > 0 || fs::exists(fs::symlink_status(path, ec)) ||
                       IsReservedJobName(candidate, listName);
            });
            const std::string target = folder + "/" + common::Cp1252ToUtf8(name);
            PendingFile& f = jobFiles[target];
            if (!BeginFile(target, JoinListLines(ProgramLines(job.text)), f, reason)) {
                ok = false;
                break;
            }
            results[i].nr = nr;
            results[i].file = target;
            entries.push_back(NewEntry(nr, stamp, job.user, job.group, *baseAnsi + group + "/" + name));
            ++nr;
        }
        PendingFile list;
        if (ok) {
            std::string out;
            out.reserve(header.size() + below.size() + entries.size() * 128 + 4);
            out += header;
            out += "\r\n";
            for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
                out += *e;
                out += "\r\n";
            }
            if (!below.empty()) {
                out += below;
                out += "\r\n";
            }
            ok = BeginFile(listPath, out, list, reason);
        }
        if (ok) {
            std::vector<PendingFile*> all;
            for (auto& [target, f] : jobFiles)
                all.push_back(&f);
            all.push_back(&list);
            ok = Flush(all, reason);
        }
        if (ok) {
            // A list entry must never point to a job file that is missing,
            // so the job files take their names before the list does.
            std::vector<std::string> fresh;  // job files that did not exist before
            for (auto& [target, f] : jobFiles) {
                std::error_code ec;
                const bool existed = fs::exists(target, ec);
                if (::rename(f.temp.c_str(), target.c_str()) != 0) {
                    reason = target + ": " + Errno();
                    ok = false;
                    break;
                }
                f.temp.clear();
                if (!existed)
                    fresh.push_back(target);
            }
            if (ok && ::rename(list.temp.c_str(), listPath.c_str()) != 0) {
                reason = listPath + ": " + Errno();
                ok = false;
            }
            if (ok)
                list.temp.clear();
            else
                for (const std::string& f : fresh)
                    ::unlink(f.c_str());
            if (ok)
                ok = SyncFolder(folder, reason);
        }
        for (auto& [target, f] : jobFiles)
            Discard(f);
        Discard(list);
        if (!ok) {
            for (std::size_t i : indices) {
                if (results[i].refusal != JobRefusal::None)
                    continue;
                results[i].refusal = JobRefusal::StoreFailed;
                results[i].reason = reason;
                results[i].nr = 0;
                results[i].file.clear();
            }
        }
    }
    return results;
}

MarkResult MarkJobProduced(const std::string& listFile, long nr, std::string_view operatorName,
                           std::string_view language, const StampTexts& stamp, std::string* reason)
{
    if (nr <= 0)
        return MarkResult::NoEntry;
    std::lock_guard<std::mutex> guard(ProductionListLock());
    common::FileBytes f = common::ReadWholeFile(listFile, kMaxListBytes);
    if (!f.ok())
        return MarkResult::NoList;
    std::vector<std::string> lines = ListLines(f.bytes);
    if (lines.empty())
        return MarkResult::NoEntry;
    const std::string nrText = std::to_string(nr);
    std::size_t row = 0;
    for (std::size_t i = 1; i < lines.size() && row == 0; ++i)
        if (common::Trim(common::FieldAt(lines[i], 1), " ") == nrText)
            row = i;
    if (row == 0)
        return MarkResult::NoEntry;

    const bool de = language == "de";
    // The job server's lists have no producer column: it is added behind
    // the last one when there is a name to write, so that no field of the
    // entries moves.
    int producer = de ? FirstColumn({"Maschinist"}, lines[0]) : FirstColumn({"producer", "Maschinist"}, lines[0]);
    if (producer < 0 && !operatorName.empty()) {
        producer = FieldCount(lines[0]) + 1;
        lines[0] = SetFieldPadded(lines[0], producer, de ? "Maschinist" : "producer");
    }
    const std::string& header = lines[0];
    const int status = common::ColumnOf("status", header);
    const int count = de ? FirstColumn({"Anzahl"}, header) : FirstColumn({"count", "Anzahl"}, header);
    const int date = de ? FirstColumn({"p_datum", "P-Datum"}, header) : FirstColumn({"p_date", "P-Datum"}, header);
    const int time = de ? FirstColumn({"p_zeit", "P-Zeit"}, header) : FirstColumn({"p_time", "P-Zeit"}, header);

    std::string line = lines[row];
    const std::string oldCount = common::FieldAt(line, count);
    long newCount = 1;
    if (count > 0 && !oldCount.empty() && oldCount != " ") {
        const std::string c(common::Trim(oldCount, " "));
        if (!IsWholeNumber(c))
            return MarkResult::CountNotNumber;
        newCount = std::stol(c) + 1;
    }
    line = common::SetFieldAt(line, time, stamp.time);
    line = common::SetFieldAt(line, date, stamp.date);
    line = common::SetFieldAt(line, status, de ? "produziert" : "produced");
    line = common::SetFieldAt(line, count, std::to_string(newCount));
    if (producer > 0 && !operatorName.empty()) {
        std::string who = common::FieldAt(line, producer);
        who = who.size() > 1 ? who + "/" : std::string();
        // The name goes into a separated line: a ";" would shift the fields.
        for (char c : operatorName)
            who += c == ';' || static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        line = SetFieldPadded(line, producer, who);
    }
    lines[row] = std::move(line);
    std::string why;
    if (!common::WriteFileAtomically(listFile, JoinListLines(lines), &why)) {
        if (reason)
            *reason = why;
        return MarkResult::WriteFailed;
    }
    return MarkResult::Marked;
}

FileMark MarkProgramFileDone(const std::string& path, std::string_view language, const StampTexts& stamp,
                             std::string* reason)
{
    std::lock_guard<std::mutex> guard(ProductionListLock());
    common::FileBytes f = common::ReadWholeFile(path, kMaxListBytes);
    if (!f.ok()) {
        if (reason)
            *reason = f.reason;
        return FileMark::NoFile;
    }
    const bool de = language == "de";
    if (f.bytes.find(de ? "* fertig" : "* ready") != std::string::npos)
        return FileMark::AlreadyMarked;
    std::vector<std::string> lines = common::SplitLines(f.bytes);
    // The header lines that saving writes are taken off again on opening,
    // with anything behind their markers: the mark goes on the first line
    // the editor shows.
    auto header = [](const std::string& l) {
        for (const char* m : {"* Lang: ", "* Gruppe:", "* Group:", "* Name: "})
            if (l.find(m) != std::string::npos)
                return true;
        return false;
    };
    std::size_t first = 0;
    while (first < lines.size() && header(lines[first]))
        ++first;
    if (first == lines.size() || lines[first].size() < 2)
        return FileMark::NoLine;
    std::vector<std::string> one{lines[first]};
    MarkProgramDone(one, language, stamp);
    lines[first] = one[0];
    std::string why;
    if (!common::WriteFileAtomically(path, JoinListLines(lines), &why)) {
        if (reason)
            *reason = why;
        return FileMark::WriteFailed;
    }
    return FileMark::Marked;
}

bool MarkProgramDone(std::vector<std::string>& lines, std::string_view language, const StampTexts& stamp)
{
    const bool de = language == "de";
    const std::string_view marker = de ? "* fertig" : "* ready";
    for (const std::string& l : lines)
        if (l.find(marker) != std::string::npos)
            return false;
    if (lines.empty())
        lines.emplace_back();
    lines[0] += de ? "  * fertig: " : "  * ready: ";
    lines[0] += stamp.date + " " + stamp.time;
    return true;
}

ListTable LoadListTable(const std::string& listFile, std::string_view countColumnName)
{
    ListTable t;
    common::FileBytes f = common::ReadWholeFile(listFile, kMaxListBytes);
    if (!f.ok())
        return t;
    t.exists = true;
    const std::vector<std::string> lines = ListLines(f.bytes);
    if (lines.empty())
        return t;
    const std::string& header = lines[0];
    const int countColumn = common::ColumnOf(countColumnName, header);
    t.hasCountColumn = countColumn > 0;
    // Each cell takes the field of its own column name, wherever the list
    // keeps it (the job server's lists have no producer column, and the
    // marking adds one behind the others). A header naming none of them is
    // read field by field.
    const std::vector<std::vector<std::string_view>> names = {
        {"Nr"},
        {"Datum", "date"},
        {"Uhrzeit", "time"},
        {"Name"},
        {"Gruppe", "group"},
        {"Datei", "file"},
        {"Status"},
        {countColumnName, "Anzahl", "count"},
        {"Maschinist", "producer"},
        {"P-Datum", "p_datum", "p_date"},
        {"P-Zeit", "p_zeit", "p_time"},
    };
    std::vector<int> source(kListColumns, -1);
    bool named = false;
    for (std::size_t c = 0; c < source.size(); ++c)
        for (std::string_view n : names[c])
            if (source[c] < 0 && !n.empty())
                if (int col = common::ColumnOf(n, header); col > 0) {
                    source[c] = col;
                    named = true;
                }
    if (!named)
        for (std::size_t c = 0; c < source.size(); ++c)
            source[c] = static_cast<int>(c) + 1;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> fields;
        std::string rest = lines[i];
        while (!rest.empty())
            fields.push_back(common::TakeField(rest));
        std::vector<std::string> cells(kListColumns);
        for (std::size_t c = 0; c < cells.size(); ++c)
            if (source[c] > 0 && static_cast<std::size_t>(source[c]) <= fields.size())
                cells[c] = fields[static_cast<std::size_t>(source[c]) - 1];
        if (t.hasCountColumn)
            t.counts.push_back(static_cast<std::size_t>(countColumn) <= fields.size()
                                   ? fields[static_cast<std::size_t>(countColumn) - 1]
                                   : std::string());
        cells[4] = ProgramNameOfJob(cells[5]);
        for (std::size_t c : {std::size_t{1}, std::size_t{9}})
            cells[c] = GermanDate(cells[c]);
        t.rows.push_back(std::move(cells));
    }
    return t;
}

RowShade ShadeOfRow(const ListTable& table, std::size_t row)
{
    if (!table.hasCountColumn || row >= table.counts.size())
        return RowShade::Plain;
    // A job not cut yet carries the count 0 from the job server.
    const std::string count(common::Trim(table.counts[row], " "));
    return count.empty() || count == "0" ? RowShade::Uncounted : RowShade::Counted;
}

ChosenJob ChooseRow(const std::vector<std::string>& cells)
{
    ChosenJob c;
    if (cells.size() < 6 || common::Trim(cells[0], " ").empty())
        return c;
    const std::string nr(common::Trim(cells[0], " "));
    c.file = cells[5];
    c.nr = IsWholeNumber(nr) ? std::stol(nr) : 0;
    return c;
}

std::string ProgramNameOfJob(std::string_view jobFilePath)
{
    const std::size_t slash = jobFilePath.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? jobFilePath : jobFilePath.substr(slash + 1);
    if (const std::size_t dash = name.find('-'); dash != std::string_view::npos)
        name.remove_prefix(dash + 1);
    return std::string(name);
}

std::string ListFileOf(const std::string& folder, std::string_view group, const std::string& listName)
{
    std::string f = folder;
    if (!f.empty() && f.back() != '/')
        f += '/';
    return f + common::Cp1252ToUtf8(group) + "/" + listName;
}

}  // namespace ruma::production
