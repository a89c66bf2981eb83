/*
 * Supplies the dialog's wording by message number. A file-scope object hands the table of texts to
 * the host when it is constructed and takes it back when it is destroyed, so the numbers resolve
 * only between those two moments. The two name functions keep no text of their own: they turn a
 * kind or unit into a message number and ask the host for its text.
 */
#include "set/tsi_messages.h"

#include "afx/messages.h"
#include "afx/string.h"
#include "gerber/number_format.h"
#include "set/file_entries.h"

namespace {

// Callers pass the values for %1 and %2 in that order after the number, as SaveSettingsFile does
// with the path and then the error. The filter texts are pairs of label and pattern split by | and
// closed by ||, so a new extension belongs in both halves of its pair.
const host::MessageEntry kMessages[] = {
    {tessellan::MsgUnitsInch, "inch"},
    {tessellan::MsgUnitsMillimetre, "mm"},
    {tessellan::MsgZeroTrailing, "trailing zeros omitted"},
    {tessellan::MsgZeroLeading, "leading zeros omitted"},
    {tessellan::MsgZeroNone, "no zeros omitted"},
    {tessellan::MsgKindGerber, "Gerber"},
    {tessellan::MsgKindDrill, "NC drill"},
    {tessellan::MsgKindBOM, "BOM"},
    {tessellan::MsgSeparatorLength, "The separator must be exactly one character."},
    {tessellan::MsgNoKnownKind, "%1 is not a Gerber, NC drill or BOM file."},
    {tessellan::MsgDataFileFilter,
     "Gerber, drill and BOM files (*.gbr;*.ger;*.art;*.drl;*.xln;*.txt;*.csv)|*.gbr;*.ger;*.art;*.drl;*.xln;*.txt;*.csv|"
     "All files (*.*)|*.*||"},
    {tessellan::MsgSettingsWrongKind, "%1 is not a Gerber import settings file."},
    {tessellan::MsgSettingsFilter, "Gerber import settings (*.xml)|*.xml|All files (*.*)|*.*||"},
    {tessellan::MsgSettingsExtension, "xml"},
    {tessellan::MsgSettingsLayerMissing, "The settings file's entry for %1 is left out: the design has no layer %2."},
    {tessellan::MsgSettingsEntryUnreadable, "The settings file's entry %1 is left out: %2."},
    {tessellan::MsgSettingsNotWritten, "The settings file %1 cannot be written: %2."},
    {tessellan::MsgNoAlignment,
     "The drill holes were not moved onto the flashes of %1: %2. "
     "The holes are used as read."},
    {tessellan::MsgFileSkipped, "%1 is skipped: %2"},
    {tessellan::MsgNoAlignmentFile,
     "The drill holes were not aligned: no Gerber file drawn as tracks could be read (the first is %1). "
     "The holes are used as read."},
    {tessellan::MsgDrillFormatUnknown,
     "%1 gives its units as millimetres but not the digits of its coordinates: they are read as %2. "
     "Check the number format in the NC drill dialog."},
    {tessellan::MsgHitsWithoutPad,
     "%1: drill holes that met no pad are not in the design: %2."},
    {tessellan::MsgNoAlignmentFlashes,
     "The drill holes were not moved: %1, the file they are aligned to, flashes no pad. The holes are used as read."},
    {tessellan::MsgSettingsNoCount,
     "The settings file %1 has no Count of files (a number, 0 or more): no file is loaded from it."},
};

// The texts join the host's table while the plug-in (or a program holding its workers) is loaded.
struct Registration {
    // The object's address names this registration; the destructor must pass the same one.
    Registration() { host::RegisterMessages(this, kMessages, std::size(kMessages)); }
    ~Registration() { host::UnregisterMessages(this); }
} gRegistration;

}  // namespace

namespace tessellan {

// An unknown kind gives an empty string and no error.
CString KindName(int kind) {
    switch (kind) {
        case CTSIDataFile::Gerber: return CString(host::MessageText(MsgKindGerber));
        case CTSIDataFile::NCDrill: return CString(host::MessageText(MsgKindDrill));
        case CTSIDataFile::BOM: return CString(host::MessageText(MsgKindBOM));
        default: return CString();
    }
}

// Every number but Millimetre gives the inch text, so unlike KindName this has no empty result.
CString UnitsName(int units) {
    return CString(host::MessageText(units == CNumberFormat::Millimetre ? MsgUnitsMillimetre : MsgUnitsInch));
}

}  // namespace tessellan
