// The link to the RumaCUT controller: finding it on a COM port, the command
// exchange, the program transfer and the operations the cut, the drawing
// window and the tester window call. No windows here: what the tester shows
// goes to an observer, failures come back as translation text numbers.
//
// Threads: everything runs on the user-interface thread. The waits (reads,
// the 100 ms pauses between program pieces, the idle poll) run the event
// loop, so a timer or a button may call back into the link while it waits;
// such a call is refused (ExchangeBusy) instead of mixing two exchanges on
// the line.
#pragma once
#include "common/textid.h"
#include "controllercodec.h"
#include "controllertransport.h"
#include "linkclock.h"
#include "serialdevices.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ruma::machine {

// Record counts and positions beyond this cannot come from a program the
// link can send (its stream is limited to 100 MB, at least 10 bytes a record).
inline constexpr std::int32_t kMaxPlausibleRecords = 10'000'000;
inline bool PlausibleRecordCount(std::int64_t v) { return v >= 0 && v <= kMaxPlausibleRecords; }

// What the tester window shows while the link works. Called on the
// user-interface thread; texts are UTF-8, program lines Windows-1252.
class ControllerLinkObserver {
public:
    virtual ~ControllerLinkObserver() = default;
    virtual void LinkStatus(const std::string& /*text*/) {}
    // The search found nothing: the warning with text 318.
    virtual void ControllerNotFound() {}
    // The normalised program that goes to the controller (the program memo).
    virtual void ProgramNormalised(const std::vector<std::string>& /*lines*/) {}
    // A speed was sent (the tester's speed field follows it).
    virtual void SpeedSet(int /*tenthsMmPerS*/) {}
};

// The outcome of an operation that can fail: a translation text and its
// arguments (0: success).
struct LinkResult {
    TextId text = TextId::None;
    std::vector<std::string> args;
    bool ok() const { return text == TextId::None; }
    static LinkResult Ok() { return {}; }
};

// Where the search looks; defaults from the settings record.
struct LinkSetup {
    int comPort = 0;
    std::string comDevice;
    std::string programFolder;  // where "usecom.txt" may lie; ends with "/"
    std::function<std::vector<std::string>()> devices = [] { return ListSerialDevices(); };
};
LinkSetup LinkSetupFromSettings();

// Result code of an exchange: bytes read (0 when nothing came back), or one
// of these.
inline constexpr int kExchangePortFailed = -1;
inline constexpr int kExchangeBusy = -2;

class ControllerLink {
public:
    ControllerLink(std::unique_ptr<ControllerTransport> transport, std::unique_ptr<LinkClock> clock);
    ~ControllerLink();
    ControllerLink(const ControllerLink&) = delete;
    ControllerLink& operator=(const ControllerLink&) = delete;

    void SetObserver(ControllerLinkObserver* observer) { m_observer = observer; }
    void SetSetup(LinkSetup setup) { m_setup = std::move(setup); }
    const LinkSetup& Setup() const { return m_setup; }

    // The primitive exchange: [code] (or [code, b], [code, low, high]) out,
    // then up to n reply bytes into the receive buffer, whose first n + 1
    // bytes are cleared first so that a missing reply reads as zeros. Bytes
    // that arrived unasked before the request are dropped. Returns the bytes
    // read, kExchangePortFailed or kExchangeBusy.
    int Command(std::uint8_t code, int n);
    int CommandByte(std::uint8_t code, std::uint8_t b, int n);
    int CommandWord(std::uint8_t code, std::uint16_t value, int n);

    // Searches the configured ports (or COM1..COM32) and "usecom.txt";
    // returns ComNumber, 0 when not found.
    int FindController();
    // Pings the known port, searches when it does not answer.
    int ControllerPresent();
    // Opens one device directly, without search and ping (the CLI's --device).
    LinkResult OpenDevice(const std::string& device);
    void ClosePort();

    // Normalises and encodes the program and writes it in 254-byte pieces
    // with 100 ms pauses. No reply is read.
    LinkResult TransferProgram(const std::vector<std::string>& programLines);
    // Transfer, wait until the controller is idle, and check that it holds
    // every record sent.
    LinkResult SendProgram(const std::vector<std::string>& programLines);
    // Polls the status every 100 ms until byte 7 is 0. Fails when the
    // controller stops answering for 3 s or stays busy for 60 s.
    LinkResult WaitIdle();

    // The records the controller holds; -1 without a whole reply, -2 when the
    // reply cannot be true.
    int ProgramLength();
    // The record being executed; -1 when the port is unusable.
    int Progress();
    // As Progress, and whether a whole reply came back.
    struct ProgressReading {
        int value = 0;
        bool answered = false;
        bool portFailed = false;
    };
    ProgressReading ReadProgress();
    // Start or stop; true when the controller acknowledged.
    bool StartStop(bool run);
    bool ControllerHome();
    bool SetSpeed(int tenthsMmPerS);
    int ReadSpeed();  // -1 without reply
    bool SetMaterialValue(std::uint8_t b);
    bool MachineBusy();

    // State the tester shows.
    int ComNumber() const { return m_comNumber; }
    const std::string& ControllerDevice() const { return m_controllerDevice; }
    bool LinkOk() const { return m_linkOk; }
    bool IsOpen() const { return m_transport->IsOpen(); }
    bool InExchange() const { return m_depth > 0; }
    int BytesRead() const { return m_bytesRead; }
    const std::array<std::uint8_t, 401>& SendBuffer() const { return m_send; }
    const std::array<std::uint8_t, 401>& ReceiveBuffer() const { return m_receive; }
    const std::vector<std::string>& LastProgram() const { return m_lastProgram; }
    // Devices the last search could not open because they are in use or not
    // permitted ("device: reason"); shown with the not-found warning.
    const std::vector<std::string>& SearchProblems() const { return m_searchProblems; }
    std::size_t LastRecordCount() const { return m_lastRecords; }
    LinkClock& Clock() { return *m_clock; }
    ControllerTransport& Transport() { return *m_transport; }

    // Limits of the waits (tests shorten them).
    int idleNoReplyLimitMs = 3000;
    int idleBusyLimitMs = 60000;

    // Asked between the pieces of a transfer and the polls of a wait; true
    // ends them with TextId::CutStopped (Ctrl+C, a window's stop button).
    std::function<bool()> cancelled;

private:
    class Guard;
    int Exchange(std::size_t requestBytes, int n);
    int Ask(std::uint8_t code, int n);
    int FindImpl();
    LinkResult TransferImpl(const std::vector<std::string>& programLines, std::size_t* records);
    LinkResult WaitIdleImpl();
    bool Probe(const PortTarget& target, const std::vector<std::string>& devices);
    LinkResult WriteStream(const PreparedTransfer& program);
    void Status(const std::string& text);
    LinkResult PortFailure() const;

    std::unique_ptr<ControllerTransport> m_transport;
    std::unique_ptr<LinkClock> m_clock;
    ControllerLinkObserver* m_observer = nullptr;
    LinkSetup m_setup;
    std::array<std::uint8_t, 401> m_send{};
    std::array<std::uint8_t, 401> m_receive{};
    int m_bytesRead = 0;
    int m_comNumber = 0;
    std::string m_controllerDevice;
    bool m_linkOk = false;
    int m_depth = 0;
    std::vector<std::string> m_lastProgram;
    std::vector<std::string> m_searchProblems;
    std::size_t m_lastRecords = 0;
};

// A failure as the sentence the user reads (translation texts joined).
std::string LinkMessage(const LinkResult& r);
std::string TransferErrorMessage(const TransferError& e);

}  // namespace ruma::machine
