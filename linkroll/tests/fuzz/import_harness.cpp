/*
 * Puts the same bytes through the netlist reader and then the placement reader, each by way of a
 * scratch file and a board of its own, so that neither import sees what the other did. A netlist
 * that completes is written out again from the board it was read into. The journal, script and
 * settings are shared by the process and set anew at the start of each run.
 */
#include "import_harness.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "conduix/result.h"
#include "import_component_csv.h"
#include "library_board.h"
#include "netlist_in.h"
#include "netlist_out.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "utility/settings.h"

namespace linkroll::fuzz {
namespace {

// The process id keeps fuzzers running side by side off each other's files; runs within one
// process reuse the same names, so they must follow one another.
std::string Scratch(const char* extension) {
    return (std::filesystem::temp_directory_path() /
            ("linkroll-fuzz-" + std::to_string(getpid()) + "." + extension))
        .string();
}

bool Write(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // Empty input leaves an empty file without its pointer being used.
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // Closing comes first, so the file is closed even after a short write, and a failed flush
    // counts as a failure.
    return std::fclose(file) == 0 && written;
}

// The host's way: the validity test first, the import only when it passes.
template <class Worker>
bool ImportInto(const std::string& path, CDesign& design) {
    CDocTemplate* docTemplate = nullptr;
    {
        // The testing worker is gone before the importing one is made, so nothing it holds can
        // carry over.
        Worker test;
        if (!test.IsValidFile(CString(path.c_str()), docTemplate)) return false;
    }
    Worker worker;
    return worker.Import(CString(path.c_str()), &design) == ConduixCompleted;
}

}  // namespace

int ExerciseImports(const std::uint8_t* data, std::size_t size) {
    // Reports and messages of earlier runs would pile up without end; the
    // placement dialog's choices stay out of the user's settings.
    host::Script::Reset();
    host::Journal::Clear();
    host::Journal::SetEcho(nullptr);
    host::SettingsStore::Instance().UseFile(Scratch("ini"));
    const std::string netlist = Scratch("net"), placement = Scratch("csv"), written = Scratch("out.net");
    int completed = 0;
    if (Write(netlist, data, size)) {
        host::testing::DesignBuilder board = testing::LibraryBoard();
        if (ImportInto<CVLMNetlistIn>(netlist, board.Design())) {
            ++completed;
            CVLMNetlistOut writer;
            writer.m_PathName = written.c_str();
            writer.m_pDesign = &board.Design();
            writer.DoModal();
        }
    }
    if (Write(placement, data, size)) {
        host::testing::DesignBuilder board = testing::LibraryBoard();
        if (ImportInto<CImportComponentCSV>(placement, board.Design())) ++completed;
    }
    // Some of these may not exist, such as the written netlist after a refused import; a failed
    // removal is ignored.
    for (const std::string& path : {netlist, placement, written, Scratch("ini")}) std::remove(path.c_str());
    host::Journal::Clear();
    return completed;
}

}  // namespace linkroll::fuzz
