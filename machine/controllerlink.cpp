/*
 * Talks to the controller over a serial transport: finds its port, sends programs and exchanges
 * short commands. Operations that exchange bytes refuse to run while another is under way, then
 * hold a Guard and use the Impl methods, Ask or Exchange, which do not test again and so belong
 * under one. Exchange fills the shared send and receive buffers, so a reply must be read out
 * before the next request. SendProgram keeps a fixed order: transfer, wait for idle, compare the
 * record count.
 */
#include "controllerlink.h"

#include "cutprogress.h"

#include "common/fileio.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "machine/settings.h"

#include <algorithm>
#include <cstring>

namespace ruma::machine {

// Marks the link as in use for the time of one operation; an operation
// started from the event loop meanwhile sees InExchange() and is refused.
class ControllerLink::Guard {
public:
    explicit Guard(ControllerLink& link) : m_link(link) { ++m_link.m_depth; }
    ~Guard() { --m_link.m_depth; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    ControllerLink& m_link;
};

LinkSetup LinkSetupFromSettings()
{
    const TSettings& s = Settings();
    LinkSetup setup;
    setup.comPort = s.ComPort;
    setup.comDevice = s.ComDevice;
    setup.programFolder = s.ProgramFolder;
    return setup;
}

// The link owns the transport and uses it without a null test, down to the destructor, so it must
// not be null.
ControllerLink::ControllerLink(std::unique_ptr<ControllerTransport> transport, std::unique_ptr<LinkClock> clock)
    : m_transport(std::move(transport)), m_clock(std::move(clock)), m_setup(LinkSetupFromSettings())
{
}

ControllerLink::~ControllerLink() { m_transport->Close(); }

void ControllerLink::Status(const std::string& text)
{
    if (m_observer)
        m_observer->LinkStatus(text);
}

LinkResult ControllerLink::PortFailure() const
{
    if (!m_transport->IsOpen())
        return {TextId::LinkNotOpen, {}};
    std::string reason = m_transport->LastError();
    if (reason.empty())
        reason = "The port failed.";
    return {TextId::LinkPortFailed, {reason}};
}

int ControllerLink::Exchange(std::size_t requestBytes, int n)
{
    m_bytesRead = 0;
    // Clears the reply area plus one byte, within the buffer, so that a short or missing reply
    // leaves zeros and not bytes of the one before.
    if (n > 0)
        std::fill_n(m_receive.begin(), std::min<size_t>(static_cast<size_t>(n) + 1, m_receive.size()), 0);
    // The port's state before the write decides LinkOk, as setting the
    // time-outs did on the original port.
    m_linkOk = m_transport->IsOpen() && m_transport->Usable();
    if (!m_linkOk)
        return kExchangePortFailed;
    // Replies carry no code, so a late byte of an earlier one would be taken for the start of this
    // reply.
    m_transport->DiscardInput();
    if (!m_transport->Write(std::span(m_send).first(requestBytes), WriteTimeoutFor(requestBytes))) {
        m_linkOk = false;
        return kExchangePortFailed;
    }
    if (n <= 0)
        return 0;
    const size_t want = std::min<size_t>(static_cast<size_t>(n), m_receive.size());
    m_bytesRead = static_cast<int>(m_transport->Read(std::span(m_receive).first(want), ReadTimeoutsFor(want)));
    // A port lost while reading clears m_linkOk, yet the count of bytes read is still returned;
    // ReadProgress therefore tests m_linkOk as well.
    if (!m_transport->Usable())
        m_linkOk = false;
    return m_bytesRead;
}

// Does not test InExchange() itself: the search and the idle wait call it while they hold the
// Guard, where Command would refuse.
int ControllerLink::Ask(std::uint8_t code, int n)
{
    m_send.fill(0);
    m_send[0] = code;
    return Exchange(1, n);
}

int ControllerLink::Command(std::uint8_t code, int n)
{
    if (InExchange())
        return kExchangeBusy;
    Guard g(*this);
    return Ask(code, n);
}

int ControllerLink::CommandByte(std::uint8_t code, std::uint8_t b, int n)
{
    if (InExchange())
        return kExchangeBusy;
    Guard g(*this);
    m_send.fill(0);
    m_send[0] = code;
    m_send[1] = b;
    return Exchange(2, n);
}

int ControllerLink::CommandWord(std::uint8_t code, std::uint16_t value, int n)
{
    if (InExchange())
        return kExchangeBusy;
    Guard g(*this);
    m_send.fill(0);
    m_send[0] = code;
    // Low byte first: 300 goes out as 2C 01 behind the code.
    m_send[1] = static_cast<std::uint8_t>(value & 0xFF);
    m_send[2] = static_cast<std::uint8_t>(value >> 8);
    return Exchange(3, n);
}

// Success leaves the port open for the operations that follow. After a wrong or missing answer it
// stays open too, until the next Probe or the end of a failed search closes it.
bool ControllerLink::Probe(const PortTarget& target, const std::vector<std::string>& devices)
{
    m_transport->Close();
    const std::string device = DevicePath(target, devices);
    if (device.empty())
        return false;
    std::string reason;
    if (!m_transport->Open(device, true, reason)) {
        // Only opens the transport reports as denied are collected; after other failures the next
        // candidate is simply tried.
        if (m_transport->OpenDenied())
            m_searchProblems.push_back(reason);
        return false;
    }
    return Ask(CmdPing, kPingSearchReply) == kPingSearchReply && m_receive[0] == 1;
}

int ControllerLink::FindImpl()
{
    m_transport->Close();
    m_comNumber = 0;
    m_controllerDevice.clear();
    m_searchProblems.clear();
    const std::vector<std::string> devices = m_setup.devices ? m_setup.devices() : std::vector<std::string>{};

    std::optional<PortTarget> found;
    for (const PortTarget& t : SearchOrder(m_setup.comPort, m_setup.comDevice)) {
        if (Probe(t, devices)) {
            found = t;
            break;
        }
    }
    // "usecom.txt" overrules the search, whatever it found.
    if (!m_setup.programFolder.empty()) {
        common::FileBytes file = common::ReadWholeFile(m_setup.programFolder + kUseComFile, 4096);
        if (file.ok()) {
            std::string_view first(file.bytes);
            first = first.substr(0, first.find('\n'));
            if (std::optional<PortTarget> t = ParseUseComLine(first)) {
                // An earlier hit is dropped before the probe: if the named port does not answer,
                // the search ends without a controller. A line that does not parse leaves the
                // earlier hit and its open port alone.
                found.reset();
                if (Probe(*t, devices))
                    found = t;
            }
        }
    }

    if (!found) {
        m_transport->Close();
        Status("Kein RumaCUT gefunden");
        if (m_observer)
            m_observer->ControllerNotFound();
        return 0;
    }
    m_comNumber = PortNumber(*found, devices);
    m_controllerDevice = DevicePath(*found, devices);
    Status("RumaCUT an " + found->Name() + ": gefunden");
    return m_comNumber;
}

int ControllerLink::FindController()
{
    if (InExchange())
        return 0;
    Guard g(*this);
    return FindImpl();
}

int ControllerLink::ControllerPresent()
{
    if (InExchange())
        return 0;
    Guard g(*this);
    // The known port gets one ping before a full search; a first byte of 1 is enough, although two
    // bytes are asked for.
    if (m_comNumber > 0 && Ask(CmdPing, kPingReply) > 0 && m_receive[0] == 1)
        return m_comNumber;
    return FindImpl();
}

// Opens the port without a ping, so success says nothing about a controller behind it. On failure
// the previous port is already closed and forgotten.
LinkResult ControllerLink::OpenDevice(const std::string& device)
{
    if (InExchange())
        return {TextId::LinkInUse, {}};
    Guard g(*this);
    m_transport->Close();
    m_comNumber = 0;
    m_controllerDevice.clear();
    const std::vector<std::string> devices = m_setup.devices ? m_setup.devices() : std::vector<std::string>{};
    std::optional<PortTarget> target = ParsePortTarget(device);
    const std::string path = target ? DevicePath(*target, devices) : device;
    if (path.empty())
        return {TextId::LinkPortFailed, {device + ": no such serial device."}};
    std::string reason;
    if (!m_transport->Open(path, false, reason))
        return {TextId::LinkPortFailed, {reason}};
    m_controllerDevice = path;
    m_comNumber = target ? PortNumber(*target, devices) : PortNumber(PortTarget{0, path}, devices);
    m_linkOk = true;
    return LinkResult::Ok();
}

void ControllerLink::ClosePort()
{
    // Number and device stay known; the next ControllerPresent fails its ping on the closed port
    // and searches again.
    m_transport->Close();
    m_linkOk = false;
}

LinkResult ControllerLink::TransferImpl(const std::vector<std::string>& programLines, std::size_t* records)
{
    // The whole text is checked and encoded before the first byte goes out, so a bad line cannot
    // leave half a program in the controller.
    PreparedTransfer program = PrepareTransfer(programLines);
    if (!program.ok())
        return {program.error.text, {std::to_string(program.error.line), common::Cp1252ToUtf8(program.error.value)}};
    m_lastProgram = program.lines;
    m_lastRecords = program.records.size();
    if (records)
        *records = program.records.size();
    if (m_observer)
        m_observer->ProgramNormalised(program.lines);
    return WriteStream(program);
}

LinkResult ControllerLink::WriteStream(const PreparedTransfer& program)
{
    // The send buffer holds the header and the records behind it; once more
    // than 254 bytes wait behind a record, 254 go out, the rest moves to the
    // front and the controller gets 100 ms to store the piece.
    m_send.fill(0);
    const std::vector<std::uint8_t>& stream = program.stream;
    // The pieces must match ChunkSchedule, which repeats this arithmetic. At most 254 bytes wait
    // when a record of up to 23 is added, so m_send needs room for 277.
    size_t buffered = std::min(kHeaderBytes, stream.size());
    std::memcpy(m_send.data(), stream.data(), buffered);
    size_t next = buffered;  // next byte of the stream to buffer
    size_t written = 0;
    auto write = [&](size_t count) {
        m_linkOk = m_transport->IsOpen() && m_transport->Usable();
        if (!m_linkOk || !m_transport->Write(std::span(m_send).first(count), WriteTimeoutFor(count))) {
            m_linkOk = false;
            return false;
        }
        written += count;
        Status("Übertragen: " + std::to_string(written));
        return true;
    };
    for (const ProgramRecord& r : program.records) {
        // Asked before each record. What is still buffered is not sent then, but earlier pieces
        // have already gone out.
        if (cancelled && cancelled())
            return {TextId::CutStopped, {}};
        const size_t len = RecordBytes(r.type);
        std::memcpy(m_send.data() + buffered, stream.data() + next, len);
        buffered += len;
        next += len;
        if (buffered > kChunkBytes) {
            if (!write(kChunkBytes))
                return PortFailure();
            buffered -= kChunkBytes;
            // With 25 line records, 255 bytes wait after the last one: 254 go out, and its check
            // byte moves to the front for the final write.
            std::memmove(m_send.data(), m_send.data() + kChunkBytes, buffered);
            std::fill(m_send.begin() + static_cast<std::ptrdiff_t>(buffered), m_send.end(), 0);
            m_clock->Pause(kChunkPauseMs);
        }
    }
    // No pause follows the last piece here; WaitIdleImpl begins with one of its own.
    if (buffered > 0 && !write(buffered))
        return PortFailure();
    return LinkResult::Ok();
}

LinkResult ControllerLink::TransferProgram(const std::vector<std::string>& programLines)
{
    if (InExchange())
        return {TextId::LinkInUse, {}};
    Guard g(*this);
    return TransferImpl(programLines, nullptr);
}

LinkResult ControllerLink::WaitIdleImpl()
{
    // A damaged reply must not pass for "idle": the watch wants two whole
    // replies in a row that say so, with the version of the first.
    IdleWatch watch(m_clock->NowMs(), idleNoReplyLimitMs, idleBusyLimitMs);
    for (;;) {
        m_clock->Pause(100);
        if (cancelled && cancelled())
            return {TextId::CutStopped, {}};
        const int got = Ask(CmdStatus, kStatusReply);
        if (got == kExchangePortFailed)
            return PortFailure();
        // Feed gets just the bytes that came, so a short reply stays distinct from a whole one
        // filled with zeros. std::max keeps a negative result from turning into a huge length.
        switch (watch.Feed(std::span(m_receive).first(static_cast<std::size_t>(std::max(got, 0))), false,
                           m_clock->NowMs())) {
        case IdleWatch::Outcome::Busy: continue;
        case IdleWatch::Outcome::Idle: return LinkResult::Ok();
        case IdleWatch::Outcome::LinkLost: return {TextId::LinkNoAnswer, {}};
        case IdleWatch::Outcome::LinkFault:
            if (watch.Fault().text == TextId::FaultStaysBusy)
                return {TextId::LinkStaysBusy, {std::to_string(idleBusyLimitMs / 1000)}};
            return {TextId::LinkImplausible, {LinkMessage(watch.Fault())}};
        }
    }
}

LinkResult ControllerLink::WaitIdle()
{
    if (InExchange())
        return {TextId::LinkInUse, {}};
    Guard g(*this);
    return WaitIdleImpl();
}

// One Guard covers all three steps, so no other operation can come between transfer and count. The
// public TransferProgram and WaitIdle would refuse under it, hence the Impl methods.
LinkResult ControllerLink::SendProgram(const std::vector<std::string>& programLines)
{
    if (InExchange())
        return {TextId::LinkInUse, {}};
    Guard g(*this);
    size_t records = 0;
    if (LinkResult r = TransferImpl(programLines, &records); !r.ok())
        return r;
    if (LinkResult r = WaitIdleImpl(); !r.ok())
        return r;
    // Nothing in the transfer is acknowledged; the record count the
    // controller reports is the one sign that every record arrived intact.
    const int got = Ask(CmdLength, kValueReply);
    if (got == kExchangePortFailed)
        return PortFailure();
    if (got < kValueReply)
        return {TextId::LinkNoAnswer, {}};
    const std::int32_t held = ReplyValue(std::span(m_receive).first(kValueReply));
    if (!PlausibleRecordCount(held))
        return {TextId::LinkImplausible, {std::to_string(held)}};
    if (held != static_cast<std::int64_t>(records))
        return {TextId::LinkIncomplete, {std::to_string(held), std::to_string(records)}};
    return LinkResult::Ok();
}

int ControllerLink::ProgramLength()
{
    if (Command(CmdLength, kValueReply) != kValueReply)
        return -1;
    const std::int32_t v = ReplyValue(std::span(m_receive).first(kValueReply));
    // -1 says that no whole reply came, -2 that one came with an implausible count.
    return PlausibleRecordCount(v) ? v : -2;
}

ControllerLink::ProgressReading ControllerLink::ReadProgress()
{
    ProgressReading p;
    const int got = Command(CmdProgress, kValueReply);
    // The buffers and m_linkOk belong to the operation under way, so the defaults go back
    // untouched.
    if (got == kExchangeBusy)
        return p;
    p.portFailed = !m_linkOk;
    p.answered = got == kValueReply;
    // Missing bytes count as 0, so silence on a working port gives value 0 with answered false; -1
    // is kept for a failed port.
    p.value = p.portFailed ? -1 : ReplyValue(std::span(m_receive).first(kValueReply));
    return p;
}

int ControllerLink::Progress() { return ReadProgress().value; }

// The content of the acknowledgement is not looked at; one byte of whatever value counts as
// success.
bool ControllerLink::StartStop(bool run) { return Command(run ? CmdStart : CmdStop, kAckReply) == kAckReply; }

bool ControllerLink::ControllerHome() { return Command(CmdHome, kAckReply) == kAckReply; }

bool ControllerLink::SetSpeed(int tenthsMmPerS)
{
    // The value travels as 16 bits; without this test 65536 would go out as 0.
    if (tenthsMmPerS < 0 || tenthsMmPerS > 0xFFFF)
        return false;
    if (m_observer)
        m_observer->SpeedSet(tenthsMmPerS);
    return CommandWord(CmdSetSpeed, static_cast<std::uint16_t>(tenthsMmPerS), kAckReply) == kAckReply;
}

int ControllerLink::ReadSpeed()
{
    // Three bytes suffice, since the value sits in bytes 1 and 2, low byte first: 2C 01 reads as
    // 300.
    if (Command(CmdReadSpeed, kStatusReply) < 3)
        return -1;
    return m_receive[1] | (m_receive[2] << 8);
}

bool ControllerLink::SetMaterialValue(std::uint8_t b) { return CommandByte(CmdMaterial, b, kAckReply) == kAckReply; }

// False also covers a link in use, a failed port and silence, so it does not prove an idle
// controller; WaitIdle is the stricter test.
bool ControllerLink::MachineBusy() { return Command(CmdBusy, kAckReply) == kAckReply && m_receive[0] == kBusyReply; }

std::string LinkMessage(const LinkResult& r)
{
    if (r.ok())
        return {};
    QString text = common::Text(r.text);
    // arg() fills the lowest-numbered place marker left, so the arguments must stand in the order
    // of the numbers in the translation.
    for (const std::string& a : r.args)
        text = text.arg(QString::fromStdString(a));
    return text.toStdString();
}

std::string TransferErrorMessage(const TransferError& e)
{
    return LinkMessage({e.text, {std::to_string(e.line), common::Cp1252ToUtf8(e.value)}});
}

}  // namespace ruma::machine
