// hostrun import, stats and dump: import a file with the plug-in that reads
// it (optionally into a design imported first), then print the result word,
// the design's summary or its full dump.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/dump.h"
#include "hostrun/commands.h"
#include "hostrun/import_then.h"
#include "hostrun/options.h"
#include "hostrun/plugin_calls.h"

namespace hostrun {

namespace {

// ResultWord prints the import's word on stdout; the other two keep stdout for the design and send
// the word to stderr.
enum class Output { ResultWord, Stats, Dump };

// An empty string means the word was not given. That is unambiguous for the options because
// TakeOptionValue refuses an empty value.
struct ImportOptions {
    std::string file;
    std::string plugin;
    std::string into;
    std::vector<std::string> extra;  // the words after FILE
};

// Plain words fill file first and then extra, wherever the options stand between them: with
// extraWords 1, "a.vlm --plugin vlmport out.svg" gives file a.vlm, plugin vlmport and extra
// out.svg. One plain word too many or too few fails.
bool ParseImportOptions(const Args& args, std::size_t extraWords, ImportOptions& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--plugin" || word == "--into") {
            // Moves i onto the value, so the loop does not read it again as a plain word.
            if (!TakeOptionValue(args, i, word == "--plugin" ? options.plugin : options.into)) return false;
        } else if (!word.empty() && word[0] == '-') {
            return false;
        } else if (options.file.empty()) {
            options.file = word;
        } else if (options.extra.size() < extraWords) {
            options.extra.push_back(word);
        } else {
            return false;
        }
    }
    return !options.file.empty() && options.extra.size() == extraWords;
}

}  // namespace

int RunImportThen(const Args& args, const char* usage, std::size_t extraWords, const ImportedDesignUse& use) {
    ImportOptions options;
    if (!ParseImportOptions(args, extraWords, options)) {
        std::fprintf(stderr, "usage: hostrun %s\n", usage);
        return kExitUsage;
    }

    // Declared before run so that it outlives it: with --into, run.design points at the design
    // base owns.
    ImportRun base;
    if (!options.into.empty()) {
        // The base is read by the suite's plug-ins; the named one is asked only when none of them accepts it.
        base = ImportFile(options.into, "", nullptr);
        if (!base.accepted && !options.plugin.empty()) base = ImportFile(options.into, options.plugin, nullptr);
        if (!base.accepted) {
            ReportNotAccepted(options.into);
            return kExitNotAccepted;
        }
        // A base that did not complete ends the command with its own word and exit code, so FILE
        // is not imported into a half-filled design.
        if (base.result != ConduixCompleted) {
            std::fprintf(stderr, "hostrun: importing %s ended %s\n", options.into.c_str(), ResultWord(base.result));
            std::printf("%s\n", ResultWord(base.result));
            return ExitCodeOf(base.result);
        }
    }

    // Without --into base.design is null and ImportFile makes a new design, which run then owns.
    ImportRun run = ImportFile(options.file, options.plugin, base.design);
    if (!run.accepted) {
        ReportNotAccepted(options.file);
        return kExitNotAccepted;
    }
    // Reached for an accepted file whatever its result, so the callback must cope with an aborted
    // import and with a null design.
    const std::optional<int> code = use(options.extra, run);
    std::fflush(stdout);
    // Designs go before the plug-ins that filled them are unloaded.
    run.ownedDesign.reset();
    base.ownedDesign.reset();
    return code ? *code : ExitCodeOf(run.result);
}

namespace {

int Run(const Args& args, const char* command, Output output) {
    const std::string usage = std::string(command) + " FILE [--plugin NAME] [--into BASE]";
    return RunImportThen(args, usage.c_str(), 0, [output](const std::vector<std::string>&, const ImportRun& run) {
        switch (output) {
            case Output::ResultWord:
                std::printf("%s\n", ResultWord(run.result));
                break;
            case Output::Stats:
                if (run.design)
                    for (const auto& [key, value] : host::DesignStats(*run.design))
                        std::printf("%s: %s\n", key.c_str(), value.c_str());
                std::fprintf(stderr, "result: %s\n", ResultWord(run.result));
                break;
            case Output::Dump:
                if (run.design) std::fputs(host::DumpDesign(*run.design).c_str(), stdout);
                std::fprintf(stderr, "result: %s\n", ResultWord(run.result));
                break;
        }
        // No code of its own, so the command exits with the import's.
        return std::optional<int>();
    });
}

}  // namespace

int RunImport(const Args& args) { return Run(args, "import", Output::ResultWord); }
int RunStats(const Args& args) { return Run(args, "stats", Output::Stats); }
int RunDump(const Args& args) { return Run(args, "dump", Output::Dump); }

}  // namespace hostrun
