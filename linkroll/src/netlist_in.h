#pragma once
// CVLMNetlistIn: reads a netlist file into a PCB design: adds the parts it
// names, connects their pins to its nets and gives them its attributes.
#include <string>
#include <vector>

#include "conduix/section_import.h"

class CComponentInstance;

namespace linkroll {

class CVLMNetlistIn : public CSectionImport {
public:
    CVLMNetlistIn();

    bool Open(const CString& path, CDocTemplate*& docTemplate, bool checkOnly) override;
    void Process() override;

private:
    // True when the file's first data line looks like a block start (or it has none).
    bool FileTest();
    // Reads one block, or passes over one line that starts none; false at the end of the file.
    bool ReadBlock();
    // The lines of a block after its start, up to and taking its end line.
    std::vector<std::string> ReadBlockBody();
    CComponentInstance* FindOrAddInstance(const std::string& text, const std::string& part, const std::string& package,
                                          std::string& name, std::string& suffix);
    void ReadPinLine(CComponentInstance& instance, const std::string& suffix, const struct PinLine& pin);
};

}  // namespace linkroll
