/*
 * Turns exported text into a tree with a small recursive parser, and holds the helpers that run an
 * exporter, compare golden text and draw an outline. The parser's methods share one position in
 * the text and one error string; the first failure returns false through every level, and
 * ParseForms hands its reason to the caller.
 */
#include "dsn_test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "conduix/form_export.h"
#include "design/design.h"
#include "figura/shape.h"
#include "testing/golden.h"

namespace dsntest {

const FormNode* FormNode::Find(const std::string& name) const {
    // Looks at direct children only. The pointer leads into the children vector and lasts only as
    // long as that vector is unchanged.
    for (const FormNode& child : children)
        if (child.keyword == name) return &child;
    return nullptr;
}

std::vector<const FormNode*> FormNode::FindAll(const std::string& name) const {
    std::vector<const FormNode*> found;
    for (const FormNode& child : children)
        if (child.keyword == name) found.push_back(&child);
    return found;
}

std::vector<std::string> FormNode::ChildKeywords() const {
    std::vector<std::string> names;
    for (const FormNode& child : children) names.push_back(child.keyword);
    return names;
}

namespace {

struct Reader {
    const std::string& text;
    std::size_t at = 0;
    std::string error;

    void SkipBlanks() {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    }

    // A bare or quoted token; `raw` takes the next run of non-blanks as it stands.
    bool Token(std::string& token, bool raw) {
        token.clear();
        // Callers make sure that a character is left before they call. A quoted token has no
        // escapes: the next quote ends it, and blanks and parentheses inside belong to it.
        if (!raw && text[at] == '"') {
            std::size_t end = text.find('"', at + 1);
            if (end == std::string::npos) {
                error = "unclosed quote at " + std::to_string(at);
                return false;
            }
            token = text.substr(at + 1, end - at - 1);
            at = end + 1;
            return true;
        }
        // Stops in front of a parenthesis without taking it, so Form can close or nest on it. A
        // quote in the middle of a bare token is kept as a plain character.
        while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])) && text[at] != '(' &&
               text[at] != ')')
            token += text[at++];
        return true;
    }

    bool Form(FormNode& node) {
        // The position must be on the opening parenthesis; it is skipped unchecked.
        ++at;  // '('
        SkipBlanks();
        if (at >= text.size() || text[at] == '(' || text[at] == ')') {
            error = "form without keyword at " + std::to_string(at);
            return false;
        }
        if (!Token(node.keyword, false)) return false;
        for (;;) {
            SkipBlanks();
            if (at >= text.size()) {
                error = "form " + node.keyword + " not closed";
                return false;
            }
            if (text[at] == ')') {
                ++at;
                return true;
            }
            if (text[at] == '(') {
                // The child is attached before it is parsed, so after a failure the tree holds
                // what was read so far. The reference stays good because the recursion grows only
                // the child's own vectors.
                node.children.emplace_back();
                if (!Form(node.children.back())) return false;
                continue;
            }
            std::string token;
            // In (string_quote ") the lone quote is the token; read as an opening quote it would
            // swallow the text that follows.
            if (!Token(token, node.keyword == "string_quote")) return false;
            // Tokens and nested forms go to separate lists, so their order relative to each other
            // is lost: (a b (c) d) gives tokens b, d and child c.
            node.tokens.push_back(token);
        }
    }
};

}  // namespace

bool ParseForms(const std::string& text, FormNode& root, std::string& error) {
    Reader reader{text, 0, {}};
    reader.SkipBlanks();
    if (reader.at >= text.size() || text[reader.at] != '(') {
        error = "no form";
        return false;
    }
    if (!reader.Form(root)) {
        error = reader.error;
        return false;
    }
    reader.SkipBlanks();
    // Trailing blanks were skipped above, so whatever remains, even a second complete form, is an
    // error.
    if (reader.at != text.size()) {
        error = "text after the last form at " + std::to_string(reader.at);
        return false;
    }
    return true;
}

std::string ExportToText(CFormExport& exporter, CDesign* design, const char* path, ConduixResult* result) {
    // Must precede Export, so that the run's text is there to fetch afterwards. The text is
    // returned whatever the result was.
    exporter.GetWriter()->KeepInMemory();
    ConduixResult run = exporter.Export(path, design);
    if (result) *result = run;
    return exporter.GetWriter()->GetText();
}

void ExpectGolden(const std::string& name, const std::string& text) {
    host::testing::ExpectGolden(DSN_GOLDEN_DIR, name, text, "DSN_UPDATE_GOLDEN");
}


CShape RoundedRectangle(int x1, int y1, int x2, int y2, int radius) {
    CShape shape;
    shape.Start(CPoint(x1, y1));
    shape.InsertSegmentAfterEnd(CPoint(x2, y1));
    shape.InsertSegmentAfterEnd(CPoint(x2, y2 - radius));
    // The arc leads from (x2, y2 - radius) to (x2 - radius, y2), so the radius should be smaller
    // than both sides. The last side, from (x1, y2) back to the start, is left to Close.
    shape.InsertSegmentAfterEnd(CPoint(x2 - radius, y2), CAngle(90000), true);
    shape.InsertSegmentAfterEnd(CPoint(x1, y2));
    shape.Close();
    return shape;
}

}  // namespace dsntest
