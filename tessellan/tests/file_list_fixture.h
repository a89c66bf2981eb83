#pragma once
// Test helpers of the file list dialog: a technology with four copper
// layers and a few documentation layers, data and technology folders of the
// test's own, small Gerber, drill and BOM files, and the dialog opened
// without being run (its operations are then called one by one).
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
#include "testing/host_fixture.h"

namespace tessellan::testing {

inline constexpr const char* kTechnology =
    "# four copper layers\n"
    "layer 0 2 Top\n"
    "layer 2 2 Inner 1\n"
    "layer 2 2 Inner 2\n"
    "layer 1 2 Bottom\n"
    "layer 0 4 Top Silk\n"
    "layer 1 4 Bottom Silk\n"
    "layer 0 4 Top Mask\n"
    "layer 1 4 Bottom Mask\n"
    "layer 0 4 Assembly Top\n";

inline constexpr const char* kGerberText =
    "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0100*%\nD10*\nX0Y0D02*\nX10000Y0D01*\nM02*\n";
inline constexpr const char* kDrillText = "M48\nINCH,LZ\nT1C0.030\n%\nT1\nX010000Y010000\nM30\n";
inline constexpr const char* kBOMText = "Part,Qty,Names\nRES-10K,2,R1-R2\nCAP-100N,1,C1\n";

class FileListTest : public host::testing::HostTest {
protected:
    FileListTest() {
        const std::filesystem::path data = m_temp.Path() / "data", technology = m_temp.Path() / "technology";
        std::filesystem::create_directories(technology);
        setenv("HOST_DATA_DIR", data.c_str(), 1);
        setenv("HOST_TECHNOLOGY_DIR", technology.c_str(), 1);
        std::ofstream(technology / "four.tech") << kTechnology;
        SetLastTechnologyFile(RUNTIME_CLASS(CPcbDesign), "four.tech");
    }
    ~FileListTest() override {
        m_dialog.reset();
        host::CloseAllDocuments();
        unsetenv("HOST_DATA_DIR");
        unsetenv("HOST_TECHNOLOGY_DIR");
    }

    CString Write(const char* name, const std::string& text) {
        const CString path = m_temp.File(name);
        std::ofstream(path.GetString(), std::ios::binary) << text;
        return path;
    }

    // The dialog shown (OnInitDialog has run) but not run: the test acts on it.
    CTSIDialog& Open() {
        m_dialog = std::make_unique<CTSIDialog>(m_data);
        m_dialog->Create(kTSIDialogTemplate);
        return *m_dialog;
    }

    std::string Line(int index) {
        CString text;
        m_dialog->List().GetText(index, text);
        return text.str();
    }

    static int ErrorsNumbered(UINT number) {
        int count = 0;
        for (const host::JournalEntry& entry : host::Journal::Entries())
            if (entry.kind == host::JournalKind::Error && entry.number == static_cast<long long>(number)) ++count;
        return count;
    }
    static std::string ErrorTexts() {
        std::string texts;
        for (const host::JournalEntry& entry : host::Journal::Entries())
            if (entry.kind == host::JournalKind::Error) texts += entry.text + "\n";
        return texts;
    }

    CTSIData m_data;
    std::unique_ptr<CTSIDialog> m_dialog;
};

}  // namespace tessellan::testing
