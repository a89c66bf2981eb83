// The header: counts cut to their masks and the classification by magic.
#include <gtest/gtest.h>

#include "afx/file.h"
#include "bm_bytes.h"
#include "bm_file_builder.h"
#include "bm_header.h"
#include "import_bmaker.h"
#include "import_support.h"
#include "utility/app_error.h"
#include "utility/documents.h"

namespace carvelin::testing {
namespace {

class HeaderTest : public CarvelinTest {
protected:
    TBMakerHeader Read(const std::string& bytes, const std::string& name) {
        const std::string path = WriteFile(name, bytes);
        CFile file(path.c_str(), CFile::modeRead | CFile::typeBinary);
        TBytes reader(file);
        // The path goes along with the reader because the extension takes part in the
        // classification.
        return ReadHeader(reader, path);
    }
};

TEST_F(HeaderTest, ClassifiesByMagicAndExtension) {
    struct Case {
        const char* magic;
        const char* name;
        int version;
        const char* kind;
        unsigned refusal;
    };
    // IEN is a board or a schematic by its extension, in capitals or not, while IEM stays a PCB
    // even as board.sch. SCH, SIE and LIB are recognised but carry the number of a refusal
    // message; an unknown magic leaves the kind empty and the refusal 0.
    const Case cases[] = {
        {"IEN", "board.pcb", 240, "pcb", 0}, {"IEN", "board.brd", 240, "pcb", 0},
        {"IEN", "drawing.SCH", 240, "sch", 0}, {"IEN", "drawing.sch", 240, "sch", 0},
        {"IEM", "board.sch", 260, "pcb", 0},  {"SCH", "capture.sch", 0, "sch", 6463},
        {"SIE", "parts.lib", 240, "", 6464},  {"LIB", "parts.lib", 240, "", 6464},
        {"XYZ", "other.pcb", 0, "", 0},
    };
    for (const Case& c : cases) {
        BmFile file;
        file.magic = c.magic;
        const TBMakerHeader header = Read(file.Build(), c.name);
        EXPECT_EQ(header.version, c.version) << c.magic << " " << c.name;
        EXPECT_EQ(header.kind, c.kind) << c.magic << " " << c.name;
        EXPECT_EQ(header.refusal, c.refusal) << c.magic << " " << c.name;
        // A valid header needs both parts: SCH has a kind but version 0, and SIE has version 240
        // but no kind, so neither passes.
        EXPECT_EQ(header.IsValidHeader(), c.version > 0 && *c.kind) << c.magic;
    }
}

TEST_F(HeaderTest, DefinitionCountIsByteTwelveAloneAndCountsAreMasked) {
    std::string bytes = BmFile().Build();
    // All bits are set so that each count shows its mask: 0xFFFF cut to 13 bits is 0x1FFF, or
    // 8191.
    bytes[4] = '\xFF', bytes[5] = '\xFF';  // tracks: 13 bits
    bytes[6] = '\xFF', bytes[7] = '\xFF';  // pads: 12 bits
    bytes[8] = '\xFF', bytes[9] = '\xFF';  // texts: 12 bits
    bytes[10] = '\xFF', bytes[11] = '\xFF';  // references: 11 bits
    // 0x85 is 133, and 5 without its top bit. Byte 13 is not zero, so a count that took it in
    // under a wider mask would not come out as 5.
    bytes[12] = '\x85';
    bytes[13] = '\x12';
    const TBMakerHeader header = Read(bytes, "board.pcb");
    EXPECT_EQ(header.tracks, 0x1FFF);
    EXPECT_EQ(header.pads, 0xFFF);
    EXPECT_EQ(header.texts, 0xFFF);
    EXPECT_EQ(header.references, 0x7FF);
    EXPECT_EQ(header.definitions, 5);
}

TEST_F(HeaderTest, RefusedFilesLeaveTheirMessageAsTheLastError) {
    for (const auto& [magic, message] : {std::pair{"SCH", 6463u}, std::pair{"LIB", 6464u}}) {
        BmFile file;
        file.magic = magic;
        const ImportOutcome outcome = ImportBytes(file.Build(), "file.sch");
        EXPECT_FALSE(outcome.valid) << magic;
        EXPECT_EQ(outcome.result, 0) << magic;
        EXPECT_EQ(CAppError::GetLastErrorString(), CAppError::GetErrorString(message)) << magic;
        // The comparison above says nothing about the wording itself, so this looks into the text.
        EXPECT_EQ(CAppError::GetErrorString(message).Find("message "), -1);
    }
}

TEST_F(HeaderTest, SchematicFileGivesTheSchematicTemplate) {
    BmFile file;
    const std::string path = WriteFile("drawing.Sch", file.Build());
    CImportBMaker worker;
    ASSERT_TRUE(worker.ReadFile(CString(path), true));
    // The fixture's ImportBytes makes the same comparison to choose a schematic design; with
    // another template, drawings would be imported into a PCB there.
    EXPECT_EQ(worker.m_pDocTemplate, GetTypedDocTemplate("sch"));
}

TEST_F(HeaderTest, FilesThatAreNotBoardMakerAreRefusedQuietly) {
    // An empty file, one that ends after three bytes, and 64 bytes that begin with no known magic.
    for (const std::string& bytes : {std::string(), std::string("\x1A" "IE"), std::string(64, 'x')}) {
        const std::string path = WriteFile("junk.pcb", bytes);
        CImportBMaker worker;
        EXPECT_FALSE(worker.ReadFile(CString(path), true)) << bytes.size();
    }
    CImportBMaker worker;
    // Nothing wrote this path, so here ReadFile has to return false for a file it cannot open.
    EXPECT_FALSE(worker.ReadFile(CString((m_temp.Path() / "missing.pcb").string()), true));
}

}  // namespace
}  // namespace carvelin::testing
