/*
 * Checks both ends of the controller's transfer protocol. PrepareTransfer turns program lines into
 * a stream of a five-byte header and records with check bytes, ChunkSchedule cuts the stream into
 * the pieces to be written, and ControllerRequestDecoder turns bytes back into requests. The
 * encoder tests pin exact bytes, normalised lines and errors. The decoder tests feed it prepared
 * streams that are cut up, damaged or broken off, so a change of the record format has to be made
 * on both sides. The lengths matter throughout: a line record has 10 bytes, an arc record 23.
 */
#include "machine/controllercodec.h"
#include "machine/controllerrequestdecoder.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace ruma::machine;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes the lines by value so that a test can pass a braced list of literals. They are gone when
// the result is used, so the result must own its lines.
PreparedTransfer Prepare(std::vector<std::string> lines) { return PrepareTransfer(lines); }

// Each line becomes one record of 10 bytes, so n lines make a stream of 5 + 10 * n bytes.
std::vector<std::string> ZpLines(int n)
{
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i)
        lines.push_back("zp " + std::to_string(i) + " 1");
    return lines;
}

TEST(ProgramStream, TwoPointsGiveTheDocumentedBytes)
{
    PreparedTransfer p = Prepare({"ZumPunkt 10 10", "ZumPunkt 0 0"});
    ASSERT_TRUE(p.ok());
    // The header is 23 and the byte count of the records, little-endian: 20. 10 mm are 10000
    // micrometres, sent as 16, 39, 0, 0 (16 + 39 * 256). The check byte is the NOT of the sum
    // before it: 1 + 2 * (16 + 39) = 111, and 255 - 111 = 144. For the point 0 0 only the type 1
    // counts, which gives 254.
    EXPECT_EQ(p.stream, (Bytes{23, 20, 0,  0, 0,                     //
                               1,  16, 39, 0, 0, 16, 39, 0, 0, 144,  //
                               1,  0,  0,  0, 0, 0,  0,  0, 0, 254}));
    EXPECT_EQ(p.lines, (std::vector<std::string>{"zp 10 10", "zp 0 0"}));
}

TEST(ProgramStream, OnlyPointAndArcLinesAreTransferred)
{
    PreparedTransfer p =
        Prepare({"* Kommentar", "", "gerade 10", "   ", "vw 5 * zp 1 1", "zp 1 2 * Ende", "wiederhole 3", "zpx 1 1"});
    ASSERT_TRUE(p.ok());
    // One of the eight lines is left: a zp behind the * belongs to the comment, and zpx does not
    // count as zp because the whole word is compared.
    EXPECT_EQ(p.lines, std::vector<std::string>{"zp 1 2"});
    EXPECT_EQ(p.stream.size(), kHeaderBytes + kLineRecordBytes);
}

TEST(ProgramStream, LinesAreNormalised)
{
    // Long and short names in either case become zp or bo, blanks shrink to one, a decimal point
    // becomes a comma and the comment is cut off. An empty result marks a line that is not sent.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"  ZumPunkt   1.5 \t 2  * Kommentar", "zp 1,5 2"},
        {"ZP -3.25 4", "zp -3,25 4"},
        {"BOGEN 10 0 5 5", "bo 10 0 5 5"},
        {"bo 1,5 2 3 4", "bo 1,5 2 3 4"},
        {"Gerade 10", ""},
        {"* zp 1 1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormaliseTransferLine(c.in), c.out) << c.in;
}

TEST(ProgramStream, ThreePointArcBecomesRadiusCentreAndDirection)
{
    // From (0, 0) through (5, 5) to (10, 0): clockwise around (5, 0).
    PreparedTransfer cw = Prepare({"BOGEN 10 0 5 5"});
    ASSERT_TRUE(cw.ok());
    // The typed line gives the end and then a point on the way; the start is (0, 0) because no
    // line comes before. The result holds the end, the radius, the centre and the direction, 0 for
    // clockwise.
    EXPECT_EQ(cw.lines, std::vector<std::string>{"bo 10 0 5,0 5,0 0,0 0"});
    EXPECT_EQ(cw.records[0], (ProgramRecord{kArcRecord, 10000, 0, 5000, 5000, 0, 0}));
    ASSERT_EQ(cw.stream.size(), kHeaderBytes + kArcRecordBytes);
    // This is the low byte of the declared size: type, five numbers of 4 bytes, direction and
    // check byte, 1 + 20 + 1 + 1 = 23.
    EXPECT_EQ(cw.stream[1], 23);

    // The mirror image runs counter-clockwise; the previous point is the
    // end of the line before.
    PreparedTransfer ccw = Prepare({"zp 10 10", "bo 20 10 15 5"});
    ASSERT_TRUE(ccw.ok());
    EXPECT_EQ(ccw.lines[1], "bo 20 10 5,0 15,0 10,0 1");
    EXPECT_EQ(ccw.records[1].ccw, 1);
}

TEST(ProgramStream, ArcThroughThreePointsOnALineIsSentAsAStraightLine)
{
    // No finite circle passes through (0, 0), (5, 5) and (10, 10), so only the end point is kept.
    PreparedTransfer p = Prepare({"bo 10 10 5 5"});
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.lines, std::vector<std::string>{"zp 10 10"});
    EXPECT_EQ(p.records[0], (ProgramRecord{kLineRecord, 10000, 10000}));
}

TEST(ProgramStream, SendingTheNormalisedLinesAgainGivesTheSameStream)
{
    PreparedTransfer first = Prepare({"zp 10 10", "bo 20 10 15 5", "bogen 30 10 25 15", "zp 0 0"});
    ASSERT_TRUE(first.ok());
    // A normalised arc has six numbers where the typed one has four, so both forms must be
    // accepted. The streams agree only if the printed radius and centre keep all that the records
    // need.
    PreparedTransfer again = PrepareTransfer(first.lines);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.lines, first.lines);
    EXPECT_EQ(again.stream, first.stream);
}

TEST(ProgramStream, EveryRecordCarriesItsCheckByte)
{
    PreparedTransfer p = Prepare({"zp 123.456 -7", "bo 20 10 15 5", "zp -2000 99.999"});
    ASSERT_TRUE(p.ok());
    size_t at = kHeaderBytes;
    for (const ProgramRecord& r : p.records) {
        const size_t len = RecordBytes(r.type);
        // The start value 0 is an int, so the sum does not wrap at 256. With S as the sum before
        // the check byte, S + (255 - S % 256) always leaves 255.
        const int sum = std::accumulate(p.stream.begin() + at, p.stream.begin() + at + len, 0);
        EXPECT_EQ(sum % 256, 255) << "record at " << at;  // the sum with its NOT is all ones
        at += len;
    }
    // The records fill the stream to its end, with no gap and nothing after them.
    EXPECT_EQ(at, p.stream.size());
}

TEST(ProgramStream, MicrometresAreRoundedHalfToEvenAndRangeChecked)
{
    // The tie is decided on all the digits: 1,0005 is 1000.5 and goes to the even 1000, 1,0015 is
    // 1001.5 and goes to 1002, but 1,00050001 lies above the half and gives 1001. Digits may be
    // missing on one side of the comma, not on both. The limits are those of a signed 32-bit
    // number.
    struct Case {
        const char* text;
        MicrometreParse result;
        std::int32_t um;
    } cases[] = {
        {"10", MicrometreParse::Ok, 10000},
        {"1,0005", MicrometreParse::Ok, 1000},  // half to even
        {"1,0015", MicrometreParse::Ok, 1002},
        {"1,00150001", MicrometreParse::Ok, 1002},
        {"1,00050001", MicrometreParse::Ok, 1001},
        {"-0,0005", MicrometreParse::Ok, 0},
        {"+,5", MicrometreParse::Ok, 500},
        {"7,", MicrometreParse::Ok, 7000},
        {"2147483,647", MicrometreParse::Ok, 2147483647},
        {"-2147483,648", MicrometreParse::Ok, -2147483647 - 1},
        {"2147483,648", MicrometreParse::OutOfRange, 0},
        {"99999999999999999999", MicrometreParse::OutOfRange, 0},
        {"", MicrometreParse::NotANumber, 0},
        {",", MicrometreParse::NotANumber, 0},
        {"-", MicrometreParse::NotANumber, 0},
        {"1e3", MicrometreParse::NotANumber, 0},
        {"1,2,3", MicrometreParse::NotANumber, 0},
        {"NAN", MicrometreParse::NotANumber, 0},
    };
    for (const Case& c : cases) {
        std::int32_t um = 0;
        EXPECT_EQ(ParseMicrometres(c.text, um), c.result) << c.text;
        if (c.result == MicrometreParse::Ok) {
            EXPECT_EQ(um, c.um) << c.text;
        }
    }
}

TEST(ProgramStream, BadLinesRefuseTheWholeProgram)
{
    // In the last case the way point lies 0,000001 mm off the middle of a 10 mm chord. The radius
    // is 25 / (2 * 0,000001) = 12500000 mm, beyond the 2147483,647 mm that fit into 32 bits of
    // micrometres. The reported value is this computed radius, not a typed field.
    struct Case {
        std::vector<std::string> lines;
        ruma::TextId text;
        int line;
        std::string value;
    } cases[] = {
        {{"zp 1 1", "zp 10"}, ruma::TextId::TransferMissingField, 2, ""},
        {{"bo 1 1 2"}, ruma::TextId::TransferMissingField, 1, ""},
        {{"zp 1 1", "* x", "zp 3000000 0"}, ruma::TextId::TransferOutOfRange, 3, "3000000"},
        {{"zp a 1"}, ruma::TextId::TransferBadNumber, 1, "a"},
        {{"bo 1 1 x 2"}, ruma::TextId::TransferBadNumber, 1, "x"},
        // A circle far too large for the controller's numbers.
        {{"bo 10 0 5 0,000001"}, ruma::TextId::TransferOutOfRange, 1, "12500000,0"},
    };
    for (const Case& c : cases) {
        PreparedTransfer p = PrepareTransfer(c.lines);
        EXPECT_EQ(p.error.text, c.text) << c.lines.back();
        // Lines are counted from 1 as typed, comments included, so the error points into the
        // operator's own text.
        EXPECT_EQ(p.error.line, c.line) << c.lines.back();
        EXPECT_EQ(p.error.value, c.value) << c.lines.back();
        // Good lines before the bad one are dropped too, so no part of a refused program can be
        // sent.
        EXPECT_TRUE(p.stream.empty());
        EXPECT_TRUE(p.lines.empty());
    }
}

TEST(ProgramStream, ProgramWithoutPointsIsAnEmptyProgram)
{
    PreparedTransfer p = Prepare({"vw 10", "li 90"});
    ASSERT_TRUE(p.ok());
    // An empty program is still a complete message: the header with size 0, sent as one piece.
    EXPECT_EQ(p.stream, (Bytes{23, 0, 0, 0, 0}));
    EXPECT_EQ(ChunkSchedule(p), std::vector<size_t>{5});
}

TEST(ChunkSchedule, PiecesOf254BytesWithPauses)
{
    // The cut takes no account of records: behind the header the first piece has room for 249
    // bytes, which are 24 line records and 9 bytes of the next.
    struct Case {
        const char* why;
        PreparedTransfer program;
        std::vector<size_t> chunks;
    } cases[] = {
        {"30 lines make 305 bytes", Prepare(ZpLines(30)), {254, 51}},
        {"24 lines make 245 bytes: one write", Prepare(ZpLines(24)), {245}},
        {"25 lines make 255 bytes: a single byte follows", Prepare(ZpLines(25)), {254, 1}},
        {"60 lines make 605 bytes", Prepare(ZpLines(60)), {254, 254, 97}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChunkSchedule(c.program), c.chunks) << c.why;
        EXPECT_EQ(std::accumulate(c.chunks.begin(), c.chunks.end(), size_t(0)), c.program.stream.size()) << c.why;
    }
    // Arcs of 23 bytes: the boundary falls inside a record.
    std::vector<std::string> arcs;
    // Each arc starts where the last one ended, so the ends alternate to keep start and end apart.
    // The stream has 5 + 12 * 23 = 281 bytes, 254 + 27.
    for (int i = 0; i < 12; ++i)
        arcs.push_back(i % 2 ? "bo 0 0 5 5" : "bo 10 0 5 5");
    EXPECT_EQ(ChunkSchedule(Prepare(arcs)), (std::vector<size_t>{254, 27}));
}

TEST(ChunkSchedule, LowerBoundCountsPausesAndTheLastPiece)
{
    // Two pieces have one pause of 0.1 s between them; the last 51 bytes, at 11 bits each and
    // 57600 bits per second, add 9.7 ms. The first piece adds nothing, since its 48.5 ms are
    // shorter than the pause. A single piece has no pause.
    EXPECT_NEAR(TransferLowerBoundSeconds({254, 51}), 0.1 + 51 * 11 / 57600.0, 1e-12);
    EXPECT_NEAR(TransferLowerBoundSeconds({25}), 25 * 11 / 57600.0, 1e-12);
}

// The controller's side: the same stream, cut and glued in any way, gives
// the same requests.
std::vector<ControllerRequest> Decode(const Bytes& stream, size_t piece)
{
    // One decoder takes all the pieces, because it must remember a request that began in an
    // earlier one.
    ControllerRequestDecoder d;
    std::vector<ControllerRequest> out;
    for (size_t i = 0; i < stream.size(); i += piece)
        d.Feed(std::span(stream).subspan(i, std::min(piece, stream.size() - i)), out);
    return out;
}

TEST(RequestDecoder, SplitAndMergedPiecesGiveTheSameRequests)
{
    PreparedTransfer p = Prepare({"zp 10 10", "bo 20 10 15 5", "zp -1 -2"});
    ASSERT_TRUE(p.ok());
    // The speed is little-endian: 0x2C + 0x01 * 256 = 300. Commands stand on both sides of the
    // program, so the decoder must find its end by the declared size.
    Bytes wire = {CmdPing, CmdSetSpeed, 0x2C, 0x01, CmdMaterial, 7};
    wire.insert(wire.end(), p.stream.begin(), p.stream.end());
    wire.push_back(CmdStatus);

    for (size_t piece : {size_t(1), size_t(2), size_t(7), size_t(254), wire.size()}) {
        std::vector<ControllerRequest> r = Decode(wire, piece);
        ASSERT_EQ(r.size(), 3u + 1 + 3 + 1 + 1) << "piece " << piece;
        EXPECT_EQ(r[0].code, CmdPing);
        EXPECT_EQ(r[1].code, CmdSetSpeed);
        EXPECT_EQ(r[1].arg, 300);
        EXPECT_EQ(r[2].arg, 7);
        EXPECT_EQ(r[3].kind, ControllerRequest::ProgramBegin);
        // The size leaves out the header: 10 + 23 + 10 = 43 bytes of records.
        EXPECT_EQ(r[3].size, static_cast<std::int32_t>(p.stream.size() - kHeaderBytes));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(r[4 + i].record, p.records[i]);
            EXPECT_TRUE(r[4 + i].checkOk);
        }
        EXPECT_EQ(r[7].kind, ControllerRequest::ProgramEnd);
        EXPECT_EQ(r[7].records, 3);
        EXPECT_EQ(r[7].errors, 0);
        EXPECT_EQ(r[8].kind, ControllerRequest::Command);
        EXPECT_EQ(r[8].code, CmdStatus);
    }
}

TEST(RequestDecoder, DamagedProgramsAreCountedAndFramingIsKept)
{
    PreparedTransfer p = Prepare({"zp 10 10", "zp 20 20", "zp 30 30"});
    Bytes flipped = p.stream;
    // Offset 12 is the third byte of the second record, part of its x. The type is intact, so the
    // length is still known: only this record fails its check, and the third is read as usual.
    flipped[kHeaderBytes + 12] ^= 0x01;  // inside the second record
    std::vector<ControllerRequest> r = Decode(flipped, 3);
    ASSERT_EQ(r.back().kind, ControllerRequest::ProgramEnd);
    EXPECT_EQ(r.back().records, 2);
    EXPECT_EQ(r.back().errors, 1);

    // An unknown record type cannot be framed: the rest of the declared
    // size is skipped, and the next command is read as a command.
    Bytes unknown = p.stream;
    // Offset 10 is the type byte of the second record. The good third record is skipped with it,
    // which leaves one record and one error.
    unknown[kHeaderBytes + 10] = 9;
    unknown.push_back(CmdPing);
    r = Decode(unknown, 5);
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[r.size() - 2].kind, ControllerRequest::ProgramEnd);
    EXPECT_EQ(r[r.size() - 2].records, 1);
    EXPECT_EQ(r[r.size() - 2].errors, 1);
    EXPECT_EQ(r.back().code, CmdPing);

    // A size that no program has is refused at once.
    r = Decode({CmdProgram, 0xFF, 0xFF, 0xFF, 0xFF, CmdPing}, 1);
    // Nothing is skipped after a refusal: the byte behind the header is read as a command again.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].kind, ControllerRequest::ProgramRefused);
    EXPECT_EQ(r[1].code, CmdPing);
}

TEST(RequestDecoder, AbortEndsAProgramWhoseSenderWentSilent)
{
    PreparedTransfer p = Prepare(ZpLines(5));
    ControllerRequestDecoder d;
    std::vector<ControllerRequest> out;
    // These are two whole records and the first five bytes of the third.
    d.Feed(std::span(p.stream).first(kHeaderBytes + 25), out);
    EXPECT_TRUE(d.InProgram());
    out.clear();
    EXPECT_TRUE(d.Abort(out));
    ASSERT_EQ(out.size(), 1u);
    // The two whole records stay counted, and the broken one is the error.
    EXPECT_EQ(out[0].records, 2);
    EXPECT_EQ(out[0].errors, 1);
    EXPECT_FALSE(d.Pending());
    out.clear();
    // Without the reset by Abort this byte would be taken as the next one of the broken record.
    d.Feed(Bytes{CmdPing}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].code, CmdPing);
}

}  // namespace
