/*
 * Checks that settings stored through CAppRegistry sections, or directly in host::SettingsStore,
 * can be read back and survive in the text file behind them. CAppRegistry calls end up in the one
 * store that Instance() returns, so separate section objects see the same values. Tests of the
 * file format write first, then call UseFile, which makes the store read the file again, so the
 * later reads check the text on disk. The others build a file by hand and check which lines are
 * read, kept or skipped.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "testing/host_fixture.h"
#include "utility/settings.h"

namespace {

class SettingsTest : public host::testing::HostTest {};

TEST_F(SettingsTest, MissingValueLeavesThePresetDefault) {
    CAppRegistry section("AutoRouter");
    long passes = 20;
    CString name("default");
    // GetValue reports a missing value by returning false and leaves its output argument alone, so
    // a caller can preset the default, here 20, and ignore the result.
    EXPECT_FALSE(section.GetValue("Passes", passes));
    EXPECT_FALSE(section.GetValue("Name", name));
    EXPECT_EQ(passes, 20);
    EXPECT_EQ(name, "default");
}

TEST_F(SettingsTest, NamesAndSectionsIgnoreCase) {
    // The section object is gone after this statement; the value lives in the store, where a
    // second object finds it.
    CAppRegistry("Open").SetValue("WantReport", 1L);
    long value = 0;
    EXPECT_TRUE(CAppRegistry("OPEN").GetValue("wantreport", value));
    EXPECT_EQ(value, 1);
    // The per-user key path meets the section, spelled in another case.
    auto direct = host::SettingsStore::Instance().Get(
        "hkey_current_user\\SOFTWARE\\Tamberlode\\VLMDESK\\io-tools\\open", "WANTREPORT");
    ASSERT_TRUE(direct.has_value());
    // Numbers are held as text, so 1L reads back from the store as "1".
    EXPECT_EQ(*direct, "1");
}

TEST_F(SettingsTest, ValuesSurviveARereadOfTheFile) {
    CAppRegistry section("GerberImport");
    // The value holds a backslash and a line feed. Written raw, the line feed would cut the entry
    // into two lines.
    ASSERT_TRUE(section.SetValue("Folder", "/tmp/a b\\c\nline two"));
    ASSERT_TRUE(section.SetValue("Scale", 2.5));
    ASSERT_TRUE(section.SetValue("Count", -7L));
    // Naming the path already in use still rereads the file, so the checks below don't merely see
    // values left in memory.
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
    // "mm" does not parse as a number, so the call behaves as for a missing value: false, with 3
    // untouched.
    EXPECT_FALSE(section.GetValue("Units", units));
    EXPECT_EQ(units, 3);
}

TEST_F(SettingsTest, DeletedValueIsGone) {
    CAppRegistry section("Open");
    section.SetValue("A", 5L);
    EXPECT_TRUE(section.DeleteValue("a"));
    long value = 9;
    EXPECT_FALSE(section.GetValue("A", value));
    // The delete by "a" already removed "A", and deleting an absent value returns false.
    EXPECT_FALSE(section.DeleteValue("A"));
}

TEST_F(SettingsTest, ReadsAHandWrittenFileAndSkipsLinesItCannotRead) {
    auto path = m_temp.Path() / "hand.ini";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // UseFile reads it. Its lines end in CR LF, and the CR must not become part of the section
    // name or the number. "stray=line" stands before any section and so belongs to no key.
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

TEST_F(SettingsTest, AnyNameSurvivesARereadOfTheFile) {
    // Names that look like a comment or a section, or hold the separator,
    // a backslash or a line break, come back as they were stored.
    const std::vector<std::string> names = {"a=b", "=lead", ";semi", "#hash", "[Section]", "back\\slash", "tail\\",
                                            "line\nbreak", "cr\rhere", "plain"};
    host::SettingsStore& store = host::SettingsStore::Instance();
    const std::string key = "HKEY_CURRENT_USER\\Software\\Test";
    // Each name gets its own value, v0 to v9, so two names confused with each other would show up
    // as a wrong value.
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_TRUE(store.Set(key, names[i], "v" + std::to_string(i))) << names[i];
    store.UseFile(store.FilePath());
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto value = store.Get(key, names[i]);
        ASSERT_TRUE(value.has_value()) << names[i];
        EXPECT_EQ(*value, "v" + std::to_string(i)) << names[i];
    }
    // Cut at its first '=', an unescaped "a=b" entry would come back as name "a" with value
    // "b=v0".
    EXPECT_FALSE(store.Get(key, "a").has_value()) << "a name holding '=' was split";
    EXPECT_FALSE(store.Get("Section", "").has_value());
}

TEST_F(SettingsTest, AKeyPathWithALineBreakIsRefusedNotWrittenBroken) {
    host::SettingsStore& store = host::SettingsStore::Instance();
    // A key path is written as a one-line header, so this one would break into "[Key" and "Path]".
    // Set refuses it and keeps nothing in memory either.
    EXPECT_FALSE(store.Set("Key\nPath", "Name", "1"));
    EXPECT_FALSE(store.Get("Key\nPath", "Name").has_value());
    ASSERT_TRUE(store.Set("Key", "Name", "1"));
    store.UseFile(store.FilePath());
    EXPECT_EQ(store.Get("Key", "Name"), std::optional<std::string>("1"));
    EXPECT_FALSE(store.Get("Path]", "Name").has_value());
}

TEST_F(SettingsTest, APrivateSettingsFileStaysPrivateAndNothingIsLeftBesideIt) {
    host::SettingsStore& store = host::SettingsStore::Instance();
    const std::filesystem::path path = m_temp.Path() / "private.ini";
    std::ofstream(path) << "[Key]\nOld=1\n";
    // The mode is set before the store writes, so the check below shows whether Set carried it
    // over.
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    store.UseFile(path.string());
    ASSERT_TRUE(store.Set("Key", "Token", "kept to its user"));
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    store.UseFile(path.string());
    EXPECT_EQ(store.Get("Key", "Old"), std::optional<std::string>("1"));
    EXPECT_EQ(store.Get("Key", "Token"), std::optional<std::string>("kept to its user"));
    int files = 0;
    // Finding the prefix at position 0 adds 1, so a leftover such as the file's name plus a suffix
    // would raise the count above one.
    for (const auto& entry : std::filesystem::directory_iterator(m_temp.Path()))
        files += entry.path().filename().string().rfind("private.ini", 0) == 0;
    EXPECT_EQ(files, 1);
}

TEST_F(SettingsTest, MalformedLinesAreSkippedAndTheRestStillReads) {
    auto path = m_temp.Path() / "hostile.ini";
    // "Name\" ends in a backslash just before "Good=1"; it must not swallow the line break, or
    // Good would be lost. Unclosed headers such as "[A" must not stop the reading.
    std::string text = "[\n]\n[]\n=\n\\\n[A\n==\n[Key]\n\\=\n\\\n=x\nName\\\nGood=1\n";
    // The explicit length of 11 keeps the embedded NUL, at which a plain C string would end.
    text += std::string("Nul\0Name=2\n", 11);
    // The long run of '[' has no closing bracket and must leave Key as the current section, since
    // "Last" is looked up there.
    text += std::string(100000, '[') + "\n" + std::string(100000, '\\') + "=3\n";
    text += "Last=\\";  // no line end, a lone backslash
    std::ofstream(path, std::ios::binary) << text;
    host::SettingsStore& store = host::SettingsStore::Instance();
    store.UseFile(path.string());
    EXPECT_EQ(store.Get("key", "good"), std::optional<std::string>("1"));
    EXPECT_EQ(store.Get("Key", std::string("Nul\0Name", 8)), std::optional<std::string>("2"));
    EXPECT_EQ(store.Get("Key", "Last"), std::optional<std::string>("\\"));
    // Writing keeps what was read.
    ASSERT_TRUE(store.Set("Key", "More", "4"));
    store.UseFile(path.string());
    EXPECT_EQ(store.Get("key", "good"), std::optional<std::string>("1"));
    EXPECT_EQ(store.Get("Key", "More"), std::optional<std::string>("4"));
}

// Writing a value once rewrote the whole file from the values read, and so
// dropped comments and every line without '='.
TEST_F(SettingsTest, WritingAValueKeepsEveryLineItDoesNotOwn) {
    const std::filesystem::path path = m_temp.Path() / "kept.ini";
    const std::string open = "[" + host::ApplicationKey() + "\\Open]\n";
    const std::string fresh = "[" + host::ApplicationKey() + "\\Fresh]\n";
    std::ofstream(path, std::ios::binary) << "; my notes\r\n# more notes\n\nstray line\n" << open
                                          << "Mode=4\nno equals sign\nOther=x\n\n[Unrelated]\nA=1\n";
    host::SettingsStore::Instance().UseFile(path.string());
    CAppRegistry section("Open");
    // The existing line is changed in place and keeps its spelling, so the file still says "Mode"
    // after a write to "mode".
    EXPECT_TRUE(section.SetValue("mode", 5L));
    EXPECT_TRUE(section.SetValue("New", "v"));
    EXPECT_TRUE(section.DeleteValue("Other"));
    // The file has no such section yet, so its header and value are appended at the end.
    EXPECT_TRUE(CAppRegistry("Fresh").SetValue("Z", 1L));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses stop this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // "New" lands after the last non-blank line of its section, ahead of the blank line that
    // separates it from the next. The CR LF of the first line also stays as it was.
    EXPECT_EQ(text, "; my notes\r\n# more notes\n\nstray line\n" + open +
                        "Mode=5\nno equals sign\nNew=v\n\n[Unrelated]\nA=1\n" + fresh + "Z=1\n\n");
}

}  // namespace
