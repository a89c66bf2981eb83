// Library files: the binary directory and the symbols it points at.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "import/import_ulti.h"
#include "import/library.h"
#include "ulti_support.h"

namespace ultimate::testing {
namespace {

struct Entry {
    std::uint32_t offset;
    std::string name;
};

// Builds one entry: two marker bytes, the offset in four bytes with the lowest first, three more
// bytes, then the name and its terminator. Offset 0xFFFFFF becomes FF FF FF 00.
std::string DirectoryEntry(std::uint32_t offset, const std::string& name, char terminator = '\0') {
    std::string e = "\x01\x07";
    for (int i = 0; i < 4; ++i) e += static_cast<char>((offset >> (8 * i)) & 0xFF);
    // The length 3 is needed because the literal starts with zero bytes; without it the string
    // would be empty.
    e += std::string("\x00\x00\x09", 3) + name + terminator;
    return e;
}

// Gives a symbol with one outline, two pads and a circle. The circle's angles run from 0 to 23040,
// a full turn at 64 steps to the degree.
std::string SymbolText(const char* title) {
    return std::string(title) +
           "\n0 0 635000 0\n-\n-\n-100001 -50000 100000 -50000 100000 50000;\n"
           "0 0 1 -100000 0 0,\n0 0 2 100000 0 0;\n0 0 50000 0 23040;\n";
}

// A library whose directory lists the given names in order; texts follow
// the directory and every entry points at its own text.
std::string Library(const std::vector<std::string>& names, const std::string& between = "") {
    std::string directory;
    std::vector<std::string> texts;
    for (const std::string& n : names) texts.push_back(SymbolText(("#" + n).c_str()));
    // The length of the keyword ULTImate-LIB, which the directory follows directly.
    const std::size_t head = 12;
    std::size_t dirSize = 0;
    // An entry's size does not depend on its offset, so the directory can be measured with offset
    // 0 before the real offsets are known.
    for (const std::string& n : names) dirSize += DirectoryEntry(0, n).size() + between.size();
    // For DIP8 and SO14 with nothing between, each entry takes 14 bytes, so the first text starts
    // at 12 + 28 + 40 = 80.
    std::size_t offset = head + dirSize + 40;  // 40 zero bytes end the directory
    for (std::size_t i = 0; i < names.size(); ++i) {
        directory += DirectoryEntry(static_cast<std::uint32_t>(offset), names[i]) + between;
        offset += texts[i].size();
    }
    // The parts must be joined in the order used for the offsets above. The 40 zeros are more than
    // the 33 that end a directory scan.
    std::string file = "ULTImate-LIB" + directory + std::string(40, '\0');
    for (const std::string& t : texts) file += t;
    return file;
}

class LibraryTest : public UltiTest {
protected:
    // Scans only the directory, from byte 12 on, and gives the names in order. The limit of 100
    // names makes a scan that never ends fail the test instead of hanging it.
    std::vector<std::string> Names(const std::string& bytes) {
        m_worker.SetDesign(&m_design);
        m_worker.SetText(bytes);
        m_worker.Seek(12);
        LibraryDirectory directory(m_worker);
        std::vector<std::string> names;
        for (bool more = directory.First(); more && names.size() < 100; more = directory.Next())
            names.push_back(directory.Name());
        return names;
    }
    // Declared before the worker, so it is destroyed after it and the design the worker was given
    // outlives it.
    CPcbDesign m_design;
    CImportUlti m_worker;
};

TEST_F(LibraryTest, EveryDirectoryEntryBecomesASymbolAndAComponent) {
    CPcbDesign design;
    // The three bytes put after each entry belong to no entry and must be passed over.
    ASSERT_EQ(ImportText(design, Library({"DIP8", "SO14"}, "zz\xff")), ConduixCompleted);
    ASSERT_EQ(design.CountSymbols(), 2);
    CSymbol* dip = design.FindSymbol("DIP8");
    ASSERT_NE(dip, nullptr);
    EXPECT_EQ(dip->CountPads(), 2);
    EXPECT_EQ(dip->CountCopper(), 2);  // the outline and the circle
    POSITION pos;
    CFreePad* pad = dip->FirstPad(pos);
    EXPECT_EQ(pad->GetLayer(), design.FindLayer(3, SideTop, UsageCopper, nullptr));
    // The pad's angle in the text is 0; the import adds a quarter turn.
    EXPECT_EQ(pad->GetRotation().ThouDegrees(), 90000);
    EXPECT_EQ(design.CountComponents(), 2);
    EXPECT_EQ(design.CountNets(), 0);
}

TEST_F(LibraryTest, DirectoryScan) {
    // Offset 12 lies inside the file, so entries with it are accepted. An entry with a bad offset
    // is dropped alone, and the scan goes on to the next one.
    const std::string a = DirectoryEntry(12, "ONE");
    const std::string b = DirectoryEntry(12, "TWO");
    struct Case {
        const char* name;
        std::string directory;
        std::vector<std::string> names;
    } cases[] = {
        {"non-zero bytes between", a + "\x05\x06\xfe" + b, {"ONE", "TWO"}},
        {"32 zeros still scan on", a + std::string(32, '\0') + b, {"ONE", "TWO"}},
        {"33 zeros end it", a + std::string(33, '\0') + b, {"ONE"}},
        {"offset 2^28 skipped", DirectoryEntry(1u << 28, "BAD") + b, {"TWO"}},
        {"offset past the file skipped", DirectoryEntry(0xFFFFFF, "FAR") + b, {"TWO"}},
        {"name ends at a line feed", DirectoryEntry(12, "LF", '\n') + b, {"LF", "TWO"}},
        {"no marker at all", std::string(100, 'x'), {}},
        {"entry cut short", std::string("\x01\x07\x0c", 3), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Names("ULTImate-LIB" + c.directory), c.names);
    }
}

// Only the first kMaxName characters are kept, but the scan must still get past the rest of the
// name to find the entry B.
TEST_F(LibraryTest, LongNamesAreCutWithoutOverrun) {
    const std::string longName(1000, 'N');
    const std::vector<std::string> names = Names("ULTImate-LIB" + DirectoryEntry(12, longName) + DirectoryEntry(12, "B"));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], std::string(LibraryDirectory::kMaxName, 'N'));
    EXPECT_EQ(names[1], "B");
}

TEST_F(LibraryTest, SymbolTextCutShortLeavesNothing) {
    std::string file = Library({"DIP8", "SO14"});
    // The last line, with the circle, is 19 bytes long, so cutting 20 ends the file right after
    // SO14's pads.
    file.resize(file.size() - 20);
    CPcbDesign design;
    EXPECT_EQ(ImportText(design, file), ConduixNone);
    // DIP8's text is complete, yet it must not stay either: a failed import keeps none of the
    // symbols.
    EXPECT_EQ(design.CountSymbols(), 0);
}

}  // namespace
}  // namespace ultimate::testing
