/*
 * Checks how serial device names, COM numbers and port texts of the settings are turned into one
 * another, then runs the serial transport over a pseudo-terminal. The first tests work on strings
 * and lists alone, so no port has to exist for them. The fixture makes a master and a raw slave;
 * the transport opens the slave by its path while the test plays the controller on the master. The
 * last test gives the transport paths that must not open.
 */
#include "machine/serialdevices.h"
#include "machine/serialtransport.h"
#include "machine/settingsfile.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace ruma::machine;

namespace {

// USB devices come first, then ACM, then ttyS, with numbers compared as numbers, so ttyUSB2 stands
// before ttyUSB10. /dev/tty0 and /dev/ttyUSBx are dropped, which leaves six of the eight names.
TEST(SerialDevices, ComNumbersFollowTheSortedDeviceList)
{
    std::vector<std::string> found = {"/dev/ttyS1",   "/dev/ttyUSB10", "/dev/ttyACM0", "/dev/tty0",
                                      "/dev/ttyUSB2", "/dev/ttyS0",    "/dev/ttyS10",  "/dev/ttyUSBx"};
    std::vector<std::string> sorted = SortSerialDevices(found);
    EXPECT_EQ(sorted, (std::vector<std::string>{"/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM0", "/dev/ttyS0",
                                                "/dev/ttyS1", "/dev/ttyS10"}));
    // COM numbers count from 1: COM4 is the fourth entry, /dev/ttyS0, and 7 lies past the six
    // entries and gives an empty path.
    EXPECT_EQ(DevicePath({1, {}}, sorted), "/dev/ttyUSB2");
    EXPECT_EQ(DevicePath({4, {}}, sorted), "/dev/ttyS0");
    EXPECT_EQ(DevicePath({7, {}}, sorted), "");
    EXPECT_EQ(PortNumber({0, "/dev/ttyACM0"}, sorted), 3);
    // A path that is not in the list gets the number after its last entry, here 6 + 1.
    EXPECT_EQ(PortNumber({0, "/tmp/link"}, sorted), 7);
}

TEST(SerialDevices, PortTextsAndUseComLines)
{
    struct Case {
        const char* text;
        std::optional<PortTarget> target;
    } cases[] = {
        {"5", PortTarget{5, {}}},    {" COM12: ", PortTarget{12, {}}},
        {"com1", PortTarget{1, {}}}, {"/dev/ttyUSB0", PortTarget{0, "/dev/ttyUSB0"}},
        {"0", std::nullopt},         {"33", std::nullopt},
        {"COM", std::nullopt},       {"fünf", std::nullopt},
        {"", std::nullopt},
    };
    // 0 and 33 lie just outside the range 1 to 32, the same range that a full search covers.
    for (const Case& c : cases)
        EXPECT_EQ(ParsePortTarget(c.text), c.target) << c.text;
    EXPECT_EQ(ParseUseComLine("COM=5\r"), (PortTarget{5, {}}));
    EXPECT_EQ(ParseUseComLine("COM=/dev/ttyACM1"), (PortTarget{0, "/dev/ttyACM1"}));
    EXPECT_EQ(ParseUseComLine("COM5"), std::nullopt);
}

TEST(SerialDevices, SearchOrder)
{
    EXPECT_EQ(SearchOrder(3, {}), (std::vector<PortTarget>{PortTarget{3, {}}}));
    // A device path outranks the number, so 3 is not tried as well.
    EXPECT_EQ(SearchOrder(3, "/dev/ttyS4"), (std::vector<PortTarget>{PortTarget{0, "/dev/ttyS4"}}));
    std::vector<PortTarget> all = SearchOrder(0, {});
    ASSERT_EQ(all.size(), 32u);
    EXPECT_EQ(all.front().number, 1);
    EXPECT_EQ(all.back().number, 32);
}

TEST(SerialDevices, ComPortSettingMayNameADevice)
{
    TSettings s;
    ReadSettingsText(s, "[Maschine]\r\nComPort=/dev/ttyUSB1\r\n", {});
    EXPECT_EQ(s.ComDevice, "/dev/ttyUSB1");
    EXPECT_EQ(s.ComPort, 0);
    ReadSettingsText(s, "[Maschine]\r\nComPort=4\r\n", {});
    EXPECT_EQ(s.ComDevice, "");
    EXPECT_EQ(s.ComPort, 4);
}

// The serial transport on a pseudo-terminal: the simulator's kind of line.
class PtyLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        slave = ::ptsname(master);
        termios t{};
        // Raw mode keeps the terminal driver from echoing or translating bytes, which would change
        // what both ends read.
        int fd = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
        ::tcgetattr(fd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
        ::close(fd);
    }
    void TearDown() override
    {
        if (master >= 0)
            ::close(master);
    }
    int master = -1;
    std::string slave;
};

TEST_F(PtyLine, OpensDespiteMissingUartSettingsAndExchangesBytes)
{
    SerialTransport t;
    std::string reason;
    ASSERT_TRUE(IsPseudoTerminal(slave));
    ASSERT_TRUE(t.Open(slave, true, reason)) << reason;
    const std::uint8_t ping[] = {0};
    ASSERT_TRUE(t.Write(ping, WriteTimeoutFor(1)));
    std::uint8_t got[4] = {9, 9, 9, 9};
    ASSERT_EQ(::read(master, got, sizeof got), 1);
    EXPECT_EQ(got[0], 0);

    // A reply split in two pieces within the interval is read whole; the
    // byte that follows is left for DiscardInput.
    const std::uint8_t first[] = {1, 2};
    const std::uint8_t second[] = {3, 4, 5};
    ASSERT_EQ(::write(master, first, 2), 2);
    // The timer can only fire while Qt events are handled, so the second piece arrives only if
    // Read lets events run as it waits.
    QTimer::singleShot(20, [&] { (void)!::write(master, second, 3); });
    std::uint8_t reply[4] = {};
    EXPECT_EQ(t.Read(reply, ReadTimeoutsFor(4)), 4u);
    EXPECT_EQ(reply[3], 4);
    t.DiscardInput();
    EXPECT_EQ(t.Read(std::span(reply).first(1), ReadTimeoutsFor(1)), 0u);
    EXPECT_TRUE(t.Usable());
}

TEST_F(PtyLine, ControllerGoneMakesTheTransportUnusable)
{
    SerialTransport t;
    std::string reason;
    ASSERT_TRUE(t.Open(slave, false, reason)) << reason;
    ::close(master);
    // Keeps TearDown from closing the descriptor a second time.
    master = -1;
    const std::uint8_t ping[] = {0};
    EXPECT_FALSE(t.Write(ping, WriteTimeoutFor(1)));
    EXPECT_FALSE(t.Usable());
    EXPECT_FALSE(t.LastError().empty());
}

TEST(SerialTransportOpen, OtherFilesAreNoSerialPorts)
{
    SerialTransport t;
    struct Case {
        const char* path;
        const char* says;
    } cases[] = {
        {"/dev/null", "not a serial port"},
        {"/etc/passwd", "not a serial port"},
        {"/nonexistent/ttyUSB9", "No such file"},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(t.Open(c.path, true, reason)) << c.path;
        EXPECT_NE(reason.find(c.says), std::string::npos) << c.path << ": " << reason;
        EXPECT_FALSE(t.IsOpen());
    }
}

}  // namespace
