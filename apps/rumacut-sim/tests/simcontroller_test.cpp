/*
 * These tests drive a simulated cutting controller through its byte interface and compare the
 * exact reply bytes. Time is an argument in milliseconds passed with each call, so nothing sleeps
 * and the times in a test run forward. A program stream goes in through the same Receive call as
 * the single-byte commands, and the record count, busy state and progress are then read back by
 * getter or command. Each test builds its own controller, so no state carries over.
 */
#include "simcontroller.h"

#include <gtest/gtest.h>

using namespace ruma::cutsim;
using namespace ruma::machine;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The lines differ only in their X value, which makes the record count equal to the argument:
// Stream(3) holds "zp 0 0", "zp 1 0" and "zp 2 0".
Bytes Stream(int records)
{
    std::vector<std::string> lines;
    for (int i = 0; i < records; ++i)
        lines.push_back("zp " + std::to_string(i) + " 0");
    return PrepareTransfer(lines).stream;
}

TEST(SimController, ReceivesAProgramBusyUntilItsLastByte)
{
    SimController sim({});
    const Bytes s = Stream(3);
    // Splitting the stream at byte 12 leaves the transfer open, and neither part gets a reply.
    EXPECT_TRUE(sim.Receive(std::span(s).first(12), 0).empty());
    EXPECT_TRUE(sim.Receiving());
    EXPECT_TRUE(sim.Busy(1));
    EXPECT_TRUE(sim.Receive(std::span(s).subspan(12), 2).empty());
    EXPECT_FALSE(sim.Busy(3));
    EXPECT_EQ(sim.Records(), 3);
    // Two commands in one call are answered in order in a single reply.
    EXPECT_EQ(sim.Receive(Bytes{CmdLength, CmdBusy}, 4), (Bytes{1, 3, 0, 0, 0, 0}));
}

TEST(SimController, DamagedRecordDropsTheProgram)
{
    SimController sim({});
    Bytes s = Stream(4);
    // Flipping one bit behind the header is enough to lose all four records, and a later start is
    // answered 0 instead of 1.
    s[kHeaderBytes + 3] ^= 0x40;
    sim.Receive(s, 0);
    EXPECT_EQ(sim.Records(), 0);
    EXPECT_EQ(sim.LastErrors(), 1);
    const Bytes status = sim.Receive(Bytes{CmdStatus}, 1);
    ASSERT_EQ(status.size(), 8u);
    EXPECT_EQ(status[5], 1);  // errors of the last transfer
    EXPECT_EQ(status[3], 0);  // no program
    EXPECT_EQ(sim.Receive(Bytes{CmdStart}, 2), Bytes{0});
}

TEST(SimController, ProgressAdvancesAtTheRateAndStopFreezesIt)
{
    SimController sim({.recordsPerSecond = 100});
    sim.Receive(Stream(50), 0);
    EXPECT_EQ(sim.Receive(Bytes{CmdStart}, 1000), Bytes{1});
    EXPECT_EQ(sim.Receive(Bytes{CmdProgress}, 1000), (Bytes{1, 0, 0, 0, 0}));
    // 255 ms at 100 records per second is 25.5 records, reported as 25.
    EXPECT_EQ(sim.Receive(Bytes{CmdProgress}, 1255), (Bytes{1, 25, 0, 0, 0}));
    EXPECT_EQ(sim.Receive(Bytes{CmdBusy}, 1255), Bytes{kBusyReply});
    EXPECT_EQ(sim.Receive(Bytes{CmdProgress}, 9000), (Bytes{1, 49, 0, 0, 0}));  // stays on the last record
    EXPECT_FALSE(sim.Busy(9000));

    sim.Receive(Bytes{CmdStart}, 10000);
    // 100 ms after the second start is record 10, and the query 1.9 s later must still give 10.
    EXPECT_EQ(sim.Receive(Bytes{CmdStop}, 10100), Bytes{1});
    EXPECT_EQ(sim.Receive(Bytes{CmdProgress}, 12000), (Bytes{1, 10, 0, 0, 0}));
    EXPECT_FALSE(sim.Busy(12000));
}

TEST(SimController, SpeedMaterialAndOtherCommands)
{
    SimController sim({});
    // The speed arrives low byte first: 0x2C, 0x01 is 300. CmdValue44 below returns it high byte
    // first, followed by the material 7.
    EXPECT_EQ(sim.Receive(Bytes{CmdSetSpeed, 0x2C, 0x01, CmdMaterial, 7}, 0), (Bytes{1, 1}));
    EXPECT_EQ(sim.Receive(Bytes{CmdReadSpeed}, 1), (Bytes{1, 0x2C, 0x01, 0, 0, 0, 0, 0}));
    EXPECT_EQ(sim.Receive(Bytes{CmdValue44}, 1), (Bytes{1, 0x01, 0x2C, 7, 0}));
    EXPECT_EQ(sim.Receive(Bytes{CmdPing}, 1), (Bytes{1, 0}));
    EXPECT_EQ(sim.Receive(Bytes{CmdTestCut45}, 1).size(), static_cast<size_t>(kTestCutReply));
    EXPECT_TRUE(sim.Receive(Bytes{99}, 1).empty());
}

TEST(SimController, FailAfterAndStalledReceipt)
{
    SimController dying({.failAfter = 2});
    // Each ping is answered 1, 0, so four reply bytes mean that the third ping and the start got
    // nothing.
    EXPECT_EQ(dying.Receive(Bytes{CmdPing, CmdPing, CmdPing, CmdStart}, 0), (Bytes{1, 0, 1, 0}));

    SimController sim({.receiveTimeoutMs = 500});
    const Bytes s = Stream(5);
    sim.Receive(std::span(s).first(20), 0);
    sim.Tick(400);
    EXPECT_TRUE(sim.Receiving());
    // 501 ms without a byte exceeds the 500 ms limit: the partial program is discarded and the
    // next byte is read as a command again.
    sim.Tick(501);
    EXPECT_FALSE(sim.Receiving());
    EXPECT_EQ(sim.Records(), 0);
    EXPECT_EQ(sim.Receive(Bytes{CmdPing}, 600), (Bytes{1, 0}));  // commands again
}

}  // namespace
