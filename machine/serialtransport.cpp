/*
 * Opens a serial device at 57600 baud, 8 data bits, even parity and one stop bit, and moves blocks
 * of bytes over it under time limits. QSerialPort works through events, so Write and Read start or
 * check a transfer and then sit in WaitForEvent, a local event loop, until something happens or
 * the deadline passes. The deadlines count in the milliseconds of m_clock, which runs from
 * construction on. A failure during a transfer sets m_failed, and the transport stays unusable
 * until the next Open.
 */
#include "serialtransport.h"

#include "replycollector.h"

#include <QEventLoop>
#include <QSerialPort>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace ruma::machine {

namespace {

// Qt's port errors after which the device is gone or unusable; time-outs and
// unsupported settings are no failure of the device.
bool IsDeviceFailure(QSerialPort::SerialPortError e)
{
    switch (e) {
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
    case QSerialPort::WriteError:
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
    case QSerialPort::NotOpenError: return true;
    default: return false;
    }
}

// Whether the device is a terminal at all (a serial port is one); asked only
// after Qt could not open it, to tell the user the likelier reason.
bool IsTerminal(const std::string& device)
{
    // O_NONBLOCK keeps the open from waiting for a carrier signal, and O_NOCTTY keeps the device
    // from becoming the terminal that controls this process.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return true;  // cannot tell; Qt's reason stands
    const bool tty = ::isatty(fd) == 1;
    ::close(fd);
    return tty;
}

}  // namespace

bool IsPseudoTerminal(const std::string& device)
{
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    // Unix 98 pseudo-terminal slaves have the majors 136 to 143.
    const unsigned maj = major(st.st_rdev);
    return maj >= 136 && maj <= 143;
}

SerialTransport::SerialTransport() : m_port(std::make_unique<QSerialPort>()) { m_clock.start(); }

SerialTransport::~SerialTransport() { Close(); }

// Returns false so that callers can write "return Fail(...)". Only Open clears the mark and the
// reason again; Close leaves both, so LastError still answers after it.
bool SerialTransport::Fail(const std::string& reason)
{
    m_failed = true;
    m_error = reason;
    return false;
}

bool SerialTransport::Open(const std::string& device, bool searching, std::string& reason)
{
    Close();
    m_failed = false;
    m_denied = false;
    m_error.clear();
    struct stat st {};
    // Examined before Qt sees the path, so that a missing device is named with the system's own
    // reason. The error exits of Open leave m_failed unset; Usable is false there because the port
    // is closed.
    if (::stat(device.c_str(), &st) != 0) {
        reason = device + ": " + std::strerror(errno);
        m_error = reason;
        return false;
    }
    if (!S_ISCHR(st.st_mode)) {
        reason = device + " is not a serial port.";
        m_error = reason;
        return false;
    }
    m_port->setPortName(QString::fromStdString(device));
    if (!m_port->open(QIODevice::ReadWrite)) {
        // Qt reports a device locked by another program as a permission
        // error too.
        m_denied = m_port->error() == QSerialPort::PermissionError;
        reason = IsTerminal(device) ? device + ": " + m_port->errorString().toStdString()
                                    : device + " is not a serial port.";
        m_error = reason;
        return false;
    }
    const bool pty = IsPseudoTerminal(device);
    struct Step {
        const char* what;
        bool ok;
    };
    // Every setting is tried; a pseudo-terminal refuses parity and the modem
    // lines, which it does not have, while a real port must take them all.
    const Step steps[] = {
        {"baud rate", m_port->setBaudRate(QSerialPort::Baud57600)},
        {"data bits", m_port->setDataBits(QSerialPort::Data8)},
        {"parity", m_port->setParity(QSerialPort::EvenParity)},
        {"stop bits", m_port->setStopBits(QSerialPort::OneStop)},
        {"flow control", m_port->setFlowControl(QSerialPort::NoFlowControl)},
        {"DTR", !searching || m_port->setDataTerminalReady(false)},
        {"RTS", !searching || m_port->setRequestToSend(false)},
    };
    // The modem lines are lowered only while searching; otherwise their steps count as done and
    // the lines stay as the open left them.
    for (const Step& s : steps) {
        if (!s.ok && !pty) {
            reason = device + ": the " + s.what + " cannot be set (" + m_port->errorString().toStdString() + ").";
            m_error = reason;
            m_port->close();
            return false;
        }
    }
    // Settings refused by a pseudo-terminal leave an error behind, which must not be taken for a
    // failure of the first transfer. Bytes from before the open are dropped as well, and buffer
    // size 0 means no limit.
    m_port->clearError();
    m_port->setReadBufferSize(0);
    m_port->clear();
    return true;
}

void SerialTransport::Close()
{
    if (m_port->isOpen())
        m_port->close();
    m_port->clearError();
}

bool SerialTransport::IsOpen() const { return m_port->isOpen(); }

bool SerialTransport::Usable() const { return m_port->isOpen() && !m_failed && !IsDeviceFailure(m_port->error()); }

void SerialTransport::DiscardInput()
{
    if (!m_port->isOpen())
        return;
    // Empties Qt's own buffer first, then what the driver still holds, so that the next Read sees
    // only bytes that arrive from now on.
    m_port->readAll();
    m_port->clear(QSerialPort::Input);
}

// Returns at the first event or at untilMs and does not tell which, so callers check their
// condition again in a loop. Other events of this thread are handled meanwhile, and their handlers
// may run in the middle of a Write or Read.
void SerialTransport::WaitForEvent(std::int64_t untilMs)
{
    const std::int64_t left = untilMs - m_clock.elapsed();
    if (left <= 0)
        return;
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(m_port.get(), &QSerialPort::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(m_port.get(), &QSerialPort::bytesWritten, &loop, &QEventLoop::quit);
    QObject::connect(m_port.get(), &QSerialPort::errorOccurred, &loop, &QEventLoop::quit);
    timer.start(static_cast<int>(left));
    loop.exec();
}

bool SerialTransport::Write(std::span<const std::uint8_t> bytes, int timeoutMs)
{
    if (!Usable())
        return Fail(m_error.empty() ? std::string("The port is not open.") : m_error);
    const qint64 n = m_port->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    if (n != static_cast<qint64>(bytes.size()))
        return Fail(m_port->errorString().toStdString());
    // The limit covers the whole block, not each byte, and an empty block succeeds at once.
    // QSerialPort has only queued the bytes so far; they go out while the event loop runs.
    const std::int64_t deadline = m_clock.elapsed() + timeoutMs;
    while (m_port->bytesToWrite() > 0) {
        if (IsDeviceFailure(m_port->error()))
            return Fail(m_port->errorString().toStdString());
        if (m_clock.elapsed() >= deadline)
            return Fail("The device took no data for " + std::to_string(timeoutMs) + " ms.");
        WaitForEvent(deadline);
    }
    if (IsDeviceFailure(m_port->error()))
        return Fail(m_port->errorString().toStdString());
    return true;
}

// Returns the number of bytes received, which is below into.size() after a time-out or a failure;
// Usable tells the two apart. Bytes that came before a failure still count.
std::size_t SerialTransport::Read(std::span<std::uint8_t> into, ReadTimeouts timeouts)
{
    if (!Usable() || into.empty())
        return 0;
    ReplyCollector reply(into.size(), timeouts, m_clock.elapsed());
    for (;;) {
        // Reading comes before the check of the time, so bytes that arrived just as the wait ended
        // are still taken.
        const qint64 got =
            m_port->read(reinterpret_cast<char*>(into.data() + reply.Have()), static_cast<qint64>(reply.Wanted()));
        if (got < 0 || IsDeviceFailure(m_port->error())) {
            Fail(m_port->errorString().toStdString());
            break;
        }
        reply.Arrived(static_cast<std::size_t>(got), m_clock.elapsed());
        if (reply.Done(m_clock.elapsed()))
            break;
        WaitForEvent(reply.DeadlineMs());
    }
    return reply.Have();
}

}  // namespace ruma::machine
