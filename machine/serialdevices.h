// COM port numbers on Linux. "COM n" is the n-th entry of the sorted list of
// serial devices: /dev/ttyUSB*, then /dev/ttyACM*, then /dev/ttyS*, each
// group by its number. The setting ComPort and the file "usecom.txt" may
// also name a device path directly ("COM=/dev/ttyUSB0").
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ruma::machine {

inline constexpr int kMaxComPort = 32;
inline constexpr const char* kUseComFile = "usecom.txt";

struct PortTarget {
    int number = 0;      // COM number, 0 when the device is named by path
    std::string device;  // the path named directly
    // "COM3" or the path, as the tester's status label shows it.
    std::string Name() const;
    friend bool operator==(const PortTarget&, const PortTarget&) = default;
};

// The serial devices of folder (normally /dev) in COM order.
std::vector<std::string> ListSerialDevices(const std::string& folder = "/dev");
// Puts device paths into COM order and drops names of other devices.
std::vector<std::string> SortSerialDevices(std::vector<std::string> paths);

// "5", "COM5", "com5:" or a path beginning with "/"; nothing for other text
// and for numbers outside 1..32.
std::optional<PortTarget> ParsePortTarget(std::string_view text);

// The port of the first line of "usecom.txt" ("COM=5", "COM=/dev/ttyUSB0"):
// the text behind the first "=".
std::optional<PortTarget> ParseUseComLine(std::string_view line);

// The ports the search tries, in order: only the configured port when
// ComPort or ComDevice is set, else COM1 to COM32.
std::vector<PortTarget> SearchOrder(int comPort, const std::string& comDevice);

// The device path of a target; empty when COM n has no device.
std::string DevicePath(const PortTarget& target, const std::vector<std::string>& devices);

// The number ComNumber takes for a target: its COM number; for a path,
// its place in the device list, or the first number behind the list when
// the device is not listed there (a pseudo-terminal, for instance).
int PortNumber(const PortTarget& target, const std::vector<std::string>& devices);

}  // namespace ruma::machine
