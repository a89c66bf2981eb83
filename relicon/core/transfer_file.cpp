#include "transfer_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "utility/regular_file.h"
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
    // The log has a fixed name in a folder others may write to: a link there
    // is not followed into another folder, and a fifo or device is not
    // written (a fifo would hold the translation up). Such a log is left
    // alone and nothing is written, as when it cannot be opened.
    const int fd = host::OpenRegularFile(kErrorLogName, O_WRONLY | O_CREAT | O_NOFOLLOW);
    if (fd < 0) return;
    std::FILE* log = ftruncate(fd, 0) == 0 ? fdopen(fd, "wb") : nullptr;
    if (!log) {
        close(fd);
        return;
    }
    // Written as the text-mode file of the DOS-era tools' platform would be: CR LF line ends.
    std::fprintf(log, "VELM FILE ERROR\r\n\r\nERROR: %d\r\n\r\n", code);
    std::fclose(log);
}

}  // namespace relicon
