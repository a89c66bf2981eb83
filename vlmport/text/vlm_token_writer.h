#pragma once
// Writes tokens and fields of the transfer text through CVLMFile: tokens
// are separated by one blank, none before the first token of a line, and a
// line ends with a single LF.
#include <string_view>

#include "figura/angle.h"
#include "pad_codes.h"
#include "vlm_file.h"

namespace vlmport {

class CVLMTokenWriter {
public:
    explicit CVLMTokenWriter(CVLMFile& file) : m_file(file) {}

    void Token(std::string_view text);
    void Int(int value);
    // Lengths go out in design units (the file's unit is 1e-7 m).
    void Length(int designUnits) { Int(designUnits); }
    void Rotation(CAngle angle);
    void Sweep(CAngle sweep, bool direction);
    void PadStyle(const PadStyleFields& fields);
    void EndLine();

    bool AtLineStart() const { return m_atLineStart; }

private:
    CVLMFile& m_file;
    bool m_atLineStart = true;
};

}  // namespace vlmport
