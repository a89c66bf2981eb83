// CXMLSettings: values by key path and name come back as written, whatever
// characters they hold; broken files and unreadable values are refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/host_fixture.h"
#include "utility/xml_settings.h"

namespace {

class XmlSettingsTest : public host::testing::HostTest {
protected:
    CString Write(const std::string& text) {
        const CString path = m_temp.File("file.xml");
        // Binary mode keeps line ends and zero bytes as given. The stream is a temporary, so the
        // file is written and closed before the path is returned. The name is fixed: a later call
        // replaces the earlier file.
        std::ofstream(path.GetString(), std::ios::binary) << text;
        return path;
    }
};

TEST_F(XmlSettingsTest, ValuesComeBackAsWritten) {
    // XML readers turn a bare tab or line break in an attribute into blanks, so such characters
    // survive only if they are written as character references. The markup characters and both
    // quotes need escaping too.
    const std::string texts[] = {"plain", "", "tab\there", "line\r\nbreak", "<&>\"'", "trailing blank ",
                                 "caf\xc3\xa9", std::string(5000, 'x')};
    CXMLSettings xml;
    int n = 0;
    for (const std::string& text : texts) ASSERT_TRUE(xml.SetValue("Root\\Texts", ("T" + std::to_string(n++)).c_str(), text.c_str()));
    ASSERT_TRUE(xml.SetValue("Root\\Numbers\\Deep", "Low", -2147483647L - 1));
    ASSERT_TRUE(xml.SetValue("Root\\Numbers\\Deep", "High", 2147483647L));
    ASSERT_TRUE(xml.SetValue("Root", "Twice", "first"));
    ASSERT_TRUE(xml.SetValue("Root", "Twice", "second"));
    const CString path = m_temp.File("round.xml");
    ASSERT_TRUE(xml.Save(path));

    CXMLSettings read;
    ASSERT_TRUE(read.Load(path));
    n = 0;
    for (const std::string& text : texts) {
        // The preset tells an empty value that was read from one that was never stored: for the
        // empty text it must be gone.
        CString value("preset");
        ASSERT_TRUE(read.GetValue("Root\\Texts", ("T" + std::to_string(n++)).c_str(), value));
        EXPECT_EQ(value.str(), text);
    }
    int low = 0, high = 0;
    EXPECT_TRUE(read.GetValue("Root\\Numbers\\Deep", "Low", low));
    EXPECT_TRUE(read.GetValue("Root\\Numbers\\Deep", "High", high));
    // Written as a difference because 2147483648 does not fit an int, and the minus sign would
    // apply only after the number is read.
    EXPECT_EQ(low, -2147483647 - 1);
    EXPECT_EQ(high, 2147483647);
    CString twice;
    EXPECT_TRUE(read.GetValue("Root", "Twice", twice));
    EXPECT_EQ(twice, "second");
    EXPECT_TRUE(read.HasKey("Root\\Numbers"));
    // Texts and Numbers count; Twice is a value of Root and not a key, and Deep lies one step
    // further down.
    EXPECT_EQ(read.CountSubKeys("Root"), 2);
    ASSERT_EQ(read.SubKeys("Root").size(), 2u);
    EXPECT_EQ(read.SubKeys("Root")[0], "Texts");
}

TEST_F(XmlSettingsTest, KeysAreFoundAfterLoadsAndAdditionsAndTheFirstOfANameWins) {
    CXMLSettings xml;
    ASSERT_TRUE(xml.Load(Write("<Root><A V=\"1\"/><B V=\"2\"/><A V=\"3\"/></Root>")));
    CString value;
    ASSERT_TRUE(xml.GetValue("Root\\A", "V", value));
    EXPECT_EQ(value, "1");  // two elements of one name: the first
    // Asks for C before it exists, so that a remembered miss would show when C is added below.
    EXPECT_FALSE(xml.HasKey("Root\\C"));
    // A key added after a look below its parent is found, and the first A keeps its place.
    ASSERT_TRUE(xml.SetValue("Root\\C\\D", "V", "4"));
    ASSERT_TRUE(xml.SetValue("Root\\A", "W", "5"));
    ASSERT_TRUE(xml.GetValue("Root\\C\\D", "V", value));
    EXPECT_EQ(value, "4");
    ASSERT_TRUE(xml.GetValue("Root\\A", "W", value));
    EXPECT_EQ(value, "5");
    // The two A from the file, B, and the new C make four. D lies below C, and the value W went
    // into an A already there.
    EXPECT_EQ(xml.CountSubKeys("Root"), 4);
    // Another file loaded: none of the old keys is left.
    ASSERT_TRUE(xml.Load(Write("<Root><B V=\"6\"/></Root>")));
    EXPECT_FALSE(xml.HasKey("Root\\A"));
    EXPECT_FALSE(xml.HasKey("Root\\C\\D"));
    ASSERT_TRUE(xml.GetValue("Root\\B", "V", value));
    EXPECT_EQ(value, "6");
    xml.Clear();
    EXPECT_FALSE(xml.HasKey("Root\\B"));
    ASSERT_TRUE(xml.SetValue("Root\\B", "V", "7"));
    ASSERT_TRUE(xml.GetValue("Root\\B", "V", value));
    EXPECT_EQ(value, "7");
}

TEST_F(XmlSettingsTest, MissingOrUnreadableValuesLeaveThePresetAlone) {
    ASSERT_TRUE(Write("<Root A=\"12x\" B=\"\" C=\" 7 \" D=\"99999999999999999999\" E=\"3000000000\"/>").IsEmpty() == false);
    CXMLSettings xml;
    ASSERT_TRUE(xml.Load(m_temp.File("file.xml")));
    // Blanks around a number are accepted, but not trailing letters or an empty text. D has twenty
    // digits, too many for 64 bits, and E is above 2147483647, the largest int.
    const std::pair<const char*, bool> cases[] = {{"A", false}, {"B", false}, {"C", true}, {"D", false}, {"E", false},
                                                  {"Missing", false}};
    for (const auto& [name, readable] : cases) {
        SCOPED_TRACE(name);
        // No attribute holds -5, so a failed read that still wrote to the variable would be
        // noticed.
        int value = -5;
        EXPECT_EQ(xml.GetValue("Root", name, value), readable);
        EXPECT_EQ(value, readable ? 7 : -5);
    }
    // The value refused as an int is fine as a 64-bit long, so the limit comes from the type asked
    // for and not from the text.
    long wide = 0;
    EXPECT_TRUE(xml.GetValue("Root", "E", wide));
    EXPECT_EQ(wide, 3000000000L);
    CString text("preset");
    EXPECT_FALSE(xml.GetValue("Other", "A", text));
    EXPECT_FALSE(xml.GetValue("Root\\Below", "A", text));
    EXPECT_EQ(text, "preset");
}

TEST_F(XmlSettingsTest, NamesAnXmlFileCannotCarryAreRefused) {
    CXMLSettings xml;
    // The four refusals are a blank in a value name, a key that begins with a digit, an empty key
    // path and a markup character in a key.
    EXPECT_FALSE(xml.SetValue("Root", "two words", "x"));
    EXPECT_FALSE(xml.SetValue("Root\\1st", "Name", "x"));
    EXPECT_FALSE(xml.SetValue("", "Name", "x"));
    EXPECT_FALSE(xml.SetValue("Root\\a<b", "Name", "x"));
    EXPECT_TRUE(xml.SetValue("Root", "Name", "x"));
    // One root per file.
    EXPECT_FALSE(xml.SetValue("Other", "Name", "x"));
}

TEST_F(XmlSettingsTest, BrokenFilesAreRefusedWithAReason) {
    // The last text needs its length given: built from the pointer alone, the string would end at
    // the leading zero byte and repeat the empty case.
    const std::string cases[] = {"", "<Root", "<Root></Other>", "not xml at all", std::string("\0\1\2", 3)};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        CXMLSettings xml;
        EXPECT_FALSE(xml.Load(Write(text)));
        EXPECT_FALSE(xml.GetError().IsEmpty());
        // The unfinished Root in two of the texts must not be left behind as a key after the
        // refusal.
        EXPECT_FALSE(xml.HasKey("Root"));
    }
    CXMLSettings xml;
    EXPECT_FALSE(xml.Load(m_temp.File("missing.xml")));
    // Save does not create the folders on the way to the file.
    EXPECT_FALSE(xml.Save(m_temp.File("no/folder/file.xml")));
}

TEST_F(XmlSettingsTest, DeeplyNestedFilesDoNotCrash) {
    std::string text;
    // None of the 100000 elements is closed, so the file must be refused in the end. The danger is
    // the depth: a reader that calls itself for each level could run out of stack first.
    for (int i = 0; i < 100000; ++i) text += "<a>";
    CXMLSettings xml;
    EXPECT_FALSE(xml.Load(Write(text)));
}

// A settings file is read only as a regular file: a fifo once held the load
// for ever (the load runs in a child that an alarm ends, so that a hang
// fails the test), and a folder or device gave no useful reason.
TEST_F(XmlSettingsTest, AFileThatIsNoRegularFileIsRefusedWithoutWaitingAndSaysWhy) {
    const std::filesystem::path folder = m_temp.Path() / "folder.xml";
    const std::filesystem::path fifo = m_temp.Path() / "fifo.xml";
    std::filesystem::create_directory(folder);
    // Opening a fifo for reading normally waits until someone opens it for writing, and nobody
    // does so here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, const char*> cases[] = {
        {folder.string(), "Is a directory"}, {fifo.string(), "not a regular file"}, {"/dev/zero", "not a regular file"}};
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        const pid_t child = fork();
        if (child == 0) {
            // The alarm is set in the child, so its signal ends the child and not the test
            // program.
            alarm(20);
            CXMLSettings xml;
            const bool loaded = xml.Load(path.c_str());
            // _exit leaves without running exit handlers or flushing output buffers inherited from
            // the parent, which still needs its own state. Status 0 stands for a refusal with
            // exactly the expected reason.
            _exit(!loaded && xml.GetError() == reason ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "the load was stopped by a signal (it waited)";
        // The exit status has a meaning only after a normal exit. For a child ended by a signal,
        // -1 takes its place, which cannot equal 0.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "no refusal with the reason";
    }
}

}  // namespace
