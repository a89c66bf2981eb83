// The validity test: converters for the host's older files, the choice of
// the file read for an input, and the header check.
#include <array>
#include <string>

#include "afx/file.h"
#include "design/design.h"
#include "converter_folder.h"
#include "field_rules.h"
#include "import_vlm.h"
#include "utility/app_error.h"
#include "utility/documents.h"
#include "utility/file_path.h"
#include "utility/system_services.h"

namespace vlmport {

namespace {

// Inputs that a converter turns into transfer text first, the program
// started for each, the extension its output takes, and whether it is the
// system's own translator: its exit code tells a failed translation, and
// only what it wrote in this run is its translation. The outside library
// converters' exit codes are not known, and a converted library that already
// lies beside the input is read when they give none.
struct Conversion {
    const char* inputExtension;
    const char* program;
    const char* outputExtension;
    bool ownTranslator;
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

// The translator of the user's file could not be started, or its private
// folder in the temporary folder could not be made.
constexpr UINT kMsgTranslatorNotStarted = 8035;
constexpr UINT kMsgNoConverterFolder = 8036;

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
        const bool valid = OpenInput(docTemplate);
        CloseFile();
        // The converted file stays, in its private folder, for the Import
        // call that follows.
        if (valid) KeepConversion(std::move(m_Conversion));
        return valid;
    } catch (const CFileException&) {
        CloseFile();
        return false;
    }
}

bool CImportVLM::OpenInput(CDocTemplate*& docTemplate) {
    m_Conversion = TakeConversion(m_FilePath);
    const Conversion* conversion = ConversionFor(m_FilePath);
    if (!conversion) {
        m_ReadPath = m_FilePath;
        return HeaderCheck(docTemplate);
    }
    if (!m_Conversion) {
        auto run = std::make_unique<ConverterFolder>();
        const ConverterFolder::Outcome outcome = run->Run(conversion->program, m_FilePath, conversion->ownTranslator);
        switch (outcome) {
            case ConverterFolder::Outcome::Ended:
                m_Conversion = std::move(run);
                break;
            case ConverterFolder::Outcome::Failed:
            case ConverterFolder::Outcome::Stopped:
                return false;
            case ConverterFolder::Outcome::NoFolder:
            case ConverterFolder::Outcome::NotStarted:
                // A file beside the input may be the user's own, never the
                // translation of this file: the user is told why none was made.
                if (!conversion->ownTranslator) break;
                if (outcome == ConverterFolder::Outcome::NoFolder)
                    // The temporary folder with the system's reason: "/tmp/x/ (No such file or directory)".
                    CAppError::ReportError(kMsgNoConverterFolder, m_FilePath,
                                           FormatString("%s (%s)", host::GetTempFolder().GetString(),
                                                        CAppError::GetLastErrorString().GetString()));
                else
                    CAppError::ReportError(kMsgTranslatorNotStarted, m_FilePath, CAppError::GetLastErrorString());
                return false;
        }
    }
    if (m_Conversion) {
        m_ReadPath = m_Conversion->Output(conversion->outputExtension);
        if (HeaderCheck(docTemplate)) return true;
        m_Conversion.reset();
        if (conversion->ownTranslator) return false;
    }
    // An outside converter that gave nothing readable: a converted library
    // left beside the input by an earlier run is read, and left where it is.
    CFilePath beside(m_FilePath);
    beside.SetExtension(conversion->outputExtension);
    m_ReadPath = beside.GetPath();
    return HeaderCheck(docTemplate);
}

void CImportVLM::CloseFile() {
    if (m_File.IsOpen()) m_File.Close(false);
}

bool CImportVLM::HeaderCheck(CDocTemplate*& docTemplate) {
    CloseFile();
    m_bTranslated = true;
    m_bNativeProduct = true;
    m_bRouterResults = false;
    m_bLibrary = false;
    m_bSymbolLibrary = false;
    m_bAtUnits = false;
    m_Reader.SetTranslated(true);

    m_Version = -1;
    m_Reader.Reset();
    if (!m_File.OpenRead(m_ReadPath)) return false;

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
        CloseFile();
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
