#pragma once
// Host message numbers, dialog templates and help id of the file list dialog
// and the three edit dialogs.
#include "afx/basics.h"
#include "afx/string.h"

namespace tessellan {

enum ETSIMessage : UINT {
    MsgUnitsInch = 23226,
    MsgUnitsMillimetre = 23227,
    MsgZeroTrailing = 23230,
    MsgZeroLeading = 23231,
    MsgZeroNone = 23232,
    MsgKindGerber = 23251,
    MsgKindDrill = 23252,
    MsgKindBOM = 23253,
    MsgSeparatorLength = 23255,
    MsgNoKnownKind = 23256,
    MsgDataFileFilter = 23261,
    MsgSettingsWrongKind = 23265,
    MsgSettingsFilter = 23266,
    MsgSettingsExtension = 23330,
    // Our own: what a settings file could not give back.
    MsgSettingsLayerMissing = 23361,
    MsgSettingsEntryUnreadable = 23362,
    MsgSettingsNotWritten = 23363,
    // Our own: what the run of the whole set could not do.
    MsgNoAlignment = 23371,
    MsgFileSkipped = 23372,
    MsgSettingsNoCount = 23373,
    MsgNoAlignmentFile = 23374,
    // Our own: a drill file whose number format cannot be told.
    MsgDrillFormatUnknown = 23375,
    // Our own: drill hits that met no pad.
    MsgHitsWithoutPad = 23376,
    // Our own: an alignment file without flashes leaves the holes as read.
    MsgNoAlignmentFlashes = 23377,
};

constexpr UINT kTSIDialogTemplate = 23216;
constexpr UINT kEditGerberTemplate = 23212;
constexpr UINT kEditDrillTemplate = 23215;
constexpr UINT kEditBOMTemplate = 23217;
constexpr UINT kTSIHelpContext = 2410;

// The section of the window positions.
constexpr const char* kWindowSection = "Tessellan";
// The registry section of the import's settings.
constexpr const char* kGerberImportSection = "GerberImport";

// The kind's name: Gerber, NC drill or BOM (empty for another number).
CString KindName(int kind);
// The number format's unit and zero suppression names.
CString UnitsName(int units);

}  // namespace tessellan
