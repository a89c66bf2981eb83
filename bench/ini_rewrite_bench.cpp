// Writing one key into a settings file rewrites the file, keeping every line
// it does not own: the cost of one write follows the file's size. Run at 1x,
// 4x and 10x sections; each step should cost about as much more as the file
// grows.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "testing/temp_dir.h"
#include "utility/ini_file.h"
#include "utility/settings.h"

namespace {

// Sections of ten keys, each with a comment and a line without '='.
std::string SettingsText(int sections, const std::string& sectionPrefix) {
    std::string text;
    for (int s = 0; s < sections; ++s) {
        text += "[" + sectionPrefix + std::to_string(s) + "]\r\n; notes on section " + std::to_string(s) + "\r\n";
        for (int k = 0; k < 10; ++k) text += "Key" + std::to_string(k) + "=value " + std::to_string(s * 10 + k) + "\r\n";
        text += "a line without an equals sign\r\n\r\n";
    }
    return text;
}

void BM_ProfileKeyWrite(benchmark::State& state) {
    host::testing::TempDir temp;
    const std::string path = temp.File("bench.ini").GetString();
    const int sections = static_cast<int>(state.range(0));
    std::ofstream(path, std::ios::binary) << SettingsText(sections, "Section");
    const std::string section = "Section" + std::to_string(sections / 2);
    long value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(WritePrivateProfileStringA(section.c_str(), "Key5", std::to_string(value++).c_str(), path.c_str()));
}

void BM_SettingsStoreWrite(benchmark::State& state) {
    host::testing::TempDir temp;
    const std::string path = temp.File("settings.ini").GetString();
    const int sections = static_cast<int>(state.range(0));
    std::ofstream(path, std::ios::binary) << SettingsText(sections, host::ApplicationKey() + "\\Bench");
    host::SettingsStore::Instance().UseFile(path);
    CAppRegistry registry(("Bench" + std::to_string(sections / 2)).c_str());
    long value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(registry.SetValue("Key5", value++));
}

}  // namespace

BENCHMARK(BM_ProfileKeyWrite)->Arg(1000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsStoreWrite)->Arg(1000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond);
