// CCsvReader: records, quoted fields, line ends and the end of the file.
#include <gtest/gtest.h>

#include <fstream>

#include "testing/temp_dir.h"
#include "utility/csv_reader.h"

namespace {

// Writes the bytes to a temporary file and reads them back record by record; NextLine returns the
// field count, and 0 ends the loop. A blank line therefore can't come back as a record of no
// fields: the reader has to skip it.
std::vector<std::vector<std::string>> ReadAll(const std::string& bytes, std::vector<int>* lineNumbers = nullptr) {
    host::testing::TempDir dir;
    {
        // Binary mode keeps CR LF as written, and the inner scope closes the stream so that the
        // bytes are in the file before the reader opens it.
        std::ofstream out(dir.Path() / "in.csv", std::ios::binary);
        out << bytes;
    }
    CCsvReader reader;
    EXPECT_TRUE(reader.Open(dir.File("in.csv")));
    std::vector<std::vector<std::string>> records;
    for (int count = reader.NextLine(); count > 0; count = reader.NextLine()) {
        std::vector<std::string> fields;
        for (int i = 0; i < count; ++i) fields.push_back(reader.GetField(i).str());
        EXPECT_EQ(reader.GetField(count).str(), "") << "past the last field";
        // An index below the first field gives an empty string too, not an error.
        EXPECT_EQ(reader.GetField(-1).str(), "");
        records.push_back(fields);
        if (lineNumbers) lineNumbers->push_back(reader.GetLineNumber());
    }
    EXPECT_EQ(reader.NextLine(), 0) << "the end stays the end";
    return records;
}

using Records = std::vector<std::vector<std::string>>;

TEST(CsvReaderTest, SplitsRecordsIntoFields) {
    struct Row {
        const char* what;
        std::string bytes;
        Records records;
    };
    const Row rows[] = {
        {"plain", "a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
        {"no line end at the end", "a,b", {{"a", "b"}}},
        {"CR LF and blank lines", "a,b\r\n\r\n\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
        {"blanks around unquoted fields", " a , b\t,c \n", {{"a", "b", "c"}}},
        {"empty fields", ",x,\n", {{"", "x", ""}}},
        {"quoted comma and doubled quote", "\"a,b\",\"say \"\"hi\"\"\"\n", {{"a,b", "say \"hi\""}}},
        {"quoted blanks kept", "\" a \",b\n", {{" a ", "b"}}},
        {"line break inside quotes", "\"two\nlines\",x\ny\n", {{"two\nlines", "x"}, {"y"}}},
        {"unterminated quote runs to the end", "\"open,x\n", {{"open,x\n"}}},
        {"byte-order mark", "\xEF\xBB\xBFRef,X\n", {{"Ref", "X"}}},
        {"empty file", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ReadAll(row.bytes), row.records);
    }
}

TEST(CsvReaderTest, CountsLinesAndRewindsToTheFirstRecord) {
    std::vector<int> lines;
    ReadAll("h\n\n\"a\nb\"\nc\n", &lines);
    EXPECT_EQ(lines, (std::vector<int>{1, 4, 5}));

    host::testing::TempDir dir;
    // The temporary stream closes at the end of this statement, before the reader opens the file.
    std::ofstream(dir.Path() / "r.csv") << "x,y\n1,2\n";
    CCsvReader reader;
    ASSERT_TRUE(reader.Open(dir.File("r.csv")));
    EXPECT_EQ(reader.GetLength(), 8);
    reader.NextLine();
    reader.NextLine();
    // Both records are read, so the position equals the length of 8 bytes.
    EXPECT_EQ(reader.GetPosition(), 8);
    reader.Rewind();
    ASSERT_EQ(reader.NextLine(), 2);
    EXPECT_EQ(reader.GetField(0).str(), "x");
    EXPECT_FALSE(reader.Open(dir.File("missing.csv")));
}

}  // namespace
