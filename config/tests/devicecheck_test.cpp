#include "config/devicecheck.h"

#include <gtest/gtest.h>

#include <set>

namespace ruma::config {
namespace {

struct FakeSystem {
    std::vector<std::string> devices = {"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyS0"};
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
    DeviceCheck c = CheckControllerDevice(0, sys.Env());
    EXPECT_EQ(c.verdict, DeviceCheck::NotPermitted);
    EXPECT_EQ(c.device, "/dev/ttyUSB0");
    EXPECT_EQ(c.group, "dialout");

    sys.account.push_back("dialout");
    EXPECT_EQ(CheckControllerDevice(0, sys.Env()).verdict, DeviceCheck::LoginAgain)
        << "added to the group, but this session started before";

    sys.usable.insert("/dev/ttyACM0");
    c = CheckControllerDevice(0, sys.Env());
    EXPECT_EQ(c.verdict, DeviceCheck::Reachable) << "automatic takes the first usable adapter";
    EXPECT_EQ(c.device, "/dev/ttyACM0");

    c = CheckControllerDevice(1, sys.Env());
    EXPECT_EQ(c.verdict, DeviceCheck::LoginAgain) << "COM1 is the first device, whatever else is usable";
    EXPECT_EQ(CheckControllerDevice(3, sys.Env()).verdict, DeviceCheck::NotPermittedOther)
        << "a root-only UART is not fixed by a group";
    c = CheckControllerDevice(5, sys.Env());
    EXPECT_EQ(c.verdict, DeviceCheck::NoSuchPort);
    EXPECT_EQ(c.devices.size(), 3u);

    sys.devices = {"/dev/ttyS0"};
    EXPECT_EQ(CheckControllerDevice(0, sys.Env()).verdict, DeviceCheck::NoDevice)
        << "automatic does not count a built-in UART as the controller";
    sys.devices.clear();
    EXPECT_EQ(CheckControllerDevice(2, sys.Env()).verdict, DeviceCheck::NoDevice);
}

}  // namespace
}  // namespace ruma::config
