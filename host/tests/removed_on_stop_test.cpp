// What a run makes for itself goes when the run is done with it, even when
// the table a stopping signal reads is full.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "utility/removed_on_stop.h"
#include "utility/system_services.h"

namespace {

namespace fs = std::filesystem;

TEST(RemovedOnStopTest, APathTheFullTableCannotHoldIsStillRemovedWhenTheRunIsDoneWithIt) {
    host::testing::TempDir temp;
    // Fill the table until a hold fails, as a run holding many files at once would.
    std::vector<std::unique_ptr<host::RemovedOnStop>> held;
    std::string unheld;
    for (int i = 0; unheld.empty(); ++i) {
        ASSERT_LT(i, 1000) << "the table never filled";
        const std::string path = (temp.Path() / ("held" + std::to_string(i))).string();
        std::ofstream(path) << "text";
        held.push_back(std::make_unique<host::RemovedOnStop>());
        if (!held.back()->Hold(path.c_str(), host::RemovedOnStop::Kind::File)) unheld = path;
    }
    EXPECT_FALSE(held.back()->IsHeld());
    held.back()->RemoveNow();
    EXPECT_FALSE(fs::exists(unheld));

    CString folderPath;
    {
        host::PrivateFolder folder;
        ASSERT_TRUE(folder.Make("stop-test-"));
        folderPath = folder.Path();
        std::ofstream(std::string(folderPath.GetString()) + "design.dsn") << "text";
    }
    EXPECT_FALSE(fs::exists(folderPath.GetString()));

    for (auto& each : held) each->RemoveNow();
    EXPECT_TRUE(fs::is_empty(temp.Path()));
}

}  // namespace
