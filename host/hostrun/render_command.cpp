// hostrun render: import a file as stats does, then draw the design as the
// host's window would show it, into an SVG file.
#include <cstdio>
#include <fstream>
#include <string>

#include "design/svg_drawing.h"
#include "hostrun/commands.h"
#include "hostrun/import_then.h"

namespace hostrun {

int RunRender(const Args& args) {
    return RunImportThen(args, "render FILE OUT.svg [--plugin NAME] [--into BASE]", 1,
                         [](const std::vector<std::string>& extra, const ImportRun& run) -> std::optional<int> {
                             std::fprintf(stderr, "result: %s\n", ResultWord(run.result));
                             if (!run.design) return std::nullopt;
                             const std::string svg = host::DrawDesignSvg(*run.design);
                             std::ofstream out(extra[0], std::ios::binary | std::ios::trunc);
                             out << svg;
                             out.close();
                             if (!out) {
                                 std::fprintf(stderr, "hostrun: cannot write %s\n", extra[0].c_str());
                                 return kExitCannotWrite;
                             }
                             return std::nullopt;
                         });
}

}  // namespace hostrun
