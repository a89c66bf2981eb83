/*
 * Reads text files that list layers, adds the missing ones to a design, and lists such files for
 * the user to choose from. The folder comes from HOST_TECHNOLOGY_DIR or, when that is unset or
 * empty, from the host's data folder; the combo box shows file names from it, and
 * ApplyTechnologyFile looks a bare name up in the same place. SetStartLayers picks among layers
 * the design already has, so it belongs after a file has been applied. The last file is remembered
 * in the settings store by design class.
 */
#include "panelkit/technology_files.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "afx/messages.h"
#include "design/design.h"
#include "settingsfile/owned_path.h"
#include "utility/data_folder.h"
#include "utility/regular_file.h"
#include "utility/replacing_file.h"
#include "utility/settings.h"

namespace {

constexpr int kTechnologyDataKind = 4;
constexpr const char* kExtension = ".tech";
constexpr UINT kMsgFoundFileRefused = 61726;

// Names the variable for the refusal message. Its test must match the one in TechnologyFolder, or
// the user is pointed to the wrong setting.
const char* TechnologyFolderVariable() {
    const char* folder = std::getenv("HOST_TECHNOLOGY_DIR");
    return folder && *folder ? "HOST_TECHNOLOGY_DIR" : "HOST_DATA_DIR";
}

// The class name is part of the key, so design classes with different names remember their own
// files; a null class uses "LastDesign".
std::string LastFileValue(const CRuntimeClass* designClass) {
    return std::string("Last") + (designClass ? designClass->m_lpszClassName : "Design");
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Takes one number off the front of the text and leaves the rest for the next call. The number
// must end at a blank, a tab or the end of the text, so "3x" is refused.
bool NextInt(std::string_view& text, int& value) {
    text = Trim(text);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || (end != text.data() + text.size() && *end != ' ' && *end != '\t')) return false;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return true;
}

}  // namespace

namespace host {

CString TechnologyFolder() {
    if (const char* folder = std::getenv("HOST_TECHNOLOGY_DIR"); folder && *folder) {
        std::string path(folder);
        if (path.back() != '/') path += '/';
        return CString(path);
    }
    CString folder;
    GetDataFolder(kTechnologyDataKind, folder);
    return folder;
}

// Lines take effect as they are read, so when one fails, the layers of the lines before it are
// already in the design. The error text is written only on failure, and its pointer may be null.
bool ApplyTechnologyFile(CDesign* design, const char* file, CString* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!design || !file || !*file) return fail("no technology file");
    std::filesystem::path path(file);
    // "board.tech" has no parent path and is looked up in the technology folder, while
    // "./board.tech" is used as given.
    if (!path.has_parent_path()) {
        // Without a data folder a bare name would be looked up wherever the run started.
        const CString folder = TechnologyFolder();
        if (folder.IsEmpty()) return fail("no technology folder for " + path.string());
        path = std::filesystem::path(folder.str()) / path;
        // A file found in the folder, not named: another user's is not taken.
        if (std::string why = host::WhyNotOwnPath(folder.str(), path.string(), false); !why.empty())
            return fail(host::InsertArguments(host::MessageText(kMsgFoundFileRefused),
                                              {path.string(), why, TechnologyFolderVariable()}));
    }
    // A fifo, device or folder is refused before a read waits.
    std::string text;
    if (!host::ReadRegularFile(path.string(), text))
        return fail("cannot read " + path.string() + ": " + host::ReplacingFile::ErrorText(errno));
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string_view rest = Trim(line);
        if (rest.empty() || rest.front() == '#') continue;
        // Both spellings are six characters long, which the remove_prefix(6) below relies on.
        if (rest.substr(0, 6) != "layer " && rest.substr(0, 6) != "layer\t")
            return fail(path.string() + " line " + std::to_string(number) + ": expected: layer SIDE USAGE NAME");
        rest.remove_prefix(6);
        int side = 0, usage = 0;
        if (!NextInt(rest, side) || !NextInt(rest, usage) || side < SideTop || side > SideAll ||
            (usage != UsageElectrical && usage != UsageDocumentation) || Trim(rest).empty())
            return fail(path.string() + " line " + std::to_string(number) + ": expected: layer SIDE USAGE NAME");
        // All that is left after the two numbers is the name, so it may hold blanks: "Top Copper"
        // stays one name.
        const std::string name(Trim(rest));
        // A layer already known by this name is kept with its own side and usage, so applying a
        // file twice does not add its layers twice.
        if (!design->FindLayer(name.c_str())) design->AddLayer(name.c_str(), nullptr, usage, side);
    }
    // Ordering waits until every line has been accepted and the new layers are in.
    design->SetDefaultLayerOrder();
    if (design->FindLayer(3, SideTop, UsageElectrical, nullptr)) design->AddThroughHoleSpan();
    return true;
}

// Fills in only the defaults that are still unset. A null design, or one without defaults, is left
// alone.
void SetStartLayers(CDesign* design) {
    CDefaults* defaults = design ? design->GetDefaults() : nullptr;
    if (!defaults) return;
    // Pads go on the top side's copper, tracks on its electrical layer, unless the design says otherwise.
    if (!defaults->GetPadLayer()) defaults->SetPadLayer(design->FindLayer(3, SideTop, UsageCopper, nullptr));
    if (!defaults->GetTrackLayer()) defaults->SetTrackLayer(design->FindLayer(3, SideTop, UsageElectrical, nullptr));
}

}  // namespace host

void FillTechFileComboBox(CComboBox* combo, const CRuntimeClass*) {
    if (!combo) return;
    combo->ResetContent();
    std::vector<std::string> names;
    std::error_code code;
    // With the error code passed in, a missing folder gives an empty range instead of an
    // exception, and the list just stays empty. The extension must match exactly, so "A.TECH" is
    // not listed.
    for (const auto& entry : std::filesystem::directory_iterator(host::TechnologyFolder().str(), code))
        if (entry.is_regular_file(code) && entry.path().extension() == kExtension)
            names.push_back(entry.path().filename().string());
    // Directory iteration has no set order, so the names are sorted to be added in the same order
    // each time.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) combo->AddString(name.c_str());
}

CString GetLastTechnologyFile(const CRuntimeClass* designClass) {
    CString file;
    CAppRegistry("Technology").GetValue(LastFileValue(designClass).c_str(), file);
    return file;
}

// Writes under the key GetLastTechnologyFile reads, so both must go on building it with
// LastFileValue. A null file is stored as an empty name.
void SetLastTechnologyFile(const CRuntimeClass* designClass, const char* file) {
    CAppRegistry("Technology").SetValue(LastFileValue(designClass).c_str(), file ? file : "");
}
