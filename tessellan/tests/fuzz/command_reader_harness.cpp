#include "command_reader_harness.h"

#include <string>

#include "design/design.h"
#include "gerber/import_gerber.h"
#include "scratch_run.h"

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
    return RunOnScratch(ScratchPath(), data, size, [](const CString& path) {
        const int commands = InterpretAll(path);
        // The whole import as well, into a PCB design with tracks and pads on its top copper.
        CPcbDesign design;
        CImportGerber importer;
        importer.m_pShapeLayer = importer.m_pPadLayer = design.FindLayer(3, SideTop, UsageCopper, nullptr);
        importer.Import(path, &design);
        return commands;
    });
}

}  // namespace tessellan::fuzz
