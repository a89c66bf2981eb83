// CPartsList: one list per design, kept through undo levels, placed into the
// design by AddPartsToDesign; CNameRange: the names a list line gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layoutkit/parts_list.h"
#include "runtime/journal.h"
#include "testing/design_builder.h"
#include "testing/host_fixture.h"
#include "utility/name_range.h"

namespace {

using host::testing::DesignBuilder;

// Turns each CString into a std::string so that a whole result compares with a list of literals in
// one EXPECT_EQ, order and length included.
std::vector<std::string> Strings(const std::vector<CString>& names) {
    std::vector<std::string> out;
    for (const CString& name : names) out.push_back(name.str());
    return out;
}

// Walks the design's instances in the order the design gives them; First sets pos and Next moves
// it on until it returns null. Comparing the result therefore pins the order in which parts were
// added as well as their names.
std::vector<std::string> InstanceNames(const CDesign& design) {
    std::vector<std::string> names;
    POSITION pos;
    for (CComponentInstance* instance = design.FirstComponentInstance(pos); instance;
         instance = design.NextComponentInstance(pos))
        names.push_back(instance->GetName().str());
    return names;
}

TEST(NameRangeTest, ExpandsListsAndRanges) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    // The end of a range may leave out its stem, so R1-3 means R1 to R3. Separators may repeat or
    // stand alone without yielding empty names. A range that is not expanded stays in the result
    // as one name, exactly as written, rather than being dropped.
    const Case cases[] = {
        {"R1-R4", {"R1", "R2", "R3", "R4"}},
        {"R1-3,R7", {"R1", "R2", "R3", "R7"}},
        {"C3 C5;  C9", {"C3", "C5", "C9"}},
        {"U1", {"U1"}},
        {"", {}},
        {" , ;", {}},
        {"R4-R1", {"R4-R1"}},             // backwards: a name as written
        {"R1-C4", {"R1-C4"}},             // two stems: no range
        {"R1-R999999", {"R1-R999999"}},   // too many names for one line
        {"J-1", {"J-1"}},                 // no number before the dash
        {"R1-R99999999999", {"R1-R99999999999"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Strings(CNameRange::Expand(c.text)), c.names) << c.text;
}

TEST(NameRangeTest, StemOfTheFirstName) {
    struct Case {
        const char* text;
        bool split;
        std::string stem;
        int number;
    };
    // Only the first name counts: C12,C13 gives stem C and number 12. A split needs digits at the
    // end, so 10uF comes back whole as the stem with number -1. A name of digits alone does split,
    // into an empty stem and 42.
    const Case cases[] = {
        {"R1-R2", true, "R", 1}, {"C12,C13", true, "C", 12}, {"U7", true, "U", 7},
        {"10uF", false, "10uF", -1}, {"RES", false, "RES", -1}, {"", false, "", -1},
        {"42", true, "", 42},
    };
    for (const Case& c : cases) {
        CString stem;
        // Starts at the value that the rows without a split expect, so those rows require that no
        // other number is left here.
        int number = -1;
        EXPECT_EQ(CNameRange::GetStem(c.text, stem, number), c.split) << c.text;
        EXPECT_EQ(stem.str(), c.stem) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
    }
}

// A board with two parts on the same symbol. RES has the default reference R and CAP is given none
// here, and this difference decides the names AddPartsToDesign makes up when a line gives too few:
// R3 for a resistor, but U1 and U2 for capacitors.
class PartsListTest : public host::testing::HostTest {
protected:
    PartsListTest() : m_board(DesignBuilder::Pcb()) {
        m_board.RowSymbol("R2P", 2, 25400);
        m_board.Part("RES", "R2P");
        m_board.Design().FindComponent("RES", "")->SetDefaultReference("R");
        m_board.Part("CAP", "R2P");
    }
    CDesign& Design() { return m_board.Design(); }

    DesignBuilder m_board;
};

TEST_F(PartsListTest, OneListPerDesignMadeOnDemandAndForgottenWhenDeleted) {
    // With false the call only looks a list up; with true it also makes a missing one, except for
    // a null design, which gets null either way.
    EXPECT_EQ(CPartsList::GetPartsList(&Design(), false), nullptr);
    EXPECT_EQ(CPartsList::GetPartsList(nullptr, true), nullptr);
    CPartsList* list = CPartsList::GetPartsList(&Design(), true);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(CPartsList::GetPartsList(&Design(), true), list);
    EXPECT_EQ(CPartsList::GetPartsList(&Design(), false), list);
    list->Add("RES", "10k", 3, 2, "R1-R2");
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetAt(0).part, "RES");
    EXPECT_EQ(list->GetAt(0).text, "10k");
    EXPECT_EQ(list->GetAt(0).number, 3);
    EXPECT_EQ(list->GetAt(0).quantity, 2);
    EXPECT_EQ(list->GetAt(0).names, "R1-R2");

    CPcbDesign other;
    EXPECT_EQ(CPartsList::GetPartsList(&other, false), nullptr) << "each design has its own";

    // The list is deleted directly, with no call on the design, so its deletion alone must end the
    // association. Otherwise the next lookup would return a dangling pointer.
    delete list;
    EXPECT_EQ(CPartsList::GetPartsList(&Design(), false), nullptr);
}

TEST_F(PartsListTest, UndoTakesBackWhatTheLevelAdded) {
    CPartsList::GetPartsList(&Design(), true)->Add("RES", "", -1, 1, "R1");
    Design().StartUndoLevel(1);
    CPartsList::GetPartsList(&Design(), true)->Add("CAP", "", -1, 1, "C1");
    EXPECT_EQ(CPartsList::GetPartsList(&Design(), false)->GetCount(), 2);
    Design().UndoCurrentLevel();
    // Looked up again after the undo, so the test does not depend on the same list object
    // surviving it.
    CPartsList* list = CPartsList::GetPartsList(&Design(), false);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetAt(0).part, "RES");
    EXPECT_EQ(list->GetDesign(), &Design());

    // A list made inside the level goes with it.
    delete list;
    // The level starts after the deletion, so its starting state has no list and undoing must lead
    // back to none.
    Design().StartUndoLevel(2);
    CPartsList::GetPartsList(&Design(), true)->Add("CAP", "", -1, 1, "C1");
    Design().UndoCurrentLevel();
    EXPECT_EQ(CPartsList::GetPartsList(&Design(), false), nullptr);

    // A list deleted inside the level comes back.
    CPartsList::GetPartsList(&Design(), true)->Add("CAP", "", -1, 1, "C2");
    // The C2 list was made before this level began, so it belongs to the state that the undo must
    // restore, contents included.
    Design().StartUndoLevel(3);
    delete CPartsList::GetPartsList(&Design(), false);
    Design().UndoCurrentLevel();
    ASSERT_NE(CPartsList::GetPartsList(&Design(), false), nullptr);
    EXPECT_EQ(CPartsList::GetPartsList(&Design(), false)->GetAt(0).names, "C2");
}

TEST_F(PartsListTest, PartsGoIntoTheDesignNamedAndPlaced) {
    CPartsList* list = CPartsList::GetPartsList(&Design(), true);
    list->Add("RES", "10k", -1, 3, "R1-R2");  // a third one named after the default reference
    list->Add("CAP", "", -1, 1, "C4,C7");     // more names than the count: every name is a part
    list->Add("CAP", "100n", 7, 2, "");       // no names: after the part's stem
    // Seven is 3 + 2 + 2: R1 and R2 plus a made-up R3, then C4 and C7 although the count says 1,
    // then two capacitors without names.
    EXPECT_EQ(list->AddPartsToDesign(), 7);
    EXPECT_EQ(InstanceNames(Design()), (std::vector<std::string>{"R1", "R2", "R3", "C4", "C7", "U1", "U2"}));
    // The text of a list line becomes the value of each part made from it, whether the name was
    // given (R2) or made up (U2).
    EXPECT_EQ(Design().FindComponentInstance("R2")->GetValueText(), "10k");
    EXPECT_EQ(Design().FindComponentInstance("U2")->GetValueText(), "100n");
    POSITION pos;
    for (CComponentInstance* instance = Design().FirstComponentInstance(pos); instance;
         instance = Design().NextComponentInstance(pos))
        EXPECT_TRUE(instance->IsPlaced()) << instance->GetName().str();
    EXPECT_TRUE(host::Journal::OfKind(host::JournalKind::Error).empty());
}

TEST_F(PartsListTest, PartsTheDesignRefusesAreReportedAndLeftOut) {
    // R1 is taken before the list runs. Of the seven parts asked for, the five LEDs and the second
    // R1 are refused, which leaves R2 as the one part counted.
    m_board.Place("R1", "RES", CPoint(0, 0));
    CPartsList* list = CPartsList::GetPartsList(&Design(), true);
    list->Add("LED", "", -1, 5, "D1-D5");  // not in the library: said once
    list->Add("RES", "", -1, 2, "R1,R2");  // R1 is taken
    EXPECT_EQ(list->AddPartsToDesign(), 1);
    EXPECT_EQ(InstanceNames(Design()), (std::vector<std::string>{"R1", "R2"}));
    // One error covers all five LEDs and one covers R1, in the order of the list lines. The size
    // is asserted first because the checks below index into the result.
    const auto errors = host::Journal::OfKind(host::JournalKind::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].text.find("LED"), std::string::npos) << errors[0].text;
    EXPECT_NE(errors[1].text.find("R1"), std::string::npos) << errors[1].text;
}

}  // namespace
