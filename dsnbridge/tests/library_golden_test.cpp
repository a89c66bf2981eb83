// Golden files of a whole routed board with parts for each router variant
// (the board is described in fixture_parts.h): padstacks of every pad
// shape code, images of symbols, deviant instances, free pads and
// protected vias, the placement, the nets with their classes, and the
// wiring. Each file is also read back as one balanced tree of forms.
#include <gtest/gtest.h>

#include <string>

#include "design/design.h"
#include "dsn_test_support.h"
#include "dsnbridge/export_specctra.h"
#include "fixture_parts.h"

namespace {

struct GoldenCase {
    ESpecctraRouterType type;
    const char* file;
};

class DsnPartsGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(DsnPartsGoldenTest, WholeFileMatchesAndReadsBack) {
    CPcbDesign design;
    dsntest::BuildPartsBoard(design);
    CExportSpecctra exporter(false);
    exporter.SetRouterType(GetParam().type);
    ConduixResult result = ConduixNone;
    const std::string text = dsntest::ExportToText(exporter, &design, "/tmp/parts.dsn", &result);
    EXPECT_EQ(result, ConduixCompleted);
    dsntest::ExpectGolden(GetParam().file, text);
    dsntest::FormNode root;
    std::string error;
    EXPECT_TRUE(dsntest::ParseForms(text, root, error)) << error;
}

INSTANTIATE_TEST_SUITE_P(RouterTypes, DsnPartsGoldenTest,
                         ::testing::Values(GoldenCase{RouterTypeSpecctra, "parts_specctra.dsn"},
                                           GoldenCase{RouterTypeQuillpath, "parts_quillpath.dsn"},
                                           GoldenCase{RouterTypeAutoRouter, "parts_autorouter.dsn"}));

}  // namespace
