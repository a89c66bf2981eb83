#pragma once
// One run of a fuzz harness: the fuzzer's bytes go to the harness's scratch
// file, the work reads that path, and the file and what the host recorded
// go again. A file exception of the class library ends the work.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "afx/file.h"
#include "afx/string.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "testing/fuzz_scratch.h"

namespace tessellan::fuzz {

// Gives what the work gives, 0 when the bytes could not be written or the work was ended.
template <class Work>
int RunOnScratch(const std::string& scratch, const std::uint8_t* data, std::size_t size, Work work) {
    // Reports and messages of earlier runs would pile up without end.
    host::Script::Reset();
    host::Journal::Clear();
    host::Journal::SetEcho(nullptr);
    if (!host::testing::WriteFuzzScratch(scratch, data, size)) return 0;
    int result = 0;
    try {
        result = work(CString(scratch));
    } catch (const CFileException&) {
    }
    std::remove(scratch.c_str());
    host::Journal::Clear();
    return result;
}

}  // namespace tessellan::fuzz
