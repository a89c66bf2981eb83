#include <gtest/gtest.h>

#include <fstream>

#include "testing/host_fixture.h"
#include "utility/settings.h"

namespace {

class SettingsTest : public host::testing::HostTest {};

TEST_F(SettingsTest, MissingValueLeavesThePresetDefault) {
    CAppRegistry section("AutoRouter");
    long passes = 20;
    CString name("default");
    EXPECT_FALSE(section.GetValue("Passes", passes));
    EXPECT_FALSE(section.GetValue("Name", name));
    EXPECT_EQ(passes, 20);
    EXPECT_EQ(name, "default");
}

TEST_F(SettingsTest, NamesAndSectionsIgnoreCase) {
    CAppRegistry("Open").SetValue("WantReport", 1L);
    long value = 0;
    EXPECT_TRUE(CAppRegistry("OPEN").GetValue("wantreport", value));
    EXPECT_EQ(value, 1);
    // The per-user key path meets the section, spelled in another case.
    auto direct = host::SettingsStore::Instance().Get(
        "hkey_current_user\\SOFTWARE\\Tamberlode\\VLMDESK\\io-tools\\open", "WANTREPORT");
    ASSERT_TRUE(direct.has_value());
    EXPECT_EQ(*direct, "1");
}

TEST_F(SettingsTest, ValuesSurviveARereadOfTheFile) {
    CAppRegistry section("GerberImport");
    ASSERT_TRUE(section.SetValue("Folder", "/tmp/a b\\c\nline two"));
    ASSERT_TRUE(section.SetValue("Scale", 2.5));
    ASSERT_TRUE(section.SetValue("Count", -7L));
    host::SettingsStore::Instance().UseFile(host::SettingsStore::Instance().FilePath());

    CString folder;
    double scale = 0;
    int count = 0;
    EXPECT_TRUE(section.GetValue("Folder", folder));
    EXPECT_EQ(folder, "/tmp/a b\\c\nline two");
    EXPECT_TRUE(section.GetValue("Scale", scale));
    EXPECT_DOUBLE_EQ(scale, 2.5);
    EXPECT_TRUE(section.GetValue("Count", count));
    EXPECT_EQ(count, -7);
}

TEST_F(SettingsTest, AValueThatIsNotANumberKeepsTheDefault) {
    CAppRegistry section("Open");
    section.SetValue("Units", "mm");
    long units = 3;
    EXPECT_FALSE(section.GetValue("Units", units));
    EXPECT_EQ(units, 3);
}

TEST_F(SettingsTest, DeletedValueIsGone) {
    CAppRegistry section("Open");
    section.SetValue("A", 5L);
    EXPECT_TRUE(section.DeleteValue("a"));
    long value = 9;
    EXPECT_FALSE(section.GetValue("A", value));
    EXPECT_FALSE(section.DeleteValue("A"));
}

TEST_F(SettingsTest, ReadsAHandWrittenFileAndSkipsLinesItCannotRead) {
    auto path = m_temp.Path() / "hand.ini";
    std::ofstream(path) << "; comment\r\n"
                        << "stray=line\r\n"
                        << "[HKEY_CURRENT_USER\\Software\\tamberlode\\vlmdesk\\IO-Tools\\Open]\r\n"
                        << "no equals sign\r\n"
                        << "Mode=4\r\n";
    host::SettingsStore::Instance().UseFile(path.string());
    long mode = 0;
    EXPECT_TRUE(CAppRegistry("open").GetValue("mode", mode));
    EXPECT_EQ(mode, 4);
}

}  // namespace
