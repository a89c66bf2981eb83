#pragma once
// Where a translation's output goes: the scrambled transfer file beside the
// input, and the error log "dbg.txt" in the current folder.
#include <string>
#include <string_view>

#include "cryptor.h"

namespace relicon {

// The input's folder and base name with the extension ".qtx".
std::string TransferPath(std::string_view input);

// Writes the plain text through the transfer scrambler, in pieces of at most
// 511 bytes, to a new file beside `path` and puts it in place only when
// every piece was written; false (and no file) otherwise.
bool WriteTransferFile(const std::string& path, std::string_view text, TCryptor& cryptor);

// Writes "dbg.txt" with the code; nothing when it cannot be opened or is
// no regular file of its own (a link, a fifo, a device).
void WriteErrorLog(int code);

inline constexpr char kErrorLogName[] = "dbg.txt";
inline constexpr std::size_t kScramblerPiece = 511;

}  // namespace relicon
