/*
 * Runs the edit command on small programs and compares its output, error text and exit status.
 * Edit stores the program and passes its path and the operations on as one argument list, so a
 * test can chain several operations that build on each other.
 */
#include "clifixture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Result = ruma::test::CliResult;

class CliEdit : public ruma::test::CliFixture {
protected:
    Result Edit(const std::string& program, std::vector<std::string> ops)
    {
        std::vector<std::string> args = {"edit", Program(program)};
        args.insert(args.end(), ops.begin(), ops.end());
        return Run(std::move(args));
    }
};

TEST_F(CliEdit, ToolsEditTheAbsoluteProgram)
{
    // The program is converted first; the pointer is snapped to the pixel
    // (0.25 mm at 4 pixels per mm).
    Result r = Edit("vw 10\r\n", {"line", "20,1", "10", "arc", "30", "0", "27", "8", "drag", "20", "10", "20", "12"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "zumpunkt 10  0\nzumpunkt 20  12\nbogen 30  0  27  8\n");
}

TEST_F(CliEdit, DeleteBendUndoAndMerge)
{
    const std::string p = "zp 10 0\r\nzp 20 0\r\nzp 30 0\r\nzp 30 10\r\n";
    Result del = Edit(p, {"delete", "30", "0"});
    EXPECT_EQ(del.out, "zumpunkt 10  0\nzumpunkt 20  0\nzumpunkt 30  10\n");
    // Undo takes the bend back, so merge finds 10, 20 and 30 in one line and keeps only the last
    // of them.
    Result bend = Edit(p, {"bend", "25", "0", "25", "2", "undo", "merge"});
    EXPECT_EQ(bend.out, "zumpunkt 30  0\nzumpunkt 30  10\n");
    Result opts = Edit(p, {"--zoom", "2", "--height", "400", "--snap", "1", "line", "40.4", "10.4"});
    EXPECT_EQ(opts.out, "zumpunkt 10  0\nzumpunkt 20  0\nzumpunkt 30  0\nzumpunkt 30  10\nzumpunkt 40  10\n");
}

TEST_F(CliEdit, MalformedOperationsAreNamed)
{
    // "undo" is no number, so the operation ends after "10" and is named with what it got.
    Result few = Edit("zp 10 0\r\n", {"line", "10", "undo"});
    EXPECT_EQ(few.rc, 2);
    EXPECT_NE(few.err.find("\"line 10\""), std::string::npos) << few.err;
    EXPECT_EQ(few.out, "");
    Result unknown = Edit("zp 10 0\r\n", {"undo", "circle", "1"});
    EXPECT_EQ(unknown.rc, 2);
    EXPECT_NE(unknown.err.find("\"circle\""), std::string::npos) << unknown.err;
    Result zoom = Edit("zp 10 0\r\n", {"--zoom", "0", "undo"});
    EXPECT_EQ(zoom.rc, 2);
}

TEST_F(CliEdit, ProgramWithAnErrorIsRefused)
{
    Result r = Edit("zp 10 0\r\nblub\r\n", {"undo"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err.substr(0, 6), "2:1:4:");
    EXPECT_EQ(r.out, "");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
