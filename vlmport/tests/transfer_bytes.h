#pragma once
// Fixture helpers: transfer files built byte for byte by the tests.
#include <string>
#include <string_view>

#include "afx/string.h"

namespace vlmport::testing {

// The stored bytes of a scrambled file whose plain text is "." + text.
std::string ScrambledFile(std::string_view text);
void WriteBytes(const CString& path, std::string_view bytes);
std::string ReadBytes(const CString& path);

}  // namespace vlmport::testing
