// The library reader: every symbol of the directory becomes a symbol of the
// design.
#include "import/library.h"

#include <cctype>

#include "import/import_ulti.h"

namespace ultimate {
namespace {

constexpr int kMarker = 0x01;
constexpr int kMaxZeros = 32;

}  // namespace

LibraryDirectory::LibraryDirectory(CImportUlti& reader)
    : m_Reader(reader), m_Start(reader.FilePosition()), m_Next(m_Start) {}

bool LibraryDirectory::First() {
    m_Next = m_Start;
    return Next();
}

bool LibraryDirectory::Next() {
    const std::int64_t length = m_Reader.FileLength();
    for (;;) {
        m_Reader.Seek(m_Next);
        int zeros = 0;
        for (;;) {
            const int byte = m_Reader.ReadByte();
            if (byte == kMarker) break;
            if (byte == 0 && ++zeros > kMaxZeros) return false;
        }
        // An entry that runs past the end of the file is no entry.
        if (m_Reader.FilePosition() + 9 > length) return false;
        m_Reader.ReadByte();
        std::uint32_t offset = 0;
        for (int i = 0; i < 4; ++i) offset |= static_cast<std::uint32_t>(m_Reader.ReadByte()) << (8 * i);
        for (int i = 0; i < 3; ++i) m_Reader.ReadByte();
        m_Name.clear();
        for (;;) {
            if (m_Reader.FilePosition() >= length) return false;
            const int byte = m_Reader.ReadByte();
            if (!std::isprint(byte)) break;
            if (m_Name.size() < kMaxName) m_Name += static_cast<char>(byte);
        }
        m_Next = m_Reader.FilePosition();
        // An offset must also lie inside the file to name a symbol's text.
        if (offset < kOffsetLimit && static_cast<std::int64_t>(offset) < length) {
            m_Reader.Seek(offset);
            return true;
        }
        if (m_Next >= length) return false;
    }
}

void CImportUlti::ReadLibrary() {
    InitUnits();
    LibraryDirectory directory(*this);
    for (bool more = directory.First(); more; more = directory.Next()) {
        SetPos(static_cast<int>(FilePosition() > INT32_MAX ? INT32_MAX : FilePosition()));
        ReadLine();
        ReadSymbolDefinition(directory.Name().c_str());
    }
    m_Result = ConduixCompleted;
    ComponentsFromSymbols();
}

}  // namespace ultimate
