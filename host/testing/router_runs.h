#pragma once
// What the autorouter drivers' tests share: the small board they route,
// the stand-in router installed in a program folder of the test's own with
// the environment that points at it, and how a run's outcome is read.
#include <filesystem>
#include <string>
#include <vector>

#include "testing/design_builder.h"

class CDesign;

namespace host::testing {

// Two parts of two pins ("U1" above "U2", symbol "S", part "P"); each test adds its nets.
DesignBuilder TwoPartsBoard();
// The same inside a board outline, as a router dialog needs.
DesignBuilder TwoPartsBoardWithOutline();

// The board with outline, a silk area and the nets "A" (the first pins) and
// "B" (the second), written as a transfer file by the vlmport plug-in of the
// build; false with the reason in *error.
bool WriteTwoPartsTransferFile(const std::string& path, std::string* error);

// Connections of the design that have a track.
int RoutedConnections(const CDesign& design);
// The texts of the errors reported so far.
std::vector<std::string> ErrorTexts();
// The design as text without the lines that start with `prefix` (a slot id
// that an export keeps in the design and that outlives the run).
std::string DumpWithout(const CDesign& design, const std::string& prefix);
std::string ReadWholeFile(const std::filesystem::path& path);

// The stand-in router (fixtures/fake_autorouter) installed under a name in
// a program folder below `root`, a temporary folder of its own, and the
// environment that points the host and the stand-in at them while it lives.
class FakeRouterSetup {
public:
    FakeRouterSetup(const std::filesystem::path& root, const char* programName);
    ~FakeRouterSetup();
    FakeRouterSetup(const FakeRouterSetup&) = delete;
    FakeRouterSetup& operator=(const FakeRouterSetup&) = delete;

    static std::string FakeRouterPath();
    // Copies the stand-in to `to` as a program.
    static void InstallAt(const std::filesystem::path& to);

    const std::filesystem::path& Programs() const { return m_programs; }
    const std::filesystem::path& Temporary() const { return m_tmp; }
    // The script the stand-in follows.
    void Script(const std::string& text) const;
    // The arguments of every start, each followed by a "--" line.
    std::string Args() const;
    // The router's arguments, one list per start.
    std::vector<std::vector<std::string>> Starts() const;
    // Waits, ten seconds at most, until the log holds `count` starts, and
    // gives how many it holds: a router started outside a run logs its start
    // in its own time.
    std::size_t WaitForStarts(std::size_t count) const;
    // Where a qrunner's do-file is copied.
    const std::string& DoFileCopy() const { return m_doCopy; }
    // Nothing of a run is left in the temporary folder, and no child to reap.
    void ExpectNothingLeft() const;

private:
    std::filesystem::path m_programs, m_tmp;
    std::string m_script, m_args, m_doCopy;
};

}  // namespace host::testing
