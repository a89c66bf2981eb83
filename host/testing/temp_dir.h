#pragma once
// A scratch folder for one test, removed with everything in it afterwards.
#include <filesystem>

#include "afx/string.h"

namespace host::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    CString File(const char* name) const;

private:
    std::filesystem::path m_path;
};

}  // namespace host::testing
