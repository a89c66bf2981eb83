#include "import_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "design/design.h"
#include "runtime/journal.h"
#include "vlm_file.h"

namespace vlmport::testing {

std::string NativeHeader(std::string_view kind) {
    return std::string(kind) +
           "\n__version 4\n__origin VLMDESK\n__units 0.00000010\n__name test\n__stdtext 12700 1270\n";
}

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
    file.Close();
    return name;
}

std::filesystem::path ExampleBoard() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "examples" /
           "board.qtx";
}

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

int CountTrackSegments(const CNet& net) {
    int count = 0;
    POSITION pos = nullptr;
    for (CConnection* c = net.FirstConnection(pos); c; c = net.NextConnection(pos))
        if (c->GetTrack()) count += c->GetTrack()->GetSegmentCount();
    return count;
}

ProgramFolder::ProgramFolder(const std::filesystem::path& folder, bool withConverters) {
    if (const char* previous = std::getenv("HOST_PROGRAM_DIR")) {
        m_previous = previous;
        m_hadPrevious = true;
    }
    std::filesystem::create_directories(folder);
    if (withConverters) {
        const std::filesystem::path fixtures = std::filesystem::path(SUITE_TEST_BIN_DIR) / "fixtures";
        for (const char* name : {"kortconv", "shelver", "ledgerly"})
            std::filesystem::create_symlink(fixtures / (std::string("fake_") + name), folder / name);
    }
    setenv("HOST_PROGRAM_DIR", folder.c_str(), 1);
}

ProgramFolder::~ProgramFolder() {
    if (m_hadPrevious)
        setenv("HOST_PROGRAM_DIR", m_previous.c_str(), 1);
    else
        unsetenv("HOST_PROGRAM_DIR");
}

}  // namespace vlmport::testing
