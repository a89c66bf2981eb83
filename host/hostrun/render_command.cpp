// hostrun render: import a file as stats does, then draw the design as the
// host's window would show it, into an SVG file.
#include <cerrno>
#include <cstdio>
#include <string>

#include "design/svg_drawing.h"
#include "hostrun/commands.h"
#include "hostrun/import_then.h"
#include "utility/replacing_file.h"

namespace hostrun {

namespace {

// The drawing replaces an earlier one only when written whole, by the
// suite's one rule (a fifo or folder in its place is refused, not waited on).
bool WriteDrawing(const std::string& path, const std::string& svg) {
    host::ReplacingFile file;
    if (file.Create(path) && file.Write(svg.data(), svg.size()) && file.Commit()) return true;
    std::fprintf(stderr, "hostrun: cannot write %s: %s\n", path.c_str(), host::ReplacingFile::ErrorText(errno).c_str());
    return false;
}

}  // namespace

int RunRender(const Args& args) {
    return RunImportThen(args, "render FILE OUT.svg [--plugin NAME] [--into BASE]", 1,
                         [](const std::vector<std::string>& extra, const ImportRun& run) -> std::optional<int> {
                             std::fprintf(stderr, "result: %s\n", ResultWord(run.result));
                             if (!run.design) return std::nullopt;
                             if (!WriteDrawing(extra[0], host::DrawDesignSvg(*run.design))) return kExitCannotWrite;
                             return std::nullopt;
                         });
}

}  // namespace hostrun
