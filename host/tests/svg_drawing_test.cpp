// The design drawn as SVG: one element per item, of the item's kind, in
// layer groups from the bottom side up.
#include <gtest/gtest.h>

#include <string>

#include "design/design.h"
#include "design/svg_drawing.h"
#include "testing/design_builder.h"
#include "testing/shapes.h"

namespace host {
namespace {

// Resumes one character after each hit, so overlapping matches would count too.
int CountOf(const std::string& svg, const std::string& needle) {
    int count = 0;
    for (std::size_t at = svg.find(needle); at != std::string::npos; at = svg.find(needle, at + 1)) ++count;
    return count;
}

TEST(SvgDrawingTest, EveryItemIsOneElementOfItsKind) {
    testing::DesignBuilder builder = testing::DesignBuilder::Pcb();
    CDesign& design = builder.Design();
    builder.RowSymbol("ROW2", 2, 1000000);
    builder.Part("R", "ROW2");
    builder.Place("R1", "R", CPoint(0, 0));
    CNet* net = builder.Net("N1", {{"R1", 1}, {"R1", 2}});
    builder.Route(net, {"R1", 1}, {"R1", 2}, builder.Layer("Bottom"));
    CBoard* board = design.AddBoard();
    board->SetShape(testing::Rectangle(-2000000, -2000000, 3000000, 2000000));
    CFreeCopper* copper = design.AddCopper();
    CShape outline = testing::Rectangle(0, 500000, 500000, 1000000);
    // The cutout lies wholly inside the outline, so even-odd filling leaves it open.
    outline.AddCutout(testing::Rectangle(100000, 600000, 200000, 700000));
    copper->SetShape(outline);
    copper->SetFilled(true);
    copper->SetLayer(builder.Layer("Top"));
    design.AddPad(builder.m_pPadStyle, CPoint(2000000, 0), builder.Layer("Top"));

    const std::string svg = DrawDesignSvg(design);
    // With position 0, rfind can match only at the very start, which makes this a starts-with
    // check.
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_EQ(CountOf(svg, "class=\"board\""), 1);
    EXPECT_EQ(CountOf(svg, "class=\"track\""), 1);
    EXPECT_EQ(CountOf(svg, "class=\"copper\""), 1);
    EXPECT_EQ(CountOf(svg, "class=\"pad\""), 3);   // two of the part, one free
    EXPECT_EQ(CountOf(svg, "class=\"hole\""), 3);  // the style is drilled
    EXPECT_EQ(CountOf(svg, "fill-rule=\"evenodd\""), 1);
    // The copper's hole is a second sub-path of the same element.
    const std::size_t copperAt = svg.find("class=\"copper\"");
    const std::size_t copperEnd = svg.find("/>", copperAt);
    // The slice ends where this element closes, so move commands of other elements are not
    // counted: one M starts the outline, the other the cutout.
    EXPECT_EQ(CountOf(svg.substr(copperAt, copperEnd - copperAt), "M"), 2);
    // The bottom layer is drawn before (under) the top one.
    const std::size_t bottom = svg.find("data-layer=\"Bottom\"");
    const std::size_t top = svg.find("data-layer=\"Top\"");
    // Both searches must succeed before comparing: npos is the largest value, so a missing top
    // layer would pass the order check below.
    ASSERT_NE(bottom, std::string::npos);
    ASSERT_NE(top, std::string::npos);
    EXPECT_LT(bottom, top);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(SvgDrawingTest, ArcsKeepTheirTurnAndWholeCirclesAreTwoHalves) {
    CPcbDesign design;
    CFreeCopper* ring = design.AddCopper();
    CShape circle;
    circle.Start(CPoint(10000, 0));
    // Start and end are the same point, so the 360 degrees (in thousandths) alone tell a circle
    // from nothing. An SVG arc with equal end points is not drawn, hence the two halves.
    circle.InsertSegmentAfterEnd(CPoint(10000, 0), CAngle(360000), true);
    ring->SetShape(circle);
    CFreeCopper* quarter = design.AddCopper();
    CShape arc;
    arc.Start(CPoint(10000, 0));
    // Three quarters of a turn from (10000, 0) to (0, 10000) with radius 10000 goes the long way
    // round the origin.
    arc.InsertSegmentAfterEnd(CPoint(0, 10000), CAngle(270000), false);
    quarter->SetShape(arc);
    const std::string svg = DrawDesignSvg(design);
    // Two halves of the circle and one arc make three.
    EXPECT_EQ(CountOf(svg, " A"), 3);
    // After the two radii and the zero rotation come the large-arc flag 1, the sweep flag 0 and
    // the end point 0 10000.
    EXPECT_NE(svg.find("A10000 10000 0 1 0 0 10000"), std::string::npos) << svg;  // large, clockwise
    // Neither copper item is set filled here, so both are bare outlines.
    EXPECT_EQ(CountOf(svg, "fill=\"none\""), 2);
}

TEST(SvgDrawingTest, AnEmptyDesignStillGivesAPicture) {
    CPcbDesign design;
    const std::string svg = DrawDesignSvg(design);
    EXPECT_NE(svg.find("viewBox"), std::string::npos);
    EXPECT_EQ(CountOf(svg, "<path"), 0);
}

}  // namespace
}  // namespace host
