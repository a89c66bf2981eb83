/*
 * Turns values into text and passes it all through Token, which places the blanks; EndLine must
 * close each line, as it alone resets the line start.
 */
#include "vlm_token_writer.h"

#include <array>
#include <charconv>

#include "field_rules.h"

namespace vlmport {

void CVLMTokenWriter::Token(std::string_view text) {
    if (!m_atLineStart) m_file.Write(" ");
    m_file.Write(text);
    m_atLineStart = false;
}

void CVLMTokenWriter::Int(int value) {
    // Room for the longest 32-bit value, "-2147483648" with 11 characters, so the conversion
    // cannot run out of space.
    std::array<char, 16> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
    Token(std::string_view(text.data(), static_cast<std::size_t>(written.ptr - text.data())));
}

void CVLMTokenWriter::Rotation(CAngle angle) { Int(RotationToFile(angle)); }

void CVLMTokenWriter::Sweep(CAngle sweep, bool direction) { Int(ArcSweepToFile(sweep, direction)); }

void CVLMTokenWriter::PadStyle(const PadStyleFields& fields) {
    // The order matches ReadPadStyleRecord, which tells the four numbers apart by position alone.
    Int(fields.code);
    Length(fields.size);
    Length(fields.secondSize);
    Length(fields.drill);
}

void CVLMTokenWriter::EndLine() {
    m_file.Write("\n");
    m_atLineStart = true;
}

}  // namespace vlmport
