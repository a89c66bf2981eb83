#pragma once
// One run of the translator: the kind of the input decides whether the
// file is read here or handed to relicon; the transfer file appears beside
// the input only when the run succeeds.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace kortconv {

enum FileKind { kProfessional = 0, kDosEra = 1, kGeneration2 = 2, kUnknown = 998, kUnreadable = 999 };

FileKind DetectFileKind(const std::filesystem::path& path);

// The transfer file's name: the input's extension replaced by ".qtx".
std::filesystem::path TransferPathFor(const std::filesystem::path& input);

// relicon's translator of DOS-era files, taken from the first of the
// folders that holds the library. Throws std::runtime_error with the
// folders searched when none does, or when the library lacks it.
using GetVelm = void (*)(const char*);
GetVelm LoadGetVelm(const std::vector<std::filesystem::path>& folders);

// Where the program looks for relicon: its own folder, then the build's
// plug-in folder.
std::vector<std::filesystem::path> ReliconFolders();

// 0 when the transfer file was written; otherwise 1 with the reason on err.
int Run(const std::string& path, std::ostream& err, const std::vector<std::filesystem::path>& reliconFolders);

}  // namespace kortconv
