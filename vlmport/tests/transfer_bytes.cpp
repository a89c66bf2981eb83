/*
 * Builds scrambled fixture bytes in memory and moves raw bytes to and from disk in binary mode, so
 * that tests can compare files byte for byte.
 */
#include "transfer_bytes.h"

#include "afx/file.h"
#include "transfer_scrambler.h"

namespace vlmport::testing {

std::string ScrambledFile(std::string_view text) {
    std::string bytes = "." + std::string(text);
    CTransferScrambler scrambler;
    scrambler.Apply(bytes.data(), bytes.size());
    return bytes;
}

void WriteBytes(const CString& path, std::string_view bytes) {
    CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    file.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
    file.Close();
}

std::string ReadBytes(const CString& path) {
    CFile file(path, CFile::modeRead | CFile::typeBinary);
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    // Read gives the count it really got, so a short read trims the zero padding.
    bytes.resize(file.Read(bytes.data(), static_cast<unsigned>(bytes.size())));
    return bytes;
}

}  // namespace vlmport::testing
