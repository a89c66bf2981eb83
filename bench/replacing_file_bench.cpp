// Replacing a small file, where the walk of its path (every name looked at
// for a link another user may have left in a shared folder) weighs most:
// at 1x, 4x and 10x folders on the way, and at 1x, 4x and 10x links in a
// chain ending at the file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/temp_dir.h"
#include "utility/replacing_file.h"

namespace {

const std::string kText(4096, 'x');

void Replace(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        host::ReplacingFile file;
        if (!file.Create(path) || !file.Write(kText.data(), kText.size()) || !file.Commit()) {
            state.SkipWithError("the file could not be replaced");
            return;
        }
    }
}

void BM_ReplaceThroughFolders(benchmark::State& state) {
    host::testing::TempDir temp;
    std::filesystem::path folder = temp.Path();
    for (int depth = 0; depth < state.range(0); ++depth) folder /= "f" + std::to_string(depth);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "out.txt") << kText;
    Replace(state, (folder / "out.txt").string());
}

void BM_ReplaceThroughLinks(benchmark::State& state) {
    host::testing::TempDir temp;
    std::ofstream(temp.Path() / "out.txt") << kText;
    std::string named = "out.txt";
    for (int link = 0; link < state.range(0); ++link) {
        const std::string name = "link" + std::to_string(link);
        std::filesystem::create_symlink(named, temp.Path() / name);
        named = name;
    }
    Replace(state, (temp.Path() / named).string());
}

}  // namespace

BENCHMARK(BM_ReplaceThroughFolders)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplaceThroughLinks)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMicrosecond);
