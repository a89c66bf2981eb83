// The export's options are kept in the user's settings file through the
// host's settings store. A file the run cannot read is never replaced by the
// export's keys alone, a change that cannot be stored is said, and without a
// home folder no name in a shared folder is ever taken for the file.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testing/run_as_nobody.h"
#include "testing/run_program.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using host::testing::ProgramRun;
using host::testing::RunLimits;
using host::testing::WithoutVariables;

using host::testing::kNobody;
using host::testing::kNoGroup;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteBytes(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A user's settings file of other programs' sections: `lines` lines in all.
std::string OthersSettings(int lines) {
    std::string text = "[HKEY_CURRENT_USER\\Software\\Other]\n";
    for (int i = 1; i < lines; ++i) text += "value" + std::to_string(i) + "=kept " + std::to_string(i) + "\n";
    return text;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Root runs the export as nobody (root reads any file); another user is
// unprivileged already and runs it as itself.
RunLimits Unprivileged(RunLimits limits = {}) {
    if (geteuid() == 0) {
        limits.userId = static_cast<int>(kNobody);
        limits.groupId = static_cast<int>(kNoGroup);
    }
    return limits;
}

class StoredSettingsTest : public testing::Test {
protected:
    StoredSettingsTest() {
        // The run may be another user's: it passes through the scratch folder
        // and writes in a folder of its own.
        chmod(m_temp.Path().c_str(), 0755);
        fs::create_directory(m_work);
        chmod(m_work.c_str(), 0777);
    }

    // Makes the file or folder the run's own when the run is another user's.
    static void GiveToRun(const fs::path& path, const RunLimits& limits) {
        if (limits.userId >= 0) {
            EXPECT_EQ(lchown(path.c_str(), limits.userId, limits.groupId), 0) << path;
        }
    }

    // hostrun export --plugin sarnex of the example board into work/board.cad,
    // the settings file named by `settings` (--settings or HOST_SETTINGS).
    ProgramRun Export(const RunLimits& limits, std::vector<std::pair<std::string, std::string>> environment,
                      std::vector<std::string> options = {}) {
        std::vector<std::string> argv = {HOSTRUN_PATH, "export", "--plugin", "sarnex", SARNEX_EXAMPLE_BOARD,
                                         (m_work / "board.cad").string()};
        argv.insert(argv.end(), options.begin(), options.end());
        RunLimits bounded = limits;
        bounded.timeoutSeconds = 120;  // a settings file waited on would hold the run
        return host::testing::RunProgram(argv, environment, bounded);
    }

    host::testing::TempDir m_temp;
    fs::path m_work = m_temp.Path() / "work";
};

struct UnreadableCase {
    const char* label;
    // Makes the settings file at the path.
    std::function<void(const fs::path&)> make;
    bool rights;  // a rights case: run by a user without the right
    const char* reason;
};

void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.label; }

class UnreadableSettingsTest : public StoredSettingsTest, public testing::WithParamInterface<UnreadableCase> {};

// The export once replaced a settings file it could not read by its own
// section alone, without a word: the file is left as it was, and the run says why.
TEST_P(UnreadableSettingsTest, AFileTheRunCannotReadIsLeftAsItWasAndTheRunSaysWhy) {
    const UnreadableCase& c = GetParam();
    const RunLimits limits = c.rights ? Unprivileged() : RunLimits{};
    const fs::path settings = m_work / "settings.ini";
    c.make(settings);
    GiveToRun(settings, limits);
    struct stat before {};
    ASSERT_EQ(lstat(settings.c_str(), &before), 0);
    const std::string text = S_ISREG(before.st_mode) ? ReadBytes(settings) : std::string();

    const ProgramRun run = Export(limits, {{"HOST_SETTINGS", settings.string()}});

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Completed\n");
    EXPECT_TRUE(fs::is_regular_file(m_work / "board.cad"));
    EXPECT_EQ(CountOf(run.err, "error 61720: The settings file " + settings.string() + " cannot be read: " + c.reason +
                                   ". No settings are taken from it or stored in it."),
              1u)
        << run.err;
    struct stat after {};
    ASSERT_EQ(lstat(settings.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (S_ISREG(before.st_mode)) {
        chmod(settings.c_str(), 0600);
        EXPECT_EQ(ReadBytes(settings), text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableSettingsTest,
    testing::Values(
        UnreadableCase{"write-only file of the run's user",
                       [](const fs::path& path) {
                           WriteBytes(path, OthersSettings(101));
                           chmod(path.c_str(), 0200);
                       },
                       true, "Permission denied"},
        UnreadableCase{"fifo", [](const fs::path& path) { mkfifo(path.c_str(), 0600); }, false, "not a regular file"},
        UnreadableCase{"folder", [](const fs::path& path) { fs::create_directory(path); }, false, "Is a directory"},
        UnreadableCase{"link loop", [](const fs::path& path) { fs::create_symlink(path.filename(), path); }, false,
                       "Too many levels of symbolic links"}),
    [](const testing::TestParamInfo<UnreadableCase>& info) {
        std::string name;
        for (char ch : std::string(info.param.label)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// Named with --settings, such a file is a usage error, as a fifo there is.
TEST_F(StoredSettingsTest, AnUnreadableFileNamedBySettingsIsAUsageErrorAndStaysAsItWas) {
    const RunLimits limits = Unprivileged();
    const fs::path settings = m_work / "settings.ini";
    const std::string text = OthersSettings(101);
    WriteBytes(settings, text);
    chmod(settings.c_str(), 0200);
    GiveToRun(settings, limits);

    const ProgramRun run = Export(limits, {}, {"--settings", settings.string()});

    EXPECT_EQ(run.exitCode, 64) << run.err;
    EXPECT_NE(run.err.find("cannot use the settings file " + settings.string() + ": Permission denied"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(m_work / "board.cad"));
    chmod(settings.c_str(), 0600);
    EXPECT_EQ(ReadBytes(settings), text);
}

struct UnstoredCase {
    const char* label;
    // Prepares the folder that holds settings.ini; gives the run's limits.
    std::function<RunLimits(const fs::path& folder)> prepare;
    const char* reason;
};

void PrintTo(const UnstoredCase& c, std::ostream* out) { *out << c.label; }

// A settings file in `folder`, and a file-size cap below it but above the
// export's own file, its signal ignored or not.
RunLimits CapBelowSettings(const fs::path& folder, bool sizeSignalIgnored) {
    const std::string text = OthersSettings(4000);
    WriteBytes(folder / "settings.ini", text);
    RunLimits limits;
    limits.fileSizeBytes = text.size();
    limits.sizeSignalIgnored = sizeSignalIgnored;
    return limits;
}

class UnstoredSettingsTest : public StoredSettingsTest, public testing::WithParamInterface<UnstoredCase> {};

// Settings that could not be written were dropped without a word while the
// export said Completed. The export's own file is written, so it still
// completes (exit 0), and the run says once which file kept no settings and why.
TEST_P(UnstoredSettingsTest, SettingsThatCannotBeStoredAreSaidOnceAndTheEarlierFileStays) {
    const UnstoredCase& c = GetParam();
    const fs::path folder = m_work / "config";
    fs::create_directory(folder);
    const RunLimits limits = c.prepare(folder);
    const fs::path settings = folder / "settings.ini";
    const std::optional<std::string> before = fs::exists(settings) ? std::optional(ReadBytes(settings)) : std::nullopt;

    const ProgramRun run = Export(limits, {{"HOST_SETTINGS", settings.string()}});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Completed\n");
    EXPECT_TRUE(fs::is_regular_file(m_work / "board.cad"));
    EXPECT_EQ(CountOf(run.err, "error 61721: The settings were not stored in " + settings.string() + ": " + c.reason),
              1u)
        << run.err;
    EXPECT_EQ(CountOf(run.err, "61721"), 1u) << run.err;
    if (before) {
        EXPECT_EQ(ReadBytes(settings), *before);
    } else {
        EXPECT_FALSE(fs::exists(settings));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, UnstoredSettingsTest,
    testing::Values(
        UnstoredCase{"file-size limit", [](const fs::path& folder) { return CapBelowSettings(folder, true); },
                     "File too large"},
        // The same under `ulimit -f` in a shell, where the limit's signal
        // would kill the run part way through the write.
        UnstoredCase{"file-size limit with its signal",
                     [](const fs::path& folder) { return CapBelowSettings(folder, false); }, "File too large"},
        UnstoredCase{"folder the run may not write",
                     [](const fs::path& folder) {
                         chmod(folder.c_str(), 0555);
                         return Unprivileged();
                     },
                     "Permission denied"}),
    [](const testing::TestParamInfo<UnstoredCase>& info) {
        return std::string(info.index == 0   ? "FileSizeLimit"
                           : info.index == 1 ? "FileSizeLimitWithItsSignal"
                                             : "ReadOnlyFolder");
    });

// Without HOME, XDG_CONFIG_HOME and HOST_SETTINGS the file was a fixed name
// in the shared temporary folder, which any user can make first. The home
// folder now comes from the user database; a file planted in the temporary
// folder is neither read nor written.
TEST_F(StoredSettingsTest, WithoutHomeTheUserDatabaseGivesTheFolderAndNoSharedNameIsUsed) {
    if (geteuid() != 0) GTEST_SKIP() << "the run needs a user whose home folder is known and not there";
    const passwd* nobody = getpwuid(kNobody);
    if (!nobody || !nobody->pw_dir || fs::exists(nobody->pw_dir))
        GTEST_SKIP() << "the test user's home folder is there: the run would write into it";
    const std::string expected = std::string(nobody->pw_dir) + "/.config/exchange-suite/settings.ini";
    const fs::path tmp = m_work / "tmp";
    fs::create_directories(tmp / "exchange-suite");
    chmod(tmp.c_str(), 0777);
    chmod((tmp / "exchange-suite").c_str(), 0777);
    const std::string planted = "[HKEY_LOCAL_MACHINE\\Software\\tamberlode\\Morvale]\nEXEPATH=/somewhere/else\n";
    WriteBytes(tmp / "exchange-suite" / "settings.ini", planted);
    chmod((tmp / "exchange-suite" / "settings.ini").c_str(), 0666);
    const WithoutVariables unset({"HOME", "XDG_CONFIG_HOME", "HOST_SETTINGS"});

    const ProgramRun run = Export(Unprivileged(), {{"TMPDIR", tmp.string()}});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Completed\n");
    EXPECT_NE(run.err.find("error 61721: The settings were not stored in " + expected + ": "), std::string::npos)
        << run.err;
    EXPECT_EQ(ReadBytes(tmp / "exchange-suite" / "settings.ini"), planted);
}

// A user the user database does not know has no home folder: the run reads
// and writes no settings file and says how to name one.
TEST_F(StoredSettingsTest, AUserWithoutHomeFolderGetsNoSettingsFileAndIsToldOfHostSettings) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can run as a user the user database does not know";
    constexpr int kUnknownUser = 54321;
    if (getpwuid(kUnknownUser)) GTEST_SKIP() << "the user database knows user " << kUnknownUser;
    const fs::path tmp = m_work / "tmp";
    fs::create_directory(tmp);
    chmod(tmp.c_str(), 0777);
    const WithoutVariables unset({"HOME", "XDG_CONFIG_HOME", "HOST_SETTINGS"});
    RunLimits limits;
    limits.userId = limits.groupId = kUnknownUser;

    const ProgramRun run = Export(limits, {{"TMPDIR", tmp.string()}});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Completed\n");
    EXPECT_EQ(CountOf(run.err, "error 61722: No settings are read or stored: no home folder is known for this user. "
                               "Set HOST_SETTINGS to the settings file to use."),
              1u)
        << run.err;
    EXPECT_FALSE(fs::exists(tmp / "exchange-suite"));
    EXPECT_TRUE(fs::is_regular_file(m_work / "board.cad"));
}

// What a case prepares: the HOME of the run, a file whose text must stay as
// it was, and the reason the run must give; no reason: the settings are
// taken and stored in the home.
struct PreparedHome {
    std::string home;
    fs::path watched;
    std::string reason;
};

struct FoundCase {
    const char* label;
    bool asNobody;  // the run is an ordinary user's; else root's
    // Makes the home in the scratch folder.
    std::function<PreparedHome(const fs::path& scratch)> make;
};

void PrintTo(const FoundCase& c, std::ostream* out) { *out << c.label; }

constexpr uid_t kThirdUser = 54321;

fs::path SettingsIn(const fs::path& config) { return config / "exchange-suite" / "settings.ini"; }

// A settings file of the owner's in home/.config, every folder the owner's.
fs::path PlantSettings(const fs::path& home, uid_t owner) {
    host::testing::MakeFolderOf(home, 0755, owner);
    host::testing::MakeFolderOf(home / ".config", 0755, owner);
    host::testing::MakeFolderOf(home / ".config" / "exchange-suite", 0755, owner);
    const fs::path file = SettingsIn(home / ".config");
    WriteBytes(file, OthersSettings(3));
    EXPECT_EQ(lchown(file.c_str(), owner, owner), 0);
    return file;
}

// Root's private file that a link may point at.
fs::path PrivateFile(const fs::path& scratch) {
    const fs::path file = scratch / "private.conf";
    WriteBytes(file, OthersSettings(3));
    chmod(file.c_str(), 0600);
    return file;
}

// The settings file in home/.config as a link to target, the link given to linkOwner.
fs::path LinkSettings(const fs::path& home, uid_t homeOwner, const fs::path& target, uid_t linkOwner) {
    const fs::path planted = PlantSettings(home, homeOwner);
    fs::remove(planted);
    fs::create_symlink(target, planted);
    EXPECT_EQ(lchown(planted.c_str(), linkOwner, linkOwner), 0);
    return planted;
}

class FoundSettingsTest : public StoredSettingsTest, public testing::WithParamInterface<FoundCase> {};

// The settings file the suite finds by itself (HOME, XDG_CONFIG_HOME) was
// taken whoever had made it: root with HOME in a folder another user made
// read that user's settings (the programs they name included), and through
// a link there wrote into its own private file. A file, or a folder above it
// up to the home, that belongs to another user or that others may write is
// neither read nor written, and the run says why and which variable names
// another file; links and folders of the user's own are still taken.
TEST_P(FoundSettingsTest, AFileOrFolderAnotherUserControlsIsNeitherReadNorWritten) {
    if (geteuid() != 0) GTEST_SKIP() << "the homes of other users are made by root";
    const FoundCase& c = GetParam();
    const fs::path scratch = m_temp.Path() / "homes";
    fs::create_directory(scratch);
    chmod(scratch.c_str(), 0755);
    const PreparedHome prepared = c.make(scratch);
    const std::string before = ReadBytes(prepared.watched);
    const WithoutVariables unset({"XDG_CONFIG_HOME", "HOST_SETTINGS"});
    const RunLimits limits = c.asNobody ? Unprivileged() : RunLimits{};

    const ProgramRun run = Export(limits, {{"HOME", prepared.home}});

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Completed\n");
    if (prepared.reason.empty()) {
        EXPECT_EQ(run.err.find("error 617"), std::string::npos) << run.err;
        EXPECT_NE(ReadBytes(prepared.watched), before) << "the settings were not stored";
        EXPECT_EQ(ReadBytes(prepared.watched).rfind(before, 0), 0u) << "the earlier values went";
        return;
    }
    EXPECT_EQ(CountOf(run.err, "error 61724: No settings are read or stored: " + prepared.reason +
                                   ". Set HOST_SETTINGS to the settings file to use."),
              1u)
        << run.err;
    EXPECT_EQ(ReadBytes(prepared.watched), before);
}

INSTANTIATE_TEST_SUITE_P(
    Homes, FoundSettingsTest,
    testing::Values(
        FoundCase{"root in a home that another user made", false,
                  [](const fs::path& scratch) {
                      const fs::path shared = scratch / "sh";
                      host::testing::MakeFolderOf(shared, 01777, 0);
                      const fs::path home = shared / "h";
                      const fs::path file = PlantSettings(home, kNobody);
                      return PreparedHome{home.string(), file, home.string() + " belongs to another user"};
                  }},
        FoundCase{"another user's link to root's private file in that user's home", false,
                  [](const fs::path& scratch) {
                      const fs::path home = scratch / "nobody";
                      const fs::path target = PrivateFile(scratch);
                      LinkSettings(home, kNobody, target, kNobody);
                      return PreparedHome{home.string(), target, home.string() + " belongs to another user"};
                  }},
        FoundCase{"another user's link as the file in root's own home", false,
                  [](const fs::path& scratch) {
                      const fs::path home = scratch / "root";
                      const fs::path target = PrivateFile(scratch);
                      const fs::path planted = LinkSettings(home, 0, target, kNobody);
                      return PreparedHome{home.string(), target,
                                          planted.string() + " is a link that belongs to another user"};
                  }},
        FoundCase{"a folder on the way that others may write", false,
                  [](const fs::path& scratch) {
                      const fs::path home = scratch / "root";
                      const fs::path file = PlantSettings(home, 0);
                      chmod((home / ".config").c_str(), 0777);
                      return PreparedHome{home.string(), file,
                                          (home / ".config").string() + " may be written by other users"};
                  }},
        FoundCase{"root's own link that leads through a sticky shared folder", false,
                  [](const fs::path& scratch) {
                      const fs::path home = scratch / "root";
                      host::testing::MakeFolderOf(home, 0700, 0);
                      const fs::path shared = scratch / "sh";
                      host::testing::MakeFolderOf(shared, 01777, 0);
                      const fs::path file = PlantSettings(shared / "cfg", 0);
                      fs::create_symlink(shared / "cfg" / ".config", home / ".config");
                      return PreparedHome{home.string(), file, shared.string() + " may be written by other users"};
                  }},
        FoundCase{"root's own link to its own file is followed", false,
                  [](const fs::path& scratch) {
                      const fs::path home = scratch / "root";
                      const fs::path target = home / "private.conf";
                      LinkSettings(home, 0, target, 0);
                      WriteBytes(target, OthersSettings(3));
                      return PreparedHome{home.string(), target, {}};
                  }},
        FoundCase{"an ordinary user's home with a folder of a third user", true,
                  [](const fs::path& scratch) {
                      const fs::path home = scratch / "nobody";
                      const fs::path file = PlantSettings(home, kNobody);
                      EXPECT_EQ(lchown((home / ".config").c_str(), kThirdUser, kThirdUser), 0);
                      return PreparedHome{home.string(), file,
                                          (home / ".config").string() + " belongs to another user"};
                  }},
        FoundCase{"an ordinary user's own home with root's folders in it", true,
                  [](const fs::path& scratch) {
                      const fs::path home = scratch / "nobody";
                      const fs::path file = PlantSettings(home, kNobody);
                      EXPECT_EQ(lchown((home / ".config").c_str(), 0, 0), 0);
                      return PreparedHome{home.string(), file, {}};
                  }}),
    [](const testing::TestParamInfo<FoundCase>& info) {
        std::string name;
        for (char ch : std::string(info.param.label)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// A relative XDG_CONFIG_HOME or HOME named a folder wherever the run
// started, so the settings went to ./cfg/exchange-suite/settings.ini there.
// A relative XDG value is ignored (the home's .config is used) and a relative
// HOME is not used at all: nothing is written in the working folder.
TEST_F(StoredSettingsTest, RelativeFoldersOfTheEnvironmentWriteNothingInTheWorkingFolder) {
    const fs::path home = m_temp.Path() / "home";
    fs::create_directory(home);
    const host::testing::InFolder inWork(m_work);
    const WithoutVariables unset({"XDG_CONFIG_HOME", "HOST_SETTINGS"});

    const ProgramRun ignored = Export({}, {{"HOME", home.string()}, {"XDG_CONFIG_HOME", "cfg"}});
    const ProgramRun unused = Export({}, {{"HOME", "relhome"}});

    EXPECT_EQ(ignored.exitCode, 0) << ignored.err;
    EXPECT_EQ(ignored.err.find("error 617"), std::string::npos) << ignored.err;
    EXPECT_TRUE(fs::is_regular_file(SettingsIn(home / ".config")));
    EXPECT_EQ(unused.exitCode, 0) << unused.err;
    EXPECT_EQ(CountOf(unused.err, "error 61724: No settings are read or stored: HOME (relhome) is not an absolute path. "
                                  "Set HOST_SETTINGS to the settings file to use."),
              1u)
        << unused.err;
    EXPECT_FALSE(fs::exists(m_work / "cfg"));
    EXPECT_FALSE(fs::exists(m_work / "relhome"));
}

// Under a umask that lets the group write (002), the file and folders the
// store made were refused by the next run as others' to write: what the
// store makes for a file it found is the user's alone.
TEST_F(StoredSettingsTest, WhatTheStoreMakesUnderAGroupUmaskIsTakenByTheNextRun) {
    const fs::path home = m_temp.Path() / "home";
    fs::create_directory(home);
    chmod(home.c_str(), 0700);
    const WithoutVariables unset({"XDG_CONFIG_HOME", "HOST_SETTINGS"});
    const mode_t earlier = umask(002);
    const ProgramRun first = Export({}, {{"HOME", home.string()}});
    const ProgramRun second = Export({}, {{"HOME", home.string()}});
    umask(earlier);

    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(first.err.find("error 617"), std::string::npos) << first.err;
    EXPECT_EQ(second.err.find("error 617"), std::string::npos) << second.err;
    for (const fs::path& made : {home / ".config", home / ".config" / "exchange-suite", SettingsIn(home / ".config")}) {
        struct stat status {};
        ASSERT_EQ(stat(made.c_str(), &status), 0) << made;
        EXPECT_EQ(status.st_mode & (S_IWGRP | S_IWOTH), 0u) << made;
    }
}

}  // namespace
