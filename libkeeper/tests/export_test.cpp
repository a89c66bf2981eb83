// The shared library as an outside program uses it: loaded by file name,
// makeIndex found under its C++ name, nothing else exported.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <sstream>
#include <tuple>

#include "kv_fixture.h"
#include "small_library.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {

// Loads the built libkeeper.so with dlopen and calls makeIndex through the pointer that dlsym
// returns, as a program without the library's headers would. The export returns nothing, so the
// tests judge it by the files it leaves: the index text, the library's bytes and the entries of
// the folder. A last test reads the dynamic symbol table with nm to see that the library's inner
// names stay hidden.
const std::string kLibraryPath = std::string(SUITE_TEST_PLUGIN_DIR) + "/libkeeper.so";

TEST(LibkeeperExportTest, MakeIndexWritesTheIndexThroughTheExport) {
    void* handle = dlopen(kLibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    using MakeIndex = void (*)(char*);
    // The export has C++ linkage, so it must be looked up by its mangled name, which encodes
    // makeIndex(char*). Changing the parameter type would change this name and break callers.
    const auto makeIndex = reinterpret_cast<MakeIndex>(dlsym(handle, "_Z9makeIndexPc"));
    ASSERT_NE(makeIndex, nullptr);

    host::testing::TempDir dir;
    kvfile::fixture::FFile file;
    file.magic = "Kv_4LSCH";
    // The entry with key 3 is stored before the one with key -1, so the expected text shows both
    // the sorting by signed key and the dot turned into an underscore.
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
    // A null path must return quietly, like the missing library before it, because the caller has
    // no way to receive an error.
    makeIndex(nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing.qsx"));
    dlclose(handle);
}

// A library named like its index ("KEEP.qsx") was replaced by its own
// index, and so was a library that its index name leads to. The index is
// not written then, and the library keeps every byte.
TEST(LibkeeperExportTest, IndexThatWouldBeTheLibraryItselfIsNotWritten) {
    void* handle = dlopen(kLibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    const auto makeIndex = reinterpret_cast<void (*)(char*)>(dlsym(handle, "_Z9makeIndexPc"));
    ASSERT_NE(makeIndex, nullptr);
    const std::vector<std::uint8_t> bytes = SmallLibrary();

    namespace fs = std::filesystem;
    struct Case {
        const char* label;
        const char* library;
        // Lays out the index name beside the library.
        void (*lay)(const fs::path& library, const fs::path& index);
    };
    const Case cases[] = {
        {"library named like its index", "KEEP.qsx", [](const fs::path&, const fs::path&) {}},
        {"index a link to the library", "gates.sic",
         [](const fs::path& library, const fs::path& index) { fs::create_symlink(library.filename(), index); }},
        {"index a second name of the library", "gates.sic",
         [](const fs::path& library, const fs::path& index) { fs::create_hard_link(library, index); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        host::testing::TempDir dir;
        const fs::path library = dir.Path() / c.library;
        kvfile::fixture::WriteFile(library.string(), bytes);
        // For KEEP.qsx this is the library's own path, and for gates.sic it is the name that the
        // case's lay function has linked to the library.
        const fs::path index = library.parent_path() / (library.stem().string() + ".qsx");
        c.lay(library, index);
        // symlink_status looks at the link itself, so replacing the link by a regular index file
        // would show as a change of type.
        const fs::file_type indexKind = fs::symlink_status(index).type();
        std::string path = library.string();
        makeIndex(path.data());
        std::ifstream in(library, std::ios::binary);
        const std::vector<std::uint8_t> after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(after, bytes);
        EXPECT_EQ(fs::symlink_status(index).type(), indexKind);
        // One entry is the library alone, two are the library and its link. Anything more would be
        // a temporary file left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), c.library == std::string("KEEP.qsx") ? 1 : 2);
    }
    dlclose(handle);
}

TEST(LibkeeperExportTest, OnlyMakeIndexIsExported) {
    // The option --defined-only leaves out symbols that the library merely imports; otherwise its
    // uses of the standard library would match std:: below.
    const host::testing::ProgramRun run = host::testing::RunProgram({"/usr/bin/nm", "-D", "-C", "--defined-only", kLibraryPath});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("makeIndex(char*)"), std::string::npos) << run.out;
    for (const char* hidden : {"kvfile", "libkeeper::", "SanitiseName", "ReadContainer", "std::"})
        EXPECT_EQ(run.out.find(hidden), std::string::npos) << hidden << "\n" << run.out;
}

}  // namespace
