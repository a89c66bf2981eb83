#include "kortconv_run.h"

#include <dlfcn.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "kv_container.h"
#include "translation.h"
#include "utility/replacing_file.h"

namespace kortconv {

namespace {

struct KindMagic {
    const char* magic;
    FileKind kind;
};
// Checked in this order against the first four bytes.
constexpr std::array<KindMagic, 6> kKindMagics{{
    {"Kv_4", kProfessional},
    {"\x1A" "LPR", kDosEra},
    {"KVRT", kDosEra},
    {"Kv.4", kDosEra},
    {"Kv.2", kGeneration2},
    {"Kv.3", kDosEra},
}};

constexpr const char* kReliconLibrary = "librelicon.so";
// getVELM(char const*) under its C++ name.
constexpr const char* kGetVelmSymbol = "_Z7getVELMPKc";

void TranslateProfessional(const std::string& path, const std::filesystem::path& output) {
    const std::vector<std::uint8_t> bytes = kvfile::ReadWholeFile(path);
    const std::string text = Scramble(TranslateDesignFile(bytes, path));
    if (!kvfile::WriteFileWhole(output, text)) throw std::runtime_error("cannot write " + output.string());
}

void TranslateDosEra(const std::string& path, const std::filesystem::path& output,
                     const std::vector<std::filesystem::path>& reliconFolders) {
    const GetVelm getVelm = LoadGetVelm(reliconFolders);
    getVelm(path.c_str());
    if (!std::filesystem::exists(output)) throw std::runtime_error("relicon wrote no transfer file for " + path);
}

}  // namespace

FileKind DetectFileKind(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char head[5] = {};
    if (!in || !in.read(head, 4)) return kUnreadable;
    // A zero byte ends the comparison, so no magic matches it.
    for (const KindMagic& entry : kKindMagics)
        if (std::strcmp(head, entry.magic) == 0) return entry.kind;
    return kUnknown;
}

std::filesystem::path TransferPathFor(const std::filesystem::path& input) {
    std::filesystem::path output = input;
    output.replace_extension(".qtx");
    return output;
}

GetVelm LoadGetVelm(const std::vector<std::filesystem::path>& folders) {
    std::string searched;
    for (const std::filesystem::path& folder : folders) {
        const std::filesystem::path library = folder / kReliconLibrary;
        searched += " " + library.string();
        if (!std::filesystem::exists(library)) continue;
        // The library stays loaded for the rest of this one-file process.
        void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) throw std::runtime_error(std::string("cannot load relicon: ") + dlerror());
        void* symbol = dlsym(handle, kGetVelmSymbol);
        if (!symbol) {
            dlclose(handle);
            throw std::runtime_error(library.string() + " does not export getVELM(char const*)");
        }
        return reinterpret_cast<GetVelm>(symbol);
    }
    throw std::runtime_error("relicon, the translator of DOS-era files, is not installed (looked for" + searched + ")");
}

std::vector<std::filesystem::path> ReliconFolders() {
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        folders.push_back(self.parent_path());
        folders.push_back(self.parent_path().parent_path() / "plugins");
    }
#ifdef KORTCONV_PLUGIN_DIR
    folders.emplace_back(KORTCONV_PLUGIN_DIR);
#endif
    return folders;
}

int Run(const std::string& path, std::ostream& err, const std::vector<std::filesystem::path>& reliconFolders) {
    if (path.empty()) {
        err << "kortconv: the file name is empty\n";
        return 1;
    }
    const std::filesystem::path output = TransferPathFor(path);
    try {
        // An old transfer file must not pass for this run's result (a link
        // stays a link; what is no regular file is refused, not removed).
        if (!host::ReplacingFile::RemoveReplaced(output.string()))
            throw std::runtime_error("cannot remove the old " + output.string() + ": " +
                                     host::ReplacingFile::ErrorText(errno));
        switch (DetectFileKind(path)) {
            case kProfessional:
                TranslateProfessional(path, output);
                return 0;
            case kDosEra:
                TranslateDosEra(path, output, reliconFolders);
                return 0;
            case kGeneration2:
                throw std::runtime_error(path + " is a file of the Kv.2 generation, which cannot be translated");
            case kUnknown:
                throw std::runtime_error(path + " is no design file that kortconv knows");
            case kUnreadable:
                throw std::runtime_error("cannot read " + path);
        }
    } catch (const std::exception& e) {
        host::ReplacingFile::RemoveReplaced(output.string());
        err << "kortconv: " << e.what() << "\n";
    }
    return 1;
}

}  // namespace kortconv
