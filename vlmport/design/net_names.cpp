#include "net_names.h"

#include "design/design.h"

namespace vlmport {

CString FileNetName(const CDesign& design, const CString& name) {
    if (name.Find(' ') < 0) return name;
    CString fileName = name;
    fileName.Replace(' ', '_');
    while (design.FindNet(fileName)) fileName += '_';
    return fileName;
}

CNet* FindNetByFileName(const CDesign& design, const CString& name) {
    if (CNet* net = design.FindNet(name)) return net;
    POSITION pos = nullptr;
    for (CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos))
        if (FileNetName(design, net->GetName()).CompareNoCase(name) == 0) return net;
    return nullptr;
}

}  // namespace vlmport
