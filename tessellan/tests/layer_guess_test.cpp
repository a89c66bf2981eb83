// The layer guess for a Gerber file: words of its name, then the file
// function attribute, then the fallbacks down to a new "Top" layer.
#include <gtest/gtest.h>

#include <string>

#include "file_list_fixture.h"
#include "set/layer_guess.h"
#include "utility/documents.h"

namespace tessellan {
namespace {

using namespace testing;

class LayerGuessTest : public FileListTest {
protected:
    LayerGuessTest() {
        m_design = static_cast<CDesign*>(CreateNewDocument(FindDocTemplate("PCB Design"), "four.tech", ""));
        m_data.m_pDesign = m_design;
    }
    std::string Guess(const char* name, const std::string& text = kGerberText) {
        CTSIGerberFile entry;
        entry.m_Path = Write(name, text);
        CLayer* layer = GuessGerberLayer(*m_design, m_data, entry);
        return layer ? layer->GetName().str() : "(none)";
    }
    CDesign* m_design = nullptr;
};

TEST_F(LayerGuessTest, WordsAndAttributesChooseTheLayer) {
    struct Case {
        const char* name;
        std::string firstLines;  // before the Gerber text
        const char* layer;
    };
    const Case cases[] = {
        {"board-silk-top.gbr", "", "Top Silk"},
        {"Bestueckung_unten.gbr", "", "Bottom Silk"},
        {"bottom_mask.gbr", "", "Bottom Mask"},
        {"assembly.gbr", "", "Assembly Top"},
        {"board.gbl-bot.gbr", "", "Bottom"},
        {"innen.gbr", "", "Inner 1"},
        {"copper.gbr", "", "Top"},
        {"layer.gbr", "%TF.FileFunction,Copper,L2,Inr*%\n", "Inner 1"},
        {"layer.gbr", "%TF.FileFunction,Copper,L3,Inr*%\n", "Inner 2"},
        {"layer.gbr", "G04 #@! TF.FileFunction,Soldermask,Bot*\n", "Bottom Mask"},
        {"layer.gbr", "G04 comment*\n%TF.FILEFUNCTION,Copper,L4,Bot*%\n", "Bottom"},
        // The attribute's first field names no side: the words of the next one.
        {"layer.gbr", "%TF.FileFunction,Soldermask,Top*%\n", "Top Mask"},
        // Words in the name come before the attribute.
        {"top.gbr", "%TF.FileFunction,Copper,L4,Bot*%\n", "Top"},
        // A layer beyond the design's: the first inner electrical one.
        {"layer.gbr", "%TF.FileFunction,Copper,L9,Inr*%\n", "Inner 1"},
        // "stop" is the solder stop of the bottom side, not the top.
        {"bottom_stop.gbr", "", "Bottom Mask"},
        {"Loetstopp_bot.gbr", "", "Bottom Mask"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.firstLines);
        EXPECT_EQ(Guess(c.name, c.firstLines + kGerberText), c.layer);
    }
}

TEST_F(LayerGuessTest, TheFoldersOfThePathSayNothing) {
    const std::filesystem::path folder = m_temp.Path() / "Desktop" / "silk";
    std::filesystem::create_directories(folder);
    CTSIGerberFile entry;
    entry.m_Path = CString((folder / "bottom.gbr").string());
    std::ofstream(entry.m_Path.str()) << kGerberText;
    EXPECT_EQ(GuessGerberLayer(*m_design, m_data, entry)->GetName(), "Bottom");
}

TEST_F(LayerGuessTest, LayersOfOtherEntriesAreLeftToThem) {
    auto other = std::make_unique<CTSIGerberFile>();
    other->m_pDrawLayer = m_design->FindLayer("Top");
    m_data.Insert(-1, std::move(other));
    // Top copper is taken: the first electrical layer no entry uses.
    EXPECT_EQ(Guess("top.gbr"), "Inner 1");
    // No paste layer: the first unused electrical layer.
    EXPECT_EQ(Guess("paste_top.gbr"), "Inner 1");
}

TEST_F(LayerGuessTest, ADesignWithoutLayersGetsATopLayer) {
    CPcbDesign bare;
    CTSIData data;
    CTSIGerberFile entry;
    entry.m_Path = Write("bottom.gbr", kGerberText);
    CLayer* layer = GuessGerberLayer(bare, data, entry);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetName(), "Top");
    EXPECT_EQ(layer->GetUsage(), UsageElectrical);
    EXPECT_EQ(layer->GetSide(), SideTop);
    // Found again, not added twice.
    EXPECT_EQ(GuessGerberLayer(bare, data, entry), layer);
}

TEST_F(LayerGuessTest, TheAttributeIsLookedForInTheFirstTwentyLinesOnly) {
    std::string lines;
    for (int i = 0; i < 20; ++i) lines += "G04 padding*\n";
    EXPECT_EQ(Guess("layer.gbr", lines + "%TF.FileFunction,Copper,L4,Bot*%\n" + kGerberText), "Top");
    std::string function, following;
    EXPECT_FALSE(ReadFileFunction(m_temp.File("missing.gbr"), function, following));
}

}  // namespace
}  // namespace tessellan
