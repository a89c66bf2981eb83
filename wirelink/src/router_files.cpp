#include "router_files.h"

#include <filesystem>
#include <map>

#include "design/design.h"

namespace wirelink {

namespace {

// Runs an export prepared and no process call has taken yet, by design.
std::map<const CDesign*, std::unique_ptr<routerrun::RunFiles>>& ExportedRuns() {
    static std::map<const CDesign*, std::unique_ptr<routerrun::RunFiles>> runs;
    return runs;
}

}  // namespace

std::string RouterFileBase(CDesign* design) {
    const std::string path = design ? design->GetPathName().str() : std::string();
    std::string base = std::filesystem::path(path).stem().string();
    return base.empty() ? "untitled" : base;
}

std::unique_ptr<routerrun::RunFiles> NewRunFiles(CDesign* design) {
    auto files = std::make_unique<routerrun::RunFiles>();
    if (!files->Create(RouterFileBase(design))) return nullptr;
    return files;
}

void KeepExportedRun(CDesign* design, std::unique_ptr<routerrun::RunFiles> files) {
    // A run prepared earlier and never processed goes with its folder.
    ExportedRuns()[design] = std::move(files);
}

std::unique_ptr<routerrun::RunFiles> TakeExportedRun(CDesign* design) {
    auto& runs = ExportedRuns();
    auto at = runs.find(design);
    if (at == runs.end()) return nullptr;
    std::unique_ptr<routerrun::RunFiles> files = std::move(at->second);
    runs.erase(at);
    return files;
}

}  // namespace wirelink
