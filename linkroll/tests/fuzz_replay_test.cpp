// The fuzz harness replayed over its seeds and over inputs that once broke
// a reader, so that the harness keeps building and each such input keeps
// ending cleanly.
#include <gtest/gtest.h>

#include <string>

#include "import_harness.h"
#include "linkroll_support.h"

namespace linkroll::testing {
namespace {

int Replay(const std::string& bytes) {
    return fuzz::ExerciseImports(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

class FuzzReplayTest : public LinkrollTest {};

TEST_F(FuzzReplayTest, SeedsEndCleanly) {
    struct Seed {
        std::string bytes;
        int completed;  // a netlist, a placement file, or both (a file of only comments)
    };
    const Seed seeds[] = {
        {"* Written by x\n\n/U1a[7400]\n3[Y=N]\n_DESTPACK:DIP14\n#\n\n/R1[RES]\n1[=N]\n#\n", 1},
        {"Ref,Comp,X,Y,Rot,Side\nR1,RES,1000,1000,90,bottom\nQ1,NOSUCH,1,1,0,\n", 1},
        {"", 1},
        {std::string("/\0[\0]\n#\n", 9), 1},
        {"/[]\n[=]\n[\n=\n]\n:\n#", 1},
        {"Ref\n\"unterminated,", 1},
        {"/A[B]\n" + std::string(100000, '['), 1},
    };
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.bytes.substr(0, 40));
        EXPECT_EQ(Replay(seed.bytes), seed.completed);
    }
}

}  // namespace
}  // namespace linkroll::testing
