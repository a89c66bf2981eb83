/*
 * Feeds the bytes to the reader through a scratch file and reports whether reading ended in a
 * CFileException. The input's last byte stays part of the file but also picks the reader's
 * settings and where the cycle of calls starts, so the same bytes repeat the same run. Runs in one
 * process share one scratch path, so they must not overlap.
 */
#include "token_reader_harness.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "afx/file.h"
#include "vlm_token_reader.h"

namespace vlmport::fuzz {
namespace {

const std::string& ScratchPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("vlm-fuzz-" + std::to_string(getpid()) + ".qtx")).string();
    return path;
}

void WriteScratch(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(ScratchPath().c_str(), "wb");
    if (!file) return;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
}

enum Step { kNextLine, kNextToken, kPeek, kRest, kInt, kLength, kRotation, kSweep, kPad, kPin, kUnits, kStepCount };

void RunSteps(CVLMTokenReader& reader, unsigned seed, std::size_t budget) {
    reader.SetTranslated((seed & 1) != 0);
    reader.SetScale((seed & 2) != 0 ? 529.2 : 1.0);
    for (std::size_t i = 0; i < budget; ++i) {
        // The stride 7 shares no factor with the eleven kinds, so eleven steps in a row make each
        // call once: seed 0 gives 0, 7, 3, 10, 6 and so on.
        switch ((seed + i * 7) % kStepCount) {
            case kNextLine: reader.NextLine(); break;
            case kNextToken: reader.NextToken(); break;
            case kPeek: reader.PeekIs("__end"); reader.TokensOnLine(); break;
            case kRest: reader.RestOfLine(); break;
            case kInt: reader.ReadInt(); break;
            case kLength: reader.ReadLength(); break;
            case kRotation: reader.ReadRotation(); break;
            case kSweep: reader.ReadArcSweep(); break;
            case kPad: reader.ReadPadStyleRecord((seed & 4) != 0); break;
            case kPin: reader.ReadPinNameEntry(static_cast<int>(i)); break;
            case kUnits: reader.ReadUnits(); break;
        }
    }
}

}  // namespace

bool ExerciseTokenReader(const std::uint8_t* data, std::size_t size) {
    WriteScratch(data, size);
    CVLMFile file;
    if (!file.OpenRead(CString(ScratchPath()))) {
        std::remove(ScratchPath().c_str());
        return false;
    }
    CVLMTokenReader reader(file);
    const unsigned seed = size > 1 ? data[size - 1] : 0;
    bool raised = false;
    try {
        // The added 64 gives empty input steps too; exceptions of other types escape to the
        // caller.
        RunSteps(reader, seed, 4 * size + 64);
    } catch (const CFileException&) {
        raised = true;  // bad or exhausted input ends the reading this way
    }
    file.Close(true);  // the scratch file goes with it
    return raised;
}

}  // namespace vlmport::fuzz
