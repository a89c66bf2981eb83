// The file list dialog keeps its list in the host's data folder when
// "AutoSave" is on. Without HOME (services, cron, containers) that folder
// was ./.local/share/exchange-suite/ below wherever the run started; it now
// lies in the home folder the user database gives, and without one there is
// none: nothing is written in the working folder, and the run says why.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "hostrun_output.h"
#include "testing/run_as_nobody.h"
#include "testing/run_program.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace tessellan {
namespace {

namespace fs = std::filesystem;

struct UserCase {
    const char* label;
    int uid;
    bool known;  // the user database knows the user
};

void PrintTo(const UserCase& c, std::ostream* out) { *out << c.label; }

class AutoSaveFolderTest : public ::testing::TestWithParam<UserCase> {};

TEST_P(AutoSaveFolderTest, WithoutHomeTheListIsNeverKeptInTheWorkingFolder) {
    const UserCase& c = GetParam();
    if (geteuid() != 0) GTEST_SKIP() << "only root can run the dialog as another user";
    const passwd* user = getpwuid(static_cast<uid_t>(c.uid));
    if (c.known != (user != nullptr)) GTEST_SKIP() << "the user database does not hold user " << c.uid << " as assumed";
    if (user && (!user->pw_dir || fs::exists(user->pw_dir)))
        GTEST_SKIP() << "the user's home folder is there: the run would write into it";
    host::testing::TempDir temp;
    chmod(temp.Path().c_str(), 0755);
    const fs::path work = temp.Path() / "work";
    fs::create_directory(work);
    chmod(work.c_str(), 0777);
    const fs::path answers = temp.Path() / "answers.txt";
    // AutoSave on, then Cancel: the dialog keeps its (empty) list as it closes.
    std::ofstream(answers) << "dialog 23216\n  check 1081 1\n  press 2\n";
    const host::testing::WithoutVariables unset(
        {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOST_DATA_DIR", "HOST_TECHNOLOGY_DIR"});
    const host::testing::InFolder inWork(work);
    host::testing::RunLimits limits;
    limits.userId = limits.groupId = c.uid;
    limits.timeoutSeconds = 60;

    const host::testing::ProgramRun run = host::testing::RunProgram(
        {testing::Hostrun(), "command", "--plugin", "tessellan", "TessellanImport", "--answers", answers.string(),
         "--settings", (work / "settings.ini").string()},
        {{"SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR}, {"TMPDIR", work.string()}}, limits);

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << run.err;  // the dialog made no design
    EXPECT_FALSE(fs::exists(work / ".local")) << run.err;
    if (user) {
        EXPECT_NE(run.err.find("The settings file " + std::string(user->pw_dir) +
                               "/.local/share/exchange-suite/26/GerberImport.xml cannot be written: "),
                  std::string::npos)
            << run.err;
    } else {
        EXPECT_EQ(testing::CountOf(run.err, "error 61723: No data folder: no home folder is known for this user. "
                                            "Set HOST_DATA_DIR to the folder to use."),
                  1)
            << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Users, AutoSaveFolderTest,
                         ::testing::Values(UserCase{"nobody", 65534, true}, UserCase{"unknown", 54321, false}),
                         [](const ::testing::TestParamInfo<UserCase>& info) { return std::string(info.param.label); });

struct ForeignCase {
    const char* label;
    // Prepares the scratch folder: the variables of the run, the file that
    // must stay as it was, and the error the run must give.
    std::function<void(const fs::path& scratch, std::vector<std::pair<std::string, std::string>>& environment,
                       fs::path& watched, std::string& error)>
        make;
};

void PrintTo(const ForeignCase& c, std::ostream* out) { *out << c.label; }

class ForeignDataFolderTest : public ::testing::TestWithParam<ForeignCase> {};

// The list kept in a data folder that another user controls (a home that
// user made, or that user's link in the folder) was read and written by
// root, through the link into root's own private file. Such a folder or file
// is not used, and the run says why and which variable names another.
TEST_P(ForeignDataFolderTest, AListFileOrDataFolderAnotherUserControlsIsNotUsed) {
    if (geteuid() != 0) GTEST_SKIP() << "the other user's files are made by root";
    host::testing::TempDir temp;
    std::vector<std::pair<std::string, std::string>> environment = {{"SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR}};
    fs::path watched;
    std::string error;
    GetParam().make(temp.Path(), environment, watched, error);
    const std::string before = [&] {
        std::ifstream in(watched);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const fs::path answers = temp.Path() / "answers.txt";
    std::ofstream(answers) << "dialog 23216\n  check 1081 1\n  press 2\n";
    const host::testing::WithoutVariables unset(
        {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOST_DATA_DIR", "HOST_TECHNOLOGY_DIR"});
    host::testing::RunLimits limits;
    limits.timeoutSeconds = 60;

    const host::testing::ProgramRun run = host::testing::RunProgram(
        {testing::Hostrun(), "command", "--plugin", "tessellan", "TessellanImport", "--answers", answers.string(),
         "--settings", (temp.Path() / "settings.ini").string()},
        environment, limits);

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << run.err;  // the dialog made no design
    EXPECT_GE(testing::CountOf(run.err, error), 1) << run.err;
    std::ifstream in(watched);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ForeignDataFolderTest,
    ::testing::Values(
        ForeignCase{"home_another_user_made",
                    [](const fs::path& scratch, auto& environment, fs::path& watched, std::string& error) {
                        host::testing::MakeFolderOf(scratch / "sh", 01777, 0);
                        const fs::path home = scratch / "sh" / "h";
                        const fs::path folder = home / ".local" / "share" / "exchange-suite" / "26";
                        for (fs::path at = folder; at != home.parent_path(); at = at.parent_path())
                            host::testing::MakeFolderOf(at, 0755, host::testing::kNobody);
                        watched = folder / "GerberImport.xml";
                        std::ofstream(watched) << "<planted/>\n";
                        environment.emplace_back("HOME", home.string());
                        error = "error 61725: No data folder: " + home.string() +
                                " belongs to another user. Set HOST_DATA_DIR to the folder to use.";
                    }},
        ForeignCase{"another_user_s_link_as_the_list_file",
                    [](const fs::path& scratch, auto& environment, fs::path& watched, std::string& error) {
                        const fs::path data = scratch / "data";
                        host::testing::MakeFolderOf(data / "26", 0755, 0);
                        watched = scratch / "private.conf";
                        std::ofstream(watched) << "root's own\n";
                        chmod(watched.c_str(), 0600);
                        const fs::path link = data / "26" / "GerberImport.xml";
                        fs::create_symlink(watched, link);
                        EXPECT_EQ(lchown(link.c_str(), host::testing::kNobody, host::testing::kNoGroup), 0);
                        environment.emplace_back("HOST_DATA_DIR", data.string());
                        error = "error 61726: " + link.string() + " is not used: " + link.string() +
                                " is a link that belongs to another user. Set HOST_DATA_DIR to the folder to use.";
                    }}),
    [](const ::testing::TestParamInfo<ForeignCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tessellan
