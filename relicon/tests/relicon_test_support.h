#pragma once
// Helpers of relicon's tests: a scratch folder that is also the current
// folder (where the error log goes) and whose settings file relicon reads,
// the small board most tests start from, and views of what came out.
#include <filesystem>
#include <string>
#include <string_view>

#include "dos_file_builder.h"
#include "testing/host_fixture.h"
#include "transfer_writer.h"

namespace relicon::testing {

class ReliconTest : public host::testing::HostTest {
protected:
    ReliconTest();
    ~ReliconTest() override;

    std::filesystem::path Dir() const { return m_temp.Path(); }
    // Writes the generated file into the scratch folder and returns its path.
    std::string WriteDos(const DosPlan& plan, const char* name = "BOARD.PCB");
    // The log's text, or "" when there is none.
    std::string ErrorLog() const;

private:
    std::filesystem::path m_previousFolder;
};

// A footprint with a text, a round and a finger pad and one line; one text,
// one mirrored and turned reference, one free pad; a copper track of three
// nodes and a silk track of two.
DosPlan SmallBoard();

// The transfer text that the writer makes of a generated file.
std::string TransferTextOf(const DosPlan& plan, std::string_view inputPath = "/in/BOARD.PCB",
                           TSkipOptions options = {});

std::string ReadBytes(const std::filesystem::path& path);
// The plain text of a scrambled transfer file's bytes.
std::string Unscramble(std::string bytes);

}  // namespace relicon::testing
