// Loading the file list's settings file: n entries (Gerber files on the
// copper layers, every fourth a drill file) read back into the file list
// dialog, at 1,000 and 10,000 entries. Time per entry should stay flat.
//
// Measured on the shared 8-core build machine (RelWithDebInfo, under load
// from other builds):
//   when each line was placed by the insert rule and the data's order synced
//   after it, and each key was looked for among all its siblings:
//     500 / 1,000 / 2,000 entries:   156 / 568 / 3,807 ms
//   appended in the file's order, the keys found through an index:
//     1,000 / 2,000 / 10,000 entries: 10.5 / 20.7 / 110 ms
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "conduix/new_document.h"
#include "design/design.h"
#include "panelkit/technology_files.h"
#include "runtime/journal.h"
#include "set/tsi_dialog.h"
#include "set/tsi_messages.h"
#include "testing/temp_dir.h"
#include "utility/documents.h"
#include "utility/settings.h"
#include "utility/xml_settings.h"

namespace {

using namespace tessellan;

// A settings file of `count` entries, as the dialog writes it.
CString WriteSettings(const host::testing::TempDir& temp, int count) {
    CXMLSettings xml;
    xml.SetValue("Settings", "Contents", "Gerber Import Settings");
    xml.SetValue("Settings", "Format", 1);
    xml.SetValue("Settings", "Technology", "two.tech");
    xml.SetValue("Settings\\Files", "Count", count);
    for (int i = 1; i <= count; ++i) {
        const std::string key = "Settings\\Files\\File" + std::to_string(i);
        const std::string path = "/boards/set/file" + std::to_string(i);
        if (i % 4 == 0) {
            xml.SetValue(key.c_str(), "Path", (path + ".drl").c_str());
            xml.SetValue(key.c_str(), "Type", 2);
            xml.SetValue(key.c_str(), "Layer", "");
        } else {
            xml.SetValue(key.c_str(), "Path", (path + ".gbr").c_str());
            xml.SetValue(key.c_str(), "Type", 1);
            xml.SetValue(key.c_str(), "ImportDraw", 1);
            xml.SetValue(key.c_str(), "ImportDrawAs", 2);
            xml.SetValue(key.c_str(), "Layer", i % 2 ? "Top" : "Bottom");
            xml.SetValue(key.c_str(), "ImportFlash", 1);
            xml.SetValue(key.c_str(), "FlashLayer", "All Layers");
        }
        xml.SetValue(key.c_str(), "Units", 0);
        xml.SetValue(key.c_str(), "Integer", 2);
        xml.SetValue(key.c_str(), "Decimal", 4);
        xml.SetValue(key.c_str(), "Zero", 0);
        xml.SetValue(key.c_str(), "OffsetX", 0);
        xml.SetValue(key.c_str(), "OffsetY", 0);
    }
    const CString path = temp.File("set.xml");
    xml.Save(path);
    return path;
}

void BM_LoadSettingsFile(benchmark::State& state) {
    host::testing::TempDir temp;
    const std::filesystem::path technology = temp.Path() / "technology";
    std::filesystem::create_directories(technology);
    std::ofstream(technology / "two.tech") << "layer 0 2 Top\nlayer 1 2 Bottom\n";
    setenv("HOST_DATA_DIR", (temp.Path() / "data").c_str(), 1);
    setenv("HOST_TECHNOLOGY_DIR", technology.c_str(), 1);
    host::SettingsStore::Instance().UseFile((temp.Path() / "settings.ini").string());
    const int count = static_cast<int>(state.range(0));
    const CString path = WriteSettings(temp, count);
    {
        CTSIData data;
        CTSIDialog dialog(data);
        dialog.Create(kTSIDialogTemplate);
        for (auto _ : state) {
            if (!dialog.LoadSettingsFile(path, true) || data.GetCount() != count) state.SkipWithError("not loaded");
            host::Journal::Clear();
        }
    }
    host::CloseAllDocuments();
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_LoadSettingsFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
