/*
 * Turns program text into the controller's byte stream and works out what that stream means for
 * timing and path length. PrepareTransfer takes each line through NormaliseTransferLine,
 * ParseMicrometres and, for arcs, the circle geometry, and encodes the collected records behind a
 * header afterwards. ChunkSchedule and RecordStartsMm work from its result, while ReadInt32 and
 * ReplyValue go the other way, from reply bytes to numbers. No state is shared, but the order of
 * records matters, because an arc starts where the record before it ended.
 */
#include "controllercodec.h"

#include "common/stringhelpers.h"
#include "common/textcodec.h"
#include "script/commandtable.h"
#include "script/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace ruma::machine {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Two blanks in a row would give an empty word, so this expects a line from NormaliseTransferLine.
// The views point into the caller's string and are valid only as long as it is unchanged.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        size_t j = line.find(' ', i);
        if (j == std::string_view::npos)
            j = line.size();
        words.push_back(line.substr(i, j - i));
        i = j + 1;
    }
    return words;
}

// The arc parameters with the decimal comma of the normalised lines.
std::string ArcNumber(double v)
{
    std::string s = script::FormatNumber(v, "0.0##");
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

// A number of a normalised line as a double for the arc geometry.
bool ParseDouble(std::string_view text, double& out)
{
    // The strict parse comes first because strtod alone would also take exponents, hexadecimal and
    // "inf".
    std::int32_t um = 0;
    if (ParseMicrometres(text, um) != MicrometreParse::Ok)
        return false;
    const std::string s = common::DecimalPoint(text);
    out = std::strtod(s.c_str(), nullptr);
    return std::isfinite(out);
}

}  // namespace

// Type byte and check byte are included: 1 + 2 * 4 + 1 = 10 for a line, 1 + 5 * 4 + 1 + 1 = 23 for
// an arc.
std::size_t RecordBytes(std::uint8_t type)
{
    switch (type) {
    case kLineRecord: return kLineRecordBytes;
    case kArcRecord: return kArcRecordBytes;
    default: return 0;
    }
}

// The sum wraps at 256, so a record with its check byte adds up to 255 modulo 256: the bytes 1 and
// 2 give 3, and the check byte is 252.
std::uint8_t CheckByte(std::span<const std::uint8_t> bytes)
{
    std::uint8_t sum = 0;
    for (std::uint8_t b : bytes)
        sum = static_cast<std::uint8_t>(sum + b);
    return static_cast<std::uint8_t>(~sum);
}

void AppendInt32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    // Shifting an unsigned copy keeps negative values well defined; 1000 goes out as E8 03 00 00.
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

std::int32_t ReadInt32(std::span<const std::uint8_t> bytes)
{
    std::uint32_t u = 0;
    for (size_t i = 0; i < 4 && i < bytes.size(); ++i)
        u |= std::uint32_t(bytes[i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

void AppendRecord(std::vector<std::uint8_t>& out, const ProgramRecord& r)
{
    const size_t start = out.size();
    out.push_back(r.type);
    AppendInt32(out, r.x);
    AppendInt32(out, r.y);
    if (r.type == kArcRecord) {
        AppendInt32(out, r.radius);
        AppendInt32(out, r.centreX);
        AppendInt32(out, r.centreY);
        out.push_back(r.ccw);
    }
    out.push_back(CheckByte(std::span(out).subspan(start)));
}

std::int32_t ReplyValue(std::span<const std::uint8_t> reply)
{
    return reply.size() > 1 ? ReadInt32(reply.subspan(1)) : 0;
}

// "-12,5" is split into 12 and 5, becomes 12500 once three places are filled up, and then -12500.
// out is written only when the result is Ok.
MicrometreParse ParseMicrometres(std::string_view text, std::int32_t& out)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::string_view whole, fraction;
    size_t comma = text.find(',', i);
    whole = text.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
    if (comma != std::string_view::npos)
        fraction = text.substr(comma + 1);
    auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // One side of the comma may be empty, so "5," and ",5" pass, but a lone sign or comma does
    // not. A second comma lands in fraction and fails the digit test.
    if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction))
        return MicrometreParse::NotANumber;

    // Exact decimal arithmetic: millimetres with up to three places are whole
    // micrometres, and the digits beyond decide the rounding.
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    // Ten digits times 1000 stay far inside long long, so the 32-bit test at the end can decide
    // without an overflow before it.
    if (whole.size() > 10)
        return MicrometreParse::OutOfRange;
    long long um = 0;
    for (char c : whole)
        um = um * 10 + (c - '0');
    for (size_t k = 0; k < 3; ++k)
        um = um * 10 + (k < fraction.size() ? fraction[k] - '0' : 0);
    if (fraction.size() > 3) {
        const char first = fraction[3];
        const bool rest = fraction.find_first_not_of('0', 4) != std::string_view::npos;
        // 0,0005 becomes 0, 0,0015 becomes 2, and 0,00051 becomes 1 because a digit follows the 5.
        // The sign is applied later, so negative values round alike.
        if (first > '5' || (first == '5' && (rest || (um % 2) == 1)))
            ++um;
    }
    if (negative)
        um = -um;
    if (um < std::numeric_limits<std::int32_t>::min() || um > std::numeric_limits<std::int32_t>::max())
        return MicrometreParse::OutOfRange;
    out = static_cast<std::int32_t>(um);
    return MicrometreParse::Ok;
}

std::string NormaliseTransferLine(std::string_view line)
{
    line = line.substr(0, line.find('*'));
    std::string out;
    bool blank = false;
    for (char c : line) {
        if (IsBlank(c) || c == '\r' || c == '\n') {
            // A blank is only noted here and written before the next visible character, which
            // drops leading and trailing ones and merges runs.
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c == '.' ? ',' : c;
    }
    const size_t end = out.find(' ');
    const std::string word = common::LowerAnsi(std::string_view(out).substr(0, end));
    // rest keeps its leading blank, so the short word goes straight in front: "Bogen 1.5  2 3 4 *
    // x" becomes "bo 1,5 2 3 4".
    const std::string rest = end == std::string::npos ? std::string() : out.substr(end);
    if (word == "zumpunkt" || word == "zp")
        return "zp" + rest;
    if (word == "bogen" || word == "bo")
        return "bo" + rest;
    return {};
}

// Lines and records are collected first and encoded afterwards, since the header needs the total
// size. A failure at either stage clears both and leaves the stream empty.
PreparedTransfer PrepareTransfer(const std::vector<std::string>& programLines)
{
    PreparedTransfer p;
    script::PointF previous{0, 0};
    auto fail = [&](TextId text, int line, std::string_view value = {}) {
        p.lines.clear();
        p.records.clear();
        p.error = {text, line, std::string(value)};
        return p;
    };
    // Reads fields [from, from + count) of the words into micrometres.
    auto numbers = [&](const std::vector<std::string_view>& words, size_t from, size_t count, int lineNo,
                       std::int32_t* um) -> bool {
        for (size_t k = 0; k < count; ++k) {
            switch (ParseMicrometres(words[from + k], um[k])) {
            case MicrometreParse::Ok: break;
            case MicrometreParse::NotANumber: fail(TextId::TransferBadNumber, lineNo, words[from + k]); return false;
            case MicrometreParse::OutOfRange: fail(TextId::TransferOutOfRange, lineNo, words[from + k]); return false;
            }
        }
        return true;
    };

    for (size_t i = 0; i < programLines.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        std::string line = NormaliseTransferLine(programLines[i]);
        if (line.empty())
            continue;
        std::vector<std::string_view> words = Words(line);
        const bool arc = words[0] == "bo";
        // An arc needs its end and one point on the way, five words with the command; a line needs
        // three. The indexing below relies on this test.
        if (words.size() < (arc ? 5u : 3u))
            return fail(TextId::TransferMissingField, lineNo);

        ProgramRecord r;
        std::int32_t um[5] = {};
        script::PointF end;
        if (!numbers(words, 1, 2, lineNo, um) || !ParseDouble(words[1], end.X) || !ParseDouble(words[2], end.Y))
            return p;
        r.x = um[0];
        r.y = um[1];

        // A line already in the rewritten form (a second send of the tester's
        // memo) keeps its arc; rewriting it again would read radius and
        // centre as a point on the arc.
        const bool rewritten = arc && words.size() == 7 && (words[6] == "0" || words[6] == "1");
        if (arc && !rewritten) {
            script::PointF via;
            if (!numbers(words, 3, 2, lineNo, um) || !ParseDouble(words[3], via.X) || !ParseDouble(words[4], via.Y))
                return p;
            if (script::NotCollinear(previous, via, end)) {
                const bool ccw = script::TurnsClockwise(previous, via, end);
                const script::PointF c = script::CircleCentre(previous, via, end);
                const double radius = script::DistanceTol(via, c.X, c.Y);
                line = "bo " + std::string(words[1]) + ' ' + std::string(words[2]) + ' ' + ArcNumber(radius) + ' ' +
                       ArcNumber(c.X) + ' ' + ArcNumber(c.Y) + (ccw ? " 1" : " 0");
            } else {
                // Three points on one line have no circle; the stand-in radius
                // of 1e11 mm does not fit a record, and the path is straight.
                line = "zp " + std::string(words[1]) + ' ' + std::string(words[2]);
            }
            // The old views point into the text that was just replaced, so the words must be split
            // anew before they are used again.
            words = Words(line);
        }
        if (words[0] == "bo") {
            // This also range-checks the computed values of a rewritten arc: a radius beyond
            // 2147483,647 mm refuses the program.
            if (!numbers(words, 3, 3, lineNo, um))
                return p;
            r.type = kArcRecord;
            r.radius = um[0];
            r.centreX = um[1];
            r.centreY = um[2];
            r.ccw = words[6] == "1" ? 1 : 0;
        }
        previous = end;
        p.lines.push_back(line);
        p.records.push_back(r);
    }

    std::int32_t size = 0;
    for (const ProgramRecord& r : p.records) {
        const auto bytes = static_cast<std::int64_t>(RecordBytes(r.type));
        if (size + bytes > std::numeric_limits<std::int32_t>::max())
            return fail(TextId::TransferOutOfRange, static_cast<int>(programLines.size()), std::to_string(size));
        size += static_cast<std::int32_t>(bytes);
    }
    p.stream.reserve(kHeaderBytes + static_cast<size_t>(size));
    p.stream.push_back(CmdProgram);
    AppendInt32(p.stream, size);
    for (const ProgramRecord& r : p.records)
        AppendRecord(p.stream, r);
    return p;
}

std::vector<std::size_t> ChunkSchedule(const PreparedTransfer& program)
{
    // The sender's rule, record by record: once more than 254 bytes wait
    // behind a record, 254 of them go out.
    std::vector<std::size_t> chunks;
    size_t buffered = std::min(kHeaderBytes, program.stream.size());
    for (const ProgramRecord& r : program.records) {
        buffered += RecordBytes(r.type);
        // Strictly more than 254: 5 + 18 * 10 + 3 * 23 = 254 bytes go out as one write, while 25
        // line records make 255 and split into 254 and 1. A record adds at most 23 bytes, so one
        // piece per record is enough.
        if (buffered > kChunkBytes) {
            chunks.push_back(kChunkBytes);
            buffered -= kChunkBytes;
        }
    }
    if (buffered > 0)
        chunks.push_back(buffered);
    return chunks;
}

double TransferLowerBoundSeconds(const std::vector<std::size_t>& chunks)
{
    double written = 0;   // when the sender hands over the next piece
    double lineFree = 0;  // when the line has sent everything handed over
    for (size_t k = 0; k < chunks.size(); ++k) {
        // A piece starts when it is handed over or when the line is free, whichever is later. With
        // 254 and 1 bytes the line is free at 0.0485 s, the second piece comes at 0.1 s, and the
        // result is about 0.1002 s.
        lineFree = std::max(lineFree, written) + static_cast<double>(chunks[k]) / kLineBytesPerSecond;
        if (k + 1 < chunks.size())
            written += kChunkPauseMs / 1000.0;
    }
    return lineFree;
}

std::vector<double> RecordStartsMm(const std::vector<ProgramRecord>& records)
{
    std::vector<double> starts;
    starts.reserve(records.size() + 1);
    double along = 0;
    double x = 0, y = 0;
    starts.push_back(0);
    for (const ProgramRecord& r : records) {
        // Records hold micrometres, hence the division: one record to (3000, 4000) yields 0 and 5.
        // x and y are doubles, so the differences cannot overflow 32 bits.
        along += std::hypot(r.x - x, r.y - y) / 1000.0;
        x = r.x;
        y = r.y;
        starts.push_back(along);
    }
    return starts;
}

}  // namespace ruma::machine
