// The controller's side of the byte language: requests and program records
// out of a byte stream that arrives in arbitrary pieces. Used by the
// controller simulator; pure, so that split and merged pieces can be tested.
#pragma once
#include "controllercodec.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ruma::machine {

struct ControllerRequest {
    enum Kind : std::uint8_t {
        Command,         // code, with arg for 41 (16 bits) and 52 (8 bits)
        ProgramBegin,    // size: the declared byte count of the records
        Record,          // record, checkOk
        ProgramEnd,      // records and errors of the finished program
        ProgramRefused,  // size: a declared size that no program can have
    };
    Kind kind = Command;
    std::uint8_t code = 0;
    int arg = 0;
    std::int32_t size = 0;
    ProgramRecord record;
    bool checkOk = true;
    int records = 0;
    int errors = 0;
};

class ControllerRequestDecoder {
public:
    // A declared program size above this is refused (about 4.6 million
    // arc records), so that a garbled header cannot make the receiver wait
    // for gigabytes.
    static constexpr std::int32_t kMaxControllerProgramBytes = 100 << 20;

    // Feeds bytes; the complete requests among them are appended to out.
    void Feed(std::span<const std::uint8_t> bytes, std::vector<ControllerRequest>& out);
    // Gives up an unfinished request (the sender went silent); a program
    // being received ends with what it has, its missing rest counted as one
    // error. Returns whether anything was pending.
    bool Abort(std::vector<ControllerRequest>& out);
    bool InProgram() const { return m_state == State::Records; }
    bool Pending() const { return m_state != State::Idle; }

private:
    enum class State { Idle, Argument, Size, Records };
    void Byte(std::uint8_t b, std::vector<ControllerRequest>& out);
    void EndProgram(std::vector<ControllerRequest>& out);

    State m_state = State::Idle;
    std::uint8_t m_code = 0;
    std::vector<std::uint8_t> m_bytes;  // argument, size or the current record
    std::int64_t m_left = 0;            // program bytes still to come
    int m_records = 0;
    int m_errors = 0;
    bool m_skipRest = false;  // an unknown record type: the rest cannot be framed
};

}  // namespace ruma::machine
