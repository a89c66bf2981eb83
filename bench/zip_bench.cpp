// The zip service against Info-ZIP's zip and unzip on the same data in the
// same run: adding and extracting a 64 MiB file, and adding one small file
// to an archive of 2000 entries. The service is loaded as the host loads it.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "afx/string.h"
#include "runtime/plugin.h"
#include "testing/temp_dir.h"

// POSIX leaves this declaration to the program. Run passes it on so that the child gets this
// process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

using AddFunction = bool(const CString&, const CString&, const CString&);
using ExtractFunction = bool(const CString&, const CString&, const CString&);

constexpr size_t kLargeSize = 64u << 20;
constexpr int kSmallEntries = 2000;

// Starts a program, looked up through PATH, in the given folder and waits for it to end. Throws
// when it cannot be started, is killed by a signal or exits with a code other than 0. Only the
// child changes folder; the benchmark's own working directory stays as it is.
void Run(const std::vector<std::string>& argv, const fs::path& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    pid_t child = 0;
    int spawned = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // posix_spawnp returns an error number, 0 for success. The tests must keep this order: without
    // a child there is nothing to wait for, and status means something only once waitpid has
    // filled it.
    if (spawned != 0 || waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("failed: " + argv[0]);
}

// Text-like data that compresses about as well as design files do.
std::string DesignLikeText(size_t length, unsigned seed) {
    static const char* const kWords[] = {"(pad ", "(track ", "(via ", "(net ", "GND ", "VCC ", "(layer ", ")\n",
                                         "0.254 ", "1.27 ", "R12 ", "C7 ", "U3 ", "(arc ", ")", "\n  "};
    std::string text;
    // A pass adds at most 7 characters of word and 6 of number, so the text can end up to 12 past
    // length. That fits the reserve, and the resize below cuts it off.
    text.reserve(length + 16);
    unsigned state = seed;
    char number[16];
    while (text.size() < length) {
        // A linear congruential generator on wrapping unsigned arithmetic, so a seed gives the
        // same text on every run. Seed 1 leads to 1103527590, which picks word 6 and the number
        // 21309: the text starts with "(layer 21309 ".
        state = state * 1103515245u + 12345u;
        text += kWords[(state >> 16) % 16];
        std::snprintf(number, sizeof number, "%u ", (state >> 7) % 100000);
        text += number;
    }
    text.resize(length);
    return text;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One scratch folder and one loaded service for the whole run.
struct Setup {
    // Declared before the library, so the folder is destroyed after it. The two function pointers
    // below are good only while zipper is loaded.
    host::testing::TempDir temp;
    std::unique_ptr<host::PluginLibrary> zipper;
    AddFunction* add = nullptr;
    ExtractFunction* extract = nullptr;

    Setup() {
        std::string error;
        zipper = host::PluginLibrary::Load("zipper", &error);
        if (!zipper) throw std::runtime_error("cannot load the zip service: " + error);
        // These are the Itanium C++ ABI names of functions taking three const CString&. Such a
        // name does not hold the return type, so a change there would still be found here and has
        // to be matched in the aliases above by hand.
        add = zipper->Function<AddFunction>("_Z8AddToZipRK7CStringS1_S1_");
        extract = zipper->Function<ExtractFunction>("_Z14ExtractFromZipRK7CStringS1_S1_");
        if (!add || !extract) throw std::runtime_error("the zip service lacks its functions");
        WriteFile(Dir() / "large.txt", DesignLikeText(kLargeSize, 1));
        WriteFile(Dir() / "small.txt", DesignLikeText(3000, 2));
        fs::create_directories(Dir() / "many");
        // Sizes run from 1000 to 4000 bytes and each file has its own seed: part8.txt gets 1500
        // bytes from seed 18.
        for (int i = 0; i < kSmallEntries; ++i)
            WriteFile(Dir() / "many" / ("part" + std::to_string(i) + ".txt"),
                      DesignLikeText(1000 + static_cast<size_t>(i % 7) * 500, static_cast<unsigned>(i + 10)));
        // Info-ZIP makes the archive and the other is a byte copy of it, so both tools start from
        // the same 2000 files.
        Run({"zip", "-q", "-r", "-6", "many-ours.zip", "many"}, Dir());
        fs::copy_file(Dir() / "many-ours.zip", Dir() / "many-infozip.zip");
        fs::create_directories(Dir() / "out-ours");
        fs::create_directories(Dir() / "out-infozip");
    }

    fs::path Dir() const { return temp.Path(); }
    CString File(const char* name) const { return temp.File(name); }
};

Setup& Shared() {
    // Built on the first call, which each benchmark makes before its loop, so the preparation is
    // not timed. If the constructor throws, the next call tries again.
    static Setup setup;
    return setup;
}

void BM_AddLargeZipper(benchmark::State& state) {
    Setup& setup = Shared();
    for (auto _ : state) {
        // Without this, later passes would work on an archive that already holds large.txt. The
        // archive of the last pass stays behind for the extract benchmarks.
        fs::remove(setup.Dir() / "large-ours.zip");
        if (!setup.add(setup.File("large-ours.zip"), setup.File("large.txt"), "large.txt"))
            state.SkipWithError("AddToZip failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLargeSize));
}

void BM_AddLargeInfoZip(benchmark::State& state) {
    Setup& setup = Shared();
    for (auto _ : state) {
        fs::remove(setup.Dir() / "large-infozip.zip");
        Run({"zip", "-q", "-6", "-X", "large-infozip.zip", "large.txt"}, setup.Dir());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLargeSize));
}

void BM_ExtractLargeZipper(benchmark::State& state) {
    Setup& setup = Shared();
    fs::path archive = setup.Dir() / "large-ours.zip";
    // Needed when the add benchmark was filtered out of the run and left no archive.
    if (!fs::exists(archive)) setup.add(CString(archive.string()), setup.File("large.txt"), "large.txt");
    fs::path previous = fs::current_path();
    // The call below does not name out-ours; it is set only as the working directory. A failed
    // extract ends the loop without returning, so the old directory is still put back afterwards.
    fs::current_path(setup.Dir() / "out-ours");
    for (auto _ : state) {
        if (!setup.extract(CString(archive.string()), CString(), "large.txt")) state.SkipWithError("ExtractFromZip failed");
    }
    fs::current_path(previous);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLargeSize));
}

void BM_ExtractLargeUnzip(benchmark::State& state) {
    Setup& setup = Shared();
    fs::path archive = setup.Dir() / "large-ours.zip";
    if (!fs::exists(archive)) setup.add(CString(archive.string()), setup.File("large.txt"), "large.txt");
    // -o overwrites without asking; from the second pass on the file is already there, and a
    // prompt would stall the run.
    for (auto _ : state) Run({"unzip", "-o", "-qq", archive.string(), "large.txt"}, setup.Dir() / "out-infozip");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLargeSize));
}

void BM_AddSmallTo2000Zipper(benchmark::State& state) {
    Setup& setup = Shared();
    for (auto _ : state) {
        if (!setup.add(setup.File("many-ours.zip"), setup.File("small.txt"), "small.txt"))
            state.SkipWithError("AddToZip failed");
    }
}

void BM_AddSmallTo2000InfoZip(benchmark::State& state) {
    Setup& setup = Shared();
    // The archive is not reset between passes. zip replaces an entry of the same name, so only the
    // first pass adds one.
    for (auto _ : state) Run({"zip", "-q", "-6", "-X", "many-infozip.zip", "small.txt"}, setup.Dir());
}

}  // namespace

// Wall time is what makes the pairs comparable: Info-ZIP works in child processes, whose CPU time
// does not count as this process's own.
BENCHMARK(BM_AddLargeZipper)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_AddLargeInfoZip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ExtractLargeZipper)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ExtractLargeUnzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_AddSmallTo2000Zipper)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_AddSmallTo2000InfoZip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
