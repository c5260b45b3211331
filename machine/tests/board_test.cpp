/*
 * Drives the interface boards against a simulated port and compares the register writes they make,
 * value by value and in order. A test fills a TSettings, Rig builds the port and the board from
 * it, and WritesOf reads the port's log back. Where a test has several phases, the log is cleared
 * between them so that the next list holds only its own writes. ScriptedPort replaces the
 * simulation where exact read values matter. The last tests need no board: they cover base
 * addresses, the device lookup and a refused port.
 */
#include "machine/directport.h"
#include "machine/fischerboard.h"
#include "machine/lptoutputboard.h"
#include "machine/modulebusboard.h"
#include "machine/oktobusboard.h"
#include "machine/oktolptboard.h"
#include "machine/ppdevport.h"
#include "machine/settingsfile.h"
#include "machine/simport.h"
#include "machine/uartboard.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

namespace ruma::machine {
namespace {

using Writes = std::vector<std::pair<std::uint16_t, std::uint8_t>>;

// Reduces the log to port and value, so that a comparison covers the order and the content of the
// writes and nothing else.
Writes WritesOf(const SimPort& port)
{
    Writes w;
    for (const PortWrite& pw : port.Log())
        w.emplace_back(pw.port, pw.value);
    return w;
}

// LptBase is set and marked as known whatever the interface, so tests of other cards set CardBase
// or UartBase on top, and tests without a known port put LptBase back to 0.
TSettings InterfaceSettings(int interfaceType)
{
    TSettings s;
    s.InterfaceType = static_cast<InterfaceKind>(interfaceType);
    s.LptBase = 0x378;
    s.LptUnknown = false;
    return s;
}

// A board of the settings' interface on the simulated port.
template <class B = ruma::machine::Board>
struct Rig {
    explicit Rig(TSettings settings, std::uint16_t fischer = 0x378)
        : s(std::move(settings)), port(s, &clock, fischer), board(MakeBoard(s, port))
    {
        port.KeepLog(true);
        // MakeBoard picks the class from the settings; the cast gives null when it is not B.
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow.
        driver = dynamic_cast<B*>(board.get());
        EXPECT_NE(driver, nullptr) << "the settings' interface makes this board";
    }
    // The members are built in this order and destroyed in reverse: the port takes the settings
    // and the clock, the board the settings and the port, so the order must stay. The board works
    // on this s, not on the test's own copy, so stored results are read from b.s.
    TSettings s;
    SimClock clock;
    SimPort port;
    std::unique_ptr<ruma::machine::Board> board;
    B* driver = nullptr;
};

TEST(ShiftRegisterBoard, ShiftOutWritesEachBitWithItsClockThenLatches)
{
    Rig<FischerBoard> b(InterfaceSettings(1));
    b.driver->ShiftOut(0xA5);
    // 0xA5 is 1010 0101. A 1 goes out as 0x34 then 0x3C, a 0 as 0x30 then 0x38, so bit 0x04
    // carries the data and 0x08 rises in the second write of a pair. Eight pairs and the closing
    // 0x39 make 17 writes.
    const Writes expected = {{0x378, 0x34}, {0x378, 0x3C}, {0x378, 0x30}, {0x378, 0x38}, {0x378, 0x34}, {0x378, 0x3C},
                             {0x378, 0x30}, {0x378, 0x38}, {0x378, 0x30}, {0x378, 0x38}, {0x378, 0x34}, {0x378, 0x3C},
                             {0x378, 0x30}, {0x378, 0x38}, {0x378, 0x34}, {0x378, 0x3C}, {0x378, 0x39}};
    EXPECT_EQ(WritesOf(b.port), expected);
    EXPECT_EQ(b.port.Output(), 0xA5) << "the simulated board latched the byte";
}

TEST(ShiftRegisterBoard, ShiftInReadsTheSwitchesHighestBitFirst)
{
    Rig<FischerBoard> b(InterfaceSettings(1));
    b.port.SetSwitches([](const SimPort&) { return std::uint8_t{0x8B}; });
    b.driver->ShiftOut(0x04);  // output bit 2 set: the board's bit 4 reads 0
    // Drops the writes of ShiftOut, so that w[0] is the first write of ShiftIn.
    b.port.ClearLog();
    EXPECT_EQ(b.driver->ShiftIn(), 0x8B);
    const Writes w = WritesOf(b.port);
    // The pair 0x32, 0x3A comes first, then one pair 0x30, 0x38 for each of the eight input bits:
    // 2 + 16 = 18. The size is asserted because the loop below indexes up to w[17].
    ASSERT_EQ(w.size(), 18u);
    EXPECT_EQ(w[0], (std::pair<std::uint16_t, std::uint8_t>{0x378, 0x32}));
    EXPECT_EQ(w[1], (std::pair<std::uint16_t, std::uint8_t>{0x378, 0x3A}));
    for (size_t i = 2; i < 18; i += 2) {
        EXPECT_EQ(w[i].second, 0x30);
        EXPECT_EQ(w[i + 1].second, 0x38);
    }
}

TEST(ShiftRegisterBoard, PortSearchFindsTheBoardWhereItIs)
{
    for (FindPortVariant v : {FindPortVariant::A, FindPortVariant::B}) {
        TSettings s = InterfaceSettings(1);
        s.LptBase = 0;
        s.LptUnknown = true;
        Rig<FischerBoard> b(s, 0x278);
        EXPECT_EQ(b.driver->FindPort(v), 0x278);
        // The search also stores what it found in the settings that the board was given.
        EXPECT_EQ(b.s.LptBase, 0x278);
        EXPECT_TRUE(b.driver->Probe(0x278));
        EXPECT_FALSE(b.driver->Probe(0x378)) << "an empty port reads $FF";
    }
    TSettings s = InterfaceSettings(2);  // no shift-register board anywhere
    s.LptBase = 0;
    SimClock clock;
    SimPort port(s, &clock);
    // Made directly, since MakeBoard gives a ModuleBusBoard for interface 2. A search that finds
    // nothing returns 0.
    FischerBoard none(s, port);
    EXPECT_EQ(none.FindPort(FindPortVariant::A), 0);
    EXPECT_EQ(none.FindPort(FindPortVariant::B), 0);
}

// A base of 0 counts as no port: outputs are dropped, and ReadInputs gives 0 without the clock
// writes that a real read needs.
TEST(ShiftRegisterBoard, NothingHappensWithoutAPort)
{
    TSettings s = InterfaceSettings(1);
    s.LptBase = 0;
    Rig<FischerBoard> b(s);
    b.driver->WriteOutputs(0xFF);
    EXPECT_EQ(b.driver->ReadInputs(), 0);
    EXPECT_EQ(b.port.Writes(), 0u);
}

TEST(ModuleCard, ModuleWritesAndReadsSelectTheirModule)
{
    TSettings s = InterfaceSettings(2);
    s.CardBase = 0x300;
    Rig<ModuleBusBoard> b(s);
    b.port.SetSwitches([](const SimPort&) { return std::uint8_t{0x42}; });
    b.driver->Prepare(0x300);
    EXPECT_EQ(WritesOf(b.port), (Writes{{0x303, 0x89}, {0x301, 1}, {0x300, 0}, {0x303, 0x99}}))
        << "module init: shadows cleared, module 1 written with 0, port A back to input";
    b.port.ClearLog();
    b.driver->WriteOutputs(0x5A);
    // An output sends the control word to base + 3, the module select to base + 1 and the value to
    // base. It does not switch back to input, so ReadInputs sends 0x99 itself before it selects
    // the module for reading.
    EXPECT_EQ(WritesOf(b.port), (Writes{{0x303, 0x89}, {0x301, 1}, {0x300, 0x5A}}));
    EXPECT_EQ(b.driver->ModuleShadow[0], 0x5A);
    EXPECT_EQ(b.port.Output(), 0x5A);
    b.port.ClearLog();
    EXPECT_EQ(b.driver->ReadInputs(), 0x42);
    EXPECT_EQ(WritesOf(b.port), (Writes{{0x303, 0x99}, {0x301, 3}}));

    struct Sel {
        int module, rw;
        std::uint8_t value;
    };
    // Each module has two bits of the select byte: 1 << 2 * (module - 1) to write, 3 << 2 *
    // (module - 1) to read. Module 3 gives 1 << 4 = 16 and 3 << 4 = 48.
    for (Sel sel : {Sel{1, 0, 1}, Sel{1, 1, 3}, Sel{2, 0, 4}, Sel{2, 1, 12}, Sel{3, 0, 16}, Sel{3, 1, 48},
                    Sel{4, 0, 64}, Sel{4, 1, 192}}) {
        b.port.ClearLog();
        b.driver->Select(sel.module, sel.rw);
        EXPECT_EQ(WritesOf(b.port), (Writes{{0x301, sel.value}})) << "module " << sel.module << " rw " << sel.rw;
    }
}

TEST(OktobusCard, InitWritesTheControlWordsAndOutputsGoOutTwice)
{
    TSettings s = InterfaceSettings(4);
    s.CardBase = 0x240;
    Rig<OktobusBoard> b(s);
    b.port.SetSwitches([](const SimPort&) { return std::uint8_t{0x30}; });
    b.driver->Start(0x240);
    b.driver->WriteOutputs(0x21);
    // The first three writes come from Start and precede any output; the value then goes to the
    // base address twice in a row.
    EXPECT_EQ(WritesOf(b.port), (Writes{{0x243, 0x82}, {0x242, 0x89}, {0x242, 0x10}, {0x240, 0x21}, {0x240, 0x21}}));
    EXPECT_EQ(b.driver->ReadInputs(), 0x30);
}

TEST(UartBoard, InitAt19200And9600)
{
    TSettings s = InterfaceSettings(3);
    s.UartBase = 0x2F8;
    Rig<UartBoard> fast(s);
    fast.driver->Prepare(0x300);
    // This is the usual PC UART layout: 0x80 in the line control register (base + 3) opens the
    // divisor latch, so the next two writes set the rate, 115200 / 6 = 19200. Writing 7 there
    // closes the latch; only then is base + 1 the interrupt enable register again and base the
    // data register.
    EXPECT_EQ(WritesOf(fast.port), (Writes{{0x2FC, 3},
                                           {0x2FB, 0x80},
                                           {0x2F8, 6},
                                           {0x2F9, 0},
                                           {0x2FB, 7},
                                           {0x2F9, 0},
                                           {0x2F8, 0x51},
                                           {0x2F8, 0},
                                           {0x2F8, 0xB0}}));
    EXPECT_EQ(fast.driver->UartStatus, 0);

    s.InterfaceType = InterfaceKind::SerialBoard;
    Rig<UartBoard> slow(s);
    // The divisor is 12 here, 115200 / 12 = 9600. The argument 0x300 appears in no write, since
    // the registers are counted from UartBase.
    slow.driver->Start(0x300);
    EXPECT_EQ(
        WritesOf(slow.port),
        (Writes{
            {0x2FC, 3}, {0x2FB, 0x80}, {0x2F8, 12}, {0x2F9, 0}, {0x2FB, 7}, {0x2F9, 0}, {0x2F8, 0x51}, {0x2F8, 3}}));
    EXPECT_EQ(slow.driver->UartStatus, 3);
}

TEST(UartBoard, OutputsAndInputsGoThroughCommandBytes)
{
    TSettings s = InterfaceSettings(8);
    s.UartBase = 0x3E8;
    Rig<UartBoard> b(s);
    b.port.SetSwitches([](const SimPort&) { return std::uint8_t{0x0C}; });
    b.driver->WriteOutputs(0x66);
    // The command byte 0x51 announces an output and the value follows it, both through the data
    // register.
    EXPECT_EQ(WritesOf(b.port), (Writes{{0x3E8, 0x51}, {0x3E8, 0x66}}));
    EXPECT_EQ(b.port.Output(), 0x66);
    EXPECT_EQ(b.driver->ReadInputs(), 0x0C);
    EXPECT_EQ(b.driver->UartStatus, 0);
    EXPECT_FALSE(b.driver->Failure());
}

TEST(UartBoard, ABoardThatNeverTakesOrAnswersEndsWithAMessage)
{
    TSettings s = InterfaceSettings(3);
    s.UartBase = 0x2F8;
    Rig<UartBoard> stuck(s);
    stuck.port.SetUartStuck(true);
    stuck.driver->WriteOutputs(1);
    EXPECT_EQ(stuck.driver->Failure().message, TextId::UartNotReady);
    EXPECT_EQ(stuck.driver->Failure().args, std::vector<std::string>{"$2F8"});
    stuck.driver->WriteOutputs(2);  // gives up at once after the first failure
    // Neither call got as far as its command byte, because the driver checks that the UART is
    // ready before it writes.
    EXPECT_EQ(stuck.port.Writes(), 0u);

    Rig<UartBoard> mute(s);
    mute.port.SetUartMute(true);
    // A missing answer reads as 0, just like inputs that are all 0; only Failure and the status -1
    // tell the two apart.
    EXPECT_EQ(mute.driver->ReadInputs(), 0);
    EXPECT_EQ(mute.driver->UartStatus, -1);
    EXPECT_EQ(mute.driver->Failure().message, TextId::UartNoAnswer);
}

// A port whose reads are given in advance, for exact register values.
class ScriptedPort final : public PortIO {
public:
    std::uint8_t Read(std::uint16_t port) override
    {
        reads.push_back(port);
        // With the script used up, a read gives 0xFF, as an empty port does.
        if (values.empty())
            return 0xFF;
        std::uint8_t v = values.front();
        values.pop_front();
        return v;
    }
    void Write(std::uint16_t port, std::uint8_t value) override { writes.emplace_back(port, value); }
    std::deque<std::uint8_t> values;
    std::vector<std::uint16_t> reads;
    Writes writes;
};

TEST(NibbleBoard, CombinesTwoStatusReads)
{
    TSettings s = InterfaceSettings(5);
    s.CardBase = 0x278;
    ScriptedPort port;
    port.values = {0xF7, 0x77};
    OktoLptBoard board(s, port);
    EXPECT_EQ(board.ReadInputs(), 0xFF);
    // The base is CardBase, not LptBase. The board writes 0x0F and 0x0E to base + 2 and reads base
    // + 1 twice, one nibble of the inputs per read.
    EXPECT_EQ(port.writes, (Writes{{0x27A, 0x0F}, {0x27A, 0x0E}}));
    EXPECT_EQ(port.reads, (std::vector<std::uint16_t>{0x279, 0x279}));

    Rig<OktoLptBoard> b(s);
    b.port.SetSwitches([](const SimPort&) { return std::uint8_t{0x3C}; });
    EXPECT_EQ(b.driver->ReadInputs(), 0x3C) << "the simulated board answers through its nibbles";
}

TEST(ParallelOutputBoards, WriteToTheirPort)
{
    TSettings s = InterfaceSettings(6);
    Rig<LptOutputBoard> provis(s);
    provis.driver->Prepare(0x3BC);
    provis.driver->WriteOutputs(0x81);
    EXPECT_EQ(WritesOf(provis.port), (Writes{{0x3BC, 0}, {0x3BC, 0x81}}));
    // Prepare takes over its argument as the new CardBase, and has cleared the outputs with 0
    // before the first pattern.
    EXPECT_EQ(provis.s.CardBase, 0x3BC);
    EXPECT_EQ(provis.driver->ReadInputs(), 0);

    Rig<LptOutputBoard> tessel(InterfaceSettings(7));
    tessel.driver->Start(0x300);
    tessel.driver->WriteOutputs(0x18);
    // Here the argument of Start does not choose the port: the clearing 0 and the pattern both go
    // to LptBase.
    EXPECT_EQ(WritesOf(tessel.port), (Writes{{0x378, 0}, {0x378, 0x18}}));
}

TEST(InterfaceBases, UartBaseFollowsTheBaseIndex)
{
    struct Case {
        const char* file;
        std::uint16_t uart;
    };
    for (Case c : {Case{"Interface=3\nInterfacePort=4\n", 0x2E8}, Case{"Interface=3\nInterfacePort=5\n", 0x3E8},
                   Case{"Interface=8\nInterfacePort=0\n", 0x2F8}}) {
        TSettings s;
        // UartBase is derived while the text is read, so a change of the index takes effect
        // without a board being made.
        ReadSettingsText(s, std::string("Geraet=3\n") + c.file, {});
        EXPECT_EQ(s.UartBase, c.uart) << c.file;
    }
}

TEST(ParportDevice, FoundByItsBaseAddressElseByTheUsualOrder)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / "ruma-parport";
    // Files left by a run that was cut short would change the lookup.
    fs::remove_all(root);
    fs::create_directories(root / "parport0");
    fs::create_directories(root / "parport1");
    // The first number is the base in decimal, 632 = 0x278. The temporary stream closes at the end
    // of the statement, so the file is complete before the lookup reads it.
    std::ofstream(root / "parport0" / "base-addr") << "632\t1656\n";  // $278
    std::ofstream(root / "parport1" / "base-addr") << "888\t1912\n";  // $378
    EXPECT_EQ(ParportDeviceFor(0x278, root.string(), "/dev"), "/dev/parport0");
    EXPECT_EQ(ParportDeviceFor(0x378, root.string(), "/dev"), "/dev/parport1");
    // No base-addr file holds 0x3BC, so the fixed order decides. 0x300 is not in that order either
    // and gives an empty name, which means no device.
    EXPECT_EQ(ParportDeviceFor(0x3BC, root.string(), "/dev"), "/dev/parport2");
    EXPECT_EQ(ParportDeviceFor(0x300, root.string(), "/dev"), "");
    fs::remove_all(root);
}

TEST(DirectPort, RefusesPortsOutsideTheInterfaceRange)
{
    DirectPort port;  // not opened: no right is asked for and no port touched
    // Write returns nothing, so the refusal is kept in Failure, with the port in hex after a $.
    port.Write(0x80, 1);
    EXPECT_EQ(port.Failure().message, TextId::PortFailed);
    EXPECT_EQ(port.Failure().args.front(), "$80");
}

}  // namespace
}  // namespace ruma::machine
