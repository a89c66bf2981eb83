#pragma once
// CVLMNetlistOut: writes the connectivity of a design as a netlist file:
// one block per gate of each placed part, in the order of the parts' names.
#include <string>
#include <vector>

#include "afx/string.h"
#include "conduix/result.h"
#include "panelkit/progress_dialog.h"

class CDesign;
class CComponentInstance;

namespace linkroll {

class CVLMNetlistOut : public CProgressDialog {
public:
    CVLMNetlistOut() = default;

    void OnProcess() override;

    // The netlist's text for the design. Nothing (and the fault's message
    // in *problem) when a name would not read back from the file.
    std::string NetlistText(std::string* problem);

    ConduixResult m_Result = ConduixNone;
    CString m_PathName;
    CDesign* m_pDesign = nullptr;
    // The pins (gate-pin) on nets without a name, which no line can carry.
    std::vector<std::string> m_LeftOut;

private:
    std::string Header() const;
    std::vector<CComponentInstance*> SortedInstances() const;
    bool WriteInstance(const CComponentInstance& instance, std::string& text, std::string* problem);
};

}  // namespace linkroll
