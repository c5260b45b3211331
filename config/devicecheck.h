// Whether RumaCAD will reach the RumaCUT controller on this workstation:
// the serial device the COM setting names exists and this user may open it
// for reading and writing. On Linux a USB serial adapter belongs to a group
// (usually "dialout"); a user outside it gets "permission denied", which
// the check turns into the command that fixes it.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ruma::config {

// The system as the check sees it; tests replace every part.
struct DeviceEnvironment {
    std::function<std::vector<std::string>()> devices;        // serial devices in COM order
    std::function<bool(const std::string&)> canReadWrite;     // access(R_OK | W_OK)
    std::function<std::string(const std::string&)> groupOf;   // the device's group name
    std::function<std::vector<std::string>()> sessionGroups;  // groups of this process
    std::function<std::vector<std::string>()> accountGroups;  // groups of the user's account now
    // Does the device exist? Unset: every device named exists.
    std::function<bool(const std::string&)> exists;
    std::string user;
};
DeviceEnvironment SystemDeviceEnvironment();

struct DeviceCheck {
    enum Verdict {
        Reachable,          // device: the device
        NoDevice,           // no serial device at all
        NoSuchPort,         // COM comPort has no device; devices: what there is
        NotPermitted,       // add the user to group, then log in again
        LoginAgain,         // the account is in group already; the session predates it
        NotPermittedOther,  // no group access would help (e.g. the device is in use or owned by root only)
        DeviceMissing,      // a device path set by hand names nothing
    } verdict = NoDevice;
    std::string device;
    std::string group;
    std::vector<std::string> devices;
    int comPort = 0;            // the COM number checked (NoSuchPort), 0 for a path or automatic
    bool byUseComFile = false;  // "usecom.txt" named the port, as RumaCAD then uses it
};

// Checks the port RumaCAD will use: the first line of "usecom.txt" when the
// file has one that names a port, else the ComPort value ("0" or anything
// that names no port: automatic, which checks every adapter and is content
// with the first usable one; "n": COMn; a device path).
DeviceCheck CheckControllerDevice(const std::string& comSetting, const std::optional<std::string>& useComLine,
                                  const DeviceEnvironment& env);

}  // namespace ruma::config
