// The byte pipe to the controller: a serial device behind a small interface,
// so that the link can be driven by a fake in tests. Every call is made on
// the user-interface thread; waits inside Write and Read let the
// application's event loop run, as the link's own pauses do.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace ruma::machine {

// Read time-outs in the manner of the serial port of the original system: a
// read ends when all bytes arrived, when no byte followed the last one for
// intervalMs, or when totalMs passed since the read began.
struct ReadTimeouts {
    int intervalMs = 50;
    int totalMs = 100;
};

// The time-outs set before every write: 50 ms between bytes, 50 ms a byte
// plus 50 ms in all, for reads and writes alike.
inline ReadTimeouts ReadTimeoutsFor(std::size_t bytes) { return {50, static_cast<int>(50 * bytes + 50)}; }
// At 57600 baud a 254-byte piece takes 49 ms; a device that takes none of
// it for 2 s is gone, and waiting 50 ms a byte would leave the user 13 s
// in front of a silent machine for every piece.
inline int WriteTimeoutFor(std::size_t bytes) { return static_cast<int>(std::min<std::size_t>(50 * bytes + 50, 2000)); }

class ControllerTransport {
public:
    virtual ~ControllerTransport() = default;

    // Opens the device for reading and writing, exclusively, with the
    // controller's line: 57600 baud, 8 data bits, even parity, 1 stop bit,
    // no flow control; DTR and RTS off while searching. False with a reason
    // in a sentence (English, for the message and the CLI) on failure.
    virtual bool Open(const std::string& device, bool searching, std::string& reason) = 0;
    // Whether the last Open failed because the device is in use by another
    // program or this user may not open it: worth telling the user, unlike
    // the many COM numbers without hardware behind them.
    virtual bool OpenDenied() const { return false; }
    // Never fails; closing a closed transport does nothing.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Open and without a device failure since (unplugged adapter, I/O error).
    virtual bool Usable() const = 0;
    // Drops bytes that arrived unasked, such as the late reply of an earlier
    // command, so that they are not read as the next reply.
    virtual void DiscardInput() = 0;
    // Hands all bytes to the device within timeoutMs; false when not all of
    // them could be written.
    virtual bool Write(std::span<const std::uint8_t> bytes, int timeoutMs) = 0;
    // Reads up to into.size() bytes under the time-outs; returns the count.
    virtual std::size_t Read(std::span<std::uint8_t> into, ReadTimeouts timeouts) = 0;
    // The reason of the last failure, for messages.
    virtual std::string LastError() const = 0;
};

}  // namespace ruma::machine
