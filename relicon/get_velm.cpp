// The library's one export.
#include "relicon.h"

#include "core/dos_records.h"
#include "core/transfer_file.h"
#include "core/translate.h"
#include "utility/entry_guard.h"

void getVELM(const char* path) {
    // Nothing may reach kortconv: running out of memory on a huge file is a
    // failed write, said on stderr as well as in the error log.
    host::GuardEntry("relicon's getVELM", host::ReportEntryFailureOnStderr, [&] {
        const int code =
            host::GuardEntry("relicon's getVELM", host::ReportEntryFailureOnStderr,
                             int(relicon::kErrorTransferNotWritten),
                             [&] { return path ? relicon::Translate(path) : int(relicon::kErrorInputNotOpened); });
        if (code != relicon::kReadOk) relicon::WriteErrorLog(code);
    });
}
