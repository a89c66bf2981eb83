// The program itself in a real window: started with an address, it shows
// the page, which a screenshot of the display finds.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "loopback_server.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "utility/process.h"

// The C library's list of this process's variables; the child is started with a copy of it, so it
// inherits the test's own surroundings.
extern char** environ;

namespace pagepeek {
namespace {

using namespace std::chrono_literals;

// True when the binary PPM image holds a pixel near the colour.
bool PpmHasColour(const std::string& file, int red, int green, int blue) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    // Takes the one whitespace byte that ends the header. Left in, it would shift every triple by
    // a byte and mix up the channels.
    in.get();
    // A header that cannot be read leaves the maximum at 0 and is refused here. With a maximum of
    // 255 each sample is one byte, which the loop below relies on.
    if (magic != "P6" || width <= 0 || height <= 0 || maximum != 255) return false;
    const std::string pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t at = 0; at + 2 < pixels.size(); at += 3) {
        // Where char is signed, a sample of 170 would read as -86 without the cast.
        const int r = static_cast<unsigned char>(pixels[at]);
        const int g = static_cast<unsigned char>(pixels[at + 1]);
        const int b = static_cast<unsigned char>(pixels[at + 2]);
        // All three channels must be within 23 of the target: for (40, 170, 60), red 17 to 63,
        // green 147 to 193 and blue 37 to 83.
        if (std::abs(r - red) < 24 && std::abs(g - green) < 24 && std::abs(b - blue) < 24) return true;
    }
    return false;
}

// The program started for a test, and stopped (by its process id) at the end.
class RunningProgram {
public:
    RunningProgram(const std::string& address, const std::string& settingsFile) {
        std::vector<std::string> environment;
        for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
        environment.push_back("HOST_SETTINGS=" + settingsFile);
        // The pointers are taken only after the last string is added, because a growing vector
        // moves its strings and would leave earlier pointers dangling.
        std::vector<char*> envp;
        for (std::string& variable : environment) envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string program = PAGEPEEK_PATH;
        std::string argument = address;
        char* argv[] = {program.data(), argument.data(), nullptr};
        if (posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) m_pid = -1;
    }
    ~RunningProgram() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        // Gives the program up to 500 waits of 10 ms, about 5 s, to end by itself. Once waitpid
        // has collected it, the next call answers -1 and not 0, so the SIGKILL below is skipped.
        for (int i = 0; i < 500 && waitpid(m_pid, nullptr, WNOHANG) == 0; ++i) std::this_thread::sleep_for(10ms);
        if (waitpid(m_pid, nullptr, WNOHANG) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t Pid() const { return m_pid; }
    // With WNOHANG, waitpid answers 0 only while the child lives. The call that finds it ended
    // also collects it; later calls get -1, so the answer stays false.
    bool IsRunning() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
    pid_t m_pid = -1;
};

TEST(PagepeekProgram, ShowsTheStartPageInItsWindow) {
    testing::LoopbackServer server(
        "<html><body style=\"background:#ffffff\">"
        "<h1 style=\"color:rgb(40,170,60);font-size:96px\">Peek program page</h1></body></html>");
    host::testing::TempDir folder;
    RunningProgram program(server.Address("/program/"), (folder.Path() / "settings.ini").string());
    ASSERT_GT(program.Pid(), 0);

    // One 20 s limit covers both the wait for the request and the search of the screen.
    const auto end = std::chrono::steady_clock::now() + 20s;
    auto asked = [&] {
        const std::vector<std::string> paths = server.RequestedPaths();
        return std::find(paths.begin(), paths.end(), "/program") != paths.end();
    };
    while (!asked() && program.IsRunning() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(asked()) << "the program did not ask for its start page";

    const std::string shot = (folder.Path() / "screen.ppm").string();
    const std::string import = host::FindProgram("import");
    ASSERT_FALSE(import.empty()) << "imagemagick's import is not installed";
    bool shown = false;
    while (!shown && program.IsRunning() && std::chrono::steady_clock::now() < end) {
        host::testing::ProgramRun run = host::testing::RunProgram({import, "-window", "root", "-depth", "8", "ppm:" + shot});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        shown = PpmHasColour(shot, 40, 170, 60);
        if (!shown) std::this_thread::sleep_for(200ms);
    }
    EXPECT_TRUE(shown) << "the page's text is not on the screen";
    EXPECT_TRUE(program.IsRunning());
}

}  // namespace
}  // namespace pagepeek
