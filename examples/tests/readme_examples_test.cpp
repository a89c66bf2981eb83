// Runs every hostrun example of the top-level README as it stands, so that
// an example that names a wrong dialog, control or file fails here. The
// examples run in README order in a scratch folder that holds the files
// they name: the bundled examples, a board, a note, a Gerber file, the
// session of the board (routed by the straight-line router once an earlier
// example has written its DSN file) and the answers file that an example's
// comment spells out ("answers.txt: A / B"); "writes FILE" names a file it
// must make. The router program folder is the stand-in router's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testing/host_fixture.h"
#include "testing/router_runs.h"
#include "testing/run_program.h"

namespace fs = std::filesystem;

namespace {

const std::string kHostrun = "build/bin/hostrun";
const std::string kRouterFolder = "/opt/router/";

struct Example {
    std::string line;  // as the README shows it, continuations joined
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::string> args;
    std::string comment;
};

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The indented lines that run hostrun, with their continuation lines.
std::vector<Example> ReadmeExamples(const fs::path& readme) {
    std::ifstream in(readme);
    std::vector<Example> examples;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("    ", 0) != 0) continue;
        std::string command = line, comment;
        auto split = [&comment](std::string& text) {
            const std::size_t hash = text.find(" #");
            if (hash == std::string::npos) return;
            comment += text.substr(hash + 2);
            text.erase(hash);
        };
        split(command);
        while (!command.empty() && command.find_last_not_of(' ') != std::string::npos &&
               command[command.find_last_not_of(' ')] == '\\' && std::getline(in, line)) {
            command.erase(command.find_last_not_of(' '));
            split(line);
            command += " " + line;
        }
        std::vector<std::string> words = Words(command);
        Example example;
        std::size_t at = 0;
        for (; at < words.size() && words[at].find('=') != std::string::npos; ++at) {
            const std::size_t equals = words[at].find('=');
            example.environment.emplace_back(words[at].substr(0, equals), words[at].substr(equals + 1));
        }
        if (at >= words.size() || words[at] != kHostrun) continue;
        example.args.assign(words.begin() + static_cast<std::ptrdiff_t>(at) + 1, words.end());
        example.line = command;
        example.comment = comment;
        examples.push_back(std::move(example));
    }
    return examples;
}

// The text after `key` in the comment, up to the next ';'.
std::string CommentPart(const std::string& comment, const std::string& key) {
    const std::size_t at = comment.find(key);
    if (at == std::string::npos) return {};
    std::string part = comment.substr(at + key.size());
    part = part.substr(0, part.find(';'));
    while (!part.empty() && part.back() == ' ') part.pop_back();
    return part;
}

bool Names(const Example& example, const std::string& word) {
    for (const std::string& arg : example.args)
        if (arg == word) return true;
    return false;
}

class ReadmeExamplesTest : public host::testing::HostTest {
protected:
    ReadmeExamplesTest() : m_router(m_temp.Path(), "AutoRouter.exe"), m_scratch(m_temp.Path() / "work") {
        host::testing::FakeRouterSetup::InstallAt(m_router.Programs() / "qrunner.exe");
        fs::create_directories(m_scratch);
        fs::create_directory_symlink(EXAMPLES_DIR, m_scratch / "examples");
        fs::copy_file(fs::path(EXAMPLES_DIR) / "board.qtx", m_scratch / "board.qtx");
        std::ofstream(m_scratch / "notes.txt") << "notes\n";
        std::ofstream(m_scratch / "copper.gbr") << "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.010*%\nD10*\n"
                                                   "X0Y0D02*\nX10000Y0D01*\nM02*\n";
        m_oldFolder = fs::current_path();
        fs::current_path(m_scratch);
    }
    ~ReadmeExamplesTest() override { fs::current_path(m_oldFolder); }

    // What an example needs that an earlier one prepares: the board's session.
    void Prepare(const Example& example) {
        const std::string answers = CommentPart(example.comment, "answers.txt: ");
        if (!answers.empty()) {
            std::ofstream out(m_scratch / "answers.txt");
            std::size_t from = 0;
            for (std::size_t to; (to = answers.find(" / ", from)) != std::string::npos; from = to + 3)
                out << answers.substr(from, to - from) << "\n";
            out << answers.substr(from) << "\n";
        }
        if (Names(example, "board.ses") && !fs::exists(m_scratch / "board.ses")) {
            const host::testing::ProgramRun routed =
                host::testing::RunProgram({STRAIGHT_ROUTER_PATH, "board.dsn", "board.ses"});
            EXPECT_EQ(routed.exitCode, 0) << "board.ses from board.dsn: " << routed.err;
        }
        // Each driver's stand-in router routes in straight lines.
        if (Names(example, "orvik")) m_router.Script(std::string("route_with ") + STRAIGHT_ROUTER_PATH + "\nexit 0\n");
        if (Names(example, "wirelink"))
            m_router.Script(std::string("session_with ") + STRAIGHT_ROUTER_PATH + "\nexit 0\n");
    }

    host::testing::ProgramRun Run(const Example& example) {
        std::vector<std::string> argv = {std::string(SUITE_TEST_BIN_DIR) + "/hostrun"};
        for (const std::string& arg : example.args)
            argv.push_back(arg.rfind("/tmp/", 0) == 0 ? (m_scratch / arg.substr(5)).string() : arg);
        std::vector<std::pair<std::string, std::string>> environment;
        for (const auto& [name, value] : example.environment)
            environment.emplace_back(name, value == kRouterFolder ? m_router.Programs().string() + "/" : value);
        return host::testing::RunProgram(argv, environment);
    }

    host::testing::FakeRouterSetup m_router;
    fs::path m_scratch, m_oldFolder;
};

TEST_F(ReadmeExamplesTest, EveryHostrunExampleRuns) {
    const std::vector<Example> examples = ReadmeExamples(README_PATH);
    // The examples of the first section, of the DSN and of both routers at least.
    ASSERT_GE(examples.size(), 12u);
    for (const Example& example : examples) {
        SCOPED_TRACE(example.line);
        Prepare(example);
        const host::testing::ProgramRun run = Run(example);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string written = CommentPart(example.comment, "writes ");
        if (!written.empty()) {
            EXPECT_TRUE(fs::exists(m_scratch / written)) << written << "\n" << run.err;
        }
    }
}

}  // namespace
