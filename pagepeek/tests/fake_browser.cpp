/*
 * Redirects launches of xdg-open to a fixture for as long as the object lives, by changing PATH
 * and ECHO_ARGS_FILE for the whole process. Child processes inherit both, and the fixture reports
 * back through the arguments file, which WaitForStart polls and parses. Objects should be nested
 * or follow one another, since each destructor puts back the PATH its own constructor found.
 */
#include "fake_browser.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace pagepeek::testing {

FakeBrowser::FakeBrowser() {
    namespace fs = std::filesystem;
    fs::copy_file(fs::path(PAGEPEEK_FIXTURE_DIR) / "echo_args", m_dir.Path() / "xdg-open");
    m_argsFile = (m_dir.Path() / "browser-args.txt").string();
    const char* path = std::getenv("PATH");
    m_oldPath = path ? path : "";
    // The old PATH stays behind the new folder, so other programs are still found.
    setenv("PATH", (m_dir.Path().string() + ":" + m_oldPath).c_str(), 1);
    setenv("ECHO_ARGS_FILE", m_argsFile.c_str(), 1);
}

FakeBrowser::~FakeBrowser() {
    setenv("PATH", m_oldPath.c_str(), 1);
    unsetenv("ECHO_ARGS_FILE");
}

bool FakeBrowser::WasStarted() const { return std::filesystem::exists(m_argsFile); }

void FakeBrowser::Reset() const { std::filesystem::remove(m_argsFile); }

std::optional<std::vector<std::string>> FakeBrowser::WaitForStart(std::chrono::milliseconds wait) const {
    const auto end = std::chrono::steady_clock::now() + wait;
    while (true) {
        std::ifstream in(m_argsFile, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The fixture writes "LENGTH:TEXT\n" per argument; a file caught half written does not parse yet.
        std::vector<std::string> args;
        size_t at = 0;
        // An empty file counts as not finished, so a returned list has at least one argument.
        bool whole = in.is_open() && !text.empty();
        while (whole && at < text.size()) {
            const size_t colon = text.find(':', at);
            if (colon == std::string::npos) {
                whole = false;
                break;
            }
            const size_t length = std::stoul(text.substr(at, colon - at));
            // For "3:abc\n" the colon is at 1, so the newline must be at 1 + 1 + 3 = 5 and the
            // next record starts at 6. Going by the length lets an argument contain colons and
            // newlines itself.
            if (colon + 1 + length >= text.size() || text[colon + 1 + length] != '\n') {
                whole = false;
                break;
            }
            args.push_back(text.substr(colon + 1, length));
            at = colon + 2 + length;
        }
        if (whole) return args;
        // Checked after the read, so even a wait of zero looks at the file once.
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace pagepeek::testing
