// A serial line to a G-code controller on this machine's device files:
// raw 8N1 at a standard baud rate, no flow control, reads that wait at most
// a given time. Also the line the outputs-off guard writes the soft reset
// to when the program dies.
#pragma once
#include <string>
#include <string_view>

namespace ruma::machine {

// The byte pipe of a stream; tests give a scripted one.
class GrblLine {
public:
    virtual ~GrblLine() = default;
    // False when the bytes could not all be written.
    virtual bool Write(std::string_view bytes) = 0;
    // What arrives within timeoutMs (empty when nothing).
    virtual std::string Read(int timeoutMs) = 0;
};

class PosixSerial final : public GrblLine {
public:
    PosixSerial() = default;
    ~PosixSerial() override { Close(); }
    PosixSerial(const PosixSerial&) = delete;
    PosixSerial& operator=(const PosixSerial&) = delete;

    // False with the system's reason; a baud rate the system has no
    // constant for is refused.
    bool Open(const std::string& device, int baud, std::string& reason);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }

    bool Write(std::string_view bytes) override;
    std::string Read(int timeoutMs) override;

private:
    int m_fd = -1;
};

// The device of the settings' G-code port: the path, or COM n in the order
// of serialdevices.h; empty when COM n has no device.
std::string GcodeDevicePath(const std::string& device, int comPort);

}  // namespace ruma::machine
