/*
 * Points a temporary importer at the new entry's own format, loaded from the settings beforehand,
 * so whatever the validity check changes there stays with the entry that is returned.
 */
#include "gerber/sniff_gerber.h"

#include "gerber/import_gerber.h"
#include "utility/settings.h"

namespace tessellan {

std::unique_ptr<CTSIGerberFile> SniffGerberFile(const CString& path) {
    auto entry = std::make_unique<CTSIGerberFile>();
    entry->m_Path = path;
    entry->m_Format.LoadSettings(CAppRegistry("GerberImport"));
    CImportGerber importer;
    importer.m_pFormat = &entry->m_Format;
    importer.m_Tolerance = 0;
    CDocTemplate* docTemplate = nullptr;
    if (!importer.IsValidFile(path, docTemplate)) return nullptr;
    return entry;
}

}  // namespace tessellan
