// The validity test: converters for the host's older files, the mapping of
// input names to converted names, and the header check.
#include <array>
#include <string>

#include "afx/file.h"
#include "design/design.h"
#include "field_rules.h"
#include "import_vlm.h"
#include "utility/documents.h"
#include "utility/file_path.h"
#include "utility/process.h"

namespace vlmport {

namespace {

// Inputs that a converter turns into transfer text first, the program
// started for each, the name its output takes beside the input, and whether
// its exit code tells a failed translation (the system's own translator's
// does; the outside converters' are not known).
struct Conversion {
    const char* inputExtension;
    const char* program;
    const char* outputExtension;
    bool failureKnown;
};

constexpr std::array<Conversion, 5> kConversions{{
    {"pcb", "kortconv", "qtx", true},
    {"sch", "kortconv", "qtx", true},
    {"pic", "shelver", "qfp", false},
    {"sic", "shelver", "qsy", false},
    {"idx", "ledgerly", "qlx", false},
}};

const Conversion* ConversionFor(const CString& path) {
    const CFilePath filePath(path);
    for (const Conversion& conversion : kConversions)
        if (filePath.EqualExtension(conversion.inputExtension)) return &conversion;
    return nullptr;
}

constexpr int kSupportedVersion = 4;
// The kind line with its line end is at most this long.
constexpr int kKindLineLength = 11;

bool BeginsNoCase(const CString& text, const char* prefix) {
    const CString head = text.Left(static_cast<int>(std::char_traits<char>::length(prefix)));
    return head.CompareNoCase(prefix) == 0 && head.GetLength() == static_cast<int>(std::char_traits<char>::length(prefix));
}

}  // namespace

bool CImportVLM::IsValid(const CString& path, CDocTemplate*& docTemplate) {
    try {
        SetPath(path);
        if (const Conversion* conversion = ConversionFor(path)) {
            const ConverterRun run = RunConverter(conversion->program, path, conversion->failureKnown);
            // A translator that found no file of its own beside the input
            // wrote nothing: a file of the converted name there is not its
            // output but may be the user's, so it is neither read nor deleted.
            if (run == ConverterRun::Failed) return false;
            if (run == ConverterRun::Ended && HeaderCheck(docTemplate)) {
                CloseFile(false);
                return true;
            }
        }
        // No converter, one that could not start, or a header that failed:
        // whatever file of the expected name lies beside the input is read.
        if (HeaderCheck(docTemplate)) {
            CloseFile(false);
            return true;
        }
        return false;
    } catch (const CFileException&) {
        CloseFile(false);
        return false;
    }
}

CImportVLM::ConverterRun CImportVLM::RunConverter(const char* program, const CString& path, bool failureKnown) {
    // The program and its quoted file argument go to the process starter,
    // which splits them into an argument vector; no shell is involved. The
    // quoting keeps a name holding quotes one argument, and the same file.
    const std::string commandLine = std::string(program) + " " + host::QuoteCommandArgument(path.view());
    DWORD exitCode = 0;
    if (!LaunchProcess(commandLine.c_str(), true, true, false, false, &exitCode, "")) return ConverterRun::NotStarted;
    return failureKnown && exitCode != 0 ? ConverterRun::Failed : ConverterRun::Ended;
}

CString CImportVLM::MapPath(const CString& path) {
    const Conversion* conversion = ConversionFor(path);
    if (!conversion) return path;
    m_bConverted = true;
    CFilePath mapped(path);
    mapped.SetExtension(conversion->outputExtension);
    return mapped.GetPath();
}

void CImportVLM::CloseFile(bool deleteFile) {
    if (m_File.IsOpen()) m_File.Close(deleteFile);
}

bool CImportVLM::HeaderCheck(CDocTemplate*& docTemplate) {
    CloseFile(false);
    m_bConverted = false;
    m_bTranslated = true;
    m_bNativeProduct = true;
    m_bRouterResults = false;
    m_bLibrary = false;
    m_bSymbolLibrary = false;
    m_bAtUnits = false;
    m_Reader.SetTranslated(true);

    const CString mapped = MapPath(m_FilePath);
    m_Version = -1;
    m_Reader.Reset();
    if (!m_File.OpenRead(mapped)) return false;

    if (ReadKindLine(docTemplate)) {
        NextLine();
        if (PeekIs("__version")) {
            NextToken();
            m_Version = ReadInt();
            NextLine();
        }
        while (!PeekIs("__origin") && !PeekIs("__units")) NextLine();
        if (PeekIs("__origin"))
            ReadOrigin();
        else
            m_bAtUnits = true;
    }
    if (m_Version != kSupportedVersion) {
        CloseFile(m_bConverted);
        return false;
    }
    m_Reader.SetTranslated(m_bTranslated);
    return true;
}

// False for a kind word that names no design kind.
bool CImportVLM::ReadKindLine(CDocTemplate*& docTemplate) {
    std::string line;
    do {
        if (!m_File.ReadLine(line)) CFileException::Throw(CFileException::endOfFile, m_File.GetPath());
    } while (line.empty() || line[0] == '\0');
    if (line.size() > static_cast<std::size_t>(kKindLineLength)) line.resize(kKindLineLength);

    CDocTemplate* designTemplate = m_pDesign ? m_pDesign->GetDocTemplate() : nullptr;
    switch (KindFromLine(line)) {
        case TransferKind::Pic:
            m_bLibrary = m_bSymbolLibrary = true;
            docTemplate = designTemplate ? designTemplate : GetTypedDocTemplate("pcb");
            return true;
        case TransferKind::Sic:
            m_bLibrary = m_bSymbolLibrary = true;
            docTemplate = designTemplate ? designTemplate : GetTypedDocTemplate("sch");
            return true;
        case TransferKind::Idx:
            m_bLibrary = true;
            docTemplate = designTemplate ? designTemplate : GetTypedDocTemplate("sch");
            return true;
        case TransferKind::Pcb:
        case TransferKind::Sch: {
            const std::string kind = line.substr(0, 3);
            docTemplate = GetTypedDocTemplate(kind.c_str());
            m_bSchematic = KindFromLine(line) == TransferKind::Sch;
            return true;
        }
        default:
            return false;
    }
}

void CImportVLM::ReadOrigin() {
    // The value and the product word are taken from the origin line only:
    // a line without them must not take the units line that follows.
    const int tokens = m_Reader.TokensOnLine();
    NextToken();
    const CString origin = tokens >= 2 ? NextToken() : CString();
    if (m_bLibrary) return;
    if (!BeginsNoCase(origin, "XFER")) {
        m_bTranslated = false;
        if (BeginsNoCase(origin, "ROUTER")) m_bRouterResults = true;
        return;
    }
    if (tokens >= 3 && NextToken().CompareNoCase("VELMORA") == 0) m_bNativeProduct = false;
}

}  // namespace vlmport
