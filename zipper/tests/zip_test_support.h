#pragma once
// Helpers for the zip service's tests: files, the current folder, outside
// tools (started with an argument vector, never a shell) and an independent
// look into archives through Python's zipfile.
#include <filesystem>
#include <string>
#include <vector>

namespace zipper::testing {

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// Files beside `path` whose names begin with its name and a dot: what a
// write-beside-and-rename would leave if it did not clean up.
std::vector<std::string> FilesBeside(const std::filesystem::path& path);

// Bytes that compress, but not to nothing.
std::string SampleText(size_t length, unsigned seed = 1);

// Makes a folder the current one for its lifetime.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const std::filesystem::path& folder);
    ~ScopedCurrentFolder();
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

struct ToolResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
    std::string standardOutput;
};

// Runs a program found on PATH in the given folder (the current one when
// empty) with standard input from /dev/null; `extraEnvironment` entries
// ("NAME=value") replace inherited variables of the same name.
ToolResult RunTool(const std::vector<std::string>& argv, const std::filesystem::path& folder = {},
                   const std::vector<std::string>& extraEnvironment = {});

// Runs the build's hostrun with the words, in the given folder.
ToolResult RunHostrun(std::vector<std::string> words, const std::filesystem::path& folder);

// The 7-Zip command installed here: "7zz" or "7z".
std::string SevenZipCommand();

// Runs a Python program given as text with the arguments after it.
ToolResult RunPython(const std::string& program, const std::vector<std::string>& args = {});

struct EntryInfo {
    std::string name;
    int method = -1;
    unsigned flags = 0;
    unsigned externalAttributes = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    unsigned long long size = 0;
};

// The entries of an archive as Python's zipfile reads them, in order.
std::vector<EntryInfo> ListEntries(const std::filesystem::path& archive);

// Python's testzip() over the archive: empty when every entry reads back.
std::string PythonTestZip(const std::filesystem::path& archive);

}  // namespace zipper::testing
