#pragma once
// A program told to stop at any moment of its run, not only while it waits:
// runs it again and again, each run sent a stopping signal (SIGTERM, SIGHUP
// and SIGINT in turn), every other run after a random wait within the
// length of a whole run, the others a random moment (up to 2 ms) after the
// run first makes something in a watched folder, and checks that each run
// either ended by that signal or completed, and left nothing it made in the
// folders watched.
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace host::testing {

struct StoppedAnywhere {
    std::vector<std::string> argv;
    std::vector<std::pair<std::string, std::string>> environment;
    // Folders where nothing may be left that was not there before a run...
    std::vector<std::filesystem::path> watched;
    // ...but for these names, which a completed run makes (its output).
    std::set<std::string> results;
    unsigned seed = 1;
    int runs = 30;
};

// Fails the current test for every run that ends otherwise, or that leaves
// a file or folder behind (which is then removed). Gives how many runs the
// signal ended (the rest completed first).
int StopAtRandomMoments(const StoppedAnywhere& road);

}  // namespace host::testing
