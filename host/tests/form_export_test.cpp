/*
 * Checks the text that CFormExport writes: line breaks and indentation of nested forms, the coding
 * of reserved characters, and output to a real file. The layout tests keep the text in memory
 * through Written, while the fixture tests open paths in a temporary folder. Lines end in LF in
 * memory and in CR LF on disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "conduix/form_export.h"
#include "testing/host_fixture.h"

namespace {

// KeepInMemory has to come before Open, and the text is fetched after Close.
std::string Written(const std::function<void(CFormExport&)>& write) {
    CFormExport exporter;
    exporter.GetWriter()->KeepInMemory();
    exporter.Open("memory.txt");
    write(exporter);
    exporter.Close();
    return exporter.GetWriter()->GetText();
}

TEST(FormExportTest, BlockFormsTakeLinesOfTheirOwnAndInlineFormsGoOn) {
    std::string text = Written([](CFormExport& e) {
        e.OpenForm("top", "name", true);
        e.Form("flag", "on", true);
        // An inline form that starts a fresh line is still indented. Its CloseForm(false) leaves
        // the line open, so WriteLine has to end it.
        e.OpenForm("point", false);
        e.Write(3);
        e.Write(-4);
        e.CloseForm(false);
        e.WriteLine();
        e.OpenForm("rule", true);
        e.OpenForm("clear", false);
        e.LengthForm("width", 12, false);
        e.CloseForm(true);
        e.Form("empty", true);
        // This closes "rule", which holds a block form, so the parenthesis gets a line of its own.
        // "clear" above held an inline form and closes on the same line.
        e.CloseForm(true);
        e.CloseForm(true);
    });
    EXPECT_EQ(text,
              "(top name\n"
              "  (flag on)\n"
              "  (point 3 -4)\n"
              "  (rule (clear (width 12))\n"
              "    (empty)\n"
              "  )\n"
              ")\n");
}

TEST(FormExportTest, ReservedCharactersCannotBreakTheFormTree) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A reserved character becomes # and its code in three octal digits: a blank is 32, so #040.
    // Inside quotes blanks and parentheses stay, but a tab is still coded. A single quote
    // character passes unchanged.
    const Case cases[] = {
        {"plain", "plain"},
        {"a b", "a#040b"},
        {"f(x)", "f#050x#051"},
        {"line\nbreak", "line#012break"},
        {"\"quoted name (1)\"", "\"quoted name (1)\""},
        {"\"tab\there\"", "\"tab#011here\""},
        {"\"", "\""},
    };
    for (const Case& c : cases) EXPECT_EQ(CFormExportWriter::ProtectReservedChars(c.in), c.out) << c.in;
    EXPECT_EQ(Written([](CFormExport& e) {
                  e.OpenForm("n", ")(", true);
                  // An empty text adds nothing, not even the blank before it.
                  e.Write("", false);
                  e.CloseForm(true);
              }),
              "(n #051#050)\n");
}

class FormExportFileTest : public host::testing::HostTest {};

TEST_F(FormExportFileTest, WritesTheFileAndRemembersItsPath) {
    const CString path = m_temp.File("out.dsn");
    {
        CFormExport exporter;
        ASSERT_TRUE(exporter.Open(path));
        exporter.Form("a", "1", true);
        exporter.Close();
        EXPECT_EQ(exporter.GetWriter()->GetPathName(), path);
    }
    // Binary mode keeps the CR visible to the comparison.
    std::ifstream in(path.GetString(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "(a 1)\r\n");
}

TEST_F(FormExportFileTest, FolderThatCannotHoldTheFileRaisesAFileException) {
    CFormExport exporter;
    EXPECT_THROW(exporter.Open(m_temp.File("missing/out.dsn")), CFileException);
}

}  // namespace
