// A plug-in's version resource as GetModuleVersionString reads it.
#include <gtest/gtest.h>

#include "utility/module_version.h"

namespace {

const host::VersionValue kValues[] = {{"ProductVersion", "2.1"}, {"PrivateBuild", "7"}};
const host::ModuleVersion kModule(kValues);

TEST(ModuleVersionTest, KeysWithoutRegardToCaseAndMissingOnes) {
    // Starts with old text because a failed lookup must empty the string, not leave it alone. That
    // holds for a key the module lacks, such as "Comments", and for a null module, where the
    // string is set to old text again first.
    CString value("stale");
    EXPECT_TRUE(GetModuleVersionString(&kModule, "productversion", value));
    EXPECT_STREQ(value.GetString(), "2.1");
    EXPECT_TRUE(GetModuleVersionString(&kModule, "PrivateBuild", value));
    EXPECT_STREQ(value.GetString(), "7");
    EXPECT_FALSE(GetModuleVersionString(&kModule, "Comments", value));
    EXPECT_STREQ(value.GetString(), "");
    value = "stale";
    EXPECT_FALSE(GetModuleVersionString(nullptr, "ProductVersion", value));
    EXPECT_STREQ(value.GetString(), "");
}

}  // namespace
