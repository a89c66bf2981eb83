// Damaged and hostile files: each ends with a clear result, never a crash,
// and a refused import leaves the design as it was.
#include <gtest/gtest.h>

#include <string>

#include "conduix/result.h"
#include "design/design.h"
#include "design_counts.h"
#include "gerber/import_entry_points.h"
#include "gerber_text.h"
#include "testing/host_fixture.h"

namespace tessellan {
namespace {

// Enough harmless commands that the validity test ends before what follows.
std::string Preamble() {
    // The format is two integer and four decimal digits in millimetres, so X100 is 0.01 mm. D10 is
    // selected here, so a case can draw or flash at once.
    std::string text = "%FSLAX24Y24*%\n%MOMM*%\n%ADD10C,0.1*%\nD10*\n";
    // D02 only moves, so these 260 commands put nothing into the design, and the empty-design
    // check on refused cases still holds.
    for (int i = 0; i < 260; ++i) text += "X" + std::to_string(i * 100) + "Y0D02*\n";
    return text;
}

class HostileFileTest : public host::testing::HostTest {};

TEST_F(HostileFileTest, DamagedFilesEndWithAClearResult) {
    struct Case {
        const char* name;
        std::string text;
        // What Import must return. Any value but ConduixCompleted also makes the loop check that
        // the design stayed empty.
        int result;
    };
    std::string manyContours = "G36*\n";
    // One region holds all 3000 triangles, because each D02 inside G36 starts a new contour. For i
    // = 2 the corners are (2000,0), (2000,500) and (2500,500), so neighbours 1000 apart never
    // touch.
    for (int i = 0; i < 3000; ++i) {
        const std::string x = std::to_string(i * 1000);
        manyContours += "X" + x + "Y0D02*\nX" + x + "Y500D01*\nX" + std::to_string(i * 1000 + 500) + "Y500D01*\nX" + x + "Y0D01*\n";
    }
    manyContours += "G37*\nM02*\n";
    // The far coordinates reach 8400 inches, which at 254000 design units per inch is
    // 2,133,600,000, just under the signed 32-bit limit of 2,147,483,647. The case before it goes
    // far past that limit. The NUL case passes its length of 15, or the string would end after X1.
    const Case cases[] = {
        {"cut inside an aperture block", Preamble() + "%ADD11C,0.", ConduixNone},
        {"cut inside a command", Preamble() + "X100Y1", ConduixNone},
        {"huge coordinate", Preamble() + "X123456789012345678901234567890Y0D01*\nM02*\n", ConduixNone},
        {"coordinates at the edge of the range", "%FSLAX66Y66*%\n%MOIN*%\n%ADD10C,0.1*%\nD10*\n"
                                                 "X-999999999999Y999999999999D02*\nX999999999999Y-999999999999D01*\n"
                                                 "G03X-999999999999Y-999999999999I999999999999J999999999999D01*\n"
                                                 "X999999999999Y999999999999D03*\nM02*\n",
         ConduixNone},
        {"far coordinates that fit", "%FSLAX46Y46*%\n%MOIN*%\n%ADD10C,0.1*%\nD10*\nX-8400000000Y8400000000D02*\n"
                                     "X8400000000Y-8400000000D01*\nG03X-8400000000Y-8400000000I8400000000J8400000000D01*\n"
                                     "X8400000000Y8400000000D03*\nM02*\n",
         ConduixCompleted},
        {"nul bytes", Preamble() + std::string("X1\0Y2D01*\nM02*\n", 15), ConduixNone},
        {"a region of thousands of contours", Preamble() + manyContours, ConduixCompleted},
        {"an aperture of no size flashed", Preamble() + "%ADD11C,0*%\nD11*\nX0Y0D03*\nM02*\n", ConduixCompleted},
        {"undefined aperture drawn and flashed", Preamble() + "D99*\nX0Y0D02*\nX100Y100D01*\nX200Y0D03*\nM02*\n",
         ConduixCompleted},
    };
    for (const Case& c : cases) {
        // A new design for each case keeps the output of a completed import out of the next count.
        CPcbDesign design;
        const CString path = testing::WriteText(m_temp, "hostile.gbr", c.text);
        EXPECT_EQ(Import(path, &design), c.result) << c.name;
        if (c.result != ConduixCompleted) {
            EXPECT_EQ(testing::Count(design), testing::DesignCounts()) << c.name;
        }
    }
}

TEST_F(HostileFileTest, FilesThatAreNoGerberAreNotAccepted) {
    // The PNG signature needs its explicit length of 16, since a plain literal would stop at the
    // first NUL, after 8 bytes.
    const std::string texts[] = {
        "",
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
        "%FSLAX24Y24*%\n",  // no end code, ends early
        std::string(100000, '*'),
        std::string(300000, '%'),
        "G04 just a comment*\nX1.5Y1.5D01*\nM02*\n",
    };
    for (const std::string& text : texts) {
        const CString path = testing::WriteText(m_temp, "not.gbr", text);
        CDocTemplate* docTemplate = nullptr;
        // The validity test and the import itself must both refuse the text. The message shows 20
        // characters at most, as some texts are hundreds of thousands long.
        EXPECT_FALSE(IsValidImportFile(path, &docTemplate)) << text.substr(0, 20);
        CPcbDesign design;
        EXPECT_EQ(Import(path, &design), ConduixNone) << text.substr(0, 20);
    }
}

}  // namespace
}  // namespace tessellan
