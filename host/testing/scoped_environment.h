#pragma once
// Changes of the test process's environment and working folder that last
// for one scope: the programs a test runs inherit both.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host::testing {

// Takes the variables out of the environment; puts them back as they were.
class WithoutVariables {
public:
    explicit WithoutVariables(const std::vector<std::string>& names);
    ~WithoutVariables();
    WithoutVariables(const WithoutVariables&) = delete;
    WithoutVariables& operator=(const WithoutVariables&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_kept;
};

// Works in the folder; goes back to the earlier working folder.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder);
    ~InFolder();
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path m_earlier;
};

}  // namespace host::testing
