/*
 * Builds transfer texts for the importer's tests, writes them to disk, and reads back what an
 * import left in the journal and the design. A test joins a header to a body, gives the text to
 * WriteTransfer and passes the returned name to the importer. ProgramFolder changes an environment
 * variable of the whole process, so it must outlive the imports that need its converters.
 */
#include "import_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "design/design.h"
#include "runtime/journal.h"
#include "vlm_file.h"

namespace vlmport::testing {

// The kind must start the text, since a blank before it makes the header invalid.
std::string NativeHeader(std::string_view kind) {
    return std::string(kind) +
           "\n__version 4\n__origin VLMDESK\n__units 0.00000010\n__name test\n__stdtext 12700 1270\n";
}

// The origin goes in verbatim and may hold two words, as in "XFER04 velmora".
std::string TranslatedHeader(std::string_view kind, std::string_view origin) {
    return std::string(kind) + "\n__version 4\n__origin " + std::string(origin) +
           "\n__units 0.00000010\n__name test\n__stdtext 12700 1270\n";
}

CString WriteTransfer(const std::filesystem::path& path, std::string_view text, bool scrambled) {
    const CString name(path.string());
    CVLMFile file;
    file.SetScrambled(scrambled);
    if (!file.OpenWrite(name)) throw std::runtime_error("cannot write " + path.string());
    file.Write(text);
    // Closed before the name goes back, because callers import the file at once.
    file.Close();
    return name;
}

// From the build's record of the source folder: __FILE__ may be relative
// to the folder the compiler ran in, which is not the one the tests run in.
std::filesystem::path ExampleBoard() { return std::filesystem::path(VLMPORT_EXAMPLES_DIR) / "board.qtx"; }

// Binary mode keeps the leading marker byte, which tests cut off before WriteTransfer adds its
// own. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ReportText() {
    std::string text;
    for (const host::JournalEntry& entry : host::Journal::OfKind(host::JournalKind::Report)) text += entry.text;
    return text;
}

CLayer* LayerNamed(const CDesign& design, const char* name) {
    POSITION pos = nullptr;
    for (CLayer* layer = design.FirstLayer(pos); layer; layer = design.NextLayer(pos))
        if (layer->GetName() == name) return layer;
    return nullptr;
}

// Connections without a track add nothing: tracks of 2 and 3 segments and one bare connection give
// 5.
int CountTrackSegments(const CNet& net) {
    int count = 0;
    POSITION pos = nullptr;
    for (CConnection* c = net.FirstConnection(pos); c; c = net.NextConnection(pos))
        if (c->GetTrack()) count += c->GetTrack()->GetSegmentCount();
    return count;
}

ProgramFolder::ProgramFolder(const std::filesystem::path& folder, bool withConverters) {
    if (const char* previous = std::getenv("HOST_PROGRAM_DIR")) {
        // Copied, because the later setenv may invalidate the pointer from getenv.
        m_previous = previous;
        m_hadPrevious = true;
    }
    std::filesystem::create_directories(folder);
    if (withConverters) {
        const std::filesystem::path fixtures = std::filesystem::path(SUITE_TEST_BIN_DIR) / "fixtures";
        for (const char* name : {"kortconv", "shelver", "ledgerly"})
            std::filesystem::create_symlink(fixtures / (std::string("fake_") + name), folder / name);
    }
    // Set last: if a link already exists, the constructor throws with the environment unchanged,
    // and no destructor would run to restore it.
    setenv("HOST_PROGRAM_DIR", folder.c_str(), 1);
}

ProgramFolder::~ProgramFolder() {
    if (m_hadPrevious)
        setenv("HOST_PROGRAM_DIR", m_previous.c_str(), 1);
    else
        unsetenv("HOST_PROGRAM_DIR");
}

// Track ends must meet the pins: U1a at 100000 100000 plus its third pad at 101600 25400 gives the
// start, 201600 125400.
const char* SmallSchematicBody() {
    return
        "__definition NAND\n"
        "0 -25400\n"
        "__pads 3\n"
        "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
        "0 50800 0 0 0 0 0 0 0 0 0 0 0 0\n"
        "101600 25400 0 0 0 0 0 0 0 0 0 0 0 0\n"
        "__pinnameindex 1\n"
        "__pinnames 3\n"
        "1 1 A\n"
        "2 2 B\n"
        "3 3 Y\n"
        "__parts 2\n"
        "__part 7400-DIP14\n"
        "NAND 1 1 4\n"
        "__part 7400-DIP14\n"
        "NAND 1 2 4\n"
        "__design\n"
        "__references 2\n"
        "__reference U1a\n"
        "7400-DIP14\n"
        "100000 100000 0 0 0 0\n"
        "100000 90000 0 1\n"
        "__reference U1b\n"
        "7400-DIP14\n"
        "300000 100000 0 0 0 1\n"
        "300000 90000 0 1\n"
        "__freepads 2\n"
        "500000 500000 0 7620 7620 0 0 0\n"
        "600000 500000 0 7620 7620 0 0 0\n"
        "__nets 1\n"
        "__net N1 2\n"
        "__con U1a 3\n"
        "__con U1b 1\n"
        "__tracks 1\n"
        "__segments 2 N1\n"
        "201600 125400 250000 125400 0 0 0 1 0\n"
        "250000 125400 300000 100000 0 0 0 1 0\n"
        "__end\n";
}

}  // namespace vlmport::testing
