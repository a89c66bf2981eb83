/*
 * Builds a table of written names from the design once, in the constructor. Name answers from it;
 * a net the table lacks keeps its own name, and a name holding a control character gives false.
 */
#include "dsnbridge/command_text.h"

#include "design/net.h"
#include "utility/plugin_entry.h"
#include "written_names.h"

namespace dsnbridge {

CommandNetNames::CommandNetNames(const CDesign* design)
    : m_pNames(std::make_unique<WrittenNames>(MakeWrittenNames(design))) {}

CommandNetNames::~CommandNetNames() = default;

bool CommandNetNames::Name(const CNet* net, CString& text) const {
    return host::PluginEntry("dsnbridge's CommandNetNames::Name", false, [&]() -> bool {
        const CString* written = m_pNames->nets.Written(net);
        text = written ? *written : net->GetName();
        return !HasControlCharacter(text);
    });
}

}  // namespace dsnbridge
