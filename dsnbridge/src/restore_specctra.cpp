// CRestoreSpecctra: construction, the run (open, undo frame, walk of the
// file), units and lengths, rules, padstacks and the status file.
#include "dsnbridge/restore_specctra.h"


#include <cmath>
#include <functional>
#include <limits>

#include "afx/file.h"
#include "conduix/run_report.h"
#include "design/design.h"
#include "design_walks.h"
#include "layoutkit/nets.h"
#include "names.h"
#include "restore_index.h"
#include "utility/plugin_entry.h"
#include "utility/access.h"
#include "utility/app_error.h"
#include "utility/documents.h"
#include "utility/file_path.h"
#include "utility/process.h"

namespace {

// Message numbers of the read.
constexpr UINT kMsgTitle = 8602;
constexpr UINT kMsgReportHeading = 8603;
constexpr UINT kMsgProgressTitle = 8604;
constexpr UINT kMsgUnknownUnit = 8605;
constexpr UINT kMsgNoNestedForm = 8606;
constexpr UINT kMsgNoStatusFile = 8614;
constexpr UINT kMsgNoPadStyle = 8619;
constexpr UINT kMsgNoSpan = 8620;

// The undo level that frames the whole read, so that a read that does not
// complete takes back the unrouting and everything it added.
constexpr int kReadUndoLevel = 8602;
// Top forms of the two file kinds.
constexpr const char* kSessionForm = "session";
constexpr const char* kRoutesForm = "routes";
constexpr const char* kRoutesExtension = "rte";
constexpr const char* kSpanMarker = "VLMSpan";
// The progress bar's range; the position follows the reader through the file.
constexpr int kProgressSteps = 1000;
// The end-match distance the AutoRouter's files need (design units).
constexpr int kAutoRouterTolerance = 10;

// The five units a Specctra file may name. Micrometres have no user unit of
// their own: they read as millimetres with a thousand times the resolution.
struct UnitWord {
    const char* word;
    int units;
    double dsuPerUnit;
    double perUserUnit;
};
constexpr UnitWord kUnitWords[] = {
    {"mm", UnitsMillimetre, 10000.0, 1.0},
    {"mil", UnitsThou, 254.0, 1.0},
    {"inch", UnitsInch, 254000.0, 1.0},
    {"cm", UnitsCentimetre, 100000.0, 1.0},
    {"um", UnitsMillimetre, 10.0, 1000.0},
};

struct ClearanceKind {
    const char* kind;
    const CRuntimeClass* first;
    const CRuntimeClass* second;
};

// Keeps the host's track change handling off for the time of the walk.
class IgnoreTrackChanges {
public:
    IgnoreTrackChanges() { CTrack::SetIgnoreChanges(true); }
    ~IgnoreTrackChanges() { CTrack::SetIgnoreChanges(false); }
    IgnoreTrackChanges(const IgnoreTrackChanges&) = delete;
    IgnoreTrackChanges& operator=(const IgnoreTrackChanges&) = delete;
};

}  // namespace

CRestoreSpecctra::CRestoreSpecctra()
    : m_pTopForm(nullptr),
      m_pReader(nullptr),
      m_pThroughSpan(nullptr),
      m_NameWorkspace(CWorkspace::Allocate(nullptr, 0)),
      m_FreePadCounter(1),
      m_UnrouteIgnoreWorkspace(-1),
      m_Resolution(10000.0),
      m_DesignOrigin(0, 0),
      m_ViewStatusFile(true),
      m_RouterType(RouterTypeSpecctra),
      m_Units(UnitsMillimetre) {
    m_TitleId = kMsgTitle;
    m_ReportTitleId = kMsgTitle;
    m_ReportHeadingId = kMsgReportHeading;
}

CRestoreSpecctra::~CRestoreSpecctra() {
    // Freeing the slot drops the name pointers the pads hold; the names are ours.
    CWorkspace::Free(m_NameWorkspace);
    m_FreePadNames.clear();
    delete m_pTopForm;
    delete m_pReader;
    m_PadStackStyles.clear();
    m_PadStackSpans.clear();
    m_ComponentNames.clear();
}

void CRestoreSpecctra::SetViewStatusFile(bool view) { m_ViewStatusFile = view; }

CFormImportReader* CRestoreSpecctra::GetFormReader() { return m_pReader; }

CString CRestoreSpecctra::UnscrambleName(const CString& name) { return dsnbridge::UnscrambleName(name); }

// --- the run ---------------------------------------------------------------------

ConduixResult CRestoreSpecctra::Restore(const CString& path, CDesign* design) {
    return host::PluginEntry("dsnbridge's CRestoreSpecctra::Restore", ConduixNone, [&]() -> ConduixResult {
        m_Result = ConduixNone;
        m_pDesign = design;
        m_PathName = path;
        m_bStop = false;
        m_bError = false;
        if (!design) return m_Result;
        CDocTemplate* docTemplate = nullptr;
        bool opened = false;
        try {
            opened = Open(path, docTemplate, false);
        } catch (const CFileException&) {
            // Not a session or routes file: nothing is read and the design is untouched.
            opened = false;
        }
        if (!opened) {
            Close();
            SayWhyNotRegular(path);
            return ConduixNone;
        }
        design->StartUndoLevel(kReadUndoLevel);
        try {
            DoModal();
        } catch (const CFileException&) {
            CString reason = GetFormError();
            if (reason.IsEmpty() && m_pReader) reason = m_pReader->GetError();
            if (reason.IsEmpty()) reason = "the file could not be read";
            HandleError(FormatString("%s: %s", path.GetString(), reason.GetString()), true, true);
            m_Result = ConduixAborted;
        }
        Close();
        if (m_Result == ConduixCompleted) {
            design->EndUndoLevel(kReadUndoLevel);
            DisplayStatusFile();
        } else {
            design->UndoCurrentLevel();
        }
        // The user sees what went wrong when the read ends.
        CloseReport();
        return m_Result;
    });
}

bool CRestoreSpecctra::Open(const CString& path, CDocTemplate*& docTemplate, bool) {
    delete m_pTopForm;
    m_pTopForm = nullptr;
    delete m_pReader;
    m_pReader = new CFormImportReader;
    if (!m_pReader->Open(path)) return false;
    m_pTopForm = new CFormItem(m_pReader);
    bool found = false;
    if (CFilePath(path).EqualExtension(kRoutesExtension)) {
        // The walk of the whole file meets the routes form itself.
        MarkPosition();
        found = m_pTopForm->Open(kRoutesForm);
        ReturnToMark();
    } else {
        found = m_pTopForm->Open(kSessionForm);
    }
    if (!found) throw CFileException(CFileException::genericException, 5, path);
    docTemplate = GetTypedDocTemplate("pcb");
    return true;
}

void CRestoreSpecctra::Close() {
    // The lookups point into the design, which an undo may just have replaced.
    m_pIndex.reset();
    m_PadStackStyles.clear();
    m_PadStackSpans.clear();
    m_ComponentNames.clear();
    m_pThroughSpan = nullptr;
}

void CRestoreSpecctra::Process() {
    m_DesignOrigin = m_pDesign->GetOrigin();
    m_pIndex = std::make_unique<dsnbridge::RestoreIndex>(m_pDesign);
    CUnrouteNets unroute(m_pDesign, nullptr, false);
    unroute.m_IgnoreWorkspace = m_UnrouteIgnoreWorkspace;
    unroute.AllNetsNoOptimise();
    ReadDesign();
}

bool CRestoreSpecctra::CheckForStop() {
    if (m_pReader && m_pReader->GetLength() > 0)
        SetPos(static_cast<int>(m_pReader->GetPosition() * kProgressSteps / m_pReader->GetLength()));
    if (CheckForCancel()) m_bStop = true;
    return m_bStop;
}

void CRestoreSpecctra::ReadDesign() {
    SetWindowTextA(kMsgProgressTitle);
    SetRange(kProgressSteps, 0, 0, 1);
    IgnoreTrackChanges ignoreChanges;
    PrepareFreePads();
    // The references the writer put into the pin lists, where they differ from the names.
    for (const auto& [component, reference] : m_pIndex->names.components.Entries())
        if (reference != component->GetName()) m_ComponentNames.emplace(reference.str(), component);
    CheckForStop();
    delete m_pTopForm;
    m_pTopForm = new CFormItem(m_pReader);
    bool failed = false;
    while (!failed && !m_bStop) {
        std::unique_ptr<CFormItem> form(m_pTopForm->OpenNext());
        if (!form) break;
        if (*form == kRoutesForm) failed = !ReadRoutes(form.get());
        form->Close();
        CheckForStop();
    }
    if (!m_bStop && !failed) {
        // The rest of the file must still be whole: a ')' too many that ended
        // the top form early would otherwise pass for its end.
        while (m_pReader->GetDepth() > 0) m_pReader->LeaveForm();
        CFormItem rest(m_pReader);
        while (std::unique_ptr<CFormItem> form{rest.OpenNext()}) form->Close();
        TidyNets();
        COptimiseNets(m_pDesign, nullptr, false, false, -1, -1).AllNets();
        m_Result = ConduixCompleted;
    } else if (failed && !m_bError) {
        // A step that failed without saying why still ends the read, with its place in the file.
        HandleError(FormatString("%s: the routes could not be read (line %d)", m_PathName.GetString(),
                                 m_pReader->GetLineNumber()),
                    true, true);
    }
}

bool CRestoreSpecctra::ReadEach(CFormItem* form, const std::function<bool(CFormItem*)>& step) {
    while (!m_bStop) {
        std::unique_ptr<CFormItem> child(form->OpenNext());
        if (!child) break;
        const bool ok = step(child.get());
        child->Close();
        CheckForStop();
        if (!ok) return false;
    }
    return true;
}

bool CRestoreSpecctra::ReadRoutes(CFormItem* form) {
    return ReadEach(form, [this](CFormItem* child) {
        if (*child == "resolution") return ReadResolution(child);
        if (*child == "network_out") return ReadNetwork(child);
        if (*child == "structure_out") return ReadStructure(child);
        if (*child == "library_out") return ReadLibraryForms(child);
        return true;
    });
}

// --- units and lengths --------------------------------------------------------------

bool CRestoreSpecctra::ReadResolution(CFormItem* form) {
    CString word;
    form->Read(word);
    const UnitWord* known = nullptr;
    for (const UnitWord& unit : kUnitWords)
        if (word.CompareNoCase(unit.word) == 0) known = &unit;
    if (known) m_Units = known->units;
    if (!known) Error(kMsgUnknownUnit, word);
    const double resolution = ReadDouble(form);
    // Lengths are divided by it: a resolution that is not a positive number is a broken file.
    if (!(resolution > 0) || !std::isfinite(resolution))
        FormError(FormatString("the resolution %g is not a positive number", resolution));
    m_Resolution = resolution * (known ? known->perUserUnit : 1.0);
    return known != nullptr;
}

double CRestoreSpecctra::DsuPerFileUnit() const {
    for (const UnitWord& unit : kUnitWords)
        if (unit.units == m_Units) return unit.dsuPerUnit * unit.perUserUnit / m_Resolution;
    return kUnitWords[0].dsuPerUnit / m_Resolution;
}

long CRestoreSpecctra::ReadLength(CFormItem* form) {
    const double value = ReadDouble(form);
    const double dsu = value * DsuPerFileUnit();
    // A length must fit the design's 32 bits; points are checked again with the origin added.
    constexpr double kLimit = std::numeric_limits<int>::max();
    if (!(std::fabs(dsu) <= kLimit))
        FormError(FormatString("the length %s in the form \"%s\" is out of range", CString(FormatString("%g", value)).GetString(),
                               form->GetKeyword().GetString()));
    return CDesign::DsuFromUserUnits(value / m_Resolution, m_Units);
}

CPoint CRestoreSpecctra::ReadFilePoint(CFormItem* form, CPoint origin) {
    const long x = ReadLength(form);
    const long y = ReadLength(form);
    const std::int64_t px = static_cast<std::int64_t>(x) + origin.x;
    const std::int64_t py = static_cast<std::int64_t>(y) + origin.y;
    constexpr std::int64_t kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    if (px < kMin || px > kMax || py < kMin || py > kMax)
        FormError(FormatString("a point in the form \"%s\" is out of range", form->GetKeyword().GetString()));
    return CPoint(static_cast<long>(px), static_cast<long>(py));
}

CAngle CRestoreSpecctra::ReadRotation(CFormItem* form) { return CAngle(ReadDouble(form)); }

int CRestoreSpecctra::EndTolerance() const {
    // Half a file unit on each axis: a board written in inches rounds every
    // end to 25.4 design units, which must still find its pin.
    const int halfUnit = static_cast<int>(std::ceil(DsuPerFileUnit() * std::sqrt(0.5)));
    const int tolerance = std::max(halfUnit, 0);
    return m_RouterType == RouterTypeAutoRouter ? std::max(tolerance, kAutoRouterTolerance) : tolerance;
}

// --- rules -----------------------------------------------------------------------------

bool CRestoreSpecctra::ReadStructure(CFormItem* form) {
    ReadEach(form, [this](CFormItem* child) { return *child != "rule" || ReadRules(child); });
    return true;
}

bool CRestoreSpecctra::ReadRules(CFormItem* form) {
    ReadEach(form, [this](CFormItem* child) { return *child != "clearance" || ReadClearance(child); });
    return true;
}

bool CRestoreSpecctra::ReadClearance(CFormItem* form) {
    static const ClearanceKind kKinds[] = {
        {"wire_wire", RUNTIME_CLASS(CTrack), RUNTIME_CLASS(CTrack)},
        {"via_wire", RUNTIME_CLASS(CVia), RUNTIME_CLASS(CTrack)},
        {"via_via", RUNTIME_CLASS(CVia), RUNTIME_CLASS(CVia)},
        {"pin_wire", RUNTIME_CLASS(CFreePad), RUNTIME_CLASS(CTrack)},
        {"pin_via", RUNTIME_CLASS(CVia), RUNTIME_CLASS(CFreePad)},
        {"pin_pin", RUNTIME_CLASS(CFreePad), RUNTIME_CLASS(CFreePad)},
    };
    const long value = ReadLength(form);
    std::unique_ptr<CFormItem> kindForm(form->OpenNext());
    if (!kindForm) return true;
    // The kind stands in a "type" form, (clearance 8 (type wire_wire)), or is the form's own keyword.
    CString kind = kindForm->GetKeyword();
    if (*kindForm == "type") kindForm->Read(kind);
    kindForm->Close();
    for (const ClearanceKind& row : kKinds) {
        if (kind.CompareNoCase(row.kind) != 0) continue;
        m_pDesign->GetDesignSpacings()->SetSpacing(CSpacings::GetSpacingType(row.first),
                                                   CSpacings::GetSpacingType(row.second), static_cast<int>(value));
    }
    return true;
}

// --- padstacks -------------------------------------------------------------------------

bool CRestoreSpecctra::ReadLibraryForms(CFormItem* form) {
    return ReadEach(form, [this](CFormItem* child) { return *child != "padstack" || ReadPadStacks(child); });
}

bool CRestoreSpecctra::ReadPadStacks(CFormItem* form) {
    CString name;
    form->Read(name);
    const int marker = name.Find(kSpanMarker);
    const CString styleName = marker >= 0 ? name.Left(marker) : name;
    CPadStyle* style = m_pIndex ? m_pIndex->names.padStyles.Find(styleName) : nullptr;
    if (!style) style = m_pDesign->FindPadStyle(styleName);
    if (!style) {
        POSITION pos = nullptr;
        for (CNetClass* netClass = m_pDesign->FirstNetClass(pos); netClass && !style;
             netClass = m_pDesign->NextNetClass(pos)) {
            CPadStyle* via = netClass->GetViaStyle();
            if (via && via->GetName().CompareNoCase(styleName) == 0) style = via;
        }
    }
    if (!style) {
        Error(kMsgNoPadStyle, styleName);
        return false;
    }
    m_PadStackStyles[name.str()] = style;
    CLayer* first = nullptr;
    CLayer* last = nullptr;
    if (!ReadEach(form, [&](CFormItem* child) { return *child != "shape" || ReadSpanLayer(child, first, last); }))
        return false;
    if (!first || !last) return true;
    CLayer* from = first;
    CLayer* to = last;
    if (from->GetSide() == SideTop)
        if (CLayer* copper = m_pDesign->FindLayer(3, SideTop, UsageCopper, nullptr)) from = copper;
    if (to->GetSide() == SideBottom)
        if (CLayer* copper = m_pDesign->FindLayer(3, SideBottom, UsageCopper, nullptr)) to = copper;
    CLayerSpan* span = m_pDesign->FindLayerSpan(from, to);
    // The design's spans run between electrical layers: a span from top to
    // bottom is found under the electrical layers the shapes named.
    if (!span) span = m_pDesign->FindLayerSpan(first, last);
    // From the top to the bottom electrical layer is the through-hole span,
    // which the network form would add anyway.
    const CLayer* top = m_pDesign->FindLayer(3, SideTop, UsageElectrical, nullptr);
    const CLayer* bottom = m_pDesign->FindLayer(3, SideBottom, UsageElectrical, nullptr);
    if (!span && top && bottom && ((first == top && last == bottom) || (first == bottom && last == top)))
        span = m_pDesign->AddThroughHoleSpan();
    if (!span) {
        Error(kMsgNoSpan, first->GetName(), last->GetName());
        return false;
    }
    m_PadStackSpans[name.str()] = span;
    return true;
}

bool CRestoreSpecctra::ReadSpanLayer(CFormItem* form, CLayer*& first, CLayer*& last) {
    std::unique_ptr<CFormItem> shape(form->OpenNext());
    if (!shape) {
        Warning(kMsgNoNestedForm);
        return true;
    }
    CLayer* layer = nullptr;
    const bool ok = ReadLayer(shape.get(), layer);
    shape->Close();
    if (!ok) return false;
    if (layer->GetUsage() == UsageElectrical) {
        if (!first)
            first = layer;
        else
            last = layer;
    }
    return true;
}

bool CRestoreSpecctra::ReadLayer(CFormItem* form, CLayer*& layer) {
    CString name;
    if (!form->Read(name)) return false;
    layer = m_pDesign->FindLayer(name);
    if (!layer) layer = m_pDesign->FindLayer(UnscrambleName(name));
    if (!layer) {
        Error(8612, name);
        return false;
    }
    return true;
}

// --- free pad names -----------------------------------------------------------------------

void CRestoreSpecctra::PrepareFreePads() {
    POSITION pos = nullptr;
    for (CFreePad* pad = m_pDesign->FirstPad(pos); pad; pad = m_pDesign->NextPad(pos))
        if (dsnbridge::IsRoutableFreePad(pad)) NextFreePadName(pad);
}

CString CRestoreSpecctra::NextFreePadName(CFreePad* pad) {
    CString name;
    do {
        name = FormatString(dsnbridge::kFreePadName, m_FreePadCounter++);
    } while (m_pDesign->FindComponentInstance(name) || m_pDesign->FindSymbol(name));
    m_FreePadNames.push_back(name);
    pad->SetValue(m_NameWorkspace, &m_FreePadNames.back());
    std::string key = name.str();
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (m_pIndex) m_pIndex->freePads.emplace(key, pad);
    return name;
}

// --- the status file ------------------------------------------------------------------------

void CRestoreSpecctra::DisplayStatusFile() {
    if (!m_ViewStatusFile || !m_pDesign) return;
    CFilePath status(m_pDesign->GetPathName());
    status.SetExtension("sts");
    const CString path = status.GetPath();
    if (_access_s(path, 0) != 0) {
        AfxMessageBox(host::ComposeMessage(kMsgNoStatusFile, path, nullptr, nullptr, nullptr).c_str(), MB_OK, 0);
        return;
    }
    // The viewer is an outside program like any other; the path is one whole argument.
    const CString command = CString("notepad ") + host::QuoteCommandArgument(path.str()).c_str();
    if (!LaunchProcess(command, false, false, false, false, nullptr, ""))
        CAppError::ReportError(FormatString("The status file %s could not be shown: no viewer program was started.",
                                            path.GetString()));
}

// --- members no reading step calls ----------------------------------------------------------------

bool CRestoreSpecctra::ReadCircle(CFormItem* form, CShape* shape, CLayer*& layer, CPoint origin) {
    const bool found = ReadLayer(form, layer);
    const long diameter = ReadLength(form);
    const CPoint centre = ReadFilePoint(form, origin);
    if (!found) return false;
    const long radius = diameter / 2;
    shape->Start(CPoint(centre.x + radius, centre.y));
    shape->InsertSegmentAfterEnd(CPoint(centre.x - radius, centre.y), CAngle(180000), true);
    shape->InsertSegmentAfterEnd(CPoint(centre.x + radius, centre.y), CAngle(180000), true);
    return true;
}

bool CRestoreSpecctra::ReadPoly(CFormItem* form, CShape* shape, CLayer*& layer, int& width, CPoint origin) {
    if (!ReadPath(form, shape, layer, width, origin)) return false;
    shape->Close();
    return true;
}

bool CRestoreSpecctra::ReadRectangle(CFormItem* form, CShape* shape, CLayer*& layer, CPoint origin) {
    const bool found = ReadLayer(form, layer);
    const CPoint a = ReadFilePoint(form, origin);
    const CPoint b = ReadFilePoint(form, origin);
    if (!found) return false;
    shape->Start(a);
    shape->InsertSegmentAfterEnd(CPoint(b.x, a.y));
    shape->InsertSegmentAfterEnd(b);
    shape->InsertSegmentAfterEnd(CPoint(a.x, b.y));
    shape->Close();
    return true;
}

bool CRestoreSpecctra::ReadNet(CFormItem* form, CNet*& net) {
    std::unique_ptr<CFormItem> child(form->OpenNext());
    if (!child || *child != "net") {
        Error(8611);
        return false;
    }
    CString name;
    child->Read(name);
    net = FindFileNet(name);
    child->Close();
    if (!net) {
        Error(8610, name);
        return false;
    }
    return true;
}

bool CRestoreSpecctra::ReadMirrored(CFormItem* form) {
    CString word;
    form->Read(word);
    return word.CompareNoCase("front") != 0;
}

void CRestoreSpecctra::ResetTrackChangeFlag() {
    POSITION pos = nullptr;
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) {
        POSITION connectionPos = nullptr;
        for (CConnection* c = net->FirstConnection(connectionPos); c; c = net->NextConnection(connectionPos))
            if (c->IsTrack()) CTrack::SetIgnoreChanges(false);
    }
}

void CRestoreSpecctra::CreateEssentialLayers() {}
