// The import base's helpers for imports that add parts and build nets.
#include "conduix/import.h"
#include "design/design.h"

namespace {
constexpr UINT kMsgSinglePinNet = 20905;
}

// Null also comes back when there is no design, so check m_pDesign before asking the design for
// its last error.
CComponentInstance* CImport::AddComponentInstance(const char* name, const char* part, const char* package, bool placed) {
    if (!m_pDesign) return nullptr;
    return m_pDesign->AddComponentInstance(name, part, package, "", placed, false, false);
}

CComponentInstance* CImport::AddComponentInstance(const char* name, const char* part) {
    return AddComponentInstance(name, part, "", false);
}

void CImport::ReportSinglePinNets() {
    if (!m_pDesign) return;
    POSITION pos;
    // Only a count of exactly 1 is reported; a net without nodes passes silently.
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos))
        if (net->CountNodes() == 1) Warning(kMsgSinglePinNet, net->GetName());
}
