// The run: the header check against the open design, the body dispatcher
// with its finishing passes, and the router-results reader.
#include <array>
#include <string_view>

#include "afx/file.h"
#include "design/design.h"
#include "import_vlm.h"
#include "layoutkit/nets.h"
#include "scope_exit.h"
#include "utility/app_error.h"

namespace vlmport {

namespace {

constexpr UINT kMsgImportDesign = 8005;
constexpr UINT kMsgReadRouterResults = 8006;
constexpr UINT kMsgImportIndex = 8013;
constexpr UINT kMsgImportLibrary = 8014;
constexpr UINT kMsgReportTitle = 8025;
constexpr UINT kMsgReportHeading = 8026;
constexpr UINT kMsgDesignSource = 8027;
constexpr int kRouterUndoLevel = 8002;
constexpr UINT kMsgFileDamagedAt = 8031;
constexpr UINT kMsgFileEndsEarly = 8032;

}  // namespace

void CImportVLM::OnProcess() {
    try {
        CDocTemplate* fileTemplate = nullptr;
        if (!OpenInput(fileTemplate)) return;
        // A file of another design kind than the open design is left alone.
        if (!m_pDesign || fileTemplate != m_pDesign->GetDocTemplate()) {
            CloseFile();
            return;
        }
        // Converted libraries carry no design kind of their own: their items
        // follow the rules of the design they are read into.
        m_bSchematic = !m_pDesign->IsPcb();
        SetRange();
        if (m_bRouterResults) {
            RouterResults();
        } else {
            m_TitleId = kMsgReportTitle;
            m_ReportHeadingId = kMsgReportHeading;
            OpenReport();
            ScopeExit closeReport([this] { CloseReport(); });
            BodyDispatcher();
        }
        CloseFile();
    } catch (const CFileException& e) {
        // The file ended inside a record or before "__end", or a field was
        // out of range: the user is told where, under the name of the file
        // the user opened (a converted file is only the translator's).
        const CString line = FormatString("%d", m_File.GetLineNumber());
        CAppError::ReportError(e.m_cause == CFileException::endOfFile ? kMsgFileEndsEarly : kMsgFileDamagedAt,
                               m_FilePath, line);
        m_Result = ConduixNone;
        CloseFile();
    }
}

void CImportVLM::BodyDispatcher() {
    struct BodyReader {
        std::string_view keyword;
        void (CImportVLM::*read)();
    };
    static constexpr std::array<BodyReader, 4> kBodyReaders{{
        {"__definition", &CImportVLM::Definition},
        {"__pinnameindex", &CImportVLM::PinNameIndex},
        {"__libpart", &CImportVLM::LibraryPart},
        {"__design", &CImportVLM::DesignSection},
    }};

    SetWindowTextA(m_bSymbolLibrary ? kMsgImportLibrary : m_bLibrary ? kMsgImportIndex : kMsgImportDesign);
    m_pDesign->m_ImportMarker = kDesignImportMarker;
    m_pDesign->SetDesignSource(kMsgDesignSource);
    // The file the user opened: a converter's output is gone after the run.
    m_pDesign->SetSourceFile(m_FilePath);

    RestOfHeader(!m_bLibrary);
    if (!m_bLibrary) Defaults();

    while (m_Result == ConduixNone) {
        if (PeekIs("__end")) {
            m_Result = ConduixCompleted;
            break;
        }
        const BodyReader* reader = nullptr;
        for (const BodyReader& candidate : kBodyReaders)
            if (PeekIs(candidate.keyword)) reader = &candidate;
        if (reader)
            (this->*reader->read)();
        else
            NextLine();
    }

    if (!m_bRouterResults) {
        BottomLayer();
        StackedFreePads();
    }
    StylesAndLayerTypes();
    Colours();
    if (!m_bNativeProduct) DosWeld(m_pDesign->IsPcb());
    TidyNets();
}

void CImportVLM::RouterResults() {
    SetWindowTextA(kMsgReadRouterResults);
    m_pDesign->StartUndoLevel(kRouterUndoLevel);
    // Whatever ends the run early, the design goes back to how it was.
    ScopeExit undo([this] { m_pDesign->UndoCurrentLevel(); });
    bool reachedEnd = false;
    try {
        CUnrouteNets(m_pDesign, nullptr, 0).AllNets();
        RestOfHeader(false);
        ReadRouterBody();
        reachedEnd = PeekIs("__end");
    } catch (const CFileException&) {
        // A file that ends before "__end" is undone like any other failed run.
        reachedEnd = false;
    }
    if (!reachedEnd || m_Result != ConduixNone) return;
    m_Result = ConduixCompleted;
    COptimiseNets(m_pDesign, nullptr, 0, 0, -1, -1).AllNets();
    undo.Release();
    m_pDesign->EndUndoLevel(kRouterUndoLevel);
}

void CImportVLM::ReadRouterBody() {
    TakeLinesUntil("__design");
    if (m_Result != ConduixNone) return;
    NextLine();
    TakeLinesUntil("__nets");
    if (m_Result != ConduixNone) return;
    Nets(false);
    TakeLinesUntil("__coppertracks");
    if (m_Result != ConduixNone) return;
    Tracks(false);
    TakeLinesUntil("__end");
}

void CImportVLM::TakeLinesUntil(std::string_view keyword) {
    while (m_Result == ConduixNone && !PeekIs(keyword)) NextLine();
}

}  // namespace vlmport
