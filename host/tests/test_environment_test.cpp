// Every test program runs with a home folder of its own: the tests once
// added their sections to the settings file in the home of whoever ran them.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "settingsfile/settings_file.h"
#include "utility/data_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(TestEnvironment, EachRunHasAHomeOfItsOwnAndNoNamedSettingsOrDataFolder) {
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_NE(fs::weakly_canonical(home), fs::weakly_canonical(user->pw_dir));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOST_SETTINGS", "HOST_DATA_DIR"})
        EXPECT_EQ(std::getenv(name), nullptr) << name;
    // The settings file and the data folders the suite finds lie in that home.
    EXPECT_EQ(host::FindSettingsFile().path, std::string(home) + "/.config/exchange-suite/settings.ini");
    CString folder;
    EXPECT_TRUE(GetDataFolder(26, folder));
    EXPECT_EQ(folder.str(), std::string(home) + "/.local/share/exchange-suite/26/");
}

}  // namespace
