// The BOM import: fields with quotes and separators, the recognition of a
// BOM file and its columns, the parts list a run fills, its undo level, and
// files that are no bill of materials.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "bom/import_bom.h"
#include "conduix/result.h"
#include "design/design.h"
#include "gerber_text.h"
#include "layoutkit/parts_list.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "testing/design_builder.h"
#include "testing/host_fixture.h"

namespace tessellan {
namespace {

// Follows a bill of materials from single fields to placed parts: GetField and FieldInteger take a
// line apart, SniffBOMFile guesses separator, columns and header into a CTSIBOMFile, and
// CImportBOM reads the file by that entry into the design's parts list. Columns count from 1, and
// a negative one is not read. A run that is cancelled or refused takes back what it added, so the
// tests compare the list, copied into plain Part values, with what it must hold afterwards.
struct Part {
    std::string part, text;
    int number, quantity;
    std::string names;
    friend bool operator==(const Part&, const Part&) = default;
};

void PrintTo(const Part& p, std::ostream* out) {
    *out << "{" << p.part << ", '" << p.text << "', " << p.number << ", x" << p.quantity << ", '" << p.names << "'}";
}

std::vector<Part> Parts(CDesign& design) {
    std::vector<Part> parts;
    // false asks for the list without making one, so the result can be null. A design with no list
    // and one with an empty list both give an empty vector; tests that care about the difference
    // call GetPartsList themselves.
    const CPartsList* list = CPartsList::GetPartsList(&design, false);
    for (int i = 0; list && i < list->GetCount(); ++i) {
        const CPartsListEntry& e = list->GetAt(i);
        parts.push_back({e.part.str(), e.text.str(), e.number, e.quantity, e.names.str()});
    }
    return parts;
}

// A quote closes a field only when a separator or the line's end follows, so the inner quotes
// around hi stay in the value. Blanks are merged as separators and skipped at the start, while two
// commas or tabs in a row enclose an empty field. Field 0 and fields past the end are empty, not
// an error.
TEST(BOMFieldTest, FieldsOfALine) {
    struct Case {
        const char* line;
        char separator;
        int n;
        const char* field;
    };
    const Case cases[] = {
        {"RES,2,R1", ',', 1, "RES"},
        {"RES,2,R1", ',', 3, "R1"},
        {"RES,2,R1", ',', 4, ""},                      // past the end
        {"RES,,R1", ',', 2, ""},                       // an empty field
        {"RES,,R1", ',', 3, "R1"},
        {"RES,2,", ',', 3, ""},
        {"\"RES, 1%\",2,R1", ',', 1, "RES, 1%"},       // the separator inside quotes
        {"\"RES, 1%\",2,R1", ',', 2, "2"},
        {"RES,\"R1,R2\"", ',', 2, "R1,R2"},             // a quoted field ends the line
        {"\"say \"hi\" now\",2", ',', 1, "say \"hi\" now"},  // inner quotes not before a separator
        {"\"RES,2,R1", ',', 1, "RES,2,R1"},            // no closing quote: to the line's end
        {"\"RES,2,R1", ',', 2, ""},
        {"\"\",2", ',', 1, ""},
        {"\"", ',', 1, ""},
        {"CAP    5   C1", ' ', 2, "5"},                 // a run of blanks is one separator
        {"CAP    5   C1", ' ', 3, "C1"},
        {"   CAP 5", ' ', 1, "CAP"},
        {"CAP 5   ", ' ', 3, ""},
        {"\"10 uF\" 2 C1", ' ', 1, "10 uF"},
        {"\"10 uF\" 2 C1", ' ', 2, "2"},
        {"RES | 2 | R1", '|', 2, "2"},                 // blanks around a value are no part of it
        {"RES\t2\tR1 R2", '\t', 3, "R1 R2"},
        {"RES\t\tR1", '\t', 2, ""},
        {"RES", ',', 0, ""},
        {"", ',', 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetField(c.line, c.n, c.separator), c.field) << "'" << c.line << "' field " << c.n;
}

// A number too large for long long still counts as an integer and stops at the largest value. This
// lets the quantity check refuse it as too big, where a field that is no integer would be taken as
// 1.
TEST(BOMFieldTest, IntegersOfAField) {
    struct Case {
        const char* field;
        bool integer;
        long long value;
    };
    const Case cases[] = {
        {"5", true, 5}, {" 12 ", true, 12}, {"-3", true, -3}, {"+4", true, 4}, {"0", true, 0},
        {"", false, 0}, {"x", false, 0}, {"2.5", false, 0}, {"10K", false, 0}, {"-", false, 0}, {"5 6", false, 0},
        {"99999999999999999999999", true, 9223372036854775807LL},
    };
    for (const Case& c : cases) {
        long long value = 0;
        EXPECT_EQ(FieldInteger(c.field, value), c.integer) << c.field;
        if (c.integer) {
            EXPECT_EQ(value, c.value) << c.field;
        }
    }
}

class BOMImportTest : public host::testing::HostTest {
protected:
    CString Write(const std::string& text, const char* name = "parts.csv") { return testing::WriteText(m_temp, name, text); }

    // The file sniffed as the file list does, then imported with that entry.
    ConduixResult Import(const std::string& text) {
        const CString path = Write(text);
        std::unique_ptr<CTSIBOMFile> entry = SniffBOMFile(path);
        // A refused file ends like one that cannot be opened, with ConduixNone, so a result of
        // ConduixAborted proves that the guess accepted the file and the run itself stopped.
        if (!entry) return ConduixNone;
        CImportBOM importer;
        return importer.ImportBOMFile(path, &m_design, *entry);
    }

    CPcbDesign m_design;
};

// The guess prefers a count to names: with a count found, the names column stays at -3 and is not
// imported, even under a title such as Refs. In Qty,Part,Names over 2,RES-10K,R1-R2 the count is
// column 1 and the part column 2. Names are taken where there is no count, as in Part|Refs.
TEST_F(BOMImportTest, RecognitionFindsSeparatorColumnsAndHeader) {
    struct Case {
        const char* name;
        std::string text;
        const char* separator;
        int part, quantity, names;
        bool header;
    };
    const Case cases[] = {
        {"count first, with titles", "Qty,Part,Names\n2,RES-10K,R1-R2\n", ",", 2, 1, -3, true},
        {"one line, blank separated", "CAP 5 C1\n", " ", 1, 2, -3, false},
        {"tabs, with titles", "Part\tQty\tRefs\nRES\t2\tR1-R2\nCAP\t1\tC1\n", "\t", 1, 2, -3, true},
        {"a comma wins over a blank", "RES 10K,2,R1\n", ",", 1, 2, -3, false},
        {"bars, names instead of a count", "Part|Refs\nRES|R1\nCAP|C2\n", "|", 1, -3, 2, true},
        {"quoted values, no titles", "\"RES, 1%\",2,R1\n\"CAP\",1,C1\n", ",", 1, 2, -3, false},
        {"count first, blank separated", "Qty Part\n3 RES\n", " ", 2, 1, -3, true},
        {"runs of blanks", "RES     4    R1-R4\nCAP     1    C1\n", " ", 1, 2, -3, false},
        {"CR LF line ends and a blank line", "Part,Qty\r\n\r\nRES,2\r\nCAP,1\r\n", ",", 1, 2, -3, true},
        {"a byte-order mark before the first line", "\xEF\xBB\xBFRES,2,R1\nCAP,1,C1\n", ",", 1, 2, -3, false},
        {"a count above the guess limit is no count", "Part,Qty\nRES,60\n", ",", 1, -3, -2, true},
        {"a count that is none, beside names", "RES,2,R1\nCAP,1,C1\nLED,x,D1\nLED,,D2\n", ",", 1, 2, -3, false},
        {"counts without names", "Part,Qty\nRES,2\nCAP,1\n", ",", 1, 2, -3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CString path = Write(c.text);
        std::unique_ptr<CTSIBOMFile> entry = SniffBOMFile(path);
        // This row is picked by its name, so a changed name must be changed here too; its expected
        // columns are not compared. The guess is stricter than the import: 60 is no count here,
        // while a run takes up to 200.
        if (std::string(c.name) == "a count above the guess limit is no count") {
            // Neither a count nor names beside the part: words, not a parts list.
            EXPECT_EQ(entry, nullptr);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_Path, path);
        EXPECT_EQ(entry->m_Separator, c.separator);
        EXPECT_EQ(entry->m_PartColumn, c.part);
        EXPECT_EQ(entry->m_QuantityColumn, c.quantity);
        EXPECT_EQ(entry->m_NamesColumn, c.names);
        EXPECT_EQ(entry->m_bHasHeader, c.header);
        // Columns the guess leaves alone keep their defaults.
        EXPECT_EQ(entry->m_TextColumn, -4);
        EXPECT_EQ(entry->m_SecondTextColumn, -5);
        EXPECT_EQ(entry->m_NumberColumn, -6);
    }
}

// Lines are kept without CR or LF, and a file of a single unfinished line is enough: its second
// line is then the empty string.
TEST_F(BOMImportTest, RecognitionKeepsTheFirstTwoLines) {
    std::unique_ptr<CTSIBOMFile> entry = SniffBOMFile(Write("Qty,Part,Names\r\n2,RES-10K,R1-R2\r\n1,CAP,C1\r\n"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_FirstLine, "Qty,Part,Names");
    EXPECT_EQ(entry->m_SecondLine, "2,RES-10K,R1-R2");
    entry = SniffBOMFile(Write("CAP 5 C1"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_FirstLine, "CAP 5 C1");
    EXPECT_EQ(entry->m_SecondLine, "");
}

TEST_F(BOMImportTest, TextsThatAreNoBillOfMaterialsAreRefused) {
    std::string binary;
    for (int i = 0; i < 3000; ++i) binary += static_cast<char>((i * 37) & 0xFF);
    // The NUL case passes its length of 18, since a string made from the literal alone would end
    // at the NUL. The later-line cases start well and show that one bad line refuses the whole
    // file: CAP,x, has neither count nor names, whereas LED,x,D1 in the recognition test is
    // accepted for its names.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"only blank lines", "\n   \n\t\n"},
        {"prose", "This is a plain text file.\nIt has words but no parts.\n"},
        {"source code", "#include <stdio.h>\nint main(void) { return 0; }\n"},
        {"a drill file", "M48\nINCH,LZ\nT1C0.035\n%\nT1\nX012500Y010000\nM30\n"},
        {"a Gerber file", "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.01*%\nD10*\nX0Y0D02*\nX100Y0D01*\nM02*\n"},
        {"a long line without separators", std::string(200000, 'A') + "\n"},
        {"binary", binary},
        {"a NUL inside a BOM", std::string("RES,2,R1\nCAP,1,C\0\n", 18)},
        {"a later line with neither count nor names", "RES,2,R1\nCAP,x,\n"},
        {"a later line without its part", "Part,Qty\nRES,2\n,3\n"},
        {"a later line without its names", "Part|Refs\nRES|R1\nCAP|\n"},
        {"no part in the line analysed", ",2,R1\n,3,R2\n"},
    };
    for (const auto& [name, text] : cases) EXPECT_EQ(SniffBOMFile(Write(text)), nullptr) << name;
    EXPECT_EQ(SniffBOMFile(m_temp.File("missing.csv")), nullptr);
}

TEST_F(BOMImportTest, RunFillsThePartsListAndLeavesTheDesignAlone) {
    EXPECT_EQ(Import("Qty,Part,Names\n2,RES-10K,R1-R2\n\n1,CAP,C1\n"), ConduixCompleted);
    // The names are empty although the file has them, because the guess chose the count. The blank
    // line gives no entry, and -1 stands for no number.
    EXPECT_EQ(Parts(m_design), (std::vector<Part>{{"RES-10K", "", -1, 2, ""}, {"CAP", "", -1, 1, ""}}));
    EXPECT_EQ(m_design.CountComponentInstances(), 0);
    EXPECT_EQ(m_design.GetUndoDepth(), 0) << "the level is ended";

    // A second file adds to the same list.
    EXPECT_EQ(Import("\"RES, 1%\" 4 \"R1-R4\"\nLED 1 D1\n"), ConduixCompleted);
    EXPECT_EQ(Parts(m_design), (std::vector<Part>{{"RES-10K", "", -1, 2, ""},
                                                  {"CAP", "", -1, 1, ""},
                                                  {"RES, 1%", "", -1, 4, ""},
                                                  {"LED", "", -1, 1, ""}}));
}

TEST_F(BOMImportTest, EveryColumnSettingIsRead) {
    const CString path = Write("Ref;Part;Qty;Value;Comment;Item\nR1-R2;RES;2;10k;1%;7\nC1;CAP;;100n;;x\nU1;\"IC;X\";1;;;\n");
    // m_bHasHeader keeps its default, and since the title line gives no part below, that default
    // is on.
    CTSIBOMFile entry;
    entry.m_Separator = ";";
    entry.m_NamesColumn = 1;
    entry.m_PartColumn = 2;
    entry.m_QuantityColumn = 3;
    entry.m_TextColumn = 4;
    // This column wins even when its field is empty: CAP ends with no text here, and with 100n
    // once the column is switched off below.
    entry.m_SecondTextColumn = 5;
    entry.m_NumberColumn = 6;
    CImportBOM importer;
    EXPECT_EQ(importer.ImportBOMFile(path, &m_design, entry), ConduixCompleted);
    // The second text column's value wins when both are read; a number that is none is -1.
    EXPECT_EQ(Parts(m_design), (std::vector<Part>{{"RES", "1%", 7, 2, "R1-R2"},
                                                  {"CAP", "", -1, 1, "C1"},
                                                  {"IC;X", "", -1, 1, "U1"}}));

    // Unused columns are not read: the names stay empty and the count is 1.
    delete CPartsList::GetPartsList(&m_design, false);
    entry.m_NamesColumn = -1;
    entry.m_QuantityColumn = -3;
    entry.m_SecondTextColumn = -5;
    entry.m_NumberColumn = -6;
    EXPECT_EQ(importer.ImportBOMFile(path, &m_design, entry), ConduixCompleted);
    // A run adds to the list that is there, so without the delete above six entries would stand
    // here.
    EXPECT_EQ(Parts(m_design), (std::vector<Part>{{"RES", "10k", -1, 1, ""},
                                                  {"CAP", "100n", -1, 1, ""},
                                                  {"IC;X", "", -1, 1, ""}}));
}

// Whole numbers from 1 to 200 are taken, smaller ones and fields that are no integer become 1, and
// anything above 200 ends the run. The long row of nines does not fit long long, so it counts as
// the largest value and is refused.
TEST_F(BOMImportTest, QuantitiesOutsideTheLimitsAreTakenAsOneOrRefused) {
    struct Case {
        const char* quantity;
        int taken;  // 0: the line is refused
    };
    const Case cases[] = {{"200", 200}, {"7", 7}, {"0", 1}, {"-3", 1}, {"x", 1}, {"", 1}, {"2.5", 1},
                          {"201", 0}, {"500", 0}, {"99999999999999999999", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        CPcbDesign design;
        // Reports of earlier refused rows would otherwise still be in the journal, and the check
        // for exactly one report would fail.
        host::Journal::Clear();
        CTSIBOMFile entry;
        entry.m_Separator = ",";
        entry.m_bHasHeader = false;
        const CString path = Write(std::string("CAP,1,C1\nRES,") + c.quantity + ",R1\nLED,1,D1\n");
        // The report is shown when the importer is done.
        const ConduixResult result = CImportBOM().ImportBOMFile(path, &design, entry);
        if (c.taken) {
            EXPECT_EQ(result, ConduixCompleted);
            ASSERT_EQ(Parts(design).size(), 3u);
            EXPECT_EQ(Parts(design)[1].quantity, c.taken);
            continue;
        }
        // An error names the line; the file's parts are taken back.
        EXPECT_EQ(result, ConduixAborted);
        // CAP was read before the bad line, so null shows that the list this run had made is gone
        // too, not just emptied.
        EXPECT_EQ(CPartsList::GetPartsList(&design, false), nullptr);
        EXPECT_EQ(design.GetUndoDepth(), 0);
        const auto reports = host::Journal::OfKind(host::JournalKind::Report);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].text.find("Line 2"), std::string::npos) << reports[0].text;
        EXPECT_NE(reports[0].text.find(c.quantity), std::string::npos) << reports[0].text;
    }
}

TEST_F(BOMImportTest, ACancelledOrFailedRunLeavesTheListAsItWas) {
    CPartsList::GetPartsList(&m_design, true)->Add("KEEP", "", -1, 1, "K1");
    std::string text = "Part,Qty,Names\n";
    // i % 9 + 1 keeps the counts between 1 and 9, which the guess accepts, so the run starts and
    // can be cancelled.
    for (int i = 1; i <= 50; ++i) text += "RES," + std::to_string(i % 9 + 1) + ",R" + std::to_string(i) + "\n";
    host::Script::CancelAtCheck(10);
    EXPECT_EQ(Import(text), ConduixAborted);
    EXPECT_EQ(Parts(m_design), (std::vector<Part>{{"KEEP", "", -1, 1, "K1"}}));
    EXPECT_EQ(m_design.GetUndoDepth(), 0);

    // The cancel must be cleared, or the next run could stop for that reason instead of its bad
    // line. The count 900 is too big for the guess, but the name C1 keeps the line acceptable
    // there; the run then refuses it as above 200.
    host::Script::Reset();
    text += "CAP,900,C1\n";
    EXPECT_EQ(Import(text), ConduixAborted);
    EXPECT_EQ(Parts(m_design), (std::vector<Part>{{"KEEP", "", -1, 1, "K1"}}));

    // Without a list before the run, none stays behind.
    delete CPartsList::GetPartsList(&m_design, false);
    EXPECT_EQ(Import(text), ConduixAborted);
    EXPECT_EQ(CPartsList::GetPartsList(&m_design, false), nullptr);
}

TEST_F(BOMImportTest, FilesThatCannotBeReadGiveNothing) {
    CTSIBOMFile entry;
    CImportBOM importer;
    EXPECT_EQ(importer.ImportBOMFile(m_temp.File("missing.csv"), &m_design, entry), ConduixNone);
    EXPECT_EQ(CPartsList::GetPartsList(&m_design, false), nullptr);
    // An empty file with a header setting reads nothing, and completes.
    EXPECT_EQ(importer.ImportBOMFile(Write(""), &m_design, entry), ConduixCompleted);
    EXPECT_TRUE(Parts(m_design).empty());
}

TEST_F(BOMImportTest, HostileInputEndsCalmly) {
    // A part name of a megabyte, a line of a hundred thousand names, binary bytes and
    // a quote that never closes go through a run set up by hand.
    std::string binary;
    for (int i = 0; i < 5000; ++i) binary += static_cast<char>((i * 131) & 0xFF);
    std::string names;
    for (int i = 1; i <= 100000; ++i) names += "R" + std::to_string(i) + " ";
    const std::string texts[] = {std::string(1 << 20, 'X') + ",2,R1\n", "RES,2,\"" + names + "\n", binary,
                                 "\"\"\"\"\"\",\",\",\"\n", std::string(5000, ',') + "\n" + std::string(5000, '"')};
    for (const std::string& text : texts) {
        CPcbDesign design;
        CTSIBOMFile entry;
        entry.m_Separator = ",";
        entry.m_bHasHeader = false;
        CImportBOM importer;
        const ConduixResult result = importer.ImportBOMFile(Write(text), &design, entry);
        EXPECT_TRUE(result == ConduixCompleted || result == ConduixAborted);
        (void)SniffBOMFile(Write(text));
    }
    // Column settings no dialog offers, as a damaged settings file might give them.
    for (const int column : {INT_MIN, INT_MAX, 0, -1}) {
        CPcbDesign design;
        CTSIBOMFile entry;
        // By GetField's rules column 0 and a column past the line's end read as empty, and an
        // empty quantity counts as 1, so even these values let the run complete. INT_MIN and
        // INT_MAX also catch arithmetic on a column that would overflow.
        entry.m_PartColumn = entry.m_QuantityColumn = entry.m_NamesColumn = column;
        entry.m_TextColumn = entry.m_SecondTextColumn = entry.m_NumberColumn = column;
        EXPECT_EQ(CImportBOM().ImportBOMFile(Write("RES 2 R1\nCAP 1 C1\n"), &design, entry), ConduixCompleted);
    }
    CPcbDesign design;
    CTSIBOMFile entry;
    entry.m_Separator = ",";
    entry.m_bHasHeader = false;
    CImportBOM importer;
    // The loop above let this text end either way; here it must complete, with all 1048576
    // characters of the name.
    ASSERT_EQ(importer.ImportBOMFile(Write(std::string(1 << 20, 'X') + ",2,R1\n"), &design, entry), ConduixCompleted);
    ASSERT_EQ(Parts(design).size(), 1u);
    EXPECT_EQ(Parts(design)[0].part.size(), 1u << 20) << "nothing is cut off";
}

TEST_F(BOMImportTest, ImportedPartsArePlacedByTheHost) {
    // What the multi-file import's finale does with the list.
    host::testing::DesignBuilder board = host::testing::DesignBuilder::Pcb();
    board.RowSymbol("R2P", 2, 25400);
    board.Part("RES", "R2P");
    CDesign& design = board.Design();
    CTSIBOMFile entry;
    entry.m_NamesColumn = 3;  // as the dialog would set it
    entry.m_bHasHeader = true;
    CImportBOM importer;
    EXPECT_EQ(importer.ImportBOMFile(Write("Part Qty Names\nRES 2 R1-R2\nRES 1 R7\n"), &design, entry),
              ConduixCompleted);
    CPartsList* list = CPartsList::GetPartsList(&design, true);
    ASSERT_NE(list, nullptr);
    // The names R1-R2 are a range that stands for two parts, and R7 is one more, so 2 + 1 = 3 are
    // placed.
    EXPECT_EQ(list->AddPartsToDesign(), 3);
    // The caller deletes the list once it is used up; the placed instances are in the design and
    // remain.
    delete list;
    for (const char* name : {"R1", "R2", "R7"}) {
        const CComponentInstance* instance = design.FindComponentInstance(name);
        ASSERT_NE(instance, nullptr) << name;
        EXPECT_TRUE(instance->IsPlaced()) << name;
    }
}

}  // namespace
}  // namespace tessellan
