// A fake serial line with a scripted controller behind it, on a fake clock:
// the link under test runs at full speed while the test sees every write,
// every pause and every byte's arrival time.
#pragma once
#include "machine/controllerlink.h"
#include "machine/controllerrequestdecoder.h"
#include "machine/replycollector.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ruma::machine::test {

// Time stands still until something moves it: Pause adds its milliseconds, and FakeTransport::Read
// jumps to the next arrival or to its deadline.
class FakeClock : public LinkClock {
public:
    std::int64_t now = 0;
    std::vector<int> pauses;
    std::function<void()> duringPause;  // what the event loop does meanwhile

    std::int64_t NowMs() override { return now; }
    void Pause(int ms) override
    {
        pauses.push_back(ms);
        now += ms;
        // Called after the time has advanced, so the callback sees the end of the pause and can
        // queue bytes or change the line from there.
        if (duringPause)
            duringPause();
    }
};

// Bytes that reach the PC at a time.
struct Arrival {
    // Fake clock milliseconds; the bytes can be read once the clock has reached this time.
    std::int64_t at = 0;
    std::vector<std::uint8_t> bytes;
};

// The controller end: decodes what the PC writes and answers per request.
struct FakeController {
    // Reply per command code; codes without one get no reply.
    std::map<std::uint8_t, std::vector<std::uint8_t>> replies = {
        {CmdPing, {1, 0}},
        {CmdStatus, {1, 2, 1, 0, 0, 0, 0, 0}},
        {CmdStart, {1}},
        {CmdStop, {1}},
        {CmdHome, {1}},
        {CmdSetSpeed, {1}},
        {CmdMaterial, {1}},
        {CmdBusy, {0}},
        {CmdProgress, {1, 0, 0, 0, 0}},
        {CmdReadSpeed, {1, 66, 0, 0, 0, 0, 0, 0}},
    };
    // Overrides replies when it returns a value.
    std::function<std::optional<std::vector<std::uint8_t>>(const ControllerRequest&)> answer;
    // Counted from the write: a request written at 100 is answered at 102.
    int replyDelayMs = 2;
    // Requests are still decoded and recorded, so a test can see what was asked.
    bool silent = false;  // answers nothing at all

    // One decoder serves all writes and is not reset when a device is opened again.
    ControllerRequestDecoder decoder;
    std::vector<ControllerRequest> requests;  // every decoded request, in order
    std::vector<ProgramRecord> records;       // of the last program
    // Runs on over all programs; a new program clears the records but not this count.
    int checkErrors = 0;

    // Returns the replies for the caller to queue. Several requests in one write get replies with
    // the same arrival time, in the order of the requests.
    std::vector<Arrival> Hear(std::span<const std::uint8_t> bytes, std::int64_t at)
    {
        std::vector<ControllerRequest> got;
        decoder.Feed(bytes, got);
        std::vector<Arrival> out;
        for (const ControllerRequest& r : got) {
            requests.push_back(r);
            if (r.kind == ControllerRequest::ProgramBegin)
                records.clear();
            // A record with a bad check is left out, so it also lowers the count that CmdLength
            // reports.
            if (r.kind == ControllerRequest::Record && r.checkOk)
                records.push_back(r.record);
            if (r.kind == ControllerRequest::Record && !r.checkOk)
                ++checkErrors;
            // Program starts and records get no reply; only commands do.
            if (r.kind != ControllerRequest::Command || silent)
                continue;
            std::optional<std::vector<std::uint8_t>> reply;
            if (answer)
                reply = answer(r);
            // No value from answer falls through to the defaults below, whereas an empty vector
            // counts as an answer and suppresses the reply.
            if (!reply) {
                // Built afresh because it depends on what was received: a 1, then the number of
                // good records. An entry for this code in replies would have no effect.
                if (r.code == CmdLength) {
                    std::vector<std::uint8_t> v = {1};
                    AppendInt32(v, static_cast<std::int32_t>(records.size()));
                    reply = v;
                } else if (auto it = replies.find(r.code); it != replies.end()) {
                    reply = it->second;
                }
            }
            if (reply && !reply->empty())
                out.push_back({at + replyDelayMs, *reply});
        }
        return out;
    }
};

// What the line saw; shared with the test after the link took the transport.
struct LineLog {
    // Refused attempts are included, while writes holds only those that succeeded.
    std::vector<std::string> opened;  // open attempts, in order
    std::vector<std::vector<std::uint8_t>> writes;
    std::vector<std::string> statusTexts;
};

// Write hands the bytes to the controller at once and queues its replies; Read delivers them as
// fake time reaches them. The clock is held by reference and must outlive its use here.
class FakeTransport : public ControllerTransport {
public:
    FakeTransport(FakeClock& clock, std::shared_ptr<FakeController> controller, std::shared_ptr<LineLog> log)
        : m_clock(clock), m_controller(std::move(controller)), m_log(std::move(log))
    {
    }

    // Devices that open; the controller sits on controllerDevice.
    std::vector<std::string> devices;
    // Writes to another open device succeed and are logged, but nobody hears them.
    std::string controllerDevice;
    std::vector<std::string> denied;  // in use by another program
    bool failWrites = false;          // the adapter was pulled out
    // With 3, three writes succeed and the fourth fails; a negative value switches this off. The
    // count is the size of the log, so clearing the log starts it again.
    int failAfterWrites = -1;         // pulled out after this many writes
    std::deque<Arrival> pending;

    bool Open(const std::string& device, bool, std::string& reason) override
    {
        m_log->opened.push_back(device);
        // Denial is tested first, so a device in both lists counts as denied. The flag is set on
        // each attempt, and OpenDenied thus tells of the latest one.
        m_denied = std::find(denied.begin(), denied.end(), device) != denied.end();
        if (m_denied) {
            reason = device + ": Permission denied";
            return false;
        }
        if (std::find(devices.begin(), devices.end(), device) == devices.end()) {
            reason = device + ": No such file or directory";
            return false;
        }
        m_open = device;
        // Replies queued for an earlier opening must not turn up on the new one.
        pending.clear();
        return true;
    }
    void Close() override { m_open.clear(); }
    bool IsOpen() const override { return !m_open.empty(); }
    bool Usable() const override { return IsOpen() && !failWrites; }
    void DiscardInput() override
    {
        // Only bytes that have already arrived are dropped; a late reply still on its way stays
        // and reaches a later Read.
        while (!pending.empty() && pending.front().at <= m_clock.now)
            pending.pop_front();
    }
    bool Write(std::span<const std::uint8_t> bytes, int) override
    {
        if (failAfterWrites >= 0 && static_cast<int>(m_log->writes.size()) >= failAfterWrites)
            failWrites = true;
        if (!Usable())
            return false;
        m_log->writes.emplace_back(bytes.begin(), bytes.end());
        if (m_open == controllerDevice)
            for (Arrival& a : m_controller->Hear(bytes, m_clock.now))
                Queue(std::move(a));
        return true;
    }
    // The ReplyCollector decides how many bytes are wanted and when to give up; this loop supplies
    // bytes and moves the clock. With the clock at 100 and a reply due at 102, it jumps to 102,
    // copies the bytes and asks again.
    std::size_t Read(std::span<std::uint8_t> into, ReadTimeouts t) override
    {
        ReplyCollector reply(into.size(), t, m_clock.now);
        for (;;) {
            while (!pending.empty() && pending.front().at <= m_clock.now && reply.Wanted() > 0) {
                Arrival& a = pending.front();
                // An arrival larger than the room left is split: if 1 of 8 bytes is wanted, the
                // other 7 stay at the front for the next Read.
                const size_t k = std::min(reply.Wanted(), a.bytes.size());
                std::copy_n(a.bytes.begin(), k, into.begin() + static_cast<std::ptrdiff_t>(reply.Have()));
                a.bytes.erase(a.bytes.begin(), a.bytes.begin() + static_cast<std::ptrdiff_t>(k));
                if (a.bytes.empty())
                    pending.pop_front();
                reply.Arrived(k, m_clock.now);
            }
            // Asked before the clock moves, so a satisfied read takes no further time.
            if (reply.Done(m_clock.now))
                break;
            const std::int64_t next = pending.empty() ? std::numeric_limits<std::int64_t>::max() : pending.front().at;
            // Bytes due exactly at the deadline are still taken. Later ones stay queued, and the
            // caller gets what has come so far, perhaps nothing.
            if (next > reply.DeadlineMs()) {
                m_clock.now = reply.DeadlineMs();
                break;
            }
            m_clock.now = next;
        }
        return reply.Have();
    }
    std::string LastError() const override { return failWrites ? "Input/output error" : ""; }
    bool OpenDenied() const override { return m_denied; }

    void Queue(Arrival a)
    {
        // Read and DiscardInput look only at the front, so the queue must stay sorted by time.
        // upper_bound puts equal times behind each other, which keeps replies to one write in
        // order.
        auto it = std::upper_bound(pending.begin(), pending.end(), a.at,
                                   [](std::int64_t at, const Arrival& x) { return at < x.at; });
        pending.insert(it, std::move(a));
    }

private:
    FakeClock& m_clock;
    std::shared_ptr<FakeController> m_controller;
    std::shared_ptr<LineLog> m_log;
    std::string m_open;
    bool m_denied = false;
};

class RecordingObserver : public ControllerLinkObserver {
public:
    explicit RecordingObserver(std::shared_ptr<LineLog> log) : m_log(std::move(log)) {}
    void LinkStatus(const std::string& text) override { m_log->statusTexts.push_back(text); }
    void ControllerNotFound() override { ++notFound; }
    void ProgramNormalised(const std::vector<std::string>& lines) override { program = lines; }
    int notFound = 0;
    std::vector<std::string> program;

private:
    std::shared_ptr<LineLog> m_log;
};

// A link on a fake line with the controller on "/dev/ttyUSB0" (COM1).
struct FakeRig {
    // Borrowed pointers: the link owns both objects, so they are valid only as long as it lives.
    FakeClock* clock = nullptr;
    FakeTransport* line = nullptr;
    std::shared_ptr<FakeController> controller = std::make_shared<FakeController>();
    std::shared_ptr<LineLog> log = std::make_shared<LineLog>();
    std::unique_ptr<ControllerLink> link;
    RecordingObserver observer{log};

    explicit FakeRig(std::vector<std::string> devices = {"/dev/ttyUSB0"}, std::string controllerDevice = "/dev/ttyUSB0")
    {
        auto c = std::make_unique<FakeClock>();
        // Taken before the moves below, which leave c and t empty.
        clock = c.get();
        auto t = std::make_unique<FakeTransport>(*clock, controller, log);
        line = t.get();
        line->devices = devices;
        line->controllerDevice = controllerDevice;
        link = std::make_unique<ControllerLink>(std::move(t), std::move(c));
        LinkSetup setup;
        // Captured by copy because the function outlives the constructor. Changing line->devices
        // later alters which devices open, not which are listed.
        setup.devices = [devices] { return devices; };
        link->SetSetup(setup);
        link->SetObserver(&observer);
    }

    // Found on its port and the log cleared.
    FakeRig& Connected()
    {
        // The search takes fake time, and neither the clock nor its list of pauses is put back, so
        // tests should measure from the current time.
        link->FindController();
        log->opened.clear();
        log->writes.clear();
        log->statusTexts.clear();
        controller->requests.clear();
        return *this;
    }
};

}  // namespace ruma::machine::test
