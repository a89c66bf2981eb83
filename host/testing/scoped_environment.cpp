/*
 * Saves a part of the process state in the constructor and puts it back in the destructor.
 */
#include "testing/scoped_environment.h"

#include <cstdlib>

namespace host::testing {

WithoutVariables::WithoutVariables(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const char* value = std::getenv(name.c_str());
        // nullopt marks a variable that was not set, as distinct from an empty one, so the
        // destructor does not create it.
        m_kept.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(name.c_str());
    }
}

WithoutVariables::~WithoutVariables() {
    for (const auto& [name, value] : m_kept)
        if (value) setenv(name.c_str(), value->c_str(), 1);
}

InFolder::InFolder(const std::filesystem::path& folder) : m_earlier(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

InFolder::~InFolder() {
    // The error code keeps a vanished folder from throwing out of the destructor.
    std::error_code error;
    std::filesystem::current_path(m_earlier, error);
}

}  // namespace host::testing
