/*
 * Turns the byte stream sent to the controller back into commands and program records, one byte at
 * a time, so a request may be split anywhere between two calls of Feed. A code without arguments
 * is complete at once; the others collect their bytes first, and a program header leads into
 * record framing that counts down the declared size. What is half collected stays in the members
 * until the next Feed, or until Abort gives it up.
 */
#include "controllerrequestdecoder.h"

namespace ruma::machine {

namespace {

// Argument bytes behind a command code.
size_t ArgumentBytes(std::uint8_t code)
{
    // A code not listed here takes no arguments, so an unknown byte also comes out as a command.
    switch (code) {
    case CmdSetSpeed: return 2;
    case CmdMaterial: return 1;
    case CmdProgram: return 4;
    default: return 0;
    }
}

}  // namespace

void ControllerRequestDecoder::Feed(std::span<const std::uint8_t> bytes, std::vector<ControllerRequest>& out)
{
    for (std::uint8_t b : bytes)
        Byte(b, out);
}

void ControllerRequestDecoder::EndProgram(std::vector<ControllerRequest>& out)
{
    ControllerRequest end;
    end.kind = ControllerRequest::ProgramEnd;
    end.code = CmdProgram;
    end.records = m_records;
    end.errors = m_errors;
    out.push_back(end);
    m_state = State::Idle;
    m_bytes.clear();
}

void ControllerRequestDecoder::Byte(std::uint8_t b, std::vector<ControllerRequest>& out)
{
    switch (m_state) {
    case State::Idle: {
        m_code = b;
        m_bytes.clear();
        if (ArgumentBytes(b) == 0) {
            ControllerRequest r;
            r.code = b;
            out.push_back(r);
        } else {
            m_state = b == CmdProgram ? State::Size : State::Argument;
        }
        return;
    }
    case State::Argument: {
        m_bytes.push_back(b);
        if (m_bytes.size() < ArgumentBytes(m_code))
            return;
        ControllerRequest r;
        r.code = m_code;
        // Low byte first: 0x2C, 0x01 gives 44 + 256 = 300.
        r.arg = m_bytes.size() == 2 ? m_bytes[0] | (m_bytes[1] << 8) : m_bytes[0];
        out.push_back(r);
        m_state = State::Idle;
        return;
    }
    case State::Size: {
        m_bytes.push_back(b);
        if (m_bytes.size() < 4)
            return;
        const std::int32_t size = ReadInt32(m_bytes);
        m_bytes.clear();
        ControllerRequest r;
        r.code = CmdProgram;
        r.size = size;
        if (size < 0 || size > kMaxControllerProgramBytes) {
            r.kind = ControllerRequest::ProgramRefused;
            out.push_back(r);
            m_state = State::Idle;
            return;
        }
        r.kind = ControllerRequest::ProgramBegin;
        out.push_back(r);
        m_left = size;
        m_records = 0;
        m_errors = 0;
        m_skipRest = false;
        m_state = State::Records;
        // The end check in the Records state runs only after a byte arrives, so an empty program
        // has to end here.
        if (m_left == 0)
            EndProgram(out);
        return;
    }
    case State::Records: {
        --m_left;
        if (!m_skipRest) {
            m_bytes.push_back(b);
            const size_t need = RecordBytes(m_bytes[0]);
            if (need == 0) {
                ++m_errors;
                // A record's length follows from its type byte, so after an unknown type no later
                // record start can be found. The remaining bytes are still counted down, so that
                // the next command is recognised behind them.
                m_skipRest = true;
                m_bytes.clear();
            } else if (m_bytes.size() == need) {
                ControllerRequest r;
                r.kind = ControllerRequest::Record;
                r.code = CmdProgram;
                r.record.type = m_bytes[0];
                r.record.x = ReadInt32(std::span(m_bytes).subspan(1, 4));
                r.record.y = ReadInt32(std::span(m_bytes).subspan(5, 4));
                if (r.record.type == kArcRecord) {
                    r.record.radius = ReadInt32(std::span(m_bytes).subspan(9, 4));
                    r.record.centreX = ReadInt32(std::span(m_bytes).subspan(13, 4));
                    r.record.centreY = ReadInt32(std::span(m_bytes).subspan(17, 4));
                    r.record.ccw = m_bytes[21];
                }
                // The last byte is the check over the bytes before it. A record that fails is
                // still passed on, with checkOk false, but counts as an error.
                r.checkOk = CheckByte(std::span(m_bytes).first(need - 1)) == m_bytes[need - 1];
                if (r.checkOk)
                    ++m_records;
                else
                    ++m_errors;
                out.push_back(r);
                m_bytes.clear();
            }
        }
        if (m_left == 0) {
            if (!m_bytes.empty())
                ++m_errors;  // the declared size ended inside a record
            EndProgram(out);
        }
        return;
    }
    }
}

bool ControllerRequestDecoder::Abort(std::vector<ControllerRequest>& out)
{
    // Copied first because EndProgram already sets Idle, and the result must tell what was pending
    // before.
    const State was = m_state;
    if (was == State::Records) {
        ++m_errors;
        EndProgram(out);
    }
    m_state = State::Idle;
    m_bytes.clear();
    return was != State::Idle;
}

}  // namespace ruma::machine
