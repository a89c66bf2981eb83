#include "kortconv_run.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "kv_container.h"
#include "translation.h"
#include "utility/regular_file.h"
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
    if (!kvfile::WriteFileWhole(output, text))
        throw std::runtime_error("cannot write " + output.string() + ": " + host::ReplacingFile::ErrorText(errno));
}

// What identifies the file at a path: relicon says nothing, so a new file
// there (relicon writes beside and renames over) is the sign of its result.
struct FileIdentity {
    bool exists = false;
    struct stat status {};
    bool operator==(const FileIdentity& other) const {
        if (exists != other.exists) return false;
        if (!exists) return true;
        return status.st_ino == other.status.st_ino && status.st_dev == other.status.st_dev &&
               status.st_size == other.status.st_size && status.st_mtim.tv_sec == other.status.st_mtim.tv_sec &&
               status.st_mtim.tv_nsec == other.status.st_mtim.tv_nsec;
    }
};

FileIdentity IdentityOf(const std::filesystem::path& path) {
    FileIdentity identity;
    identity.exists = ::stat(path.c_str(), &identity.status) == 0;
    return identity;
}

void TranslateDosEra(const std::string& path, const std::filesystem::path& output,
                     const std::vector<std::filesystem::path>& reliconFolders) {
    const GetVelm getVelm = LoadGetVelm(reliconFolders);
    const FileIdentity before = IdentityOf(output);
    getVelm(path.c_str());
    const FileIdentity after = IdentityOf(output);
    if (!after.exists || after == before) throw std::runtime_error("relicon wrote no transfer file for " + path);
}

}  // namespace

FileKind DetectFileKind(const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(host::OpenRegularFileStream(path.string()), std::fclose);
    char head[5] = {};
    if (!in || std::fread(head, 1, 4, in.get()) != 4) return kUnreadable;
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
    // Only a regular file is read: a fifo would hold the run up for good, a
    // device would read without end, and a folder reads as nothing.
    if (const int error = host::RegularFileReadError(path); error != 0) {
        err << "kortconv: cannot read " << path << ": " << host::ReplacingFile::ErrorText(error) << "\n";
        return 1;
    }
    const std::filesystem::path output = TransferPathFor(path);
    // Nothing on disk changes unless the file translates: a file of the
    // transfer file's name may be the user's own, and the input itself may
    // bear that name. The translation is written beside and renamed over it.
    try {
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
        err << "kortconv: " << e.what() << "\n";
    }
    return 1;
}

}  // namespace kortconv
