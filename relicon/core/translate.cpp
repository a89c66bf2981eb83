#include "translate.h"

#include <filesystem>
#include <system_error>

#include "cryptor.h"
#include "dos_records.h"
#include "skip_options.h"
#include "transfer_file.h"
#include "transfer_writer.h"
#include "utility/replacing_file.h"

namespace relicon {

namespace {

// An old transfer file must not pass for this run's result; but an input
// that is itself named like its transfer file stays until the new one
// replaces it. A link stays a link, and nothing but a regular file goes.
void RemoveOldTransfer(const std::string& input, const std::string& output) {
    std::error_code ec;
    if (output == input || std::filesystem::equivalent(input, output, ec)) return;
    host::ReplacingFile::RemoveReplaced(output);
}

}  // namespace

int Translate(const std::string& path) {
    const std::string output = TransferPath(path);
    RemoveOldTransfer(path, output);
    TDosDesign design;
    if (int error = ReadDosFile(path, design)) return error;
    const std::string text = TTransferWriter(design, path, ReadSkipOptions()).Write();
    TCryptor cryptor;
    return WriteTransferFile(output, text, cryptor) ? kReadOk : kErrorTransferNotWritten;
}

}  // namespace relicon
