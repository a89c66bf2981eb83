#include "transfer_file.h"

#include <algorithm>
#include <cstdio>

#include "utility/replacing_file.h"

namespace relicon {

std::string TransferPath(std::string_view input) {
    const std::size_t slash = input.find_last_of('/');
    const std::size_t dot = input.find_last_of('.');
    const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    return std::string(hasExtension ? input.substr(0, dot) : input) + ".qtx";
}

bool WriteTransferFile(const std::string& path, std::string_view text, TCryptor& cryptor) {
    // The suite's one rule for replacing a file: written beside the file a
    // link names, renamed when whole, and no folder or device replaced.
    host::ReplacingFile file;
    if (!file.Create(path)) return false;
    vlmport::CTransferScrambler& scrambler = cryptor.Scrambler();
    scrambler.Reset();
    char piece[kScramblerPiece];
    for (std::size_t at = 0; at < text.size(); at += kScramblerPiece) {
        const std::size_t count = std::min(kScramblerPiece, text.size() - at);
        std::copy_n(text.data() + at, count, piece);
        scrambler.Apply(piece, count);
        if (!file.Write(piece, count)) return false;
    }
    return file.Commit();
}

void WriteErrorLog(int code) {
    std::FILE* log = std::fopen(kErrorLogName, "wb");
    if (!log) return;
    // Written as the text-mode file of the DOS-era tools' platform would be: CR LF line ends.
    std::fprintf(log, "VELM FILE ERROR\r\n\r\nERROR: %d\r\n\r\n", code);
    std::fclose(log);
}

}  // namespace relicon
