/*
 * Feeds arbitrary bytes to the reader and, when they are accepted, checks the written text byte by
 * byte; refused input returns true, so false means a malformed text.
 */
#include "dos_reader_harness.h"

#include <string>
#include <vector>

#include "dos_records.h"
#include "transfer_writer.h"

namespace relicon::fuzz {

bool ExerciseDosReader(const std::uint8_t* data, std::size_t size) {
    TDosDesign design;
    if (ReadDosBytes(std::vector<std::uint8_t>(data, data + size), design) != kReadOk) return true;
    const std::string text = TTransferWriter(design, "/fuzz/input.pcb", {}).Write();
    constexpr std::size_t kLongestLine = 499;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0') return false;
        if (text[i] != '\n') continue;
        // The length takes in the CR and LF, so at most 497 characters stand before the break.
        if (i + 1 - lineStart > kLongestLine) return false;
        if (i == 0 || text[i - 1] != '\r') return false;  // a line break of its own inside a record
        lineStart = i + 1;
    }
    return text.size() >= 5 && text.compare(text.size() - 5, 5, "__end") == 0;
}

}  // namespace relicon::fuzz
