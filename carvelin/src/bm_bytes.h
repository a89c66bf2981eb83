#pragma once
// Little-endian reads from the opened file that never run past its end: a
// read that the remaining bytes cannot fill raises TFormatError, so a
// truncated file is an error and never a record of zeros.
#include <cstdint>
#include <stdexcept>
#include <string>

class CFile;

namespace carvelin {

class TFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TBytes {
public:
    explicit TBytes(CFile& file);

    std::int64_t Position() const { return m_position; }
    std::int64_t Length() const { return m_length; }
    std::int64_t Remaining() const { return m_length - m_position; }
    bool AtEnd() const { return m_position >= m_length; }

    // Raises TFormatError (naming what) when fewer than count bytes remain.
    void Need(std::int64_t count, const char* what) const;

    std::uint8_t Byte();
    std::uint16_t Word();
    std::int16_t Short();
    std::string Text(int count);
    void Skip(std::int64_t count);
    // Only forward, and only inside the file.
    void SeekForward(std::int64_t position, const char* what);
    // Gives back the byte just read.
    void Back();
    // The next byte, or -1 at the end of the file.
    int TryByte();

private:
    void Fill(void* buffer, unsigned count);

    CFile& m_file;
    std::int64_t m_length = 0;
    std::int64_t m_position = 0;
};

}  // namespace carvelin
