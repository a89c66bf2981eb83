/*
 * Keeps one process-wide version text; an empty one counts as unknown and leaves the caller's
 * variable untouched.
 */
#include "utility/version.h"

namespace {

CString& Version() {
    static CString version("1.0.0");
    return version;
}

}  // namespace

bool GetApplicationVersion(CString& version) {
    if (Version().IsEmpty()) return false;
    version = Version();
    return true;
}

namespace host {
void SetApplicationVersion(const char* version) { Version() = version ? version : ""; }
}  // namespace host
