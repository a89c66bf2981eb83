// The library form's rules, each on the smallest design that shows it, read
// back through the form tree: pad shapes of every code, hole shapes, private
// and free-pad padstack names, and deviant instances put back exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "design/design.h"
#include "dsn_test_support.h"
#include "dsnbridge/export_specctra.h"
#include "runtime/journal.h"

using dsntest::FormNode;

namespace {

// Most tests here add styles, pads or symbols to m_design, call Library() and compare the forms
// that come back, so the check goes through the written text and not through the exporter's own
// data.
class DsnLibraryTest : public ::testing::Test {
protected:
    // Three electrical layers, added in the order top, inner, bottom, fix the order of shapes in a
    // full padstack: index 0 is Top, 1 is Inner, 2 is Bottom. The documentation layer is there to
    // show that it gets none. Top Pads and All Layers are never added; the design has these
    // generic layers of its own.
    DsnLibraryTest() {
        m_design.SetUnits(UnitsMillimetre);
        m_top = m_design.AddLayer("Top", nullptr, UsageElectrical, SideTop);
        m_inner = m_design.AddLayer("Inner", nullptr, UsageElectrical, SideInner);
        m_bottom = m_design.AddLayer("Bottom", nullptr, UsageElectrical, SideBottom);
        m_design.AddLayer("Silk", nullptr, UsageDocumentation, SideTop);
        m_topPads = m_design.FindLayer("Top Pads");
        m_allLayers = m_design.FindLayer("All Layers");
    }

    // The library form of the design (the fixture's unless given); the
    // run's report is shown when the exporter goes, before this returns.
    FormNode Library(ESpecctraRouterType type = RouterTypeSpecctra, CDesign* design = nullptr) {
        // A new exporter for each call keeps one run's state out of the next, so a test may export
        // the same design for several router types and compare the results.
        CExportSpecctra exporter(false);
        exporter.SetRouterType(type);
        m_text = dsntest::ExportToText(exporter, design ? design : &m_design);
        FormNode root;
        std::string error;
        EXPECT_TRUE(dsntest::ParseForms(m_text, root, error)) << error << "\n" << m_text;
        const FormNode* library = root.Find("library");
        // The node is returned by value because root dies with this call. A missing library form
        // becomes an empty node, so the tests fail on their expectations.
        return library ? *library : FormNode();
    }

    // Sizes are in design units, 10000 to the millimetre. The argument second fills the style's
    // length and is left at 0 for shapes with one dimension; a drill of 0 leaves the style without
    // a hole.
    CPadStyle* Style(const char* name, int shape, int size, int second = 0, int drill = 0) {
        CPadStyleValues values;
        values.shape = shape;
        values.size = size;
        values.length = second;
        values.drill = drill;
        return m_design.AddPadStyle(name, values);
    }

    CPcbDesign m_design;
    // These layers come from m_design. A test that exports a design of its own must look up its
    // own layers, as the tied copper test does.
    CLayer* m_top;
    CLayer* m_inner;
    CLayer* m_bottom;
    CLayer* m_topPads;
    CLayer* m_allLayers;
    // The text of the latest export, kept after Library() returns so that a failed expectation can
    // print the whole file.
    std::string m_text;
};

// The result points into library and lives no longer than it does. Passing a temporary, as in
// Shapes(Padstack(Library(), "H")), works because the temporary lasts until the end of the full
// expression and Shapes returns copies. A name that is not found gives null, which Shapes turns
// into an empty list.
const FormNode* Padstack(const FormNode& library, const std::string& name) {
    for (const FormNode* padstack : library.FindAll("padstack"))
        if (!padstack->tokens.empty() && padstack->tokens[0] == name) return padstack;
    return nullptr;
}

// The primitive of each shape form of a padstack, as "keyword token token ...".
std::vector<std::string> Shapes(const FormNode* padstack) {
    std::vector<std::string> shapes;
    if (!padstack) return shapes;
    for (const FormNode* shape : padstack->FindAll("shape")) {
        std::string text;
        for (const FormNode& primitive : shape->children) {
            // A connect form stands beside the primitive inside the shape, so it is added to the
            // same string with a blank before it: a circle followed by (connect off) reads "circle
            // ... connect off".
            if (primitive.keyword == "connect") {
                text += " connect";
                for (const std::string& token : primitive.tokens) text += " " + token;
                continue;
            }
            text += primitive.keyword;
            for (const std::string& token : primitive.tokens) text += " " + token;
        }
        shapes.push_back(text);
    }
    return shapes;
}

// A form without tokens yields an empty string and is not skipped, so a padstack written without a
// name shows up in the lists the tests compare.
std::vector<std::string> Names(const FormNode& library, const char* keyword) {
    std::vector<std::string> names;
    for (const FormNode* form : library.FindAll(keyword)) names.push_back(form->tokens.empty() ? "" : form->tokens[0]);
    return names;
}

// The text in top is compared as a prefix, so a polygon may list just its first corners.
struct ShapeCase {
    int code;
    int size;
    int second;
    const char* top;  // the shape on the top layer, "" for none
};

// Lengths in millimetres: 1000 design units are 0.100000.
TEST_F(DsnLibraryTest, EveryPadShapeCodeHasItsPrimitive) {
    // With size 1000 and second 400, codes 2, 6 and 7 are centred, y from -200 to 200 units, while
    // codes 15 to 17 have their upper edge at half the size: 500 - 400 = 100 up to 500. Code 3
    // with 500 by 1500 is a path 500 wide whose ends lie at 750 - 250 = 500 on both sides, so its
    // round ends complete the 1500; with equal sides the path has no length and becomes a circle.
    // The odd size 1001 comes out as 0.100000, not 0.100100.
    const ShapeCase cases[] = {
        {0, 1001, 0, "circle Top 0.100000 0.000000 0.000000"},
        {11, 600, 0, "circle Top 0.060000 0.000000 0.000000"},
        {12, 600, 0, "circle Top 0.060000 0.000000 0.000000"},
        {24, 600, 0, "circle Top 0.060000 0.000000 0.000000"},
        {9, 600, 0, "circle Top 0.060000 0.000000 0.000000"},
        {5, 600, 0, "circle Top 0.060000 0.000000 0.000000"},
        {1, 600, 0, "rect Top -0.030000 -0.030000 0.030000 0.030000"},
        {2, 1000, 400, "rect Top -0.050000 -0.020000 0.050000 0.020000"},
        {6, 1000, 400, "rect Top -0.050000 -0.020000 0.050000 0.020000"},
        {7, 1000, 400, "rect Top -0.050000 -0.020000 0.050000 0.020000"},
        {15, 1000, 400, "rect Top -0.050000 0.010000 0.050000 0.050000"},
        {16, 1000, 400, "rect Top -0.050000 0.010000 0.050000 0.050000"},
        {17, 1000, 400, "rect Top -0.050000 0.010000 0.050000 0.050000"},
        {3, 500, 1500, "path Top 0.050000 0.000000 -0.050000 0.000000 0.050000"},
        {13, 500, 1500, "path Top 0.050000 0.000000 -0.100000 0.000000 0.000000"},
        {3, 500, 500, "circle Top 0.050000 0.000000 0.000000"},
        {4, 600, 1000, "poly Top 0.000000 -0.030000 -0.050000 0.030000 -0.050000 0.030000 0.020000"},
        {14, 600, 1000, "poly Top 0.000000 -0.030000 -0.070000 0.030000 -0.070000 0.030000 0.000000"},
        {2, 0, 0, ""},
    };
    int n = 0;
    // Styles are named by their index because codes repeat: code 3 occurs twice. All are added
    // before the one export, and the second loop counts again from 0 in the same order to find
    // them.
    for (const ShapeCase& c : cases) Style(("C" + std::to_string(n++)).c_str(), c.code, c.size, c.second);
    const FormNode library = Library();
    n = 0;
    for (const ShapeCase& c : cases) {
        const std::vector<std::string> shapes = Shapes(Padstack(library, "C" + std::to_string(n++)));
        SCOPED_TRACE(c.code);
        if (!*c.top) {
            // Both a padstack without shapes and no padstack at all pass here, since Shapes gives
            // an empty list for null.
            EXPECT_TRUE(shapes.empty());
            continue;
        }
        // One shape per electrical layer, none on the documentation layer.
        ASSERT_EQ(shapes.size(), 3u);
        EXPECT_EQ(shapes[0].substr(0, std::string(c.top).size()), c.top);
    }
}

// The pad lies on Top Pads, so its padstack is the one with the ___TOP suffix. For Specctra the
// pad's shape, 2000 by 1000 units, stands on Top and the hole's outline on Inner and Bottom; the
// hole's short side is the drill of 400, giving y from -0.020000 to 0.020000. For Quillpath the
// shape on Top is the whole padstack.
TEST_F(DsnLibraryTest, SurfacePadstacksCarryTheHoleOnTheOtherLayersForSpecctraOnly) {
    CPadStyleValues slot;
    slot.shape = PadRectangle;
    slot.size = 2000;
    slot.length = 1000;
    slot.drill = 400;
    slot.further = PadFinger;
    slot.holeSecond = 600;
    slot.holeFlag = true;
    m_design.AddPad(m_design.AddPadStyle("SL", slot), CPoint(), m_topPads);
    const std::vector<std::string> expected = {"rect Top -0.100000 -0.050000 0.100000 0.050000",
                                               "rect Inner -0.050000 -0.020000 0.050000 0.020000",
                                               "rect Bottom -0.050000 -0.020000 0.050000 0.020000"};
    EXPECT_EQ(Shapes(Padstack(Library(), "SL___TOP")), expected);
    EXPECT_EQ(Shapes(Padstack(Library(RouterTypeQuillpath), "SL___TOP")),
              std::vector<std::string>{"rect Top -0.100000 -0.050000 0.100000 0.050000"});
}

TEST_F(DsnLibraryTest, DrilledOutStyleIsItsHoleWithConnectOff) {
    // The drill of 400 is larger than the pad of 300, so no copper ring is left. The circle has
    // the hole's diameter, 0.040000, and not the pad's 0.030000.
    Style("H", PadRound, 300, 0, 400);
    EXPECT_EQ(Shapes(Padstack(Library(), "H"))[0], "circle Top 0.040000 0.000000 0.000000 connect off");
}

TEST_F(DsnLibraryTest, QuillpathKeepoutLayerGetsNoShape) {
    // The layer is electrical like the other three, so Specctra gets four shapes. Quillpath leaves
    // this one out by its name and stays at three.
    m_design.AddLayer("KEEPOUT", nullptr, UsageElectrical, SideInner);
    Style("P", PadRound, 600);
    EXPECT_EQ(Shapes(Padstack(Library(), "P")).size(), 4u);
    EXPECT_EQ(Shapes(Padstack(Library(RouterTypeQuillpath), "P")).size(), 3u);
}

TEST_F(DsnLibraryTest, ExceptionReplacesTheShapeOnItsLayer) {
    // The style is round on all layers and the exception makes it an 800 square on Bottom, which
    // is index 2 in layer order: half of 800 gives the corners at 0.040000.
    CPadStyle* style = Style("E", PadRound, 600);
    style->SetException(m_bottom, CPadException{PadSquare, 800, 0, 0, 0});
    EXPECT_EQ(Shapes(Padstack(Library(), "E"))[2], "rect Bottom -0.040000 -0.040000 0.040000 0.040000");
}

TEST_F(DsnLibraryTest, PrivateStylesShareAPadstackWhenEqualAndTakeFreeNames) {
    CSymbol* symbol = m_design.AddSymbol("PRIV");
    const int sizes[] = {400, 400, 500};
    for (int i = 0; i < 3; ++i) {
        CPadStyle* style = Style(("O" + std::to_string(i)).c_str(), PadRound, sizes[i], 0, 200);
        // Making the pad the owner is what makes the style private, so its padstack is named after
        // the symbol and a number, not O0, O1 or O2.
        style->SetOwnerPad(symbol->AddPad(style, CPoint(1000 * i, 0), m_allLayers));
    }
    // This ordinary style occupies the name the third pad would get. Pads 1 and 2 have equal
    // styles and share PRIV 1; the pad of 500 is next with PRIV 2, finds it taken and falls back
    // to the escaped spelling PRIV#0402, where #040 stands for the blank. The number counts
    // padstacks, not pads, so the third pad gets 2.
    Style("PRIV 2", PadRound, 100);
    const FormNode library = Library();
    const std::vector<std::string> padstacks = Names(library, "padstack");
    EXPECT_EQ(std::count(padstacks.begin(), padstacks.end(), "PRIV 1"), 1);
    EXPECT_EQ(std::count(padstacks.begin(), padstacks.end(), "PRIV#0402"), 1);
    const FormNode* image = library.Find("image");
    ASSERT_NE(image, nullptr);
    std::vector<std::string> pins;
    for (const FormNode* pin : image->FindAll("pin")) pins.push_back(pin->tokens[0]);
    EXPECT_EQ(pins, (std::vector<std::string>{"PRIV 1", "PRIV 1", "PRIV#0402"}));
}

// The style without a name gets a new name for every pad; the images name
// the last one. No padstack is written without a name.
TEST_F(DsnLibraryTest, FreePadsOfAnUnnamedStyleTakeFreePadStyleNames) {
    CPadStyle* unnamed = Style("", PadSquare, 400);
    m_design.AddPad(unnamed, CPoint(0, 0), m_topPads);
    m_design.AddPad(unnamed, CPoint(5000, 0), m_topPads);
    const FormNode library = Library();
    const std::vector<std::string> padstacks = Names(library, "padstack");
    // Each free pad brings three padstacks: the plain one and one for each surface side, though
    // both pads lie on top. The whole list is compared in order, so an extra or nameless entry
    // fails too.
    EXPECT_EQ(padstacks, (std::vector<std::string>{"FreePadStyle1", "FreePadStyle1___TOP", "FreePadStyle1___BOTTOM",
                                                   "FreePadStyle2", "FreePadStyle2___TOP", "FreePadStyle2___BOTTOM"}));
    for (const FormNode* image : library.FindAll("image"))
        EXPECT_EQ(image->Find("pin")->tokens[0], "FreePadStyle2___TOP");
}

// A symbol pad whose design style has no name still needs a padstack under
// the name its pin gives, for every router type: a pin naming no padstack
// makes the router refuse the file.
TEST_F(DsnLibraryTest, SymbolPadsOfAnUnnamedStyleNameAPadstackThatIsWritten) {
    CPadStyle* surface = Style("", PadSquare, 400);
    CPadStyle* drilled = Style("", PadRound, 600, 0, 300);
    CSymbol* plain = m_design.AddSymbol("S");
    plain->AddPad(surface, CPoint(0, 0), m_topPads);
    plain->AddPad(drilled, CPoint(2000, 0), m_allLayers);
    plain->AddPad(drilled, CPoint(4000, 0), m_allLayers);
    // A symbol with copper tied to its first pad takes the other path.
    CSymbol* tied = m_design.AddSymbol("C");
    tied->AddPad(Style("T", PadRound, 400), CPoint(0, 0), m_topPads)->SetNumber(1);
    // The style of pad 2 has no name either, but pad 2 has no copper tied to it. Its name is still
    // formed from the symbol and a number, in the path taken for symbols with tied copper.
    tied->AddPad(Style("", PadRound, 700), CPoint(3000, 0), m_topPads)->SetNumber(2);
    tied->AddPad(drilled, CPoint(6000, 0), m_allLayers)->SetNumber(3);
    CFreeCopper* copper = tied->AddCopper();
    copper->SetShape(dsntest::Rectangle(0, -100, 1000, 100));
    copper->SetLayer(m_top);
    copper->SetFilled(true);
    // The terminal number ties the copper to the pad with number 1. That gives the pad a padstack
    // of its own, C 1___TOP, even though its style has the name T.
    copper->SetTerminalNumber(1);
    for (const char* name : {"S", "C"}) {
        m_design.AddComponent(name, "")->SetPcbSymbol(name);
        ASSERT_NE(m_design.AddComponentInstance((std::string("U") + name).c_str(), name, "", "", true, false, false),
                  nullptr);
    }
    struct Expected {
        const char* image;
        std::vector<std::string> pins;
    };
    // The drilled style is named once, by the first symbol that uses it. S gives it the name S 2
    // for two of its pads, and the third pad of C refers to that same padstack.
    const Expected expected[] = {
        {"S", {"S 1___TOP", "S 2", "S 2"}},
        {"C", {"C 1___TOP", "C 2___TOP", "S 2"}},
    };
    // The same design is exported three times and must give the same names on each pass, so what
    // an earlier run did may not shift the numbering of a later one.
    for (ESpecctraRouterType type : {RouterTypeSpecctra, RouterTypeQuillpath, RouterTypeAutoRouter}) {
        SCOPED_TRACE(type);
        const FormNode library = Library(type);
        const std::vector<std::string> padstacks = Names(library, "padstack");
        for (const Expected& e : expected) {
            const FormNode* image = nullptr;
            for (const FormNode* form : library.FindAll("image"))
                if (form->tokens.at(0) == e.image) image = form;
            ASSERT_NE(image, nullptr) << e.image;
            std::vector<std::string> pins;
            for (const FormNode* pin : image->FindAll("pin")) {
                pins.push_back(pin->tokens.at(0));
                // A count of 0 is a pin that names no padstack, and a count of 2 is one name
                // defined twice; both fail.
                EXPECT_EQ(std::count(padstacks.begin(), padstacks.end(), pin->tokens[0]), 1)
                    << pin->tokens[0] << "\n" << m_text;
            }
            EXPECT_EQ(pins, e.pins);
        }
    }
}

// Copper tied to a surface pad, for the routers that merge it into the
// pad's outline: an open hairline still joins the pad, and where nothing can
// be merged the pad keeps its own shape and the user is told.
struct TiedCopperCase {
    const char* name;
    int padShape;
    int padSize;
    int padSecond;
    CShape copper;
    // The width of the line style the copper is drawn with. At 0 or 1 unit the open line has next
    // to no area of its own.
    int width;
    // Beginnings of the shapes expected on Top, in order. Their number is checked as well, so
    // copper left as a separate shape beside the pad fails.
    std::vector<std::string> topShapes;
    bool warned;
};

TEST_F(DsnLibraryTest, TiedCopperJoinsThePadOrThePadKeepsItsShape) {
    CShape hairline;
    hairline.Start(CPoint(0, 0));
    hairline.InsertSegmentAfterEnd(CPoint(5000, 0), CAngle(), false);
    const TiedCopperCase cases[] = {
        // Grown by one unit to an area: a polygon out to 0.5 mm and one unit.
        {"OpenHairline", PadSquare, 400, 0, hairline, 0, {"poly"}, false},
        {"OpenWidthOne", PadSquare, 400, 0, hairline, 1, {"poly"}, false},
        // Nothing with an area to merge (a pad of no width, copper of no
        // height): the pad's own shape stays.
        {"NoArea", PadRectangle, 0, 400, dsntest::Rectangle(1000, 0, 3000, 0), 0, {"rect Top"}, true},
    };
    for (const TiedCopperCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A design for each case lets the names TAB, SQ and W be used again without clashing, and
        // the copper of one case cannot reach the next.
        CPcbDesign design;
        design.SetUnits(UnitsMillimetre);
        CLayer* top = design.AddLayer("Top", nullptr, UsageElectrical, SideTop);
        design.AddLayer("Bottom", nullptr, UsageElectrical, SideBottom);
        CSymbol* symbol = design.AddSymbol("TAB");
        CPadStyleValues square;
        square.shape = c.padShape;
        square.size = c.padSize;
        square.length = c.padSecond;
        symbol->AddPad(design.AddPadStyle("SQ", square), CPoint(0, 0), design.FindLayer("Top Pads"));
        CFreeCopper* copper = symbol->AddCopper();
        copper->SetShape(c.copper);
        copper->SetLayer(top);
        copper->SetStyle(design.AddLineStyle("W", c.width));
        copper->SetTerminalNumber(1);
        design.AddComponent("TAB", "")->SetPcbSymbol("TAB");
        ASSERT_NE(design.AddComponentInstance("U1", "TAB", "", "", true, false, false), nullptr);
        for (ESpecctraRouterType type : {RouterTypeQuillpath, RouterTypeAutoRouter}) {
            // The journal is shared by all runs, so it is emptied first and a warning found below
            // belongs to this run. It is read after Library() returns, because the report is given
            // when the exporter is destroyed.
            host::Journal::Clear();
            const FormNode library = Library(type, &design);
            std::vector<std::string> top;
            for (const std::string& shape : Shapes(Padstack(library, "TAB 1___TOP")))
                if (shape.find(" Top ") != std::string::npos) top.push_back(shape);
            // This must stop the test on a mismatch, since top[0] is read below and would not
            // exist in an empty list.
            ASSERT_EQ(top.size(), c.topShapes.size()) << m_text;
            for (std::size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i].rfind(c.topShapes[i], 0), 0u) << top[i];
            if (top[0].rfind("poly", 0) == 0) {
                // The line ends at 5000 units and grows by 1, so the outline reaches 5001 units,
                // written 0.500100. The blanks around the number make it match as a whole token.
                EXPECT_NE(top[0].find(" 0.500100 "), std::string::npos) << top[0];
            }
            bool warned = false;
            for (const host::JournalEntry& entry : host::Journal::Entries())
                warned |= entry.text.find("Copper tied to pad TAB 1 could not be merged") != std::string::npos;
            EXPECT_EQ(warned, c.warned);
        }
    }
}

TEST_F(DsnLibraryTest, FreePadOnAnInnerLayerHasItsInnerPadstack) {
    CPadStyle* style = Style("IP", PadRound, 400);
    m_design.AddPad(style, CPoint(), m_inner);
    const FormNode library = Library();
    // The padstack's name is the style's name joined with the layer's, without a blank, and it
    // holds a shape for that one layer and none for Top or Bottom.
    EXPECT_EQ(Shapes(Padstack(library, "IPInner")),
              std::vector<std::string>{"circle Inner 0.040000 0.000000 0.000000"});
    EXPECT_EQ(library.Find("image")->Find("pin")->tokens[0], "IPInner");
}

// A mirrored, turned instance with a moved pad and a drilled surface pad
// needs an image of its own; writing it must leave every place in the
// design exactly as it was, though turning it back would round them.
TEST_F(DsnLibraryTest, DeviantInstanceIsWrittenUprightAndPutBackExactly) {
    CSymbol* symbol = m_design.AddSymbol("DEV");
    // A pad with a drill on a surface layer is one of the things that keep a mirrored instance
    // from using its symbol's image. It is pad 1; the loop below adds the square pads 2 to 7.
    symbol->AddPad(Style("D1", PadRound, 600, 0, 300), CPoint(0, 0), m_topPads);
    CPadStyle* square = Style("D2", PadSquare, 600);
    for (int i = 0; i < 6; ++i) symbol->AddPad(square, CPoint(3333 * i, 1111 * i), m_topPads);
    CFreeCopper* copper = symbol->AddCopper();
    copper->SetShape(dsntest::Rectangle(-777, -555, 1234, 999));
    copper->SetLayer(m_top);
    m_design.AddComponent("DEV", "")->SetPcbSymbol("DEV");
    CComponentInstance* component = m_design.AddComponentInstance("U1", "DEV", "", "", true, false, false);
    CSymbolInstance* instance = component->GetSymbolInstance(0);
    instance->Mirror(true, CPoint(-2147483647, -2147483647));
    instance->RotateBy(CAngle(33333), CPoint(-2147483647, -2147483647));
    // The move comes after mirroring and turning, so the position checked at the end is this one
    // whatever those two steps did to it.
    instance->MoveTo(CPoint(123457, 98765));
    // Pads 2 to 7 are placed one by one in board coordinates, pad 2 at 145839, 90865, which also
    // marks them as moved. Such places cannot be worked out again from the symbol, so the export
    // has to remember them.
    for (int i = 2; i <= 7; ++i) {
        instance->FindPad(i)->SetPosition(CPoint(130001 + 7919 * i, 99999 - 4567 * i));
        instance->FindPad(i)->SetRotation(CAngle(17000));
    }

    struct Place {
        CPoint position;
        CAngle rotation;
        CLayer* layer;
    };
    // The lambda holds references but returns copies of the values, so the first list stays as it
    // was while the export changes the instance, and the second call reads the state afterwards.
    auto snapshot = [&] {
        std::vector<Place> places;
        POSITION pos = nullptr;
        for (CPadInstance* pad = instance->FirstPad(pos); pad; pad = instance->NextPad(pos))
            places.push_back({pad->GetPosition(), pad->GetRotation(), pad->GetLayer()});
        return places;
    };
    const std::vector<Place> before = snapshot();
    POSITION pos = nullptr;
    const CShape copperBefore = instance->FirstCopper(pos)->GetShape();

    const FormNode library = Library(RouterTypeQuillpath);
    EXPECT_NE(Names(library, "image"), (std::vector<std::string>{"DEV"})) << "no deviant image";
    // The image of the deviant instance is named after its symbol with a number added and comes
    // last in the library.
    EXPECT_EQ(Names(library, "image").back(), "DEV 1");

    const std::vector<Place> after = snapshot();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].position, before[i].position) << "pad " << i;
        EXPECT_EQ(after[i].rotation, before[i].rotation) << "pad " << i;
        EXPECT_EQ(after[i].layer, before[i].layer) << "pad " << i;
    }
    EXPECT_EQ(instance->FirstCopper(pos)->GetShape(), copperBefore);
    EXPECT_TRUE(instance->IsMirrored());
    EXPECT_EQ(instance->GetRotation(), CAngle(33333));
    EXPECT_EQ(instance->GetPosition(), CPoint(123457, 98765));
    // The mark has to survive along with the coordinates: a pad put back in the right place but no
    // longer marked as moved would differ from the original design.
    EXPECT_TRUE(instance->FindPad(2)->IsMoved());
}

// Without a drilled surface pad a mirrored instance is a mirrored copy of its symbol.
TEST_F(DsnLibraryTest, MirroredInstanceWithoutDrilledSurfacePadUsesTheSymbolImage) {
    CSymbol* symbol = m_design.AddSymbol("M");
    symbol->AddPad(Style("M1", PadRound, 600), CPoint(), m_topPads);
    m_design.AddComponent("M", "")->SetPcbSymbol("M");
    // The instance is mirrored like the one in the test above, but its pad has no drill and has
    // not been moved, so no second image such as "M 1" may appear.
    m_design.AddComponentInstance("U1", "M", "", "", true, false, false)
        ->GetSymbolInstance(0)
        ->Mirror(true, CPoint(-2147483647, -2147483647));
    EXPECT_EQ(Names(Library(RouterTypeAutoRouter), "image"), std::vector<std::string>{"M"});
}

}  // namespace
