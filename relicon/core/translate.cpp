#include "translate.h"

#include "cryptor.h"
#include "dos_records.h"
#include "skip_options.h"
#include "transfer_file.h"
#include "transfer_writer.h"
#include "utility/replacing_file.h"

namespace relicon {

int Translate(const std::string& path) {
    // Nothing on disk changes unless the file translates: a file of the
    // transfer file's name may be the user's own, or the input itself.
    const std::string output = TransferPath(path);
    TDosDesign design;
    if (int error = ReadDosFile(path, design)) return error;
    const std::string text = TTransferWriter(design, path, ReadSkipOptions()).Write();
    TCryptor cryptor;
    return WriteTransferFile(output, text, cryptor) ? kReadOk : kErrorTransferNotWritten;
}

}  // namespace relicon
