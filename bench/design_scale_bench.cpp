// The design database at scale: the synthetic transfer board of 100,000
// two-pin parts (about 100,000 nets and 300,000 routed segments) imported and
// exported, and the same board ten times smaller, to show that time and
// memory grow linearly. Besides MB/s each run reports the process's peak
// resident memory.
//
// Peak memory: before each measured run the kernel's high-water mark
// (VmHWM) is reset by writing "5" to /proc/self/clear_refs, so one process
// can measure both sizes; the run's peak is VmHWM afterwards. Where that
// reset is refused, `peak_reset` is 0 and the figure is the process's peak
// so far (getrusage): run each benchmark alone then, e.g.
//   design_scale_bench --benchmark_filter='Import.*/100000'
// The export's figures: MB/s of the file written, the export alone timed;
// `export_added` is what it adds to the import's peak (0.2 is 20%).
// Set DESIGN_SCALE_BOARD_DIR to a folder to keep the written boards there
// (board-<parts>.qtx), e.g. to time `hostrun import` of the same file.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "afx/string.h"
#include "conduix/result.h"
#include "design/design.h"
#include "import/import_entry_points.h"
#include "runtime/plugin.h"
#include "synthetic_transfer_board.h"
#include "testing/temp_dir.h"

namespace {

// Every 20th net runs 41 segments: 300,000 segments for 100,000 parts.
bench::BoardShape ShapeOf(std::int64_t parts) { return {static_cast<int>(parts), 20, 40}; }

// VmHWM or VmRSS of this process in bytes; 0 when unreadable.
double StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0) return std::atof(line.c_str() + key.size()) * 1024.0;
    return 0.0;
}

// Starts a new high-water mark at the present resident size (after the
// heap gave back what it can); false when the kernel refuses.
bool ResetPeakResident() {
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

double PeakResidentBytes() {
    const double hwm = StatusBytes("VmHWM");
    if (hwm > 0) return hwm;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// Writes the board for `parts` into `dir` (and into DESIGN_SCALE_BOARD_DIR
// when set); its size in bytes, 0 when it cannot be written. The text is
// gone before the caller measures anything.
std::size_t WriteBoard(std::int64_t parts, const CString& path) {
    const std::string text = bench::SyntheticBoard(ShapeOf(parts));
    if (!bench::WriteSyntheticBoard(text, path)) return 0;
    if (const char* keep = std::getenv("DESIGN_SCALE_BOARD_DIR")) {
        const std::filesystem::path copy = std::filesystem::path(keep) / ("board-" + std::to_string(parts) + ".qtx");
        std::error_code error;
        std::filesystem::copy_file(path.GetString(), copy, std::filesystem::copy_options::overwrite_existing, error);
    }
    return static_cast<std::size_t>(std::filesystem::file_size(path.GetString()));
}

void ReportMemory(benchmark::State& state, double fileBytes, double peakBytes, bool reset) {
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["peak_MB"] = peakBytes / 1e6;
    state.counters["peak_per_file"] = peakBytes / fileBytes;
    state.counters["peak_reset"] = reset ? 1 : 0;
}

void BM_ImportTransferBoard(benchmark::State& state) {
    host::testing::TempDir folder;
    const CString path = folder.File("board.qtx");
    const std::size_t size = WriteBoard(state.range(0), path);
    if (size == 0) {
        state.SkipWithError("cannot write the board");
        return;
    }
    const bool reset = ResetPeakResident();
    for (auto _ : state) {
        CPcbDesign design;
        if (Import(path, &design) != ConduixCompleted) state.SkipWithError("the import did not complete");
        benchmark::DoNotOptimize(design.CountNets());
    }
    const double peak = PeakResidentBytes();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
    ReportMemory(state, static_cast<double>(size), peak, reset);
}

// The export alone is timed; its peak is taken over the import and the
// export together, so `export_added` is what the export adds to the import's
// peak (0.2 is 20%).
void BM_ExportTransferBoard(benchmark::State& state) {
    std::unique_ptr<host::PluginLibrary> plugin;
    auto* exportFn = bench::LoadTransferExport(state, plugin);
    if (!exportFn) return;
    host::testing::TempDir folder;
    const CString source = folder.File("source.qtx");
    const std::size_t size = WriteBoard(state.range(0), source);
    if (size == 0) {
        state.SkipWithError("cannot write the board");
        return;
    }
    const bool reset = ResetPeakResident();
    CPcbDesign design;
    if (Import(source, &design) != ConduixCompleted) {
        state.SkipWithError("the board did not import");
        return;
    }
    const double importPeak = PeakResidentBytes();
    const CString path = folder.File("board.qtx");
    std::int64_t bytes = 0;
    for (auto _ : state) {
        if (exportFn(path, &design) != ConduixCompleted) {
            state.SkipWithError("export failed");
            return;
        }
        bytes += static_cast<std::int64_t>(std::filesystem::file_size(path.GetString()));
    }
    const double peak = PeakResidentBytes();
    state.SetBytesProcessed(bytes);
    ReportMemory(state, static_cast<double>(size), peak, reset);
    state.counters["import_peak_MB"] = importPeak / 1e6;
    state.counters["export_added"] = peak / importPeak - 1.0;
}

// Smaller board first: item storage a design gave back is kept for the next
// one, so a small run after a large one would start from the large peak.
BENCHMARK(BM_ImportTransferBoard)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportTransferBoard)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportTransferBoard)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportTransferBoard)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
