/*
 * Names a run's files after the design's path and creates the folder that holds them.
 */
#include "router_files.h"

#include <filesystem>

#include "design/design.h"

namespace wirelink {

std::string RouterFileBase(CDesign* design) {
    const std::string path = design ? design->GetPathName().str() : std::string();
    // stem() drops the last extension alone: "amp.v2.dsn" gives "amp.v2".
    std::string base = std::filesystem::path(path).stem().string();
    return base.empty() ? "untitled" : base;
}

std::unique_ptr<routerrun::RunFiles> NewRunFiles(CDesign* design) {
    auto files = std::make_unique<routerrun::RunFiles>();
    if (!files->Create(RouterFileBase(design))) return nullptr;
    return files;
}

}  // namespace wirelink
