// The byte language of the RumaCUT controller: command codes, the binary
// program of line and arc records, and the meaning of reply bytes. Pure
// functions on bytes and program text; the link (controllerlink.h) moves
// the bytes, the simulator decodes them (controllerrequestdecoder.h).
#pragma once
#include "common/textid.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ruma::machine {

// Request codes. Replies carry no code; their length is fixed per command.
enum ControllerCode : std::uint8_t {
    CmdPing = 0,
    CmdProgram = 23,
    CmdStatus = 24,
    CmdStart = 25,
    CmdStop = 26,
    CmdHome = 27,
    CmdTestCut0 = 29,
    CmdTestCut45 = 30,
    CmdTestCut90 = 31,
    CmdTestCut270 = 35,
    CmdTestCut315 = 36,
    CmdBusy = 37,
    CmdLength = 38,
    CmdProgress = 39,
    CmdReadSpeed = 40,
    CmdSetSpeed = 41,
    CmdValue42 = 42,
    CmdValue43 = 43,
    CmdValue44 = 44,
    CmdMaterial = 52,
};

// Reply lengths the PC reads.
inline constexpr int kPingSearchReply = 1;
inline constexpr int kPingReply = 2;
inline constexpr int kStatusReply = 8;
inline constexpr int kValueReply = 5;
inline constexpr int kAckReply = 1;
inline constexpr int kTestCutReply = 12;

// The busy query answers one byte: the query's own code (37) while the
// controller receives or runs a program, anything else (0) when idle. A
// controller that does not answer therefore never reads as busy.
inline constexpr std::uint8_t kBusyReply = CmdBusy;

// Status reply (24): byte 0 status, bytes 1-2 version, byte 7 non-zero while
// the controller receives or runs a program.
inline constexpr int kStatusBusyByte = 7;

// Program stream: [23][size int32][records]. Writes go out in pieces of 254
// bytes with a 100 ms pause after each, which the controller's receive
// buffer needs.
inline constexpr std::size_t kHeaderBytes = 5;
inline constexpr std::size_t kLineRecordBytes = 10;
inline constexpr std::size_t kArcRecordBytes = 23;
inline constexpr std::size_t kChunkBytes = 254;
inline constexpr int kChunkPauseMs = 100;
inline constexpr std::uint8_t kLineRecord = 1;
inline constexpr std::uint8_t kArcRecord = 2;

// One program record; coordinates and radius in micrometres.
struct ProgramRecord {
    std::uint8_t type = kLineRecord;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t radius = 0;   // arcs only
    std::int32_t centreX = 0;  // arcs only
    std::int32_t centreY = 0;  // arcs only
    std::uint8_t ccw = 0;      // arcs only: 1 counter-clockwise, 0 clockwise
    friend bool operator==(const ProgramRecord&, const ProgramRecord&) = default;
};

std::size_t RecordBytes(std::uint8_t type);  // 0 for an unknown type

// Bitwise NOT of the 8-bit sum of the bytes (a record without its check byte).
std::uint8_t CheckByte(std::span<const std::uint8_t> bytes);

void AppendInt32(std::vector<std::uint8_t>& out, std::int32_t v);
std::int32_t ReadInt32(std::span<const std::uint8_t> bytes);  // little-endian, 4 bytes
void AppendRecord(std::vector<std::uint8_t>& out, const ProgramRecord& r);

// The 32-bit value of a reply, bytes 1-4 (missing bytes read as 0).
std::int32_t ReplyValue(std::span<const std::uint8_t> reply);

// Why a program cannot be sent: a translation text with its arguments.
struct TransferError {
    TextId text = TextId::None;  // 0: no error
    int line = 0;                // 1-based line of the program text
    std::string value;
    explicit operator bool() const { return text != TextId::None; }
};

// A program ready for the wire: the normalised lines the tester shows, the
// records they encode and the whole stream with its header.
struct PreparedTransfer {
    std::vector<std::string> lines;  // "zp X Y" / "bo Xe Ye R Cx Cy D", "," as decimal point
    std::vector<ProgramRecord> records;
    std::vector<std::uint8_t> stream;
    TransferError error;
    bool ok() const { return !error; }
};

// Normalises the program lines (Windows-1252), rewrites three-point arcs as
// end, radius, centre and direction, and encodes the stream. Only "zumpunkt"
// / "zp" and "bogen" / "bo" lines are kept; a line with a number that is
// unreadable or beyond the 32-bit micrometre range refuses the whole
// program, and nothing of it is encoded.
PreparedTransfer PrepareTransfer(const std::vector<std::string>& programLines);

// One normalised line: comment cut, blanks trimmed and single, "." -> ",",
// command word shortened; empty when the line is not transferred.
std::string NormaliseTransferLine(std::string_view line);

// A number of a normalised line ("-12,5") in micrometres, rounded to the
// nearest integer with halves to even. False when the text is no number or
// the value lies outside the 32-bit range.
enum class MicrometreParse { Ok, NotANumber, OutOfRange };
MicrometreParse ParseMicrometres(std::string_view text, std::int32_t& out);

// The lengths of the writes of a stream, in order, as the 254-byte schedule
// produces them: every write but the last is followed by a 100 ms pause.
std::vector<std::size_t> ChunkSchedule(const PreparedTransfer& program);

// Lowest time the schedule allows for the stream, in seconds: the pauses,
// plus the line time of the final write at 57600 baud with 11 bits a byte
// (8 data bits, parity, start and stop bit). Earlier writes travel during
// the pauses that follow them.
double TransferLowerBoundSeconds(const std::vector<std::size_t>& chunks);
inline constexpr double kLineBytesPerSecond = 57600.0 / 11.0;

// Where each record begins on the path, in millimetres from the program's
// start at (0, 0): n + 1 values for n records, the last one the whole path.
// Arcs count with their chord, so the figure never exceeds the true path
// whatever way an arc turns; it bounds how far a cut can have come.
std::vector<double> RecordStartsMm(const std::vector<ProgramRecord>& records);

}  // namespace ruma::machine
