// The length edit: the text a length is shown as, and which texts read as
// lengths (a unit name may follow the number; anything else is refused).
#include <gtest/gtest.h>

#include <string>

#include "design/design.h"
#include "panelkit/format_edit.h"
#include "runtime/journal.h"
#include "testing/host_fixture.h"

namespace {

class FormatEditTest : public host::testing::HostTest {};

TEST_F(FormatEditTest, ReadsNumbersInTheDesignsUnitsOrTheUnitNamed) {
    struct Case {
        const char* text;
        int units;
        bool read;
        long dsu;
    };
    // A thou is 254 design units and a millimetre 10000, so "10" in thou gives 2540. A unit in the
    // text wins over the design's: "0.5mm" gives 5000 in a thou design. 8000 in makes 2032000000,
    // which still fits 32 bits, while 9000 in would make 2286000000 and is refused.
    const Case cases[] = {
        {"10", UnitsThou, true, 2540},
        {" 12.5 ", UnitsThou, true, 3175},
        {"+1", UnitsMillimetre, true, 10000},
        {"-0.5", UnitsMillimetre, true, -5000},
        {".5", UnitsMillimetre, true, 5000},
        {"0.5mm", UnitsThou, true, 5000},
        {"0.5 MM", UnitsThou, true, 5000},
        {"2 mil", UnitsMillimetre, true, 508},
        {"1in", UnitsThou, true, 254000},
        {"1 cm", UnitsThou, true, 100000},
        {"8000 in", UnitsThou, true, 2032000000},
        // Refused: no number, a unit that is none, more than design units hold, exponents.
        {"", UnitsThou, false, 0},
        {"   ", UnitsThou, false, 0},
        {"mm", UnitsThou, false, 0},
        {"10 furlong", UnitsThou, false, 0},
        {"10 mm mm", UnitsThou, false, 0},
        {"1,5", UnitsMillimetre, false, 0},
        {"9000 in", UnitsThou, false, 0},
        {"-1e9", UnitsThou, false, 0},
        {"inf", UnitsThou, false, 0},
        {"nan", UnitsThou, false, 0},
        {"--1", UnitsThou, false, 0},
    };
    for (const Case& c : cases) {
        // No accepted row gives -7, so finding it afterwards proves that a refused text left the
        // result alone.
        long dsu = -7;
        EXPECT_EQ(CFormatEdit::ParseLength(c.text, c.units, dsu), c.read) << c.text;
        EXPECT_EQ(dsu, c.read ? c.dsu : -7) << c.text;
    }
    long dsu = 0;
    EXPECT_FALSE(CFormatEdit::ParseLength(nullptr, UnitsThou, dsu));
}

TEST_F(FormatEditTest, ShowsAndReadsInTheDesignsUnitsAndPrecision) {
    CPcbDesign design;
    design.SetUnits(UnitsMillimetre);
    // Three decimals: 12700 / 10000 is 1.27 and shows as "1.270".
    design.SetPrecision(3);
    CDialog dialog;
    CFormatEdit edit(&design);
    edit.AttachTo(&dialog, 1065);
    edit.SetValue(12700);
    CString text;
    dialog.GetDlgItemText(1065, text);
    EXPECT_EQ(text.str(), "1.270");
    long dsu = 0;
    ASSERT_TRUE(edit.GetValue(dsu));
    EXPECT_EQ(dsu, 12700);

    // Without a design the edit works in thou.
    CFormatEdit plain;
    plain.AttachTo(&dialog, 1066);
    // 2540 / 254 is 10, shown with two decimals when no design sets the precision.
    plain.SetValue(2540);
    dialog.GetDlgItemText(1066, text);
    EXPECT_EQ(text.str(), "10.00");
}

class LengthDialog : public CDialog {
public:
    explicit LengthDialog(CDesign* design) : CDialog(7001), m_Edit(design) {}
    void DoDataExchange(CDataExchange* pDX) override {
        // The exchange runs on each UpdateData, in both directions, so the edit is attached the
        // first time, while it has no control id yet.
        if (m_Edit.GetDlgCtrlID() == 0) m_Edit.AttachTo(this, 1000);
        DDX_FormatEdit(pDX, m_Edit, m_Length);
    }
    CFormatEdit m_Edit;
    // One thou, which the first exchange shows as "1.00".
    long m_Length = 254;
};

TEST_F(FormatEditTest, ExchangeRefusesATextThatIsNoLength) {
    CPcbDesign design;
    design.SetUnits(UnitsThou);
    LengthDialog dialog(&design);
    ASSERT_TRUE(dialog.UpdateData(FALSE));
    CString text;
    dialog.GetDlgItemText(1000, text);
    EXPECT_EQ(text.str(), "1.00");
    // The named unit applies although the design is in thou: 2.5 * 10000 is 25000.
    dialog.SetDlgItemText(1000, "2.5mm");
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.m_Length, 25000);
    // A refused text makes UpdateData return false and keeps the length read before. The single
    // message box in the journal belongs to this refusal, so the two good exchanges raised none.
    dialog.SetDlgItemText(1000, "wide");
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.m_Length, 25000);
    EXPECT_EQ(host::Journal::OfKind(host::JournalKind::MessageBox).size(), 1u);
}

}  // namespace
