// The main of every test program. Each run gets a home folder of its own,
// removed afterwards, and none of the variables that name a settings file or
// a data folder from the shell that started the tests: what the suite keeps
// (settings, data folders) never lands in the home of whoever runs them.
// Tests about how the home and those variables are taken set their own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "testing/temp_dir.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const host::testing::TempDir home;
    ::setenv("HOME", home.Path().c_str(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOST_SETTINGS", "HOST_DATA_DIR", "HOST_TECHNOLOGY_DIR"})
        ::unsetenv(name);
    return RUN_ALL_TESTS();
}
