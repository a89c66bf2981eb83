/*
 * Reads bytes, little-endian numbers and text from an open file while keeping its own copy of the
 * position. Fill, behind the typed reads, and Skip check the bytes left before they move. Nothing
 * else may move the file meanwhile, or the copy goes wrong.
 */
#include "bm_bytes.h"

#include "afx/file.h"

namespace carvelin {

TBytes::TBytes(CFile& file) : m_file(file), m_length(file.GetLength()), m_position(file.GetPosition()) {}

void TBytes::Need(std::int64_t count, const char* what) const {
    if (count < 0 || count > Remaining())
        throw TFormatError(std::string("the file ends inside ") + what + " at byte " + std::to_string(m_position));
}

void TBytes::Fill(void* buffer, unsigned count) {
    Need(count, "a record");
    // Need passed, yet the read itself can still come up short.
    if (m_file.Read(buffer, count) != count) throw TFormatError("the file could not be read whole");
    m_position += count;
}

std::uint8_t TBytes::Byte() {
    std::uint8_t b = 0;
    Fill(&b, 1);
    return b;
}

std::uint16_t TBytes::Word() {
    std::uint8_t b[2] = {};
    Fill(b, 2);
    // The low byte comes first: 34 12 gives 0x1234.
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::int16_t TBytes::Short() { return static_cast<std::int16_t>(Word()); }

std::string TBytes::Text(int count) {
    std::string text(static_cast<std::size_t>(count), '\0');
    if (count > 0) Fill(text.data(), static_cast<unsigned>(count));
    return text;
}

void TBytes::Skip(std::int64_t count) {
    Need(count, "a record");
    m_position = m_file.Seek(count, CFile::current);
}

void TBytes::SeekForward(std::int64_t position, const char* what) {
    // The end of the file itself is a valid target.
    if (position < m_position || position > m_length)
        throw TFormatError(std::string(what) + " points outside its record (byte " + std::to_string(position) + ")");
    m_position = m_file.Seek(position, CFile::begin);
}

void TBytes::Back() { m_position = m_file.Seek(-1, CFile::current); }

int TBytes::TryByte() {
    // Here the end is an answer, not an error.
    if (AtEnd()) return -1;
    return Byte();
}

}  // namespace carvelin
