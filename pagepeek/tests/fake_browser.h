#pragma once
// A stand-in for the system's browser program: the echo_args fixture copied
// as "xdg-open" into a folder put first on PATH; it writes the arguments it
// was given to a file, so a test sees exactly what the browser was asked to open.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace pagepeek::testing {

class FakeBrowser {
public:
    FakeBrowser();
    ~FakeBrowser();
    FakeBrowser(const FakeBrowser&) = delete;
    FakeBrowser& operator=(const FakeBrowser&) = delete;

    // The arguments of the one start, once it has written them; nothing when
    // it was not started within the wait.
    std::optional<std::vector<std::string>> WaitForStart(std::chrono::milliseconds wait) const;
    bool WasStarted() const;
    // Forgets a start, so the next one can be waited for.
    void Reset() const;

private:
    host::testing::TempDir m_dir;
    std::string m_oldPath;
    std::string m_argsFile;
};

}  // namespace pagepeek::testing
