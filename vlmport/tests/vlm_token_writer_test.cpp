/*
 * Checks CVLMTokenWriter, first against the exact bytes of a plain file and then by reading a
 * scrambled file back through CVLMTokenReader. The writer works on a CVLMFile that is already
 * open, puts the blanks between tokens itself and ends a line at EndLine. The file is closed
 * before its bytes are read, so that all of them have been written out.
 */
#include <gtest/gtest.h>

#include "testing/temp_dir.h"
#include "transfer_bytes.h"
#include "vlm_token_reader.h"
#include "vlm_token_writer.h"

namespace vlmport {
namespace {

TEST(TokenWriterTest, BlanksSeparateTokensAndLinesEndWithLf) {
    host::testing::TempDir dir;
    CVLMFile file;
    file.SetScrambled(false);
    ASSERT_TRUE(file.OpenWrite(dir.File("out.qtx")));
    CVLMTokenWriter writer(file);
    EXPECT_TRUE(writer.AtLineStart());
    writer.Token("pcb");
    writer.EndLine();
    writer.Token("__freepads");
    writer.Int(1);
    writer.EndLine();
    writer.Length(-254);
    writer.Length(2147483647);
    writer.PadStyle(PadStyleToFile(2, 500, 900, 300, true));
    writer.Token("A");
    // The file holds rotations with the opposite sign, so -90000 thousandths come out as 90.
    writer.Rotation(CAngle(-90000));
    writer.Sweep(CAngle(45000), false);
    // The lowest int is spelled as a difference because 2147483648 does not fit an int before the
    // minus applies.
    writer.Int(-2147483647 - 1);
    writer.EndLine();
    file.Close();
    EXPECT_EQ(testing::ReadBytes(dir.File("out.qtx")),
              ".pcb\n__freepads 1\n-254 2147483647 9 500 900 300 A 90 -45 -2147483648\n");
}

TEST(TokenWriterTest, WrittenFieldsReadBackThroughTheReader) {
    host::testing::TempDir dir;
    CVLMFile out;
    ASSERT_TRUE(out.OpenWrite(dir.File("round.qtx")));
    CVLMTokenWriter writer(out);
    writer.Token("__segments");
    writer.Int(1);
    writer.Token("clock_in");
    writer.EndLine();
    writer.Length(100);
    writer.Length(-200);
    writer.Rotation(CAngle(270000));
    writer.Sweep(CAngle(90000), true);
    writer.PadStyle(PadStyleToFile(4, 600, 1200, 0, true));
    writer.EndLine();
    out.Close();

    CVLMFile in;
    ASSERT_TRUE(in.OpenRead(dir.File("round.qtx")));
    EXPECT_TRUE(in.IsScrambled());
    CVLMTokenReader reader(in);
    // Lengths are written unscaled and the file has no units line, so the scale has to be set by
    // hand or ReadLength would throw.
    reader.SetScale(1.0);
    reader.NextLine();
    EXPECT_EQ(reader.NextToken(), "__segments");
    EXPECT_EQ(reader.ReadInt(), 1);
    EXPECT_EQ(reader.RestOfLine(), "clock_in");
    EXPECT_EQ(reader.ReadLength(), 100);
    EXPECT_EQ(reader.ReadLength(), -200);
    EXPECT_EQ(reader.ReadRotation().ThouDegrees(), 270000);
    EXPECT_EQ(reader.ReadArcSweep(), (ArcSweep{CAngle(90000), true}));
    EXPECT_EQ(reader.ReadPadStyleRecord(false), (PadStyleRecord{4, 600, 1200, 0}));
}

}  // namespace
}  // namespace vlmport
