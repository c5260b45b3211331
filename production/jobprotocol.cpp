/*
 * Builds the job request on the sending side and takes it apart again on the receiving side.
 * JobRequestReader collects bytes through Feed() and moves forward through user, group, job name
 * and text; Tick() lets overdue fields expire as empty ones. The caller passes in the time with
 * both calls. Once the reader is done or has overflowed, Check() names the reason to refuse the
 * request, if there is one. LineReader cuts single lines out of a byte stream.
 */
#include "jobprotocol.h"

#include "common/inifile.h"

#include <algorithm>

namespace ruma::production {

std::string EncodeLine(std::string_view text)
{
    std::string out(text);
    out += "\r\n";
    return out;
}

std::string EncodeJobRequest(std::string_view user, std::string_view group, std::string_view jobName,
                             const std::vector<std::string>& lines)
{
    // The 16 covers the fixed bytes: three line ends after the names make 6, and the closing CR
    // LF, NUL, CR LF make 5.
    std::size_t size = user.size() + group.size() + jobName.size() + 16;
    for (const std::string& l : lines)
        size += l.size() + 2;
    std::string out;
    out.reserve(size);
    out += EncodeLine(user);
    out += EncodeLine(group);
    out += EncodeLine(jobName);
    // The text is the lines each with CR LF, written as one more line, so
    // an empty line follows it; the server drops empty lines at the end.
    for (const std::string& l : lines)
        out += EncodeLine(l);
    out += "\r\n";
    // Appended as a character, since the string literal "\0" would append nothing.
    out += '\0';
    out += "\r\n";
    return out;
}

std::vector<std::string> ProgramLines(std::string_view text)
{
    std::vector<std::string> lines = common::SplitLines(text);
    // Removes the empty line the request adds, but also empty lines the program itself ended with.
    // Those between other lines stay.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

bool IsListSafeName(std::string_view name)
{
    if (name.find_first_not_of(" \t") == std::string_view::npos)
        return false;
    for (char c : name) {
        // Where char is signed, Windows-1252 letters from 0x80 up would be negative and count as
        // control characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (c == ';' || u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

bool IsSafePathComponent(std::string_view name)
{
    if (!IsListSafeName(name) || name == "." || name == "..")
        return false;
    return name.find_first_of("\\/:") == std::string_view::npos;
}

JobRequestReader::JobRequestReader(std::int64_t startMs, std::size_t maxText, std::int64_t fieldWaitMs)
    : m_lastProgress(startMs), m_fieldWait(fieldWaitMs), m_maxText(maxText)
{
}

// Any non-empty block restarts the wait, even if it completes no field. After the end or an
// overflow further bytes are ignored.
void JobRequestReader::Feed(std::string_view bytes, std::int64_t nowMs)
{
    if (m_step == Step::Done || m_step == Step::Overflow || bytes.empty())
        return;
    m_buf.append(bytes);
    m_lastProgress = nowMs;
    Parse();
}

void JobRequestReader::Tick(std::int64_t nowMs)
{
    // Each expired read yields an empty field and the next read starts its
    // wait now; buffered bytes that lacked their terminator stay buffered.
    while ((m_step == Step::User || m_step == Step::Group || m_step == Step::JobName || m_step == Step::Text) &&
           nowMs >= NextDeadline()) {
        m_timedOut = true;
        if (m_step == Step::Text)
            m_textTimedOut = true;
        // Counts on from the expired deadline and not from nowMs, so one late call can let several
        // fields expire in turn.
        m_lastProgress = NextDeadline();
        Advance(std::string());
        // The next step may look for another terminator: when the job name expires, the bytes held
        // without an LF may already contain the NUL that ends the text.
        if (m_step != Step::Done)
            Parse();
    }
}

void JobRequestReader::Advance(std::string field)
{
    switch (m_step) {
    case Step::User:
        m_req.user = std::move(field);
        m_step = Step::Group;
        break;
    case Step::Group:
        m_req.group = std::move(field);
        m_step = Step::JobName;
        break;
    case Step::JobName:
        m_req.jobName = std::move(field);
        m_step = Step::Text;
        break;
    case Step::Text:
        m_req.text = std::move(field);
        m_step = Step::Done;
        break;
    default: break;
    }
    // The next field starts at the front of the buffer and may end with another terminator, so the
    // search must begin again at 0.
    m_scanned = 0;
}

void JobRequestReader::Parse()
{
    // One block may hold several fields, so this runs until a terminator is missing, a limit is
    // passed or the text is complete.
    for (;;) {
        if (m_step == Step::User || m_step == Step::Group || m_step == Step::JobName) {
            const std::size_t lf = m_buf.find('\n', m_scanned);
            if (lf == std::string::npos) {
                m_scanned = m_buf.size();
                // Stops a name that never ends; the exact limit is checked once the LF is there.
                if (m_buf.size() > kMaxNameBytes + 2) {
                    m_step = Step::Overflow;
                    m_nameTooLong = true;
                }
                return;
            }
            std::size_t end = lf;
            if (end > 0 && m_buf[end - 1] == '\r')
                --end;
            if (end > kMaxNameBytes) {
                m_step = Step::Overflow;
                m_nameTooLong = true;
                return;
            }
            std::string field = m_buf.substr(0, end);
            m_buf.erase(0, lf + 1);
            Advance(std::move(field));
        } else if (m_step == Step::Text) {
            const std::size_t nul = m_buf.find('\0', m_scanned);
            if (nul == std::string::npos) {
                m_scanned = m_buf.size();
                if (m_buf.size() > m_maxText)
                    m_step = Step::Overflow;
                return;
            }
            // Needed besides the check above, because an oversized text can arrive together with
            // its NUL.
            if (nul > m_maxText) {
                m_step = Step::Overflow;
                return;
            }
            std::string text = m_buf.substr(0, nul);
            // The CR LF after the NUL belongs to no field.
            m_buf.clear();
            Advance(std::move(text));
            return;
        } else {
            return;
        }
    }
}

// The order decides which refusal is reported when several apply. Overflow comes first because it
// leaves later fields empty, which would otherwise look like missing names.
JobRefusal JobRequestReader::Check() const
{
    if (m_step == Step::Overflow)
        return m_nameTooLong ? JobRefusal::NameTooLong : JobRefusal::TooLarge;
    if (m_textTimedOut)
        return JobRefusal::TextUnfinished;
    const bool empty = m_req.user.empty() || m_req.group.empty() || m_req.jobName.empty();
    // An expired wait tells a field that never came from one that was sent empty. A name of blanks
    // is not empty here and is refused below.
    if (empty)
        return m_timedOut ? JobRefusal::FieldMissing : JobRefusal::NameEmpty;
    if (!IsListSafeName(m_req.user))
        return JobRefusal::BadUserName;
    if (!IsSafePathComponent(m_req.group))
        return JobRefusal::BadGroupName;
    if (!IsSafePathComponent(m_req.jobName))
        return JobRefusal::BadJobName;
    return JobRefusal::None;
}

// Also true for an overlong line without LF, so that the caller fetches it in pieces.
bool LineReader::HasLine() const { return m_buf.find('\n') != std::string::npos || overLimit(); }

// Ask HasLine() first: an empty buffer gives the same empty string as an empty line. Without an LF
// at most m_max bytes are taken; with a limit of 100 and 250 bytes held, 150 remain.
std::string LineReader::TakeLine()
{
    std::size_t lf = m_buf.find('\n');
    std::string line;
    if (lf == std::string::npos) {
        line = m_buf.substr(0, std::min(m_buf.size(), m_max));
        m_buf.erase(0, line.size());
        return line;
    }
    line = m_buf.substr(0, lf);
    m_buf.erase(0, lf + 1);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace ruma::production
