/*
 * Reads a CSV placement file and adds, mirrors, turns and moves the parts of a PCB design to
 * match. Open maps the header's names to column numbers and suggests a position mode, which the
 * dialog lets the user change. Process then rewinds the file, maps the header again and takes one
 * row at a time inside one undo level. Each row is parsed in full and tried out on a 64-bit copy
 * of the part's box before the part itself is turned or moved.
 */
#include "import_component_csv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "abort_message.h"
#include "afx/file.h"
#include "afx/window.h"
#include "design/design.h"
#include "design/transform.h"
#include "import_placement_dialog.h"
#include "linkroll_messages.h"
#include "panelkit/component_names.h"
#include "utility/app_error.h"
#include "utility/documents.h"
#include "utility/messages.h"
#include "utility/settings.h"

namespace linkroll {

namespace {

// The dialog stores its choices under this same name, spelt out there again; the two must stay
// equal or the constructor will not find them.
constexpr const char* kSettingsSection = "ImportComponentCSV";

// Header names of each column kind, compared without regard to case.
const std::array<std::vector<const char*>, ColumnCount> kColumnNames = {{
    {"Ref", "RefDes", "Name", "Reference"},
    {"Comp", "Component", "CompName", "Comp Name", "Part"},
    {"Side", "Mirrored", "Mirror", "Mirr"},
    {"Rot", "Rotation", "Angle"},
    {"X", "PosX", "Pos X", "PlaceX", "Place X", "Position X", "X Pos", "X Position", "X Coord", "CentreX", "Centre X",
     "X Centre", "XCentre"},
    {"Y", "PosY", "Pos Y", "PlaceY", "Place Y", "Position Y", "Y Pos", "Y Position", "Y Coord", "CentreY", "Centre Y",
     "Y Centre", "YCentre"},
}};

// Side values that mean the bottom (mirrored); any other non-empty value is the top.
const char* const kBottomSides[] = {"Y", "YES", "Mirr", "Mirrored", "B", "BOTTOM"};

// The index found doubles as the EPlacementColumn value, so kColumnNames must keep the order of
// that enum: "posx" matches in the fifth list and gives 4, ColumnX.
int ColumnKindOf(const CString& name) {
    for (int kind = 0; kind < ColumnCount; ++kind)
        for (const char* alias : kColumnNames[static_cast<std::size_t>(kind)])
            if (name.CompareNoCase(alias) == 0) return kind;
    return -1;
}

// Guesses from a header name what the coordinates mean: "PlaceX" gives the placement position,
// "Centre X" the component centre, and plain "X" or "PosX" the component position. The name is
// taken by value because it is lowered here.
int ModeOfName(CString name) {
    name.MakeLower();
    if (name.Find("place") >= 0) return ModePlacementPosition;
    if (name.Find("cent") >= 0) return ModeComponentCentre;
    return ModeComponentPosition;
}

// An empty side also gives false, so callers must test for empty first or a blank field would read
// as the top.
bool IsBottomSide(const CString& side) {
    return std::any_of(std::begin(kBottomSides), std::end(kBottomSides),
                       [&](const char* bottom) { return side.CompareNoCase(bottom) == 0; });
}

// A box in 64 bits, so that trial placements far off the design cannot overflow.
struct WideBox {
    std::int64_t left, bottom, right, top;
    void Include(std::int64_t x, std::int64_t y) {
        left = std::min(left, x), right = std::max(right, x);
        bottom = std::min(bottom, y), top = std::max(top, y);
    }
};

WideBox Widen(const CBox& box) { return {box.Left(), box.Bottom(), box.Right(), box.Top()}; }

// Left and right change places so that left stays the smaller: 10 to 30 mirrored about 15 becomes
// 0 to 20.
WideBox MirrorAbout(const WideBox& box, std::int64_t x) { return {2 * x - box.right, box.bottom, 2 * x - box.left, box.top}; }

// Turns the four corners and returns the upright box around them, which may be larger than the
// turned shape. A box from (0, 0) to (10, 4) turned by 90 degrees about (0, 0) spans -4 to 0
// across and 0 to 10 up.
WideBox RotateAbout(const WideBox& box, double degrees, std::int64_t cx, std::int64_t cy) {
    const double radians = degrees * M_PI / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    // Starts inside out, so that the first corner included sets all four sides.
    WideBox turned{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    for (std::int64_t x : {box.left, box.right})
        for (std::int64_t y : {box.bottom, box.top}) {
            const double dx = static_cast<double>(x - cx), dy = static_cast<double>(y - cy);
            turned.Include(cx + std::llround(dx * c - dy * s), cy + std::llround(dx * s + dy * c));
        }
    return turned;
}

// An angle is held in thousandths of a degree in an int: a larger rotation
// would stop at the int's end and come out as some other angle.
constexpr double kLargestRotation = INT32_MAX / 1000.0;

// INT32_MIN itself is refused, so a value that passes can also be negated in 32 bits.
bool FitsInt32(std::int64_t v) { return v >= INT32_MIN + 1 && v <= INT32_MAX; }

}  // namespace

// Column -1 means the header lacks that kind. The mode and units are those the dialog last stored,
// and they serve as its first selection.
CImportComponentCSV::CImportComponentCSV() {
    m_Columns.fill(-1);
    m_TitleId = kMsgReadingPlacement;
    CAppRegistry registry(kSettingsSection);
    registry.GetValue("PositionMode", m_PositionMode);
    registry.GetValue("Units", m_Units);
}

CImportComponentCSV::~CImportComponentCSV() = default;

void CImportComponentCSV::Close() { m_Csv.Close(); }

// False means the file could not be opened; a header that is refused throws instead. With
// checkOnly set, ReadHeader keeps the error but shows no message for it.
bool CImportComponentCSV::Open(const CString& path, CDocTemplate*& docTemplate, bool checkOnly) {
    if (!m_Csv.Open(path)) return false;
    docTemplate = GetTypedDocTemplate(RUNTIME_CLASS(CPcbDesign));
    if (!ReadHeader(!checkOnly)) CFileException::Throw(CFileException::accessDenied, path);
    return true;
}

// The dialog's constructor copies the detected mode, so the header must have been mapped before
// this is called.
CDialog* CImportComponentCSV::GetCreateDesignDialog(const CString&) {
    // The framework shows the dialog; the import keeps it for the run.
    m_pDialog = std::make_unique<CImportPlacementDialog>(this);
    return m_pDialog.get();
}

// Starts from a clean state because it runs once for Open and again for Process. If two columns
// name the same kind the later one wins, and the last x or y column decides the mode: "PlaceX"
// followed by "CentreY" suggests the component centre.
bool CImportComponentCSV::MapColumns(int fieldCount) {
    m_Columns.fill(-1);
    m_DetectedMode = ModeNone;
    m_UnknownField.reset();
    bool any = false;
    for (int index = 0; index < fieldCount; ++index) {
        const CString name = m_Csv.GetField(index);
        const int kind = ColumnKindOf(name);
        if (kind < 0) {
            // Only the first unknown name is kept, for ReadHeader to quote if the positions are
            // missing.
            if (!m_UnknownField) m_UnknownField = name;
            continue;
        }
        m_Columns[static_cast<std::size_t>(kind)] = index;
        any = true;
        if (kind == ColumnX || kind == ColumnY) m_DetectedMode = ModeOfName(name);
    }
    return any;
}

bool CImportComponentCSV::HasPositionColumns() const { return m_Columns[ColumnX] >= 0 && m_Columns[ColumnY] >= 0; }

bool CImportComponentCSV::ReadHeader(bool showErrors) {
    m_bHeaderRead = true;
    const int fieldCount = m_Csv.NextLine();
    if (fieldCount <= 0 || !MapColumns(fieldCount)) {
        CAppError::SetLastError(kMsgNoFieldNames);
        return false;
    }
    // Value and package columns beside the positions are common in placement
    // files and are passed over; a file whose unknown columns leave it without
    // both positions (a misspelt "Xpos") would otherwise move nothing, unseen.
    if (m_UnknownField && !HasPositionColumns()) {
        CAppError::SetLastError(kMsgUnknownField, *m_UnknownField);
        if (showErrors) HandleError(CAppError::GetLastErrorString(), true, false);
        return false;
    }
    // Without a reference column no row could be matched to a part.
    if (m_Columns[ColumnReference] < 0) {
        CAppError::SetLastError(kMsgNoNameField);
        if (showErrors) HandleError(host::MessageText(kMsgNoNameField).c_str(), true, false);
        return false;
    }
    return true;
}

// A kind the header lacks passes -1 to GetField; ReadRow counts on getting an empty text back,
// which it takes as "not given".
CString CImportComponentCSV::Field(EPlacementColumn kind) const {
    return m_Csv.GetField(m_Columns[static_cast<std::size_t>(kind)]);
}

// The undo level is opened before the first change, so that stopping can take back all rows at
// once.
void CImportComponentCSV::Process() {
    m_pDesign->StartUndoLevel(kMsgReadingPlacement);
    SetWindowTextA(kMsgReadingPlacement);
    m_pDesign->m_ImportMarker = kDesignImportMarker;
    m_pDesign->SetDesignSource(kMsgPlacementSource);
    m_pDesign->SetSourceFile(m_PathName);
    m_Result = ConduixNone;
    m_Csv.Rewind();
    m_Columns.fill(-1);
    // After the rewind the header is the next line again, so it must be read as a header and not
    // as a row. The user's m_PositionMode is untouched by this; only the detected mode is worked
    // out anew.
    m_bHeaderRead = false;

    // Length and position are both divided by 1000 to keep range and steps in one unit: a length
    // of 2500000 gives a range of 2500.
    CProgressDialog::SetRange(static_cast<int>(m_Csv.GetLength() / 1000), 0, 0, 1);
    while (m_Result == ConduixNone) {
        ReadOneLine();
        CProgressDialog::SetPos(static_cast<int>(m_Csv.GetPosition() / 1000));
        // Cancelling is asked for only while the import is still running, so a file that has just
        // ended is not turned into an aborted one.
        if (m_Result == ConduixNone && CheckForCancel()) m_Result = ConduixAborted;
    }

    if (m_Result == ConduixAborted) {
        ShowImportAborted(m_PathName);
        m_pDesign->UndoCurrentLevel();
    } else {
        m_pDesign->EndUndoLevel(kMsgReadingPlacement);
        m_Result = ConduixCompleted;
    }
}

// The first call after a rewind takes the header and each later call one row. A refused header
// aborts, and a field count of zero or less ends the import as completed.
void CImportComponentCSV::ReadOneLine() {
    if (!m_bHeaderRead) {
        if (!ReadHeader(true)) m_Result = ConduixAborted;
        return;
    }
    if (m_Csv.NextLine() <= 0) {
        m_Result = ConduixCompleted;
        return;
    }
    ReadRow();
}

void CImportComponentCSV::ReportRowError() { HandleError(CAppError::GetLastErrorString(), false, true); }

// The three outcomes must be kept apart: an empty field returns true with no value, a good number
// returns true with one, and a bad one returns false after it has been reported.
bool CImportComponentCSV::ReadNumber(EPlacementColumn kind, const char* what, std::optional<double>& value,
                                     double limit) {
    value.reset();
    const CString text = Field(kind);
    if (text.IsEmpty()) return true;
    double parsed = 0;
    const char* first = text.GetString();
    const char* last = first + text.GetLength();
    // std::from_chars does not accept a leading plus sign, so it is stepped over here.
    if (*first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, parsed);
    // Comparing end with last refuses trailing text such as "90deg". The finite test is needed
    // because from_chars also reads "inf" and "nan".
    if (error != std::errc() || end != last || !std::isfinite(parsed) || std::fabs(parsed) > limit) {
        CAppError::SetLastError(kMsgNotANumber, std::to_string(m_Csv.GetLineNumber()).c_str(), what);
        HandleError(host::InsertArguments(host::MessageText(kMsgNotANumber),
                                          {std::to_string(m_Csv.GetLineNumber()), what, text.str()})
                        .c_str(),
                    false, true);
        return false;
    }
    value = parsed;
    return true;
}

// The order matters: find or add the part, parse the numbers, try the result on a box, and only
// then mirror, turn and move. An early return therefore leaves an existing part where it was.
void CImportComponentCSV::ReadRow() {
    const CString reference = Field(ColumnReference);
    const CString componentName = Field(ColumnComponent);
    if (reference.IsEmpty()) return;

    bool added = false;
    CComponentInstance* instance = m_pDesign->FindComponentInstance(reference);
    if (!instance) {
        // An unknown reference without a part name gives nothing to add, so the row is passed over
        // without a message.
        if (componentName.IsEmpty()) return;
        if (!ValidComponentInstanceName(reference)) {
            CAppError::SetLastError(kMsgInvalidReference, reference);
            ReportRowError();
            return;
        }
        instance = AddComponentInstance(reference, componentName, "", false);
        if (!instance) {
            CAppError::SetLastError(kMsgAddFailed, reference, componentName);
            ReportRowError();
            return;
        }
        added = true;
    }
    CSymbolInstance* gate = instance->GetSymbolInstance(0);
    if (!gate) return;

    // The tests stop at the first bad number, so a row gets one message at most from here. A part
    // this row added is deleted again.
    std::optional<double> rotation, x, y;
    if (!ReadNumber(ColumnRotation, "rotation", rotation, kLargestRotation) || !ReadNumber(ColumnX, "x", x) ||
        !ReadNumber(ColumnY, "y", y)) {
        if (added) m_pDesign->DeleteComponentInstance(instance);
        return;
    }
    // Kept so that a refused trial can put the old state back.
    const bool wasPlaced = gate->IsPlaced();
    gate->SetPlaced(true);
    const CBox extents = gate->GetExtents();

    std::optional<std::pair<std::int64_t, std::int64_t>> position;
    // Both coordinates are needed; one alone moves nothing. They are converted from the chosen
    // units and counted from the design's origin, and the sum is made in 64 bits so it cannot
    // overflow.
    if (x && y) {
        const CPoint& origin = m_pDesign->GetOrigin();
        position.emplace(std::int64_t{CDesign::DsuFromUserUnits(*x, m_Units)} + origin.x,
                         std::int64_t{CDesign::DsuFromUserUnits(*y, m_Units)} + origin.y);
    }
    const CString sideText = Field(ColumnSide);
    // Left unset for an empty field, which keeps the part on the side it is on.
    std::optional<bool> bottom;
    if (!sideText.IsEmpty()) bottom = IsBottomSide(sideText);

    const CPoint at = gate->GetPosition();
    const bool mirrorChanges = bottom && *bottom != gate->IsMirrored();
    // The stand-in's mirror about the part's own place negates its rotation.
    const CAngle rotationAfterMirror = mirrorChanges ? -gate->GetRotation() : gate->GetRotation();

    // Trial: the part's box as it would end up must lie inside the working area.
    if (rotation || bottom || position) {
        // The trial follows the order of the real changes below: mirror, rotate, move. Keep the
        // two in step, or the box tested is not the box that results.
        WideBox trial = Widen(extents);
        if (mirrorChanges) trial = MirrorAbout(trial, at.x);
        // The extents already hold the present rotation, so only the difference is turned. A part
        // at 30 degrees that should end at 90 turns by 60; if it is mirrored first it stands at
        // -30 and turns by 120.
        if (rotation) trial = RotateAbout(trial, (CAngle(*rotation) - rotationAfterMirror).Degrees(), at.x, at.y);
        if (position) {
            std::int64_t dx = 0, dy = 0;
            if (m_PositionMode == ModePlacementPosition || m_PositionMode == ModeComponentPosition) {
                dx = position->first - at.x, dy = position->second - at.y;
            } else if (m_PositionMode == ModeComponentCentre) {
                // The centre is taken from the box after mirroring and turning: one spanning 0 to
                // 20 with a target of 50 moves by 40.
                dx = position->first - (trial.left + trial.right) / 2, dy = position->second - (trial.bottom + trial.top) / 2;
            }
            trial = {trial.left + dx, trial.bottom + dy, trial.right + dx, trial.top + dy};
        }
        // Must be tested before the casts to 32 bits below, which would otherwise cut off a far
        // value and could make it look inside the area.
        const bool representable = FitsInt32(trial.left) && FitsInt32(trial.bottom) && FitsInt32(trial.right) &&
                                   FitsInt32(trial.top);
        if (!representable ||
            m_pDesign->GetAreaBox().Covers(CBox(static_cast<std::int32_t>(trial.left), static_cast<std::int32_t>(trial.bottom),
                                                static_cast<std::int32_t>(trial.right),
                                                static_cast<std::int32_t>(trial.top))) != 2) {
            CAppError::SetLastError(kMsgOutsideWorkingArea, reference);
            ReportRowError();
            // An existing part gets its old state back, while one added by this row stays in the
            // design unplaced.
            gate->SetPlaced(wasPlaced && !added);
            return;
        }
    }

    // Mirror first and then set the rotation the row gives, so that the
    // same file read twice leaves the parts as the first reading did.
    if (bottom) gate->Mirror(*bottom, host::kUnsetPoint);
    if (rotation) gate->SetRotation(CAngle(*rotation));
    if (position) {
        const CPoint target(static_cast<std::int32_t>(position->first), static_cast<std::int32_t>(position->second));
        switch (m_PositionMode) {
            case ModePlacementPosition:
                // The placement origin is where the part's symbol origin lands: its position.
                gate->Shift(CPoint(target.x - gate->GetPosition().x, target.y - gate->GetPosition().y));
                break;
            case ModeComponentCentre: {
                // The extents are read afresh because the mirror and rotation above may have moved
                // the centre.
                const CPoint centre = gate->GetExtents().Centre();
                gate->Shift(CPoint(target.x - centre.x, target.y - centre.y));
                break;
            }
            case ModeComponentPosition:
                gate->MoveTo(target);
                break;
            default:
                break;
        }
    }
    // The part was marked placed above, but the row gave it no position, so the mark is taken
    // back.
    if (added && !position) gate->SetPlaced(false);
}

}  // namespace linkroll
