/*
 * Makes a uniquely named folder on construction and deletes it on destruction.
 */
#include "testing/temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace host::testing {

TempDir::TempDir() {
    // mkdtemp writes the chosen name over the X's, so the string must be writable.
    std::string pattern = (std::filesystem::temp_directory_path() / "suite-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir() {
    // Keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

CString TempDir::File(const char* name) const { return CString((m_path / name).string()); }

}  // namespace host::testing
