// The library's one export.
#include "relicon.h"

#include "core/dos_records.h"
#include "core/transfer_file.h"
#include "core/translate.h"

void getVELM(const char* path) {
    int code = relicon::kErrorInputNotOpened;
    try {
        if (path) code = relicon::Translate(path);
    } catch (...) {
        // Nothing may reach kortconv: running out of memory on a huge file is a failed write.
        code = relicon::kErrorTransferNotWritten;
    }
    if (code != relicon::kReadOk) relicon::WriteErrorLog(code);
}
