/*
 * Runs the GenCAD writer on a design without needing a file, and cuts the resulting text into
 * lines, sections and keyword lines for tests to compare. The slicing helpers build on one
 * another, from Lines through Section to LinesOf, and return raw lines with quotes intact.
 */
#include "gencad_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "gencad_check.h"
#include "testing/golden.h"

namespace gencadtest {

std::string Write(CDesign& design, const std::function<void(sarnex::GencadSettings&)>& adjust) {
    sarnex::CExportGencad writer;
    // An empty std::function throws when called, so the default argument has to be skipped.
    if (adjust) adjust(writer.Settings());
    writer.KeepInMemory();
    // EXPECT_EQ doesn't stop the test, so the text is still checked and returned after a failed
    // run.
    EXPECT_EQ(writer.Run("/tmp/board.cad", &design), ConduixCompleted);
    ExpectSound(writer.GetText());
    return writer.GetText();
}

void ExpectSound(const std::string& text) {
    for (const std::string& problem : CheckGencad(text)) ADD_FAILURE() << problem;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Section(const std::string& text, const std::string& name) {
    std::vector<std::string> out;
    bool inside = false;
    for (const std::string& line : Lines(text)) {
        // Comparing the whole line keeps $PADS from matching $PADSTACKS.
        if (line == "$" + name) {
            inside = true;
        } else if (line == "$END" + name) {
            break;
        } else if (inside && !line.empty()) {
            out.push_back(line);
        }
    }
    return out;
}

std::vector<std::string> LinesOf(const std::string& text, const std::string& section, const std::string& keyword) {
    std::vector<std::string> out;
    // The added blank keeps PAD from matching PADSTACK; the second test admits a keyword standing
    // alone.
    for (const std::string& line : Section(text, section))
        if (line.rfind(keyword + " ", 0) == 0 || line == keyword) out.push_back(line);
    return out;
}

void ExpectGolden(const std::string& name, const std::string& text) {
    host::testing::ExpectGolden(GENCAD_GOLDEN_DIR, name, text, "GENCAD_UPDATE_GOLDEN");
}

}  // namespace gencadtest
