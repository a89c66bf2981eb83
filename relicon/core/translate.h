#pragma once
// One whole translation, as getVELM runs it.
#include <string>

namespace relicon {

// Translates the DOS-era file at `path` into the transfer file beside it;
// the error code otherwise, which the caller logs. An old transfer file is
// removed first, so that a failed run leaves none.
int Translate(const std::string& path);

}  // namespace relicon
