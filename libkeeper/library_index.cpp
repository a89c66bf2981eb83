#include "library_index.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "utility/replacing_file.h"

namespace libkeeper {

namespace {

// Characters that other tools take as separators or wildcards in a name.
constexpr std::array<char, 17> kUnsafeNameCharacters{' ', '"', '\'', '*', ',', '.', '/', ':', '=',
                                                     '@', '[', '\\', ']', '^', '`', '|', '~'};

const kvfile::ReadOptions kLibraryOptions{"Kv_4LPCB", "Kv_4LSCH", false};

struct Entry {
    std::int32_t key;
    std::string name;
    std::uint16_t number;
};

}  // namespace

std::string SanitiseName(std::string name) {
    for (char& c : name) {
        // A line break inside a name would split its index line in two.
        if (c == '\r' || c == '\n' ||
            std::find(kUnsafeNameCharacters.begin(), kUnsafeNameCharacters.end(), c) != kUnsafeNameCharacters.end())
            c = '_';
    }
    return name;
}

std::filesystem::path IndexPathFor(const std::filesystem::path& library) {
    // Compared as written: "parts.pic" and "parts.PIC" may lie in one folder,
    // and each keeps an index of its own.
    std::filesystem::path index = library;
    index.replace_extension(library.extension() == ".pic" ? ".qdx" : ".qsx");
    return index;
}

std::string IndexText(std::span<const std::uint8_t> library) {
    const kvfile::TContainer container = kvfile::ReadContainer(library, kLibraryOptions);
    std::vector<Entry> entries;
    entries.reserve(container.symbols.size());
    for (std::size_t i = 0; i < container.symbols.size(); ++i)
        entries.push_back({container.index[i].key, SanitiseName(container.symbols[i].name), container.symbols[i].symbolNumber});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    std::string text;
    for (const Entry& entry : entries) text += entry.name + "\t" + std::to_string(entry.number) + "\r\n";
    text += "__end\r\n";
    return text;
}

bool MakeIndexFile(const std::filesystem::path& library, std::string& error) {
    const std::filesystem::path index = IndexPathFor(library);
    // A library named like its index ("KEEP.qsx"), or an index that is a
    // link to the library, would have the library replaced by its index.
    std::error_code unknown;
    if (std::filesystem::equivalent(library, index, unknown)) {
        error = index.string() + " is the library itself; no index is written over it";
        return false;
    }
    try {
        const std::vector<std::uint8_t> bytes = kvfile::ReadWholeFile(library);
        const std::string text = IndexText(bytes);
        if (!kvfile::WriteFileWhole(index, text)) {
            error = "cannot write " + index.string() + ": " + host::ReplacingFile::ErrorText(errno);
            return false;
        }
        return true;
    } catch (const kvfile::ContainerError& e) {
        error = e.what();
        return false;
    }
}

}  // namespace libkeeper
