// A stand-in for the simulation tool, started by the monitor under test.
// Arguments: the board file's path and the metal number. It works in the
// folder it is started in, where the monitor has made "Progress.~lp"; the
// environment variable FAKE_TOOL_MODE picks the run: finish (the default),
// exit0 (ends without saying so), warning, error, crash, hang, steady
// (progress that stops moving until the monitor stops the tool), listen
// (waits to be asked to stop, leaves "abort-seen" and ends), moving
// (progress that changes every 20 ms for three seconds, then finishes).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "utility/ini_file.h"

namespace {

const char* const kProgress = "Progress.~lp";

void Nap(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string Shell(CIniFile& progress) { return progress.GetString("Flags", "Shell Processing").GetString(); }

// Waits while the monitor has paused; false when it asks the tool to stop.
bool GoOn(CIniFile& progress) {
    for (;;) {
        const std::string shell = Shell(progress);
        if (shell == "Aborted") return false;
        if (shell != "Paused") return true;
        Nap(2);
    }
}

std::string WithExtension(const std::string& path, const char* extension) {
    return std::filesystem::path(path).replace_extension(extension).string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[2]) != "17") return 5;
    const std::string board = argv[1];
    if (!std::filesystem::exists(board) || !std::filesystem::exists(WithExtension(board, ".ini"))) return 4;
    const char* modeText = std::getenv("FAKE_TOOL_MODE");
    const std::string mode = modeText ? modeText : "finish";
    CIniFile progress;
    bool existed = false;
    if (!progress.Open(kProgress, existed, false) || !existed) return 6;
    if (mode == "hang")
        for (;;) Nap(50);
    if (mode == "steady") {
        progress.WriteInteger("Progress Bars", "TaskProgress", 50);
        progress.WriteInteger("Progress Bars", "OverallProgress", 50);
        while (Shell(progress) != "Aborted") Nap(2);
        return 0;
    }
    if (mode == "listen") {
        while (Shell(progress) != "Aborted") Nap(2);
        std::ofstream("abort-seen") << "Aborted";
        return 0;
    }
    progress.WriteString("Flags", "Morvale Processing", "Active");
    if (mode == "moving")
        for (int step = 0; step < 150; ++step) {
            progress.WriteInteger("Progress Bars", "TaskProgress", step % 99 + 1);
            progress.WriteInteger("Progress Bars", "OverallProgress", step % 99 + 1);
            Nap(20);
        }
    for (int stage = 1; stage <= 4; ++stage) {
        if (!GoOn(progress)) return 0;
        progress.WriteInteger("Layout Elements", "Polygons", stage * 10);
        progress.WriteString("Processing Stage", "Activity", std::to_string(stage + 2).c_str());
        progress.WriteString("Processing Stage", "ProgramStep", ("Step " + std::to_string(stage) + " mesh").c_str());
        progress.WriteString("Processing Limits", "MaxLength", "12.5 mm");
        progress.WriteInteger("Progress Bars", "TaskProgress", stage * 25);
        progress.WriteInteger("Progress Bars", "OverallProgress", stage * 20);
        Nap(15);
        if (stage == 1 && mode == "crash") return 3;
        if (stage == 2 && mode == "warning") {
            std::ofstream(WithExtension(board, ".ERR")) << "Memory is low.";
            progress.WriteString("Flags", "Morvale Processing", "Warning low memory#");
            while (Shell(progress) != "Not Active") {
                if (Shell(progress) == "Aborted") return 0;
                Nap(2);
            }
            progress.WriteString("Flags", "Morvale Processing", "Active");
        }
        if (stage == 2 && mode == "error") {
            progress.WriteString("Flags", "Morvale Processing", "12");
            while (Shell(progress) != "Aborted") Nap(2);
            return 0;
        }
    }
    CIniFile finished;
    finished.Open("Finished.~lp", existed, false);
    finished.WriteString("Generated Components", "TotalM", "7");
    finished.WriteString("Generated Components", "TotalR", "42");
    // The finished file repeats the last counts of the progress file.
    finished.WriteInteger("Layout Elements", "Polygons", 40);
    finished.WriteString("Processing Limits", "MaxLength", "12.5 mm");
    finished.WriteString("Processing Stage", "ProgramStep", "Step 4 mesh");
    std::ofstream(WithExtension(board, ".lel")) << "ELEMENTS\nEND\n";
    if (mode != "exit0") progress.WriteString("Flags", "Morvale Processing", "Completed");
    return 0;
}
