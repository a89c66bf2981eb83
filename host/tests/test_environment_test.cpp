// Every test program runs with a home folder of its own: the tests once
// added their sections to the settings file in the home of whoever ran them.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "utility/settings.h"

namespace {

namespace fs = std::filesystem;

TEST(TestEnvironment, EachRunHasAnEmptyHomeOfItsOwnAndNoNamedSettingsOrDataFolder) {
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_NE(fs::weakly_canonical(home), fs::weakly_canonical(user->pw_dir));
    EXPECT_TRUE(fs::is_empty(home)) << home;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOST_SETTINGS", "HOST_DATA_DIR"})
        EXPECT_EQ(std::getenv(name), nullptr) << name;
    // The store's own file lies in that home.
    EXPECT_EQ(host::SettingsStore::Instance().FilePath(),
              std::string(home) + "/.config/exchange-suite/settings.ini");
}

}  // namespace
