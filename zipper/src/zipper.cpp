// The four functions the host calls. Every failure, of whatever kind, ends
// in false.
#include "zipper/zipper.h"

#include <string>

#include "archive_file.h"
#include "entry_name.h"

bool AddToZip(const CString& archive, const CString& file, const CString& name) {
    try {
        std::string entryName = name.IsEmpty() ? std::string(zipper::PartBehindLastSlash(file.view())) : name.str();
        zipper::AddFileToArchive(archive.str(), file.str(), entryName, zipper::DeflateMethod{});
        return true;
    } catch (...) {
        return false;
    }
}

bool ExtractFromZip(const CString& archive, const CString& /*unused*/, const CString& name) {
    try {
        std::string destination(zipper::PartBehindLastSlash(name.view()));
        zipper::ExtractFileFromArchive(archive.str(), name.str(), destination);
        return true;
    } catch (...) {
        return false;
    }
}

bool IsInZip(const CString& archive, const CString& name) {
    try {
        return zipper::ArchiveHoldsEntry(archive.str(), name.str());
    } catch (...) {
        return false;
    }
}

bool RemoveFromZip(const CString& archive, const CString& name) {
    try {
        zipper::RemoveArchiveEntry(archive.str(), name.str());
        return true;
    } catch (...) {
        return false;
    }
}
