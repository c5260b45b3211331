/*
 * Checks which serial device CheckControllerDevice picks for a port setting and which verdict it
 * gives, without touching real hardware. A fake system supplies the device list, the access rights
 * and the groups through the callbacks of a DeviceEnvironment. The first test changes that system
 * step by step, so its checks depend on their order. The second runs a table of settings, some
 * with a usecom.txt line, against one fixed environment.
 */
#include "config/devicecheck.h"

#include <gtest/gtest.h>

#include <set>

namespace ruma::config {
namespace {

// The callbacks from Env() capture this and read the fields when called, so the object must
// outlive each environment and stay in place. A later change to a field also shows through an
// environment made earlier.
struct FakeSystem {
    std::vector<std::string> devices = {"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyS0"};
    // Empty at first, so no device can be opened until a test adds it.
    std::set<std::string> usable;
    std::vector<std::string> session = {"anna"};
    std::vector<std::string> account = {"anna"};
    DeviceEnvironment Env()
    {
        DeviceEnvironment e;
        e.devices = [this] { return devices; };
        e.canReadWrite = [this](const std::string& d) { return usable.count(d) > 0; };
        e.groupOf = [](const std::string& d) { return d == "/dev/ttyS0" ? std::string("root") : "dialout"; };
        e.sessionGroups = [this] { return session; };
        e.accountGroups = [this] { return account; };
        e.user = "anna";
        return e;
    }
};

TEST(DeviceCheck, Verdicts)
{
    FakeSystem sys;
    DeviceCheck c = CheckControllerDevice("0", {}, sys.Env());
    EXPECT_EQ(c.verdict, DeviceCheck::NotPermitted);
    EXPECT_EQ(c.device, "/dev/ttyUSB0");
    EXPECT_EQ(c.group, "dialout");

    // Only the account gains the group. The session list still lacks it, and that difference turns
    // NotPermitted into LoginAgain.
    sys.account.push_back("dialout");
    EXPECT_EQ(CheckControllerDevice("0", {}, sys.Env()).verdict, DeviceCheck::LoginAgain)
        << "added to the group, but this session started before";

    sys.usable.insert("/dev/ttyACM0");
    c = CheckControllerDevice("0", {}, sys.Env());
    EXPECT_EQ(c.verdict, DeviceCheck::Reachable) << "automatic takes the first usable adapter";
    EXPECT_EQ(c.device, "/dev/ttyACM0");

    // Number 1 means devices[0], /dev/ttyUSB0, which is still not usable although /dev/ttyACM0 now
    // is.
    c = CheckControllerDevice("1", {}, sys.Env());
    EXPECT_EQ(c.verdict, DeviceCheck::LoginAgain) << "COM1 is the first device, whatever else is usable";
    EXPECT_EQ(CheckControllerDevice("3", {}, sys.Env()).verdict, DeviceCheck::NotPermittedOther)
        << "a root-only UART is not fixed by a group";
    c = CheckControllerDevice("5", {}, sys.Env());
    EXPECT_EQ(c.verdict, DeviceCheck::NoSuchPort);
    EXPECT_EQ(c.devices.size(), 3u);

    sys.devices = {"/dev/ttyS0"};
    EXPECT_EQ(CheckControllerDevice("0", {}, sys.Env()).verdict, DeviceCheck::NoDevice)
        << "automatic does not count a built-in UART as the controller";
    // With an empty list a numbered port gives NoDevice, whereas 5 out of three devices gave
    // NoSuchPort.
    sys.devices.clear();
    EXPECT_EQ(CheckControllerDevice("2", {}, sys.Env()).verdict, DeviceCheck::NoDevice);
}

TEST(DeviceCheck, ThePortRumaCadUsesIsChecked)
{
    FakeSystem sys;
    sys.devices = {"/dev/ttyUSB0", "/dev/ttyUSB1"};
    // The by-id path is usable and present but not in devices, so a path set by hand need not be
    // listed.
    sys.usable = {"/dev/ttyUSB1", "/dev/serial/by-id/usb-FTDI-if00"};
    std::set<std::string> present = {"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB1",
                                     "/dev/serial/by-id/usb-FTDI-if00"};
    DeviceEnvironment env = sys.Env();
    env.exists = [&](const std::string& d) { return present.count(d) > 0; };
    struct Case {
        const char* why;
        std::string setting;
        std::optional<std::string> useCom;
        DeviceCheck::Verdict verdict;
        std::string device;
        bool byFile;
    };
    // COM1 would be the unusable /dev/ttyUSB0, so Reachable on /dev/ttyUSB1 shows that COM=2 won
    // over the setting.
    const Case cases[] = {
        {"a device path set by hand",
         "/dev/serial/by-id/usb-FTDI-if00",
         {},
         DeviceCheck::Reachable,
         "/dev/serial/by-id/usb-FTDI-if00",
         false},
        {"a path that names nothing", "/dev/ttyUSB7", {}, DeviceCheck::DeviceMissing, "/dev/ttyUSB7", false},
        {"usecom.txt overrules COM1", "1", "COM=2", DeviceCheck::Reachable, "/dev/ttyUSB1", true},
        {"usecom.txt with a path", "0", "COM=/dev/ttyUSB0", DeviceCheck::NotPermitted, "/dev/ttyUSB0", true},
        {"usecom.txt naming no port leaves the setting", "2", "COM=abc", DeviceCheck::Reachable, "/dev/ttyUSB1", false},
        {"a value that names no port is automatic", "xyz", {}, DeviceCheck::Reachable, "/dev/ttyUSB1", false},
    };
    for (const Case& c : cases) {
        const DeviceCheck r = CheckControllerDevice(c.setting, c.useCom, env);
        EXPECT_EQ(r.verdict, c.verdict) << c.why;
        EXPECT_EQ(r.device, c.device) << c.why;
        EXPECT_EQ(r.byUseComFile, c.byFile) << c.why;
    }
}

}  // namespace
}  // namespace ruma::config
