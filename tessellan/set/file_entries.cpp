#include "set/file_entries.h"

namespace tessellan {

IMPLEMENT_RUNTIME_CLASS(CTSIDataFile, CObject)
IMPLEMENT_RUNTIME_CLASS(CTSIGerberFile, CTSIDataFile)
IMPLEMENT_RUNTIME_CLASS(CTSINCDrillFile, CTSIDataFile)
IMPLEMENT_RUNTIME_CLASS(CTSIBOMFile, CTSIDataFile)

void CTSIDataFile::Assign(const CTSIDataFile& entry) {
    m_Path = entry.m_Path;
    m_Kind = entry.m_Kind;
}

void CTSIGerberFile::Assign(const CTSIDataFile& entry) {
    if (const auto* gerber = dynamic_cast<const CTSIGerberFile*>(&entry)) *this = *gerber;
    else CTSIDataFile::Assign(entry);
}

void CTSINCDrillFile::Assign(const CTSIDataFile& entry) {
    if (const auto* drill = dynamic_cast<const CTSINCDrillFile*>(&entry)) *this = *drill;
    else CTSIDataFile::Assign(entry);
}

void CTSIBOMFile::Assign(const CTSIDataFile& entry) {
    if (const auto* bom = dynamic_cast<const CTSIBOMFile*>(&entry)) *this = *bom;
    else CTSIDataFile::Assign(entry);
}

// The list box lines are filled in with the file list dialog.
CString CTSIDataFile::GetDescription(CString& line) const { return line; }
CString CTSIGerberFile::GetDescription(CString& line) const { return line; }
CString CTSINCDrillFile::GetDescription(CString& line) const { return line; }
CString CTSIBOMFile::GetDescription(CString& line) const { return line; }

}  // namespace tessellan
