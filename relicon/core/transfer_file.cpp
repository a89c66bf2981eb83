#include "transfer_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace relicon {

std::string TransferPath(std::string_view input) {
    const std::size_t slash = input.find_last_of('/');
    const std::size_t dot = input.find_last_of('.');
    const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    return std::string(hasExtension ? input.substr(0, dot) : input) + ".qtx";
}

bool WriteTransferFile(const std::string& path, std::string_view text, TCryptor& cryptor) {
    const std::string temporary = path + ".new";
    bool written = false;
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (file) {
            vlmport::CTransferScrambler& scrambler = cryptor.Scrambler();
            scrambler.Reset();
            char piece[kScramblerPiece];
            for (std::size_t at = 0; at < text.size() && file; at += kScramblerPiece) {
                const std::size_t count = std::min(kScramblerPiece, text.size() - at);
                std::copy_n(text.data() + at, count, piece);
                scrambler.Apply(piece, count);
                file.write(piece, static_cast<std::streamsize>(count));
            }
            file.close();
            written = !file.fail();
        }
    }
    std::error_code ec;
    if (written) {
        std::filesystem::rename(temporary, path, ec);
        if (!ec) return true;
    }
    std::filesystem::remove(temporary, ec);
    return false;
}

void WriteErrorLog(int code) {
    std::FILE* log = std::fopen(kErrorLogName, "wb");
    if (!log) return;
    // Written as the text-mode file of the DOS-era tools' platform would be: CR LF line ends.
    std::fprintf(log, "VELM FILE ERROR\r\n\r\nERROR: %d\r\n\r\n", code);
    std::fclose(log);
}

}  // namespace relicon
