/*
 * Writes the given bytes as an archive into a scratch folder and calls the four zip functions on
 * it for a handful of entry names, some of them read from the bytes themselves. Around each call
 * it compares the archive's content and the file names in the archive and extraction folders, and
 * returns a text for the first rule broken. The scratch folder lives as long as the process and is
 * emptied at the start of each run, so one input can't influence the next. The current folder is
 * changed during a run, which rules out parallel runs within one process.
 */
#include "zip_harness.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>
#include <vector>

#include "zipper/zipper.h"

namespace zipper::fuzz {
namespace {

namespace fs = std::filesystem;

// One scratch folder per process: the archive alone in one folder, the file
// to add in another, and the folder extraction writes into (the current
// folder, as the host's extraction uses it).
struct Scratch {
    fs::path root;
    fs::path archiveFolder;
    fs::path archive;
    fs::path input;
    fs::path extractFolder;

    Scratch() {
        // The process id keeps fuzzers running side by side out of each other's folders.
        root = fs::temp_directory_path() / ("zip-fuzz-" + std::to_string(getpid()));
        archiveFolder = root / "archive";
        archive = archiveFolder / "a.zip";
        extractFolder = root / "extract";
        input = root / "input.txt";
        fs::create_directories(archiveFolder);
        fs::create_directories(extractFolder);
        std::ofstream(input, std::ios::binary) << "added by the fuzzer\n";
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

// Built on first use and removed when the process exits normally.
Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

// A file that can't be opened reads as empty, so a missing archive and an empty one look alike
// here.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lists direct children by name only; a file overwritten under the same name makes no difference
// to the set.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.insert(entry.path().filename().string());
    return names;
}

void Empty(const fs::path& folder) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) fs::remove_all(entry.path(), ignored);
}

// Entry names worth asking for: fixed ones, and those the bytes' central
// headers carry, so that the fuzzer reaches the entries it makes.
std::vector<std::string> NamesToTry(const std::string& bytes) {
    std::vector<std::string> names = {"a.txt", "lib/a.txt"};
    static const std::string kCentralHeader("PK\x01\x02", 4);
    // Two fixed names and the limit of five leave room for at most three names from the bytes.
    for (size_t at = bytes.find(kCentralHeader); at != std::string::npos && names.size() < 5;
         at = bytes.find(kCentralHeader, at + 4)) {
        // A central header has 46 fixed bytes before the name, with the name's length
        // little-endian at offset 28. Bytes 5, 0 there mean a name of five characters.
        if (at + 46 > bytes.size()) break;
        size_t length = static_cast<unsigned char>(bytes[at + 28]) | static_cast<unsigned char>(bytes[at + 29]) << 8;
        // The stated length may run past the end, so it is cut to what is there: with 10 bytes
        // left, a length of 65535 gives a 10-byte name.
        std::string name = bytes.substr(at + 46, std::min(length, bytes.size() - (at + 46)));
        if (!name.empty() && name.find('\0') == std::string::npos) names.push_back(name);
    }
    return names;
}

// Working in the extraction folder for the time of one call.
class InFolder {
public:
    // The old folder is noted in the initialiser, before the body changes it, so the destructor
    // can go back.
    explicit InFolder(const fs::path& folder) : m_previous(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() {
        std::error_code ignored;
        fs::current_path(m_previous, ignored);
    }

private:
    fs::path m_previous;
};

}  // namespace

std::string ExerciseArchive(const std::uint8_t* data, std::size_t size) {
    Scratch& scratch = TheScratch();
    Empty(scratch.archiveFolder);
    Empty(scratch.extractFolder);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        // The inner block closes the stream, so the whole archive is on disk before the first call
        // reads it.
        std::ofstream out(scratch.archive, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return std::string();  // nothing to judge without the archive
    }
    const CString archive(scratch.archive.string());
    // Taken once the archive exists, so the set contains a.zip, and its disappearance would count
    // as a difference just like an extra file.
    const std::set<std::string> archiveFolderBefore = Names(scratch.archiveFolder);
    InFolder here(scratch.extractFolder);
    for (const std::string& name : NamesToTry(bytes)) {
        const CString entry(name);
        struct Call {
            const char* what;
            bool (*run)(const CString& archive, const CString& input, const CString& entry);
            bool changesArchive;
        };
        // The order matters: the first two calls see the archive before this round's changes, and
        // removal runs after the entry may have been added. Changes stay in place for the next
        // name.
        static const Call kCalls[] = {
            {"IsInZip", [](const CString& a, const CString&, const CString& e) { return IsInZip(a, e); }, false},
            {"ExtractFromZip", [](const CString& a, const CString&, const CString& e) { return ExtractFromZip(a, CString(), e); },
             false},
            {"AddToZip", [](const CString& a, const CString& i, const CString& e) { return AddToZip(a, i, e); }, true},
            {"RemoveFromZip", [](const CString& a, const CString&, const CString& e) { return RemoveFromZip(a, e); }, true},
        };
        for (const Call& call : kCalls) {
            // Read afresh for each call, because an earlier add or remove may rightly have changed
            // the archive.
            const std::string before = ReadBytes(scratch.archive);
            const std::set<std::string> extractedBefore = Names(scratch.extractFolder);
            const bool answer = call.run(archive, CString(scratch.input.string()), entry);
            const std::string after = ReadBytes(scratch.archive);
            // A change is accepted from add and remove alone, and then only with a true answer.
            if ((!answer || !call.changesArchive) && after != before)
                return std::string(call.what) + " changed the archive (" + name + ")";
            if (Names(scratch.archiveFolder) != archiveFolderBefore)
                return std::string(call.what) + " left a file beside the archive (" + name + ")";
            if (!answer && Names(scratch.extractFolder) != extractedBefore)
                return std::string(call.what) + " answered false and left a file (" + name + ")";
        }
        // Files left from one name would hide a file of the same name written in the next round,
        // as only names are compared.
        Empty(scratch.extractFolder);
    }
    return std::string();
}

}  // namespace zipper::fuzz
