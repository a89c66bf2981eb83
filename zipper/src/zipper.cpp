// The four functions the host calls. Every failure ends in false: the
// archive layer's own (a file that cannot be opened, a damaged archive)
// silently, anything else that goes wrong is reported by the entry guard.
#include "zipper/zipper.h"

#include <string>

#include "archive_file.h"
#include "entry_name.h"
#include "utility/plugin_entry.h"
#include "zip_error.h"

namespace {

// Runs one call: true when it did its job, false on the archive layer's failure.
template <class Job>
bool ZipCall(const char* entry, Job&& job) {
    return host::PluginEntry(entry, false, [&] {
        try {
            return job();
        } catch (const zipper::ZipError&) {
            return false;
        }
    });
}

}  // namespace

bool AddToZip(const CString& archive, const CString& file, const CString& name) {
    return ZipCall("zipper's AddToZip", [&] {
        std::string entryName = name.IsEmpty() ? std::string(zipper::PartBehindLastSlash(file.view())) : name.str();
        zipper::AddFileToArchive(archive.str(), file.str(), entryName, zipper::DeflateMethod{});
        return true;
    });
}

bool ExtractFromZip(const CString& archive, const CString& /*unused*/, const CString& name) {
    return ZipCall("zipper's ExtractFromZip", [&] {
        std::string destination(zipper::PartBehindLastSlash(name.view()));
        zipper::ExtractFileFromArchive(archive.str(), name.str(), destination);
        return true;
    });
}

bool IsInZip(const CString& archive, const CString& name) {
    return ZipCall("zipper's IsInZip", [&] { return zipper::ArchiveHoldsEntry(archive.str(), name.str()); });
}

bool RemoveFromZip(const CString& archive, const CString& name) {
    return ZipCall("zipper's RemoveFromZip", [&] {
        zipper::RemoveArchiveEntry(archive.str(), name.str());
        return true;
    });
}
