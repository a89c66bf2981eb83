#pragma once
// The directory of a library file: entries found by a 0x01 marker byte, each
// with the file offset of one symbol's text and the symbol's name.
#include <cstdint>
#include <string>

namespace ultimate {

class CImportUlti;

class LibraryDirectory {
public:
    // Longest name kept; the rest of a longer name is read and dropped.
    static constexpr std::size_t kMaxName = 255;
    // Offsets at or above this are not valid.
    static constexpr std::uint32_t kOffsetLimit = 1u << 28;

    // The directory starts at the reader's current position.
    explicit LibraryDirectory(CImportUlti& reader);
    bool First();
    // The next valid entry; the reader then stands at its offset.
    bool Next();
    const std::string& Name() const { return m_Name; }

private:
    CImportUlti& m_Reader;
    std::int64_t m_Start;
    std::int64_t m_Next;
    std::string m_Name;
};

}  // namespace ultimate
