// CImportVLM: construction, the host's slots, token reading and layer
// lookup shared by every reader of the importer.
#include "import_vlm.h"

#include "afx/file.h"
#include "design/design.h"
#include "design/workspace.h"
#include "layer_token_lookup.h"

namespace vlmport {

namespace {

// Progress is shown about a hundred times per file, not per line.
constexpr std::int64_t kProgressSteps = 100;

}  // namespace

CImportVLM::CImportVLM() {
    m_TiedotCounter = 1;
    m_bSchematic = false;
    m_DuplicateWorkspace = CWorkspace::Allocate(nullptr, 0);
    m_TiedotWorkspace = CWorkspace::Allocate(nullptr, 0);
}

// Both workspace numbers belong to this object alone and are freed here, which is why the class
// cannot be copied: a copy would free the same numbers again. A file still open when a run breaks
// off is closed here.
CImportVLM::~CImportVLM() {
    CWorkspace::Free(m_DuplicateWorkspace);
    CWorkspace::Free(m_TiedotWorkspace);
    if (m_File.IsOpen()) m_File.Close(false);
}

void CImportVLM::Close() {}

bool CImportVLM::Open(const CString&, CDocTemplate*&, bool) { return false; }

void CImportVLM::Process() {}

// File positions are shown as they stand, so the range is the file's length, cut to INT32_MAX.
// Setting m_NextProgress to 0 is also what turns progress on: at its initial INT64_MAX,
// ShowProgress returns at once.
void CImportVLM::SetRange() {
    const std::int64_t length = m_File.IsOpen() ? m_File.GetLength() : 0;
    SetRange(static_cast<int>(std::min<std::int64_t>(length, INT32_MAX)), 0, 0, 1);
    m_NextProgress = 0;
}

int CImportVLM::GetLineNumber() { return -1; }

CImportReader* CImportVLM::GetReader() { return nullptr; }

// Methods use the plain pointer and the wrapper side by side, so both must be set to the same
// design.
void CImportVLM::SetDesign(CDesign* design) {
    m_pDesign = design;
    m_VLMDesign.SetDesign(design);
}

void CImportVLM::SetPath(const CString& path) {
    m_FilePath = path;
    m_PathName = path;
}

// --- token reading -----------------------------------------------------------

void CImportVLM::NextLine() {
    m_Reader.NextLine();
    ShowProgress();
}

// Does nothing until the position reaches the next mark, so a cancel is noticed only at a mark
// too. In a file of 50000 bytes the marks lie 500 bytes apart; below 100 bytes the step is held at
// 1.
void CImportVLM::ShowProgress() {
    const std::int64_t position = m_File.GetPosition();
    if (position < m_NextProgress) return;
    const std::int64_t length = std::max<std::int64_t>(m_File.GetLength(), 1);
    m_NextProgress = position + std::max<std::int64_t>(length / kProgressSteps, 1);
    CProgressDialog::SetPos(static_cast<int>(std::min<std::int64_t>(position, INT32_MAX)));
    if (CheckForCancel()) {
        m_bStop = true;
        // A result already recorded is kept, so a cancel does not hide an earlier error.
        if (m_Result == ConduixNone) m_Result = ConduixAborted;
    }
}

CString CImportVLM::NextToken() { return m_Reader.NextToken(); }

CString CImportVLM::PeekToken() { return m_Reader.PeekToken(); }

bool CImportVLM::PeekIs(std::string_view keyword) { return m_Reader.PeekIs(keyword); }

CString CImportVLM::RestOfLine() { return m_Reader.RestOfLine(); }

int CImportVLM::ReadInt() { return m_Reader.ReadInt(); }

int CImportVLM::ReadLength() { return m_Reader.ReadLength(); }

CPoint CImportVLM::ReadPoint() {
    // Two statements fix the order, x before y; as arguments of one call they could be read in
    // either order.
    const int x = ReadLength();
    const int y = ReadLength();
    return CPoint(x, y);
}

CAngle CImportVLM::ReadRotation() { return m_Reader.ReadRotation(); }

ArcSweep CImportVLM::ReadArcSweep() { return m_Reader.ReadArcSweep(); }

CPadStyle* CImportVLM::ReadPadStyle() {
    const PadStyleRecord record = m_Reader.ReadPadStyleRecord(m_bSchematic);
    return m_VLMDesign.FindPadStyle(record.shape, record.size, record.secondSize, record.drill);
}

void CImportVLM::Invalid() const { CFileException::Throw(CFileException::invalidFile, m_File.GetPath()); }

// --- layers ------------------------------------------------------------------

LayerTokenRules CImportVLM::TokenRules() const {
    // Made afresh for each lookup, because m_BottomNumber is known only once the body has been
    // read.
    LayerTokenRules rules;
    rules.dos = !m_bNativeProduct;
    rules.bottomNumber = m_BottomNumber;
    rules.routerResults = m_bRouterResults;
    return rules;
}

CLayer* CImportVLM::LayerOfToken(std::string_view token, bool add, int copperUsage) {
    // Schematic items carry no layer, whatever the file names.
    if (m_bSchematic) return nullptr;
    return LayerForToken(m_VLMDesign, token, TokenRules(), copperUsage, add);
}

CLayer* CImportVLM::ReadLayer(int copperUsage) {
    // The token is taken even in a schematic, where the answer is null, so that the fields after
    // it are read from their own places.
    const CString token = NextToken();
    return LayerOfToken(token.view(), true, copperUsage);
}

}  // namespace vlmport
