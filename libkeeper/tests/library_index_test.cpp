// The library index: names, numbers and order from generated libraries,
// the index file's name, and libraries that get no index.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "kv_fixture.h"
#include "library_index.h"
#include "testing/temp_dir.h"

namespace libkeeper {
namespace {

using kvfile::fixture::Build;
using kvfile::fixture::FFile;
using kvfile::fixture::FSymbol;

// Generates library files in memory, indexes them and compares the text, or the error, with what
// is expected. Entry and Library describe the contents, Build turns the description into bytes,
// and Index passes those to IndexText without touching the disk; only the tests of MakeIndexFile
// write real files. Broken libraries come from overriding single fields of the description, or
// from patching the built bytes, where the length stored in the header must be kept in step or the
// length check would refuse the file first.
FSymbol Entry(std::string name, std::int32_t key, int number) {
    FSymbol symbol;
    symbol.name = std::move(name);
    symbol.key = key;
    symbol.symbolNumber = number;
    return symbol;
}

FFile Library(std::vector<FSymbol> entries) {
    FFile file;
    file.magic = "Kv_4LPCB";
    file.symbols = std::move(entries);
    return file;
}

std::string Index(const FFile& file) { return IndexText(Build(file).bytes); }

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LibraryIndexTest, IndexNameFollowsTheLibraryExtension) {
    const struct {
        const char* library;
        const char* index;
    } cases[] = {
        {"/lib/parts.pic", "/lib/parts.qdx"},
        {"/lib/parts.PIC", "/lib/parts.qsx"},  // the extension is compared as written
        {"/lib/parts.Pic", "/lib/parts.qsx"},
        {"/lib/parts.sic", "/lib/parts.qsx"},
        {"/lib/parts.lib", "/lib/parts.qsx"},
        {"/lib/parts", "/lib/parts.qsx"},
        {"/lib.pic/parts", "/lib.pic/parts.qsx"},
    };
    // The last case has its dot in the folder name, which is no extension of the file, so the
    // folder must stay as it is.
    for (const auto& c : cases) EXPECT_EQ(IndexPathFor(c.library), std::filesystem::path(c.index)) << c.library;
}

TEST(LibraryIndexTest, SanitisingReplacesExactlyTheSeventeenCharacters) {
    EXPECT_EQ(SanitiseName("R 1/4W"), "R_1_4W");
    // The seventeen characters appear once each, so one missing from the table would leave itself
    // standing in the result.
    EXPECT_EQ(SanitiseName(" \"'*,./:=@[\\]^`|~"), std::string(17, '_'));
    EXPECT_EQ(SanitiseName("aZ09-_+#$%&(){}<>?!;"), "aZ09-_+#$%&(){}<>?!;");
    // Line breaks are replaced as well, although they are not in the table, because each index
    // entry has to stay on one line.
    EXPECT_EQ(SanitiseName("A\rB\nC"), "A_B_C");
}

TEST(LibraryIndexTest, EntriesAreSortedBySignedKeyKeepingDirectoryOrderForTies) {
    // Compared as unsigned numbers, -3 would come last, after 0x7FFFFFFF. ONE and ONE_B share the
    // key 1 and keep their stored order, which needs a stable sort. The number 65535 must come out
    // unsigned.
    const std::string index = Index(Library({Entry("FIVE", 5, 50), Entry("MINUS3", -3, 30), Entry("ONE", 1, 10),
                                             Entry("ONE_B", 1, 11), Entry("BIG", 0x7FFFFFFF, 65535)}));
    EXPECT_EQ(index, "MINUS3\t30\r\nONE\t10\r\nONE_B\t11\r\nFIVE\t50\r\nBIG\t65535\r\n__end\r\n");
}

TEST(LibraryIndexTest, NamesOfNineCharactersAndSanitisedNamesThroughTheCipher) {
    // The seed changes the stored bytes but must not change the index, so the same text is
    // expected for its lowest and highest values and for the top bit alone.
    for (std::uint16_t seed : {0, 1, 0x8000, 0xFFFF}) {
        FFile file = Library({Entry("R 1/4W", 0, 7), Entry("NINECHARS", 1, 8)});
        file.seed = seed;
        EXPECT_EQ(Index(file), "R_1_4W\t7\r\nNINECHARS\t8\r\n__end\r\n") << seed;
    }
}

TEST(LibraryIndexTest, DirectoryBlocksAreFollowedThroughTheirLinks) {
    // A directory block holds eight entries, so these counts lie just below, at and just past the
    // ends of the first and second block, and 40 fills five blocks.
    for (int count : {7, 8, 9, 16, 17, 40}) {
        std::vector<FSymbol> entries;
        std::string expected;
        for (int i = 0; i < count; ++i) {
            entries.push_back(Entry("E" + std::to_string(i), i, i + 100));
            expected += "E" + std::to_string(i) + "\t" + std::to_string(i + 100) + "\r\n";
        }
        FFile file = Library(std::move(entries));
        // The link after a full last block is read but leads nowhere.
        file.lastLink = 0xFFFFFFFFu;
        EXPECT_EQ(Index(file), expected + "__end\r\n") << count;
    }
}

TEST(LibraryIndexTest, AMovedDirectoryBlockIsFoundThroughItsLink) {
    // Nine entries: move the second block to the end of the file and point
    // the first block's link at it.
    kvfile::fixture::Built built = Build(Library({Entry("A", 0, 1), Entry("B", 0, 2), Entry("C", 0, 3), Entry("D", 0, 4), Entry("E", 0, 5),
                                                  Entry("F", 0, 6), Entry("G", 0, 7), Entry("H", 0, 8), Entry("I", 0, 9)}));
    std::vector<std::uint8_t>& bytes = built.bytes;
    // The first block ends with a four-byte link, and the ninth entry's eight directory bytes
    // follow directly after it, from link + 4 to link + 12.
    const std::size_t link = built.linkOffsets.at(0);
    const std::size_t moved = bytes.size();
    bytes.insert(bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(link + 4), bytes.begin() + static_cast<std::ptrdiff_t>(link + 12));
    // The old place is overwritten, so a reader that simply went on past the link instead of
    // following it would get a wrong ninth entry.
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(link + 4), bytes.begin() + static_cast<std::ptrdiff_t>(link + 12), 0xEE);
    // Both values are stored with the low byte first: the link takes the block's new offset, and
    // the length at offset 13 takes the new file size, which is eight more than before.
    for (int i = 0; i < 4; ++i) {
        bytes[link + i] = static_cast<std::uint8_t>(moved >> (8 * i));
        bytes[13 + i] = static_cast<std::uint8_t>(bytes.size() >> (8 * i));
    }
    EXPECT_EQ(IndexText(bytes), "A\t1\r\nB\t2\r\nC\t3\r\nD\t4\r\nE\t5\r\nF\t6\r\nG\t7\r\nH\t8\r\nI\t9\r\n__end\r\n");
}

TEST(LibraryIndexTest, AnEmptyLibraryHoldsOnlyTheEnd) {
    EXPECT_EQ(Index(Library({})), "__end\r\n");
    FFile schematic = Library({});
    schematic.magic = "Kv_4LSCH";
    EXPECT_EQ(Index(schematic), "__end\r\n");
}

TEST(LibraryIndexTest, SubTablesAreReadThroughButTheInfoTableIsNot) {
    FSymbol entry = Entry("WITHSUBS", 2, 3);
    // The sub-tables vary in size: a text whose length does not fit in one byte, a pad, and a
    // track that mixes arc nodes with a plain one. None of them may disturb the name and number
    // that go into the index.
    entry.texts.emplace_back().text = std::string(300, 'x');
    entry.pads.emplace_back();
    kvfile::fixture::FTrack track;
    track.nodes.resize(3);
    track.nodes[0].arc = track.nodes[2].arc = true;
    entry.tracks.push_back(track);
    // An info table that the file cannot hold does not matter here.
    entry.infoOffset = 0x7FFFFFF0u;
    entry.infoCount = 65535;
    EXPECT_EQ(Index(Library({entry})), "WITHSUBS\t3\r\n__end\r\n");
}

TEST(LibraryIndexTest, BadLibrariesAreRefusedWithAReason) {
    // The fragment ties each refusal to its intended reason, since a broken library could also be
    // refused by some other check. An exception of another type is not caught here and fails the
    // test.
    const auto refused = [](const FFile& file, const std::string& fragment) {
        try {
            Index(file);
            ADD_FAILURE() << "accepted; expected " << fragment;
        } catch (const kvfile::ContainerError& e) {
            EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << fragment << ": " << e.what();
        }
    };
    FFile design = Library({Entry("A", 0, 1)});
    design.magic = "Kv_4_PCB";
    refused(design, "magic");
    FFile longMagic = Library({});
    longMagic.magic = "Kv_4LPCBx";  // the ninth byte is not zero
    refused(longMagic, "magic");
    // The stored length has to match the file exactly; one byte too few is refused just like one
    // too many.
    for (std::int64_t delta : {-1, 1}) {
        FFile wrongLength = Library({Entry("A", 0, 1)});
        wrongLength.lengthDelta = delta;
        refused(wrongLength, "length");
    }
    FFile manyEntries = Library({Entry("A", 0, 1)});
    manyEntries.count = 65535;
    refused(manyEntries, "directory");
    FSymbol hugeTexts = Entry("A", 0, 1);
    // The table starts at a modest offset, but 65535 texts from there cannot fit in a file this
    // small.
    hugeTexts.textOffset = 1900;
    hugeTexts.textCount = 65535;
    refused(Library({hugeTexts}), "text");
    FSymbol farPads = Entry("A", 0, 1);
    // Here a single pad is enough, because the offset itself lies far outside the file.
    farPads.padOffset = 0xFFFFFF00u;
    farPads.padCount = 1;
    refused(Library({farPads}), "beyond the end");
    FSymbol longText = Entry("A", 0, 1);
    kvfile::fixture::FText& text = longText.texts.emplace_back();
    text.text = "abc";
    // The length field claims 4095 characters where three are stored, so the string would run past
    // the end of the file.
    text.lengthField = 4095;
    refused(Library({longText}), "truncated text string");
    FSymbol manyNodes = Entry("A", 0, 1);
    kvfile::fixture::FTrack& nodes = manyNodes.tracks.emplace_back();
    nodes.nodes.resize(1);
    nodes.firstCount = nodes.secondCount = 65535;
    refused(Library({manyNodes}), "nodes");
}

TEST(LibraryIndexTest, ATruncatedEntryRecordIsAnError) {
    kvfile::fixture::Built built = Build(Library({Entry("A", 0, 1)}));
    built.bytes.resize(built.symbolOffsets[0] + 100);
    const std::size_t size = built.bytes.size();
    // The header length is set to the shortened size. Without that the length check would refuse
    // the file and the cut record would never be reached.
    for (int i = 0; i < 4; ++i) built.bytes[13 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    EXPECT_THROW(IndexText(built.bytes), kvfile::ContainerError);
}

TEST(LibraryIndexTest, MakeIndexFileWritesBesideTheLibraryOrNothing) {
    host::testing::TempDir dir;
    const std::filesystem::path library = dir.Path() / "parts.pic";
    kvfile::fixture::WriteFile(library.string(), Build(Library({Entry("R 1/4W", 1, 4), Entry("C", 0, 9)})).bytes);
    std::string error;
    ASSERT_TRUE(MakeIndexFile(library, error)) << error;
    EXPECT_EQ(ReadText(dir.Path() / "parts.qdx"), "C\t9\r\nR_1_4W\t4\r\n__end\r\n");

    FFile bad = Library({Entry("A", 0, 1)});
    bad.lengthDelta = 1;
    const std::filesystem::path badLibrary = dir.Path() / "bad.sic";
    kvfile::fixture::WriteFile(badLibrary.string(), Build(bad).bytes);
    EXPECT_FALSE(MakeIndexFile(badLibrary, error));
    EXPECT_NE(error.find("length"), std::string::npos) << error;
    // The same error string is used again, so the check that follows also shows that a new failure
    // replaces the earlier reason.
    EXPECT_FALSE(MakeIndexFile(dir.Path() / "missing.pic", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    // Neither failed call may leave an index or a temporary file, so only the two libraries
    // written here and the one good index may be in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_TRUE(entry.path().filename() == "parts.pic" || entry.path().filename() == "parts.qdx" || entry.path().filename() == "bad.sic")
            << entry.path();
}

TEST(LibraryIndexTest, LibraryNamedLikeItsIndexIsRefusedWithAReason) {
    host::testing::TempDir dir;
    const std::filesystem::path library = dir.Path() / "KEEP.qsx";
    kvfile::fixture::WriteFile(library.string(), Build(Library({Entry("R1", 1, 4)})).bytes);
    std::string error;
    // Any extension other than .pic leads to .qsx, so the index path of KEEP.qsx is the library's
    // own path. The refusal comes before the library is read.
    EXPECT_FALSE(MakeIndexFile(library, error));
    EXPECT_EQ(error, library.string() + " is the library itself; no index is written over it");
}

// Two libraries whose names differ only in the extension's case keep an
// index each.
TEST(LibraryIndexTest, LibrariesOfOneNameInTwoCasesKeepTheirOwnIndexes) {
    // The folder must tell upper from lower case, or the second library would overwrite the first.
    // The small extension gives parts.qdx and the capital one parts.qsx, so neither index replaces
    // the other.
    host::testing::TempDir dir;
    kvfile::fixture::WriteFile((dir.Path() / "parts.pic").string(), Build(Library({Entry("SMALL", 0, 1)})).bytes);
    kvfile::fixture::WriteFile((dir.Path() / "parts.PIC").string(), Build(Library({Entry("CAPITAL", 0, 2)})).bytes);
    std::string error;
    ASSERT_TRUE(MakeIndexFile(dir.Path() / "parts.pic", error)) << error;
    ASSERT_TRUE(MakeIndexFile(dir.Path() / "parts.PIC", error)) << error;
    EXPECT_EQ(ReadText(dir.Path() / "parts.qdx"), "SMALL\t1\r\n__end\r\n");
    EXPECT_EQ(ReadText(dir.Path() / "parts.qsx"), "CAPITAL\t2\r\n__end\r\n");
}

}  // namespace
}  // namespace libkeeper
