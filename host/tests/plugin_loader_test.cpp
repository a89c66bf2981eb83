/*
 * Loads small shared-object plug-ins and checks that each library answers with its own code, that
 * its message texts last as long as it stays loaded, and that a bare name is found through
 * SUITE_PLUGIN_DIR. The twins export the same entry names and both register message 4001, so a
 * lookup that reached the wrong library shows up as the wrong letter or text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "runtime/module.h"
#include "runtime/plugin.h"
#include "utility/messages.h"

namespace {

std::string TestPlugin(const char* name) { return std::string(HOST_TEST_PLUGIN_DIR) + "/lib" + name + ".so"; }

TEST(PluginLoader, TwinsWithTheSameNamesEachAnswerTheirOwn) {
    auto a = host::PluginLibrary::Load(TestPlugin("test_twin_a"));
    auto b = host::PluginLibrary::Load(TestPlugin("test_twin_b"));
    ASSERT_TRUE(a && b);
    auto* answerA = a->Function<int()>("TwinAnswer");
    auto* answerB = b->Function<int()>("TwinAnswer");
    ASSERT_TRUE(answerA && answerB);
    EXPECT_EQ(answerA(), 'A');
    EXPECT_EQ(answerB(), 'B');
    EXPECT_STREQ(a->Function<const char*()>("TwinName")(), "test_twin_a");
    EXPECT_STREQ(b->Function<const char*()>("TwinName")(), "test_twin_b");
    // Internal functions stay hidden.
    EXPECT_EQ(a->Symbol("_ZN4twin8InternalEv"), nullptr);
    EXPECT_EQ(a->Symbol("NoSuchEntry"), nullptr);
}

TEST(PluginLoader, APluginsMessagesLiveAsLongAsItIsLoaded) {
    auto a = host::PluginLibrary::Load(TestPlugin("test_twin_a"));
    ASSERT_TRUE(a);
    EXPECT_EQ(host::MessageText(4001), "twin A");
    {
        auto b = host::PluginLibrary::Load(TestPlugin("test_twin_b"));
        ASSERT_TRUE(b);
        EXPECT_EQ(host::MessageText(4001), "twin B");  // the latest loaded first
        auto modules = host::LoadedModules();
        EXPECT_NE(std::find(modules.begin(), modules.end(), "test_twin_b"), modules.end());
    }
    // Leaving the scope released b, so its entry for 4001 is gone and the lookup falls back to the
    // text a registered earlier.
    EXPECT_EQ(host::MessageText(4001), "twin A");
    a.reset();
    EXPECT_FALSE(host::FindMessage(4001).has_value());
}

TEST(PluginLoader, ABareNameIsLookedUpInThePluginFolder) {
    const char* saved = std::getenv("SUITE_PLUGIN_DIR");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    std::string restore = saved ? saved : "";
    setenv("SUITE_PLUGIN_DIR", HOST_TEST_PLUGIN_DIR, 1);
    EXPECT_EQ(host::PluginDirectory(), HOST_TEST_PLUGIN_DIR);
    auto twin = host::PluginLibrary::Load("test_twin_b");
    std::string error;
    auto missing = host::PluginLibrary::Load("no_such_plugin", &error);
    // The variable is put back before the first ASSERT, because a failed ASSERT returns from the
    // test at once and would leave later tests with the changed folder.
    if (saved)
        setenv("SUITE_PLUGIN_DIR", restore.c_str(), 1);
    else
        unsetenv("SUITE_PLUGIN_DIR");
    ASSERT_TRUE(twin);
    EXPECT_EQ(twin->Function<int()>("TwinAnswer")(), 'B');
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(error.find("no_such_plugin"), std::string::npos);
}

}  // namespace
