#pragma once
// Helpers of the plug-in's tests: a small parts library, designs built on
// it, the workers run as the entry points run them, and plain views of
// what a design's connectivity and placement came to.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "afx/string.h"
#include "conduix/result.h"
#include "design/design.h"
#include "testing/design_builder.h"
#include "testing/host_fixture.h"
#include "library_board.h"

namespace linkroll::testing {

// A placed part, and a net joining pins given as (instance, gate, terminal).
struct GatePin {
    const char* instance;
    int gate;
    int terminal;
};
CComponentInstance* PlacePart(CDesign& design, const char* name, const char* part, const CPoint& at);
CNet* JoinPins(CDesign& design, const char* net, std::initializer_list<GatePin> pins);

// Instances (by name) with their part, gates, attributes and each pad's net,
// then each net with its pins: equal texts mean equal connectivity.
std::string ConnectivityView(const CDesign& design);

// The workers run as the plug-in's entry points run them (reports shown when they end).
int ExportNetlist(const CString& path, CDesign& design);
int ImportNetlist(const CString& path, CDesign& design);
int ImportPlacement(const CString& path, CDesign& design);
bool IsValidNetlist(const CString& path);
bool IsValidPlacement(const CString& path);

void WriteText(const std::filesystem::path& path, const std::string& text);
std::string ReadText(const std::filesystem::path& path);
// The text of every report and error shown so far.
std::string ShownText();

class LinkrollTest : public host::testing::HostTest {
protected:
    CString File(const char* name) const { return m_temp.File(name); }
    std::filesystem::path Dir() const { return m_temp.Path(); }
};

}  // namespace linkroll::testing
