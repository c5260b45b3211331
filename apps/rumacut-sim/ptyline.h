// The simulator's end of the line: a pseudo-terminal whose slave device is
// reachable through a symbolic link, read and written at the pace of a
// 57600-baud line with 11 bits a byte, because a pseudo-terminal passes
// bytes as fast as memory does and a transfer time measured on it would
// mean nothing.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ruma::cutsim {

class PtyLine {
public:
    // baud 0: no pacing. bitsPerByte: 11 for 8E1, 10 for 8N1.
    explicit PtyLine(int baud = 57600, int bitsPerByte = 11);
    ~PtyLine();
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    // Opens the pseudo-terminal in raw mode and makes link point to its
    // slave device. False with a reason on failure.
    bool Open(const std::string& link, std::string& reason);
    const std::string& SlavePath() const { return m_slave; }

    // Waits up to timeoutMs for bytes from the PC and returns them once the
    // line could have carried them (nothing when none came).
    std::vector<std::uint8_t> Read(int timeoutMs);
    // Sends a reply; returns when its last byte would have left the line.
    void Write(std::span<const std::uint8_t> bytes);
    // Closes the terminal and removes the link if it still points to it.
    void Close();

    static std::int64_t NowNs();

private:
    void SleepUntil(std::int64_t ns);

    int m_master = -1;
    std::string m_slave;
    std::string m_link;
    std::int64_t m_byteNs = 0;
    std::int64_t m_lineFreeNs = 0;  // when the PC-to-controller line is idle again
};

}  // namespace ruma::cutsim
