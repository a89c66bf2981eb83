// The plug-in's entry points, called by the host by their bare names.
#include "board_writer.h"
#include "design/design.h"
#include "runtime/module.h"

HOST_PLUGIN_EXPORT int Export(const CString& path, CObject* document, CString& args) {
    auto* design = dynamic_cast<CPcbDesign*>(document);
    if (!design) return ConduixNone;
    morvaleport::CMorvaleOut writer;
    return writer.Run(path, design, args);
}
