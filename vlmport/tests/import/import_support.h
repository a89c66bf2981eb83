#pragma once
// Helpers of the importer's tests: transfer files written by the tests
// themselves, the fake converters under their real names, and short views
// of what an import built.
#include <filesystem>
#include <string>
#include <string_view>

#include "afx/string.h"
#include "conduix/result.h"
#include "testing/host_fixture.h"

class CDesign;
class CLayer;
class CNet;

namespace vlmport::testing {

// The header of a native file in design units (scale 1), without spacing
// and layers: kind line, version, origin, units, name.
std::string NativeHeader(std::string_view kind);
// The same for a translated file with the given origin line's values.
std::string TranslatedHeader(std::string_view kind, std::string_view origin);

// Writes transfer text (the marker byte is added): plain, or scrambled.
CString WriteTransfer(const std::filesystem::path& path, std::string_view text, bool scrambled = false);

// The bundled example board.
std::filesystem::path ExampleBoard();
// The body (after the header) of a small schematic: two gates of one part,
// a wire between them, and two free pads of one style.
const char* SmallSchematicBody();
std::string ReadFile(const std::filesystem::path& path);

// The text of the run reports shown so far.
std::string ReportText();

// Items found by name or kind.
CLayer* LayerNamed(const CDesign& design, const char* name);
int CountTrackSegments(const CNet& net);

// Puts the fake converters in a program folder of their own under their
// real names for the object's lifetime (or an empty folder: none starts).
class ProgramFolder {
public:
    ProgramFolder(const std::filesystem::path& folder, bool withConverters);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

private:
    std::string m_previous;
    bool m_hadPrevious = false;
};

class ImportTest : public host::testing::HostTest {
protected:
    std::filesystem::path Dir() const { return m_temp.Path(); }
};

}  // namespace vlmport::testing
