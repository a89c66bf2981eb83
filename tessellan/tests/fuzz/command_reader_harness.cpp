#include "command_reader_harness.h"

#include <cstdio>
#include <string>

#include "afx/file.h"
#include "design/design.h"
#include "gerber/import_gerber.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "testing/fuzz_scratch.h"

namespace tessellan::fuzz {
namespace {

const std::string& ScratchPath() {
    static const std::string path = host::testing::FuzzScratchPath("gerber-fuzz", ".gbr");
    return path;
}

// Every command of the file, as the validity test and the run read them.
int InterpretAll(const CString& path) {
    CImportGerber importer;
    CDocTemplate* docTemplate = nullptr;
    if (!importer.Open(path, docTemplate, false)) return 0;
    int commands = 0;
    bool end = false;
    while (commands < 100000 && importer.InterpretCommand(end)) ++commands;
    importer.Close();
    return commands;
}

}  // namespace

int ExerciseCommandReader(const std::uint8_t* data, std::size_t size) {
    // Reports and messages of earlier runs would pile up without end.
    host::Script::Reset();
    host::Journal::Clear();
    host::Journal::SetEcho(nullptr);
    if (!host::testing::WriteFuzzScratch(ScratchPath(), data, size)) return 0;
    const CString path(ScratchPath());
    int commands = 0;
    try {
        commands = InterpretAll(path);
        // The whole import as well, into a PCB design with tracks and pads on its top copper.
        CPcbDesign design;
        CImportGerber importer;
        importer.m_pShapeLayer = importer.m_pPadLayer = design.FindLayer(3, SideTop, UsageCopper, nullptr);
        importer.Import(path, &design);
    } catch (const CFileException&) {
    }
    std::remove(ScratchPath().c_str());
    host::Journal::Clear();
    return commands;
}

}  // namespace tessellan::fuzz
