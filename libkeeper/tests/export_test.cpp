// The shared library as an outside program uses it: loaded by file name,
// makeIndex found under its C++ name, nothing else exported.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <tuple>

#include "kv_fixture.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {

const std::string kLibraryPath = std::string(SUITE_TEST_PLUGIN_DIR) + "/libkeeper.so";

TEST(LibkeeperExportTest, MakeIndexWritesTheIndexThroughTheExport) {
    void* handle = dlopen(kLibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    using MakeIndex = void (*)(char*);
    const auto makeIndex = reinterpret_cast<MakeIndex>(dlsym(handle, "_Z9makeIndexPc"));
    ASSERT_NE(makeIndex, nullptr);

    host::testing::TempDir dir;
    kvfile::fixture::FFile file;
    file.magic = "Kv_4LSCH";
    for (const auto& [name, key, number] : {std::tuple{"NAND2", 3, 12}, std::tuple{"INV.A", -1, 13}}) {
        kvfile::fixture::FSymbol symbol;
        symbol.name = name;
        symbol.key = key;
        symbol.symbolNumber = number;
        file.symbols.push_back(symbol);
    }
    std::string path = (dir.Path() / "gates.sic").string();
    kvfile::fixture::WriteFile(path, kvfile::fixture::Build(file).bytes);
    makeIndex(path.data());
    std::ifstream in(dir.Path() / "gates.qsx", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "INV_A\t13\r\nNAND2\t12\r\n__end\r\n");

    std::string missing = (dir.Path() / "missing.sic").string();
    makeIndex(missing.data());
    makeIndex(nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing.qsx"));
    dlclose(handle);
}

TEST(LibkeeperExportTest, OnlyMakeIndexIsExported) {
    const host::testing::ProgramRun run = host::testing::RunProgram({"/usr/bin/nm", "-D", "-C", "--defined-only", kLibraryPath});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("makeIndex(char*)"), std::string::npos) << run.out;
    for (const char* hidden : {"kvfile", "libkeeper::", "SanitiseName", "ReadContainer", "std::"})
        EXPECT_EQ(run.out.find(hidden), std::string::npos) << hidden << "\n" << run.out;
}

}  // namespace
