// Every exported entry of every plug-in, called through the real hostrun in
// both `command` forms (on an open design, and without a file): none may end
// by a signal. An entry called in a form it does not take is a usage error
// that names its form, before anything is read or called; and every entry
// the built plug-ins export is one that hostrun knows.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using host::testing::ProgramRun;

// The form in which an entry may be called. Neither means that both runs of the test have to end
// in a usage error.
enum class Form { OnOpenDesign, WithoutFile, Neither };

struct EntryCase {
    const char* plugin;
    const char* symbol;
    Form form;
    // What the usage error of a call in another form says.
    const char* formText;
};

// Found by GoogleTest through the argument's type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.plugin << "'s " << c.symbol; }

// The texts that end in a blank are completed by UsageError with the plug-in's name and arguments.
// They must match hostrun's messages to the letter, as the whole error output is compared.
constexpr const char kImport[] = "is an import entry: hostrun import FILE --plugin ";
constexpr const char kExport[] = "is an export entry: hostrun export --plugin ";
constexpr const char kOnDesign[] = "works on an open design: hostrun command --plugin ";
constexpr const char kOwnDesign[] = "makes its own design and takes no file: hostrun command --plugin ";
constexpr const char kPlainPath[] = "takes a plain path and is called by the suite's own programs, not by hostrun";

// Has to list exactly what the plug-ins export: the EntryTable test fails both for an export
// without a row and for a row without an export. C++ functions stand under their mangled names,
// which is how nm prints them and how they are looked up.
const EntryCase kEntries[] = {
    {"vlmport", "IsValidImportFile", Form::Neither, kImport},
    {"vlmport", "Import", Form::Neither, kImport},
    {"vlmport", "Export", Form::Neither, kExport},
    {"vlmport", "ChangeRouterSettings", Form::OnOpenDesign, kOnDesign},
    {"dsnbridge", "IsValidImportFile", Form::Neither, kImport},
    {"dsnbridge", "Import", Form::Neither, kImport},
    {"dsnbridge", "Export", Form::Neither, kExport},
    {"dsnbridge", "LaunchSpecctra", Form::OnOpenDesign, kOnDesign},
    {"dsnbridge", "RestoreSpecctra", Form::OnOpenDesign, kOnDesign},
    {"dsnbridge", "WriteSpecctraDSN", Form::OnOpenDesign, kOnDesign},
    {"orvik", "Export", Form::Neither, kExport},
    {"orvik", "Process", Form::OnOpenDesign, kOnDesign},
    {"orvik", "RouteAllNets", Form::OnOpenDesign, kOnDesign},
    {"wirelink", "Export", Form::Neither, kExport},
    {"wirelink", "Process", Form::OnOpenDesign, kOnDesign},
    {"wirelink", "WirelinkRouteSelected", Form::OnOpenDesign, kOnDesign},
    {"tessellan", "IsValidImportFile", Form::Neither, kImport},
    {"tessellan", "Import", Form::Neither, kImport},
    {"tessellan", "TessellanImport", Form::WithoutFile, kOwnDesign},
    {"ultimate", "IsValidImportFile", Form::Neither, kImport},
    {"ultimate", "Import", Form::Neither, kImport},
    {"carvelin", "IsValidImportFile", Form::Neither, kImport},
    {"carvelin", "Import", Form::Neither, kImport},
    {"carvelin", "ImportParams", Form::Neither, "takes an import option's number and value, which no hostrun command gives"},
    {"sarnex", "ExportGenCAD", Form::OnOpenDesign, kOnDesign},
    {"linkroll", "IsValidImportFile", Form::Neither, kImport},
    {"linkroll", "Import", Form::Neither, kImport},
    {"linkroll", "Export", Form::Neither, kExport},
    {"morvaleport", "IsValidImportFile", Form::Neither, kImport},
    {"morvaleport", "Import", Form::Neither, kImport},
    {"morvaleport", "Export", Form::Neither, kExport},
    {"morvale", "Process", Form::OnOpenDesign, kOnDesign},
    {"zipper", "_Z8AddToZipRK7CStringS1_S1_", Form::Neither, "is a zip service entry: hostrun zip add ARCHIVE FILE [NAME]"},
    {"zipper", "_Z14ExtractFromZipRK7CStringS1_S1_", Form::Neither, "is a zip service entry: hostrun zip extract ARCHIVE NAME"},
    {"zipper", "_Z7IsInZipRK7CStringS1_", Form::Neither, "is a zip service entry: hostrun zip test ARCHIVE NAME"},
    {"zipper", "_Z13RemoveFromZipRK7CStringS1_", Form::Neither, "is a zip service entry: hostrun zip remove ARCHIVE NAME"},
    {"relicon", "_Z7getVELMPKc", Form::Neither, kPlainPath},
    {"keeper", "_Z9makeIndexPc", Form::Neither, kPlainPath},
};

// The libraries of the plug-in folder that are the host's own, not plug-ins.
const std::set<std::string> kHostLibraries = {"libhost.so", "libhoststopremoval.so"};

// The path comes from the build, so the hostrun that was just built is run and not one found on
// the search path.
std::string Hostrun() { return std::string(SUITE_TEST_BIN_DIR) + "/hostrun"; }

// The exact usage error of a call in the wrong form.
std::string UsageError(const EntryCase& c) {
    // For vlmport's Export the result is "hostrun: vlmport's Export is an export entry: hostrun
    // export --plugin vlmport IN OUT".
    std::string text = std::string("hostrun: ") + c.plugin + "'s " + c.symbol + " " + c.formText;
    // Copied into a string so that the comparisons below look at the characters and not at the
    // addresses of two arrays. A text that equals none of the four, such as those of the zip
    // entries, is already complete and stays as it is.
    const std::string form = c.formText;
    if (form == kImport) text += c.plugin;
    if (form == kExport) text += std::string(c.plugin) + " IN OUT";
    if (form == kOnDesign) text += std::string(c.plugin) + " " + c.symbol + " FILE";
    if (form == kOwnDesign) text += std::string(c.plugin) + " " + c.symbol;
    return text;
}

class EntryFormsTest : public ::testing::TestWithParam<EntryCase> {
protected:
    void SetUp() override {
        // Works on a copy, so an entry that changes or saves its design leaves the example board
        // as it was for the other cases.
        fs::copy_file(EXAMPLE_BOARD, m_temp.Path() / "board.qtx");
        std::ofstream(m_temp.Path() / "board.brd") << "board";
    }

    // A run with its own settings file and temporary folder, ended at the
    // time limit so that an entry that waits fails the test instead.
    ProgramRun Command(const EntryCase& c, bool withFile) {
        std::vector<std::string> argv = {Hostrun(), "command", "--plugin", c.plugin, c.symbol};
        // FILE is the last argument, and its presence is the one difference between the two forms.
        if (withFile) argv.push_back((m_temp.Path() / "board.qtx").string());
        host::testing::RunLimits limits;
        // Generous, since an entry may do real work on the board. An entry still running by then
        // is reported through timedOut.
        limits.timeoutSeconds = 120;
        return host::testing::RunProgram(argv,
                                         {{"SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR},
                                          {"HOST_SETTINGS", (m_temp.Path() / "settings.ini").string()},
                                          {"TMPDIR", m_temp.Path().string()}},
                                         limits);
    }

    // Holds the board, the settings file and the temporary files of the runs, so cases do not see
    // what others left behind.
    host::testing::TempDir m_temp;
};

TEST_P(EntryFormsTest, BothFormsEndWithoutASignalAndTheWrongOneNamesTheRightForm) {
    const EntryCase& c = GetParam();
    for (const bool withFile : {true, false}) {
        SCOPED_TRACE(withFile ? "with FILE" : "without FILE");
        const ProgramRun run = Command(c, withFile);
        // These two stop the case, because the exit code and output of a run that was ended or
        // crashed say nothing about the form.
        ASSERT_FALSE(run.timedOut) << run.err;
        ASSERT_EQ(run.signal, 0) << run.err;
        // The form that fits depends on the run: with a file it is OnOpenDesign, without one
        // WithoutFile. Neither equals none of them, so such an entry takes the else branch twice.
        const bool rightForm = c.form == (withFile ? Form::OnOpenDesign : Form::WithoutFile);
        if (rightForm) {
            // 64 is the exit code of a usage error. Any other code passes, since an entry called
            // in its proper form may still fail for reasons of its own.
            EXPECT_NE(run.exitCode, 64) << run.err;
            // Guards against a call that got past the usage check but did not find the function in
            // the library.
            EXPECT_EQ(run.err.find(std::string("has no ") + c.symbol), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.exitCode, 64) << run.err;
            // The whole error output is compared, so an extra line, such as one from reading the
            // file first, would fail the test.
            EXPECT_EQ(run.err, UsageError(c) + "\n");
            EXPECT_EQ(run.out, "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryExportedEntry, EntryFormsTest, ::testing::ValuesIn(kEntries),
                         [](const ::testing::TestParamInfo<EntryCase>& info) {
                             // The plug-in's name is needed in front because symbols such as
                             // Import occur in several plug-ins, and test names must be unique.
                             std::string name = std::string(info.param.plugin) + "_" + info.param.symbol;
                             // GoogleTest takes letters, digits and underscores in these names.
                             // The cast matters because isalnum is undefined for a negative char.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// An exported function that is no member of a class: one that a host may
// look up by name. Class members (Dsnbridge's exported writer and reader)
// are called through their objects, never by hostrun.
bool IsEntryName(const std::string& symbol) {
    // A name without the C++ prefix was exported with C linkage and cannot belong to a class.
    if (!symbol.starts_with("_Z")) return true;
    int status = 0;
    // The demangled text is allocated with malloc, so it has to be released with free and not with
    // delete.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !plain) return false;
    const std::string name(plain.get());
    // Looks at the part before the parameters, since a parameter type may itself contain "::".
    // "AddToZip(CString const&, ...)" is cut to "AddToZip" and counts as an entry, while a name
    // like "Writer::Run()" does not.
    return name.substr(0, name.find('(')).find("::") == std::string::npos;
}

std::vector<std::string> ExportedEntries(const fs::path& library) {
    // -D reads the dynamic symbols, which are those a loader can find. --defined-only leaves out
    // imported symbols, whose lines have no address and would upset the reading in threes below.
    const ProgramRun nm = host::testing::RunProgram({"/usr/bin/nm", "-D", "--defined-only", library.string()});
    EXPECT_EQ(nm.exitCode, 0) << library << nm.err;
    std::vector<std::string> entries;
    std::istringstream lines(nm.out);
    std::string address, type, symbol;
    // T marks a global function and W a weak symbol. Local symbols and data have other letters and
    // are passed over.
    while (lines >> address >> type >> symbol)
        if ((type == "T" || type == "W") && IsEntryName(symbol)) entries.push_back(symbol);
    return entries;
}

TEST(EntryTable, EveryEntryThePlugInsExportIsCalledInBothForms) {
    // Pairs and not bare symbols, because the same symbol in two plug-ins means two entries.
    std::set<std::pair<std::string, std::string>> known;
    std::set<std::string> plugins;
    for (const EntryCase& c : kEntries) {
        known.insert({c.plugin, c.symbol});
        plugins.insert(c.plugin);
    }
    std::set<std::pair<std::string, std::string>> exported;
    for (const fs::directory_entry& file : fs::directory_iterator(SUITE_TEST_PLUGIN_DIR)) {
        const std::string name = file.path().filename().string();
        // Files that are no shared libraries and the host's own libraries are not plug-ins and
        // need no rows.
        if (file.path().extension() != ".so" || kHostLibraries.count(name)) continue;
        // The loader finds plug-in NAME as libNAME.so.
        ASSERT_TRUE(name.starts_with("lib")) << name;
        // Cuts off "lib" in front and ".so" at the end, six characters together: "libvlmport.so"
        // has 13, so 7 are kept from position 3, giving "vlmport".
        const std::string plugin = name.substr(3, name.size() - 6);
        // Catches a whole new plug-in, even one that exports no entry and so would never reach the
        // loop below.
        EXPECT_TRUE(plugins.count(plugin)) << "a library in the plug-in folder whose entries are not tried: " << name;
        for (const std::string& symbol : ExportedEntries(file.path())) {
            exported.insert({plugin, symbol});
            EXPECT_TRUE(known.count({plugin, symbol})) << plugin << " exports " << symbol << ", which is not tried";
        }
    }
    // The opposite direction: a row whose function was removed or renamed, or whose library is not
    // in the folder, fails here.
    for (const auto& [plugin, symbol] : known)
        EXPECT_TRUE(exported.count({plugin, symbol})) << plugin << " no longer exports " << symbol;
}

}  // namespace
