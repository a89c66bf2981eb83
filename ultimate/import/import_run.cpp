// The worker's run: kind detection, units, the reading loop shared by the
// board and schematic readers, the net tidy-up and the report.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <exception>
#include <unordered_map>
#include <vector>

#include "afx/document.h"
#include "figura/geometry.h"
#include "import/import_ulti.h"
#include "layoutkit/nets.h"
#include "utility/documents.h"

namespace ultimate {
namespace {

// A truncated file must leave the new design as it was; the run keeps its
// changes in an undo level of its own until it has read the whole file.
constexpr int kImportUndoLevel = 4001;

// What RepairNode (with dead junctions dropped) would find in a net, taken
// once per pass instead of by a walk of every node for each node: the
// connect points at each place and the junctions left without connections.
// A node that shares its place with no other connect point of a common
// layer, in a net without a dead junction beside it, is left as it is.
class RepairPrecheck {
public:
    explicit RepairPrecheck(CNet* net) {
        POSITION pos;
        for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos)) {
            if (!node->OwnsItem()) continue;
            if (node->GetItem()->IsKindOf(RUNTIME_CLASS(CConnectPoint)))
                m_ConnectPoints[Key(node->GetPosition())].push_back(node);
            if (node->GetItem()->IsKindOf(RUNTIME_CLASS(CJunction)) && node->CountConnections() == 0) ++m_DeadJunctions;
        }
    }

    bool MayChange(CNode* node) const {
        const bool deadItself =
            node->OwnsItem() && node->GetItem()->IsKindOf(RUNTIME_CLASS(CJunction)) && node->CountConnections() == 0;
        if (m_DeadJunctions > (deadItself ? 1 : 0)) return true;
        const auto place = m_ConnectPoints.find(Key(node->GetPosition()));
        if (place == m_ConnectPoints.end()) return false;
        for (CNode* other : place->second)
            if (other != node && host::SharesLayer(other->GetItemLayer(), node->GetItemLayer())) return true;
        return false;
    }

private:
    static std::uint64_t Key(const CPoint& p) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) | static_cast<std::uint32_t>(p.y);
    }

    std::unordered_map<std::uint64_t, std::vector<CNode*>> m_ConnectPoints;
    int m_DeadJunctions = 0;
};

}  // namespace

CImportUlti::CImportUlti() {
    m_ValueSlot = CWorkspace::Allocate(nullptr, 0);
    m_SpareSlot = CWorkspace::Allocate(nullptr, 0);
    m_LabelSlot = CWorkspace::Allocate(nullptr, 0);
}

CImportUlti::~CImportUlti() {
    CWorkspace::Free(m_ValueSlot);
    CWorkspace::Free(m_SpareSlot);
    CWorkspace::Free(m_LabelSlot);
    delete m_pReport;
}

void CImportUlti::Note(const std::string& text) {
    if (m_Notes.size() < 1000) m_Notes.push_back(text);
}

bool CImportUlti::OpenFile() {
    CFileException error;
    if (!m_File.Open(m_PathName, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone, &error)) return false;
    std::string data;
    const std::int64_t length = m_File.GetLength();
    if (length > 0) {
        data.resize(static_cast<std::size_t>(length));
        data.resize(m_File.Read(data.data(), static_cast<unsigned>(data.size())));
    }
    SetText(std::move(data));
    return true;
}

void CImportUlti::CloseFile() {
    if (m_File.IsOpen()) m_File.Abort();
    m_bOpen = false;
}

bool CImportUlti::DetectKind(CDocTemplate** docTemplate) {
    if (!m_bOpen && !OpenFile()) return false;
    m_bPushed = false;
    m_Cursor = 0;
    std::string head;
    do {
        head = ReadChars(6);
    } while (head[0] == '\0' || head[0] == '\n' || head[0] == '\r');
    const char* kind = nullptr;
    bool result = false;
    if (head == "*P PCB") {
        kind = "pcb";
        m_bLibrary = false;
        result = true;
    } else if (head == "*P CAP") {
        kind = "sch";
        m_bLibrary = false;
        result = true;
    } else if (head == std::string("ULTImate-LIB", 6)) {
        ReadChars(6);
        kind = "pcb";
        m_bLibrary = true;
        result = true;
    } else if (head.compare(0, 3, "*P ") == 0) {
        const std::int64_t mark = FilePosition();
        kind = "pcb";
        ReadLine();
        ReadLine();
        int version = 0;
        ReadInt(version);
        ReadLine();
        m_bLibrary = false;
        int value = 0;
        bool complete = true;
        for (int i = 0; i < 6 && complete; ++i) complete = ReadInt(value);
        if (complete) {
            if (version < 5) ReadInt(value);
            result = true;
            int layers = 0;
            kind = ReadInt(layers) && layers != 0 ? "pcb" : "sch";
        }
        Seek(mark);
    } else {
        CloseFile();
        return false;
    }
    if (docTemplate) *docTemplate = GetTypedDocTemplate(kind);
    return result;
}

void CImportUlti::InitUnits() {
    m_Origin = CPoint(CDesign::ThouToDsu(10000), CDesign::ThouToDsu(10000));
    m_CoordScale = m_SizeScale = CDesign::ThouToDsu(1) / 25400.0;
    CLineStyle* doc = m_pDesign->FindLineStyle("DocShapes");
    if (!doc) doc = m_pDesign->AddLineStyle("DocShapes", CDesign::ThouToDsu(1));
    m_pDesign->GetDefaults()->SetLineStyle(doc);
    m_pDesign->GetDesignColours()->SetValueVisible(32, false, false);
    m_pDesign->GetDesignColours()->SetValueVisible(64, false, false);
    m_CloseTolerance = RoundCoordinate(2 * m_CoordScale);
}

void CImportUlti::TidyNets() {
    m_Index.Clear();
    m_pDesign->DeleteEmptyNets();
    POSITION netPos;
    for (CNet* net = m_pDesign->FirstNet(netPos); net; net = m_pDesign->NextNet(netPos)) {
        int mark = CWorkspace::Allocate(nullptr, 0);
        bool again = true;
        while (again) {
            again = false;
            // Valid until the first repair changes the net; the pass ends there.
            const RepairPrecheck precheck(net);
            POSITION pos;
            for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos)) {
                if (node->HasValue(mark)) continue;
                node->SetValue(mark, 1);
                if (precheck.MayChange(node) && RepairNode(node, nullptr, true)) {
                    again = true;
                    break;
                }
            }
        }
        CWorkspace::Free(mark);
        POSITION cpos;
        for (CConnection* c = net->FirstConnection(cpos); c; c = net->NextConnection(cpos)) {
            CTrack* track = c->GetTrack();
            if (!track) continue;
            track->Tidy(false);
            if (track->GetSegmentCount() == 0) track->InsertSegmentAfterEnd(track->GetStart());
        }
    }
}

void CImportUlti::WriteReport(const CString& text) {
    if (!m_pReport) {
        m_pReport = new CReportFile(m_pDesign, kReportTitleString, 0);
        m_pReport->Open(true);
    }
    m_pReport->Write(text);
}

void CImportUlti::RunReadingLoop(bool schematic) {
    while (m_Result == ConduixNone) {
        CString token;
        try {
            PeekToken(token, "");
        } catch (const CFileException& e) {
            if (e.m_cause != CFileException::endOfFile) throw;
            m_Result = ConduixCompleted;
            break;
        }
        SetPos(static_cast<int>(FilePosition() > INT32_MAX ? INT32_MAX : FilePosition()));
        if (token.GetLength() >= 2 && token[0] == '*') {
            if (schematic)
                ReadSchematicSection(token);
            else
                ReadBoardSection(token);
        } else {
            EndRecord();
        }
    }
}

void CImportUlti::OnProcess() {
    bool levelOpen = false;
    try {
        CDocTemplate* found = nullptr;
        if (m_pDesign && DetectKind(&found) && found && found == m_pDesign->GetDocTemplate()) {
            const std::int64_t length = static_cast<std::int64_t>(m_Data.size());
            SetRange(static_cast<int>(length > INT32_MAX ? INT32_MAX : length), 0, 0, 1);
            CString title;
            if (title.LoadString(kTitleString)) SetWindowTextA(title);
            m_pDesign->StartUndoLevel(kImportUndoLevel);
            levelOpen = true;
            if (m_pDesign->IsKindOf(RUNTIME_CLASS(CPcbDesign))) {
                if (m_bLibrary)
                    ReadLibrary();
                else
                    ReadBoard();
            } else {
                ReadSchematic();
            }
            if (!m_bLibrary) TidyNets();
            CloseFile();
            m_pDesign->EndUndoLevel(kImportUndoLevel);
            levelOpen = false;
        }
    } catch (const CFileException&) {
        m_Result = ConduixNone;
    } catch (const std::exception&) {
        // Whatever else a broken file sets off ends the run as a failed one.
        m_Result = ConduixNone;
    }
    if (levelOpen) {
        // The file ended inside a record or could not be read: nothing of it stays.
        m_pDesign->UndoCurrentLevel();
        m_Result = ConduixNone;
    }
    CloseFile();
    if (m_pReport) {
        m_pReport->Close(false);
        m_pReport->View();
        delete m_pReport;
        m_pReport = nullptr;
    }
}

}  // namespace ultimate
