#include "instance_names.h"

#include <cctype>

namespace vlmport {

void SplitInstanceName(const CString& full, CString& name, CString& suffix) {
    int i = 0;
    const int length = full.GetLength();
    while (i < length && std::isalpha(static_cast<unsigned char>(full[i]))) ++i;
    while (i < length && std::isdigit(static_cast<unsigned char>(full[i]))) ++i;
    name = full.Left(i);
    suffix = full.Mid(i);
}

void SplitPartReference(const CString& reference, CString& part, CString& package) {
    const int dash = reference.ReverseFind('-');
    part = dash < 0 ? reference : reference.Left(dash);
    package = dash < 0 ? CString() : reference.Mid(dash + 1);
}

}  // namespace vlmport
