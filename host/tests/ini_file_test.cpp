/*
 * Checks how CIniFile reads and changes settings files on disk, together with
 * WritePrivateProfileStringA, which works on the same files by path, and how CRegistry keeps
 * machine and user keys apart. The tests compare the exact bytes of a file while the CIniFile is
 * still open, so a write must have reached the disk when its call returns; there is no separate
 * save step. Open reports two things: whether the file can be used, and through its second
 * argument whether something was there before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/host_fixture.h"
#include "utility/ini_file.h"
#include "utility/registry.h"
#include "utility/settings.h"

namespace {

class IniFileTest : public host::testing::HostTest {};

TEST_F(IniFileTest, ValuesKeepTheirOrderAndIgnoreCase) {
    const CString path = m_temp.File("a.ini");
    CIniFile ini;
    // Starts as the opposite of what is expected, so that the check below fails if Open leaves it
    // untouched.
    bool existed = true;
    ASSERT_TRUE(ini.Open(path, existed, false));
    EXPECT_FALSE(existed);
    EXPECT_TRUE(ini.WriteString("One", "Name", "x y"));
    EXPECT_TRUE(ini.WriteInteger("One", "Count", -3));
    EXPECT_TRUE(ini.WriteDouble("Two", "Value", 0.000035));
    EXPECT_TRUE(ini.WriteBool("Two", "On", true));
    // Section and key match whatever their case, so this replaces the first value in place: the
    // line stays ahead of Count and keeps the spelling Name.
    EXPECT_TRUE(ini.WriteString("one", "NAME", "z"));
    std::ifstream in(path.GetString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[One]\r\nName=z\r\nCount=-3\r\n\r\n[Two]\r\nValue=3.5e-05\r\nOn=1\r\n\r\n");
    EXPECT_EQ(ini.GetInteger("ONE", "count"), -3);
    EXPECT_DOUBLE_EQ(ini.GetDouble("Two", "Value"), 0.000035);
    EXPECT_TRUE(ini.GetBool("Two", "On"));
    // The value is now "z", which is no number, so the caller's default of 7 comes back.
    EXPECT_EQ(ini.GetInteger("One", "Name", 7), 7);
    EXPECT_EQ(std::string(ini.GetString("Three", "x", "d")), "d");
    EXPECT_TRUE(ini.DeleteSection("one"));
    EXPECT_FALSE(ini.HasKey("One", "Count"));
    EXPECT_TRUE(ini.HasKey("Two", "On"));
    EXPECT_TRUE(ini.Remove());
    EXPECT_FALSE(std::filesystem::exists(path.GetString()));
}

// Opened read-only, a missing file is no error: Open succeeds, reports that nothing was there, and
// later writes fail. Opened for writing, it does fail if the folder is missing.
TEST_F(IniFileTest, ReadOnlyOpenOfAMissingFileCreatesNothingAndWritesNothing) {
    const CString path = m_temp.File("missing.ini");
    CIniFile ini;
    bool existed = true;
    EXPECT_TRUE(ini.Open(path, existed, true));
    EXPECT_FALSE(existed);
    EXPECT_FALSE(ini.WriteString("A", "B", "C"));
    EXPECT_FALSE(std::filesystem::exists(path.GetString()));
    CIniFile nowhere;
    EXPECT_FALSE(nowhere.Open(m_temp.File("no/such/folder.ini"), existed, false));
}

// A settings file kept behind a link once became a plain file of its own,
// the file the link named keeping the old values.
TEST_F(IniFileTest, LinkedFileIsWrittenThroughItsLink) {
    std::filesystem::create_directory(m_temp.Path() / "real");
    std::ofstream(m_temp.Path() / "real" / "a.ini") << "[One]\r\nName=old\r\n";
    std::filesystem::create_symlink(m_temp.Path() / "real" / "a.ini", m_temp.Path() / "a.ini");
    CIniFile ini;
    bool existed = false;
    ASSERT_TRUE(ini.Open(m_temp.File("a.ini"), existed, false));
    EXPECT_TRUE(existed);
    EXPECT_TRUE(ini.WriteString("One", "Name", "new"));
    // Renaming a new file over this path would replace the link, so the write has to go to the
    // file the link names.
    EXPECT_TRUE(std::filesystem::is_symlink(m_temp.Path() / "a.ini"));
    std::ifstream in(m_temp.Path() / "real" / "a.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[One]\r\nName=new\r\n");
}

std::string ReadText(const CString& path) {
    std::ifstream in(path.GetString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A write once rewrote the whole file from the values it could read, so
// comments and lines without '=' were lost.
TEST_F(IniFileTest, WritesChangeOnlyTheirOwnLines) {
    const CString path = m_temp.File("kept.ini");
    std::ofstream(path.GetString(), std::ios::binary)
        << "; made by hand\r\n[One]\r\n; about Name\r\n  Name = old  \r\nno equals sign\r\n\r\n"
           "[Two]\r\nKeep=1\r\nStay=2\r\n[Gone]\r\nX=1\r\n; gone's note\r\n[Three]\r\nY=2";
    CIniFile ini;
    bool existed = false;
    ASSERT_TRUE(ini.Open(path, existed, false));
    EXPECT_TRUE(existed);
    // The key is found despite its spaces and case; the line becomes Name=new, with the file's
    // spelling and no spaces.
    EXPECT_TRUE(ini.WriteString("one", "NAME", "new"));
    // A new key goes after the section's last key line, so Count lands before "no equals sign" and
    // the blank line.
    EXPECT_TRUE(ini.WriteInteger("One", "Count", 3));
    // The section goes with all its lines up to the next header, its comment included.
    EXPECT_TRUE(ini.DeleteSection("gone"));
    // A null value removes the key. The call goes by path, past the open ini object, whose later
    // writes must not bring Keep back.
    EXPECT_TRUE(WritePrivateProfileStringA("Two", "Keep", nullptr, path));
    // The file's last line, Y=2, has no line end, so one must be added before Z=4.
    EXPECT_TRUE(ini.WriteString("Three", "Z", "4"));
    EXPECT_TRUE(ini.WriteString("Four", "W", "5"));
    EXPECT_EQ(ReadText(path),
              "; made by hand\r\n[One]\r\n; about Name\r\nName=new\r\nCount=3\r\nno equals sign\r\n\r\n"
              "[Two]\r\nStay=2\r\n[Three]\r\nY=2\r\nZ=4\r\n[Four]\r\nW=5\r\n\r\n");
    // Taking out what is not there leaves the file as it is.
    EXPECT_TRUE(WritePrivateProfileStringA("Two", "Missing", nullptr, path));
    EXPECT_TRUE(ini.DeleteSection("Missing"));
    EXPECT_EQ(std::string(ini.GetString("Two", "Stay")), "2");
}

// The simulation monitor and export read these files; a fifo, device or
// folder in a settings file's place is refused without being read.
TEST_F(IniFileTest, AFileThatIsNoRegularFileIsRefused) {
    const CString path = m_temp.File("folder.ini");
    std::filesystem::create_directory(path.GetString());
    // In both modes Open fails while existed is true, so existed alone does not mean that the file
    // can be used.
    for (bool readOnly : {true, false}) {
        CIniFile ini;
        bool existed = false;
        EXPECT_FALSE(ini.Open(path, existed, readOnly));
        EXPECT_TRUE(existed);
    }
    EXPECT_FALSE(WritePrivateProfileStringA("A", "B", "C", path));
    EXPECT_TRUE(std::filesystem::is_directory(path.GetString()));
}

TEST_F(IniFileTest, MachineWideRegistryKeysAreApartFromTheUsers) {
    CRegistry machine("Software\\x\\Tool", HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(machine.SetValue("EXEPATH", "/opt/tool"));
    CString value = "default";
    // A failed GetValue must leave the caller's value alone, so the default set beforehand
    // survives.
    EXPECT_FALSE(CRegistry("Software\\x\\Tool", HKEY_CURRENT_USER).GetValue("EXEPATH", value));
    EXPECT_EQ(std::string(value), "default");
    // Key paths and value names are matched without regard to case.
    EXPECT_TRUE(CRegistry("software\\X\\tool", HKEY_LOCAL_MACHINE).GetValue("exepath", value));
    EXPECT_EQ(std::string(value), "/opt/tool");
}

}  // namespace
