// The controller's serial line through Qt SerialPort: a USB serial adapter,
// a built-in UART, or the pseudo-terminal of the controller simulator.
#pragma once
#include "controllertransport.h"

#include <QElapsedTimer>
#include <memory>

class QSerialPort;

namespace ruma::machine {

class SerialTransport : public ControllerTransport {
public:
    SerialTransport();
    ~SerialTransport() override;

    bool Open(const std::string& device, bool searching, std::string& reason) override;
    void Close() override;
    bool IsOpen() const override;
    bool Usable() const override;
    void DiscardInput() override;
    bool Write(std::span<const std::uint8_t> bytes, int timeoutMs) override;
    std::size_t Read(std::span<std::uint8_t> into, ReadTimeouts timeouts) override;
    std::string LastError() const override { return m_error; }
    bool OpenDenied() const override { return m_denied; }

private:
    bool Fail(const std::string& reason);
    void WaitForEvent(std::int64_t untilMs);

    std::unique_ptr<QSerialPort> m_port;
    QElapsedTimer m_clock;
    bool m_failed = false;
    bool m_denied = false;
    std::string m_error;
};

// True for the slave side of a pseudo-terminal, which has no UART: parity,
// DTR and RTS cannot be set on it.
bool IsPseudoTerminal(const std::string& device);

}  // namespace ruma::machine
