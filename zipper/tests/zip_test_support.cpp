/*
 * Runs outside programs, collects what they print and turns Python's view of an archive into
 * values the tests can compare. Tool starts all end in RunTool: the hostrun, 7-Zip and Python
 * helpers build an argument vector for it, and the two archive readers go through RunPython and
 * parse standard output alone, so warnings on standard error do not disturb them. No data is kept
 * between calls, but ScopedCurrentFolder changes the folder of the whole process, which a tool
 * started without a folder inherits. A tool that fails is reported in its result, while WriteBytes
 * and ListEntries throw.
 */
#include "zip_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace zipper::testing {

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, the same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Writing to a stream that did not open also sets its fail state, so this one check covers
    // both cases.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::string> FilesBeside(const std::filesystem::path& path) {
    std::vector<std::string> found;
    // With the dot in the prefix, "d.zip.tmp" counts for d.zip, but "d.zip" itself and "d.zipx" do
    // not.
    const std::string prefix = path.filename().string() + ".";
    std::error_code error;
    // With the error code a missing folder yields an empty range, hence an empty list, and no
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error)) {
        std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0) found.push_back(name);
    }
    return found;
}

std::string SampleText(size_t length, unsigned seed) {
    static const char* const kWords[] = {"pad ", "track ", "via ", "net ", "GND ", "VCC ", "layer ", "arc\n",
                                         "0.254 ", "1.27 ", "R12 ", "C7 ", "U3 ", "(", ")", "\n"};
    std::string text;
    // The last round may overshoot by up to six characters, a six-letter word plus one letter, so
    // the spare 16 avoid a reallocation.
    text.reserve(length + 16);
    unsigned state = seed;
    while (text.size() < length) {
        // Unsigned arithmetic wraps, so the sequence depends on the seed alone. Seed 1 gives
        // 1103527590; shifted right by 16 that is 16838, and 16838 % 16 = 6 picks "layer ".
        state = state * 1103515245u + 12345u;
        text += kWords[(state >> 16) % 16];
        if ((state >> 8) % 7 == 0) text += static_cast<char>('a' + (state >> 20) % 26);
    }
    text.resize(length);
    return text;
}

ScopedCurrentFolder::ScopedCurrentFolder(const std::filesystem::path& folder)
    : m_previous(std::filesystem::current_path()) {
    // If this throws, the destructor does not run, which is right as the folder has not changed.
    std::filesystem::current_path(folder);
}

ScopedCurrentFolder::~ScopedCurrentFolder() {
    // The overload with an error code keeps the destructor from throwing, even if the old folder
    // is gone.
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
}

ToolResult RunTool(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                   const std::vector<std::string>& extraEnvironment) {
    // This pipe carries standard error at first; the combined text is put together after both
    // pipes are read.
    int output[2];
    int standardOutput[2];
    if (pipe(output) != 0 || pipe(standardOutput) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, standardOutput[1], 1);
    posix_spawn_file_actions_adddup2(&actions, output[1], 2);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, standardOutput[0]);
    // The change of folder happens in the child, so the test process stays where it is.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    // A variable given here replaces one of the same name from this process.
    auto named = [](const std::string& entry, const std::string& other) {
        // The comparison includes the equals sign: "TZ=UTC" replaces "TZ=CET" but leaves
        // "TZDIR=/x" alone. Each extra entry must therefore contain one.
        size_t equals = other.find('=');
        return entry.compare(0, equals + 1, other, 0, equals + 1) == 0;
    };
    std::vector<std::string> environment(extraEnvironment);
    for (char** entry = environ; *entry; ++entry) {
        std::string inherited(*entry);
        if (std::none_of(extraEnvironment.begin(), extraEnvironment.end(),
                         [&](const std::string& extra) { return named(inherited, extra); }))
            environment.push_back(inherited);
    }
    std::vector<char*> environmentPointers;
    // Pointers are taken once the vector is complete, since growing it could move the strings they
    // point into.
    for (std::string& entry : environment) environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);

    pid_t child = 0;
    int spawned = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to close its write ends, or the reads below would never see the end of the
    // output.
    close(output[1]);
    close(standardOutput[1]);
    ToolResult result;
    // The exit code keeps its initial -1 here.
    if (spawned != 0) {
        close(output[0]);
        close(standardOutput[0]);
        result.output = "cannot start " + argv[0];
        return result;
    }
    // Standard error is small for these tools; standard output is read first.
    auto drain = [](int fd, std::string& into) {
        char buffer[4096];
        ssize_t count;
        while ((count = read(fd, buffer, sizeof buffer)) > 0) into.append(buffer, static_cast<size_t>(count));
        close(fd);
    };
    // Both pipes are emptied before waitpid, because a child blocked on a full pipe would never
    // exit.
    drain(standardOutput[0], result.standardOutput);
    drain(output[0], result.output);
    result.output = result.standardOutput + result.output;
    int status = 0;
    waitpid(child, &status, 0);
    // A tool ended by a signal gives -1, like one that could not be started.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

ToolResult RunHostrun(std::vector<std::string> words, const std::filesystem::path& folder) {
    words.insert(words.begin(), (std::filesystem::path(SUITE_TEST_BIN_DIR) / "hostrun").string());
    return RunTool(words, folder);
}

std::string SevenZipCommand() {
    for (const char* candidate : {"7zz", "7z"}) {
        if (RunTool({candidate, "i"}).exitCode == 0) return candidate;
    }
    // With neither command usable the caller still gets a name, and the failure shows in its own
    // run.
    return "7zz";
}

ToolResult RunPython(const std::string& program, const std::vector<std::string>& args) {
    // After -c, Python puts "-c" into sys.argv[0], so the first of our arguments is sys.argv[1].
    std::vector<std::string> argv = {"python3", "-c", program};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunTool(argv);
}

std::vector<EntryInfo> ListEntries(const std::filesystem::path& archive) {
    static const char kProgram[] =
        "import sys, zipfile\n"
        "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
        "    raw = i.filename.encode('utf-8' if i.flag_bits & 0x800 else 'cp437')\n"
        "    print(raw.hex() or '-', i.compress_type, i.flag_bits,\n"
        "          i.external_attr, *i.date_time, i.file_size)\n";
    ToolResult run = RunPython(kProgram, {archive.string()});
    if (run.exitCode != 0) throw std::runtime_error("zipfile cannot read " + archive.string() + ": " + run.output);
    std::vector<EntryInfo> entries;
    std::istringstream lines(run.standardOutput);
    std::string hexName;
    EntryInfo entry;
    // Names travel as hex, so spaces or line breaks in them cannot upset this split at white
    // space.
    while (lines >> hexName >> entry.method >> entry.flags >> entry.externalAttributes >> entry.year >> entry.month >>
           entry.day >> entry.hour >> entry.minute >> entry.second >> entry.size) {
        // The entry object is reused: the numbers are overwritten in each round, but the name is
        // appended to.
        entry.name.clear();
        // Two digits make one byte, so "612e" becomes "a.". The "-" printed for an empty name is
        // too short for a round and leaves the name empty.
        for (size_t i = 0; i + 1 < hexName.size(); i += 2)
            entry.name += static_cast<char>(std::stoi(hexName.substr(i, 2), nullptr, 16));
        entries.push_back(entry);
    }
    return entries;
}

std::string PythonTestZip(const std::filesystem::path& archive) {
    ToolResult run = RunPython("import sys, zipfile\nprint(zipfile.ZipFile(sys.argv[1]).testzip() or '')",
                               {archive.string()});
    if (run.exitCode != 0) return "zipfile failed: " + run.output;
    // testzip() gives the first bad name or None; None is printed as an empty line, which becomes
    // "" once the line end is cut off.
    std::string bad = run.standardOutput;
    while (!bad.empty() && (bad.back() == '\n' || bad.back() == '\r')) bad.pop_back();
    return bad;
}

}  // namespace zipper::testing
