// The product identity from the Init library, and the runs that end before
// any window: no Init library, or no address on the command line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "src/pagepeek_app.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "utility/application.h"
#include "utility/load_function.h"

namespace pagepeek {
namespace {

// Points the program folder, where Init.dll is looked for first, at a folder for one test.
class ProgramFolder {
public:
    explicit ProgramFolder(const std::string& folder) {
        const char* old = std::getenv("HOST_PROGRAM_DIR");
        m_hadOld = old != nullptr;
        if (old) m_old = old;
        setenv("HOST_PROGRAM_DIR", (folder + "/").c_str(), 1);
    }
    ~ProgramFolder() {
        if (m_hadOld)
            setenv("HOST_PROGRAM_DIR", m_old.c_str(), 1);
        else
            unsetenv("HOST_PROGRAM_DIR");
    }

private:
    bool m_hadOld = false;
    std::string m_old;
};

std::string BinDir() { return std::filesystem::path(PAGEPEEK_PATH).parent_path().string(); }

TEST(LoadFunction, FindsTheInitFunctionInTheProgramFolder) {
    ProgramFolder folder(BinDir());
    HMODULE module = nullptr;
    FARPROC address = nullptr;
    ASSERT_TRUE(LoadFunction("Init.dll", module, "Init", address));
    EXPECT_NE(module, nullptr);
    ASSERT_NE(address, nullptr);
    CString a, b, family, familyRegistry, productName, version, name;
    int code = -1;
    int edition = -1;
    reinterpret_cast<InitFunction>(address)(a, b, family, familyRegistry, productName, version, name, code, edition);
    EXPECT_FALSE(productName.IsEmpty());
    EXPECT_FALSE(family.IsEmpty());
}

TEST(LoadFunction, FailsWithNothingHandedBackForAMissingLibraryOrFunction) {
    ProgramFolder folder(BinDir());
    struct Case {
        const char* library;
        const char* function;
    };
    const Case cases[] = {{"Init.dll", "NoSuchFunction"}, {"NoSuchLibrary.dll", "Init"}, {"", "Init"}, {"Init.dll", ""}};
    for (const Case& c : cases) {
        HMODULE module = reinterpret_cast<HMODULE>(1);
        FARPROC address = reinterpret_cast<FARPROC>(1);
        EXPECT_FALSE(LoadFunction(c.library, module, c.function, address)) << c.library << " " << c.function;
        EXPECT_EQ(module, nullptr);
        EXPECT_EQ(address, nullptr);
    }
}

TEST(PagepeekApp, WithoutAnAddressTakesTheIdentityAndEndsWithoutAWindow) {
    ProgramFolder folder(BinDir());
    CApplication::SetProductName("before");
    CApplication::m_ProductCode = -1;
    char program[] = "pagepeek";
    char* argv[] = {program};
    CPagepeekApp app;
    app.SetCommandLine(1, argv);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_STREQ(CApplication::m_ProductName.GetString(), "Vlmdesk");
    EXPECT_STREQ(CApplication::GetProductFamily().GetString(), "vlmdesk");
    EXPECT_STREQ(CApplication::GetCompanyName().GetString(), "Tamberlode");
    EXPECT_EQ(CApplication::m_ProductCode, 1);
}

// Exits 0 when the run with an address but no Init library ended without a window and left the identity alone.
[[noreturn]] void RunWithoutInitLibrary() {
    host::testing::TempDir empty;
    ProgramFolder folder(empty.Path().string());
    CApplication::SetProductName("before");
    char program[] = "pagepeek";
    char address[] = "http://127.0.0.1:1/";
    char* argv[] = {program, address};
    CPagepeekApp app;
    app.SetCommandLine(2, argv);
    const bool ended = !app.InitInstance() && app.m_pMainWnd == nullptr;
    const bool untouched = CApplication::m_ProductName == "before";
    std::exit(ended && untouched ? 0 : 1);
}

TEST(PagepeekApp, WithoutTheInitLibraryEndsBeforeLookingAtTheAddress) {
    // In a fresh process: a library loaded once stays found by its name.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunWithoutInitLibrary(), ::testing::ExitedWithCode(0), "");
}

TEST(PagepeekProgram, EndsAtOnceWithoutAnArgumentOrADisplay) {
    // No display is needed, because no window is opened.
    const auto start = std::chrono::steady_clock::now();
    host::testing::ProgramRun run = host::testing::RunProgram({PAGEPEEK_PATH}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
}  // namespace pagepeek
