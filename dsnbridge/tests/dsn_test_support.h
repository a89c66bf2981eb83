#pragma once
// Test helpers: run a DSN export into memory, read the text back as a tree
// of forms the way the router's reader does, and build small boards.
#include <string>
#include <vector>

#include "afx/basics.h"
#include "conduix/result.h"
#include "testing/shapes.h"

class CDesign;
class CFormExport;
class CLayer;
class CNet;
class CPadStyle;
class CShape;

namespace dsntest {

// One form: its keyword, its bare tokens in order (quotes removed), and
// its nested forms in order.
struct FormNode {
    std::string keyword;
    std::vector<std::string> tokens;
    std::vector<FormNode> children;

    // The first child with the keyword, or null.
    const FormNode* Find(const std::string& keyword) const;
    // Every child with the keyword.
    std::vector<const FormNode*> FindAll(const std::string& keyword) const;
    // The keywords of the children, in order.
    std::vector<std::string> ChildKeywords() const;
};

// Reads the text as forms with '"' as the string quote (the token after
// "string_quote" is taken as it stands). False with a reason when the text
// is not one balanced tree of forms with nothing outside it.
bool ParseForms(const std::string& text, FormNode& root, std::string& error);

// Runs the exporter's host export with its writer kept in memory; gives the
// text written, and the run's result in `result` when asked.
std::string ExportToText(CFormExport& exporter, CDesign* design, const char* path = "/tmp/board.dsn",
                         ConduixResult* result = nullptr);

// Compares the text with the golden file of that name in the tests'
// golden folder. With DSN_UPDATE_GOLDEN set in the environment the file is
// written from the text instead (then read the difference before keeping it).
void ExpectGolden(const std::string& name, const std::string& text);

// Outlines.
using host::testing::Rectangle;
// A rectangle whose top-right corner is rounded by a quarter arc of the radius.
CShape RoundedRectangle(int x1, int y1, int x2, int y2, int radius);

}  // namespace dsntest
