#pragma once
// The writing half of a translation: the transfer text of a DOS-era design,
// plain. The file layer (transfer_file.h) scrambles it on its way to disk, so
// tests compare the text itself.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos_records.h"

namespace relicon {

// The two registry switches that drop the references' flipped and mirrored flags.
struct TSkipOptions {
    bool skipFlip = false;
    bool skipMirror = false;
};

class TTransferWriter {
public:
    TTransferWriter(const TDosDesign& design, std::string_view inputPath, TSkipOptions options);

    std::string Write();

    // The input's extension with its dot, in lower case ("" when it has none).
    static std::string LowerExtension(std::string_view path);

private:
    void WriteHeader();
    void WriteDefinitions();
    void WriteDefinition(const TDef& def, const std::string& name);
    void WritePinNameIndex();
    void WriteParts();
    void WriteDesignTexts();
    void WriteReferences();
    void WriteFreePads();
    void WriteNets();
    void WriteTracks();
    void WriteSegmentBlock(const TTrack& track, std::size_t position);

    void Text(std::string_view text) { m_out += text; }
    void Number(long long value);
    // A section's keyword, its count and the line end.
    void Head(std::string_view keyword, std::size_t count);

    const TDosDesign& m_design;
    std::string_view m_inputPath;
    TSkipOptions m_options;
    bool m_pcb = false;
    // Each definition's name as the transfer text holds it: symbols and parts
    // of one name would be one.
    std::vector<std::string> m_definitionNames;
    std::vector<std::string> m_partNames;  // filled by the parts, read by the references
    std::string m_out;
};

}  // namespace relicon
