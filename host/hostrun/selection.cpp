/*
 * Marks the scripted nets and parts as selected in the open design, in list order, stopping at the
 * first name it cannot find. Names handled before that stay selected, and an empty list succeeds
 * even with a null design.
 */
#include "hostrun/selection.h"

#include "design/design.h"
#include "design/instance.h"
#include "design/net.h"
#include "runtime/script.h"

namespace hostrun {

bool ApplyScriptedSelection(CDesign* design, std::string* error) {
    for (const host::SelectedName& item : host::Script::TakeSelection()) {
        const bool net = item.kind == host::SelectedName::Kind::Net;
        if (net) {
            if (CNet* found = design ? design->FindNet(item.name.c_str()) : nullptr) {
                found->SetSelected(true);
                continue;
            }
        } else if (CComponentInstance* part = design ? design->FindComponentInstance(item.name.c_str()) : nullptr) {
            // Selection is set on the symbol instances, so a part without any still counts as
            // found.
            POSITION pos = nullptr;
            for (CSymbolInstance* instance = part->FirstSymbolInstance(pos); instance;
                 instance = part->NextSymbolInstance(pos))
                instance->SetSelected(true);
            continue;
        }
        if (error) *error = std::string(net ? "no net " : "no part ") + item.name + " to select";
        return false;
    }
    return true;
}

}  // namespace hostrun
