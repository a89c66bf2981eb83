// What the exporter writes: the file's byte layer and header, names made
// for free pads and special instances, nets, shapes, and how a failed run
// leaves the target.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>

#include "afx/file.h"
#include "conduix/result.h"
#include "design/design.h"
#include "export_test_support.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "testing/host_fixture.h"

// C linkage leaves the parameter types out of the symbol, so if the signature here and the
// definition drift apart, the program still links. Keep both in step.
extern "C" int Export(const CString& path, CObject* document);

namespace vlmport::testing {
namespace {

using host::testing::DesignBuilder;
using host::testing::Pin;

// Each test changes a design in memory, exports it to Path() and compares the text read back with
// literal lines. The coordinates in those lines follow from SmallPcb and SmallSchematic, so moving
// a part there changes what is expected here.
class ExportFileTest : public host::testing::HostTest {
protected:
    // Uses EXPECT because ASSERT needs a function that returns void. After a failed run the
    // reading still goes ahead, so later mismatches in the same test may only follow from the
    // first one.
    std::string ExportText(CDesign& design) {
        EXPECT_EQ(ExportTo(design, Path()), ConduixCompleted);
        return PlainText(Path());
    }
    // The same name for the whole test, so a second export replaces the file of the first.
    CString Path() const { return m_temp.File("out.qtx"); }
    // Compares whole lines: "__items 2" is not found in "__items 20", and a trailing blank counts
    // as a difference.
    static bool HasLine(const std::string& text, const std::string& line) {
        const auto lines = Lines(text);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(ExportFileTest, FileIsScrambledAndBeginsWithTheKindAndIdentity) {
    // The builder is kept as a function pointer so that each pass of the loop makes a fresh
    // design.
    struct Case {
        DesignBuilder (*make)();
        const char* kind;
    };
    for (const Case& c : {Case{&SmallPcb, "pcb"}, Case{&SmallSchematic, "sch"}}) {
        DesignBuilder b = c.make();
        const std::string text = ExportText(b.Design());
        std::string raw;
        {
            CFile file(Path(), CFile::modeRead | CFile::typeBinary);
            raw.resize(static_cast<size_t>(file.GetLength()));
            file.Read(raw.data(), static_cast<unsigned>(raw.size()));
        }
        ASSERT_FALSE(raw.empty());
        // Looks at the bytes as stored, since PlainText drops the first one. The first mask is the
        // seed's low byte 0x3C combined with counter 0, so a leading '.' (0x2E) would be stored as
        // 0x12.
        EXPECT_NE(raw[0], '.') << c.kind;
        const auto lines = Lines(text);
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(lines[0], c.kind);
        EXPECT_EQ(lines[1], "__version 4");
        EXPECT_EQ(lines[2], "__origin VLMDESK");
        EXPECT_EQ(lines[3], "__units 0.00000010");
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test. Only the keyword is pinned here, not the text after it.
        EXPECT_EQ(lines[4].rfind("__name", 0), 0u);
        EXPECT_EQ(lines[5].rfind("__comment ", 0), 0u);
        EXPECT_EQ(lines.back(), "__end");
        // Checked on the text itself, because Lines gives the same result with or without a final
        // newline.
        EXPECT_EQ(text.back(), '\n');
    }
}

TEST_F(ExportFileTest, PcbHeaderCarriesRouterSpacingAndLayers) {
    DesignBuilder b = SmallPcb();
    CDesign& d = b.Design();
    CRoutingParameters& settings = *d.GetRoutingParameters();
    // Values are set by number in the design's own parameters, before the export opens its dialog.
    // The last router line holds settings 15, 14, 12 and 13 in that order, hence "150 140 120
    // 130"; four different values make a swapped pair show up.
    settings.SetValue(3, 0);      // effort 0 is written as 1
    settings.SetValue(11, 1);     // "Memory"
    settings.SetValue(15, 150);
    settings.SetValue(14, 140);
    settings.SetValue(12, 120);
    settings.SetValue(13, 130);
    d.GetDesignSpacings()->SetSpacing(CSpacings::SpacingVia, CSpacings::SpacingTrack, 3048);
    b.Layer("Inner1")->SetBias(BiasHorizontal);
    CNet* gnd = d.FindNet("gnd");
    b.Layer("Bottom")->SetBias(BiasPlane);
    // A plane layer names its net between the type letter and the layer name, as in "3 P gnd
    // Bottom". The other two layers have no such field.
    b.Layer("Bottom")->SetNet(gnd);
    // The dialog shows what the design holds and OK stores it back; an
    // effort of 0 shows as level 1.
    const std::string text = ExportText(d);

    const std::vector<std::string> router = {"__router Memory 20 4 1 0 0 0 0", "6350 1", "0 1", "150 140 120 130"};
    EXPECT_EQ(Section(text, "__router"), router);

    const auto spacing = Section(text, "__spacing");
    // The heading and 15 spacing lines. The first, eighth and last are checked by keyword, which
    // pins the order of the lines as well as their number.
    ASSERT_EQ(spacing.size(), 16u);
    EXPECT_EQ(spacing[1].rfind("__pad-pad ", 0), 0u);
    EXPECT_EQ(spacing[8], "__via-track 3048");
    EXPECT_EQ(spacing[15].rfind("__track-text ", 0), 0u);

    const auto layers = Section(text, "__layers");
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers[0], "__layers 3");
    EXPECT_EQ(layers[1], "1 U Top");
    EXPECT_EQ(layers[2], "2 X Inner1");
    EXPECT_EQ(layers[3], "3 P gnd Bottom");
}

TEST_F(ExportFileTest, SchematicHasNoRouterSpacingLayersOrOutlines) {
    DesignBuilder b = SmallSchematic();
    const std::string text = ExportText(b.Design());
    for (const char* keyword : {"__router", "__spacing", "__layers", "__outlines", "__coppertracks", "__silktracks"})
        EXPECT_TRUE(Section(text, keyword).empty()) << keyword;
    // The keyword takes in the count, so this finds the section with exactly one track. The wire
    // runs from the third pin of the first gate, at 25400 + 2 * 2540 = 30480, to the first pin of
    // the second gate at 76200.
    const auto tracks = Section(text, "__tracks 1");
    const std::vector<std::string> expected = {"__tracks 1", "__segments 1 A0", "30480 25400 76200 25400 254 0 0 1 0"};
    EXPECT_EQ(tracks, expected);
    // Schematic parts use the generated names, one per gate.
    const auto parts = Section(text, "__parts");
    // The heading, then two lines for each of the two gates.
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[0], "__parts 2");
    EXPECT_EQ(parts[1], "__part COMP1-DIL14");
    EXPECT_EQ(parts[2], "SYM1 1 1 2");
    EXPECT_EQ(parts[4], "SYM1 2 2 2");
    const auto pinNames = Section(text, "__pinnameindex");
    // The heading, then four lines for each gate, the last three of them its pins. Index 2 is the
    // first pin of gate one, and index 8 is the last pin of gate two, whose pin number is 6 and
    // name Y.
    ASSERT_EQ(pinNames.size(), 9u);
    EXPECT_EQ(pinNames[2], "1 1 A");
    EXPECT_EQ(pinNames[8], "3 6 Y");
    // The reference line carries the schematic mirror flag as a sixth field.
    EXPECT_TRUE(HasLine(text, "25400 25400 0 0 0 0"));
}

TEST_F(ExportFileTest, DesignWithoutFreePadsWritesNone) {
    DesignBuilder b = SmallPcb();
    const std::string text = ExportText(b.Design());
    EXPECT_EQ(Section(text, "__freepads"), std::vector<std::string>{"__freepads 0"});
    EXPECT_EQ(text.find("FREEPAD"), std::string::npos);
    // Two items are what SmallPcb gives by itself. The tests below count from here: two free pad
    // styles make 4, one private footprint makes 3.
    EXPECT_TRUE(HasLine(text, "__items 2"));
}

TEST_F(ExportFileTest, FreePadNamesPassOverTakenNames) {
    DesignBuilder b = SmallPcb();
    CDesign& d = b.Design();
    // A part and an instance already named like the first generated names.
    b.Part("FREEPAD1", "DIP4");
    // The name is now taken twice, as a part and as an instance, so both the generated definitions
    // and the generated references have to start at 2.
    b.Place("FREEPAD1", "FREEPAD1", CPoint(600000, 400000));
    CPadStyle* unnamed = d.AddPadStyle("", PadSquare, 20320, 0, 0, 0, 10160, 0, true, 0, 0, 0, false);
    CPadStyle* named = d.AddPadStyle("Mount", PadRound, 30480, 0, 0, 0, 25400, 0, true, 0, 0, 0, false);
    // Three pads but only two styles: the pads share a definition per style, while each pad gets a
    // reference of its own. The style without a name takes the generated FREEPAD2, and "Mount"
    // keeps its name for the definition and the part.
    d.AddPad(unnamed, CPoint(100000, 400000), b.AllLayers());
    d.AddPad(named, CPoint(200000, 400000), b.AllLayers());
    d.AddPad(unnamed, CPoint(300000, 400000), b.AllLayers());
    const std::string text = ExportText(d);

    EXPECT_TRUE(HasLine(text, "__definition FREEPAD2"));
    EXPECT_TRUE(HasLine(text, "__definition Mount"));
    EXPECT_TRUE(HasLine(text, "__part FREEPAD2-FREEPAD2"));
    EXPECT_TRUE(HasLine(text, "__part Mount-Mount"));
    for (const char* reference : {"__reference FREEPAD2", "__reference FREEPAD3", "__reference FREEPAD4"})
        EXPECT_TRUE(HasLine(text, reference)) << reference;
    EXPECT_FALSE(HasLine(text, "__reference FREEPAD1 "));
    // Two styles: two one-pad definitions beside the footprint.
    EXPECT_TRUE(HasLine(text, "__items 4"));
    const auto freePads = Section(text, "__freepads");
    ASSERT_EQ(freePads.size(), 4u);
    // Position, shape 7 for a square pad, the size 20320 written twice, the hole 10160, and the
    // angle: 0 is written as minus (0 + 90), that is -90.
    EXPECT_EQ(freePads[1], "100000 400000 7 20320 20320 10160 A -90");
    // The design keeps its own names.
    EXPECT_TRUE(unnamed->GetName().IsEmpty());
}

TEST_F(ExportFileTest, MirroredInstanceTurnedByNinetyGetsATurnedPrivateFootprint) {
    DesignBuilder b = SmallPcb();
    // Angles are in thousandths of a degree, so 90000 is a quarter turn; the last argument mirrors
    // the instance.
    b.Place("U3", "IC", CPoint(381000, 127000), CAngle(90000), true);
    const std::string text = ExportText(b.Design());

    const auto definition = Section(text, "__definition SYM1_U3");
    ASSERT_GE(definition.size(), 9u);
    // The second pad at (25400, 0) turned by 270 degrees about the origin;
    // its angle 0 turns to 270, written as minus (270 + 90), folded to 0.
    EXPECT_EQ(definition[5], "0 -25400 0 0 0 0 0 0 6 15240 15240 8890 A 0");
    // The hyphen between part and package is written even when no package follows, so the trailing
    // one belongs to the line.
    EXPECT_TRUE(HasLine(text, "__part COMP1_U3-"));
    const auto reference = Section(text, "__reference U3");
    ASSERT_GE(reference.size(), 5u);
    EXPECT_EQ(reference[1], "COMP1_U3-");
    // The fourth field is the rotation. It is 0 here because the private footprint already holds
    // the turned pads; writing the quarter turn as well would apply it twice.
    EXPECT_EQ(reference[3], "381000 127000 0 0 1 1");
    // Footprint, private footprint.
    EXPECT_TRUE(HasLine(text, "__items 3"));
    EXPECT_TRUE(HasLine(text, "__parts 2"));
}

TEST_F(ExportFileTest, InstanceWithAPadStyleOfItsOwnGetsAPrivateFootprint) {
    DesignBuilder b = SmallPcb();
    CDesign& d = b.Design();
    CPadStyle* big = d.AddPadStyle("Big", PadSquare, 30480, 0, 0, 0, 8890, 0, true, 0, 0, 0, false);
    // Only pad 3 of U2 changes. Pad lines start at index 4 of the definition, so pad 3 is at index
    // 6 and must show the new square style, while pad 2 at index 5 must still show the old one.
    d.FindComponentInstance("U2")->GetSymbolInstance(0)->FindPad(3)->SetStyle(big);
    const std::string text = ExportText(d);
    const auto definition = Section(text, "__definition SYM1_U2");
    ASSERT_GE(definition.size(), 8u);
    EXPECT_NE(definition[6].find(" 7 30480 30480 8890 A "), std::string::npos);
    EXPECT_NE(definition[5].find(" 6 15240 15240 8890 A "), std::string::npos);
    EXPECT_EQ(Section(text, "__reference U2")[1], "COMP1_U2-");
    // Not marked: the reference keeps its rotation.
    EXPECT_EQ(Section(text, "__reference U2")[3], "508000 254000 0 -180 0 0");
}

TEST_F(ExportFileTest, ArcsAreWrittenAsChords) {
    DesignBuilder b = SmallPcb();
    const std::string text = ExportText(b.Design());
    const auto outlines = Section(text, "__outlines");
    ASSERT_GE(outlines.size(), 3u);
    EXPECT_EQ(outlines[0], "__outlines 2");
    const std::string head = outlines[1];
    ASSERT_EQ(head.rfind("__segments ", 0), 0u);
    // 11 is the length of "__segments " with its blank; stoi stops at the blank after the number.
    const int count = std::stoi(head.substr(11));
    // Three sides are straight and give one line each, so more than five lines means that the arc
    // was cut into at least three chords.
    EXPECT_GT(count, 5);  // four sides, one of them an arc of several chords
    EXPECT_EQ(head.substr(head.rfind(' ') + 1), "OUTLINE");
    for (int i = 0; i < count; ++i) {
        const auto fields = Lines(outlines[2 + i]);
        std::istringstream in(outlines[2 + i]);
        std::vector<std::string> tokens;
        for (std::string t; in >> t;) tokens.push_back(t);
        ASSERT_GE(tokens.size(), 7u);
        EXPECT_EQ(tokens[6], "0") << "line " << i;
        // The first line of a run carries two more fields than the lines that follow it.
        EXPECT_EQ(tokens.size(), i == 0 ? 9u : 7u);
    }
    // The routed arc too; every copper line has nine fields.
    const auto copper = Section(text, "__coppertracks");
    ASSERT_GE(copper.size(), 2u);
    for (const std::string& line : copper) {
        // Lines that begin with two underscores are headings inside the section and have no
        // coordinates.
        if (line.rfind("__", 0) == 0) continue;
        std::istringstream in(line);
        std::vector<std::string> tokens;
        for (std::string t; in >> t;) tokens.push_back(t);
        ASSERT_EQ(tokens.size(), 9u) << line;
        EXPECT_EQ(tokens[6], "0");
        EXPECT_EQ(tokens[7], "1");
    }
}

TEST_F(ExportFileTest, NetsCarryClassWidthsNodesAndTheNoNetNet) {
    DesignBuilder b = SmallPcb();
    // A net without nodes is still counted and written, but as its heading line alone, without
    // widths.
    b.Design().AddNet("empty");
    const std::string text = ExportText(b.Design());
    const auto nets = Section(text, "__nets");
    // The clk count of 3 is two pins and the via. Its widths come from the class: 5080 is the
    // track style T20, and 1270 is the guard spacing set on the net. The net gnd has no class and
    // falls back to the design's default track style. The fourth net, ^^COPPER, is added by the
    // exporter and is not in the design.
    const std::vector<std::string> expected = {
        "__nets 4",
        "__net clk 3",
        "__widths 5080 2540 1 1270 0",
        "__con U1 1",
        "__con U2 2",
        "__via 1 381000 300000",
        "__net gnd 2",
        "__widths 2540 0 0 0 0",
        "__con U1 4",
        "__con U2 4",
        "__net empty 0",
        "__net ^^COPPER 0",
    };
    EXPECT_EQ(nets, expected);
    // Via definitions: the class's via style first (the design has no
    // default via style), then the pad style met at the first node.
    EXPECT_TRUE(HasLine(text, "__viadef 6 7620 7620 3810"));
    EXPECT_TRUE(HasLine(text, "__viadef 6 15240 15240 8890"));
}

TEST_F(ExportFileTest, MarkedNetsAndBlankNamesGoIntoTheNetLines) {
    DesignBuilder b = SmallPcb();
    CDesign& d = b.Design();
    d.FindNet("gnd")->SetName("main gnd");
    // Takes the name that "main gnd" gets once its blank becomes an underscore, so the renamed net
    // needs a further underscore and ends up as main_gnd_.
    d.AddNet("main_gnd");
    // Both answers have to be in place before the export starts. The first dialog is answered
    // twice, with button 1020 and then with OK; the second gets the net's name as the design has
    // it, with the blank.
    host::Script::AnswerDialog(8040, {host::DialogStep{{}, 1020}, host::DialogStep{{}, IDOK}});
    host::Script::AnswerDialog(30010, {host::DialogStep{{{host::ControlValue::Kind::Text, 1000, "main gnd"}}, IDOK}});
    const std::string text = ExportText(d);
    EXPECT_TRUE(HasLine(text, "__net main_gnd_ 2"));
    // The last field is 1 for the marked net; the clk line below must keep its 0.
    EXPECT_TRUE(HasLine(text, "__widths 2540 0 0 0 1"));
    EXPECT_TRUE(HasLine(text, "__widths 5080 2540 1 1270 0"));
}

TEST_F(ExportFileTest, ALongTextIsWrittenWhole) {
    DesignBuilder b = SmallPcb();
    CDesign& d = b.Design();
    // Long enough that a cut at 1000 or 1024 characters on the way would make the line differ.
    const std::string longText(1200, 'x');
    CFreeText text(longText.c_str(), CPoint(1000, 2000), d.AddTextStyle("Small", 2540, 254));
    text.SetLayer(b.Layer("Top Silk"));
    d.AddText(text);
    EXPECT_TRUE(HasLine(ExportText(d), "1000 2000 0 2540 254 0 0 " + longText));
}

// A line as wide as a length may be: its arcs are cut into chords without
// overflow, and the run leaves the target alone beside it.
TEST_F(ExportFileTest, WidestLineExportsItsArcs) {
    DesignBuilder b = SmallPcb();
    CShape arc;
    arc.Start(CPoint(0, 0));
    arc.InsertSegmentAfterEnd(CPoint(200000, 0), CAngle(180000), true);
    CFreeCopper* copper = b.Design().AddCopper();
    copper->SetShape(arc);
    copper->SetLayer(b.Layer("Top"));
    // The largest int: adding anything positive to this width in int arithmetic overflows. The arc
    // above is a half circle with a radius of 100000.
    copper->SetStyle(b.Design().AddLineStyle("Widest", std::numeric_limits<int>::max()));
    ExportText(b.Design());
    // Lists every entry of the folder, so a temporary file left by the run would fail the
    // comparison.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(Path().str()).parent_path()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"out.qtx"});
}

// An export into a folder that does not exist writes nothing and says
// which file could not be written and why.
TEST_F(ExportFileTest, TargetInAMissingFolderIsReported) {
    DesignBuilder b = SmallPcb();
    // Drops earlier entries, so the message found below must come from this run.
    host::Journal::Clear();
    const CString target = m_temp.File("no-such-folder/out.qtx");
    // A file that cannot be written gives ConduixNone, whereas a cancelled run gives
    // ConduixAborted.
    EXPECT_EQ(ExportTo(b.Design(), target), ConduixNone);
    std::string errors;
    for (const host::JournalEntry& entry : host::Journal::OfKind(host::JournalKind::Error)) errors += entry.text;
    EXPECT_NE(errors.find(target.str() + " cannot be written: No such file or directory"), std::string::npos)
        << errors;
}

TEST_F(ExportFileTest, FailedOrCancelledRunsLeaveTheTargetAsItWas) {
    DesignBuilder b = SmallPcb();
    {
        CFile old(Path(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        old.Write("old", 3);
        old.Close();
    }
    // Counts regular files only. With the old target in place the count must stay at 1, so a
    // temporary file left behind makes it 2.
    auto folderHoldsOnlyTheTarget = [&] {
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_temp.Path())) files += entry.is_regular_file();
        return files == 1;
    };

    host::Script::CancelAtCheck(1);
    EXPECT_EQ(ExportTo(b.Design(), Path()), ConduixAborted);
    // Opens the file anew at each call, so it shows the state after the latest run.
    auto target = [&] {
        CFile file(Path(), CFile::modeRead | CFile::typeBinary);
        std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
        bytes.resize(file.Read(bytes.data(), static_cast<unsigned>(bytes.size())));
        return bytes;
    };
    EXPECT_EQ(target(), "old");
    EXPECT_TRUE(folderHoldsOnlyTheTarget());

    host::Script::AnswerDialog(8040, {host::DialogStep{{}, IDCANCEL}});
    EXPECT_EQ(ExportTo(b.Design(), Path()), ConduixAborted);
    EXPECT_EQ(target(), "old");
    EXPECT_TRUE(folderHoldsOnlyTheTarget());

    EXPECT_EQ(ExportTo(b.Design(), m_temp.File("missing/out.qtx")), ConduixNone);
    // Runs without a script: it completes only if the cancel and the dialog answer above were used
    // up by their own runs.
    EXPECT_EQ(ExportTo(b.Design(), Path()), ConduixCompleted);
    EXPECT_EQ(Lines(PlainText(Path()))[0], "pcb");
    EXPECT_TRUE(folderHoldsOnlyTheTarget());
}

TEST_F(ExportFileTest, APrivateTargetStaysPrivateWhenReplaced) {
    DesignBuilder b = SmallPcb();
    // The mask belongs to the whole process, so the old one is put back at the end. With 022 a new
    // file gets 0666 less 022, that is 0644, which differs from the 0600 of the old target.
    const mode_t oldMask = umask(022);
    {
        CFile old(Path(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        old.Write("old", 3);
        old.Close();
    }
    ASSERT_EQ(chmod(Path(), 0600), 0);
    EXPECT_EQ(ExportTo(b.Design(), Path()), ConduixCompleted);
    struct stat status {};
    ASSERT_EQ(stat(Path(), &status), 0);
    // 07777 cuts the file type out of st_mode and leaves the permission bits.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(Lines(PlainText(Path()))[0], "pcb");

    const CString fresh = m_temp.File("fresh.qtx");
    EXPECT_EQ(ExportTo(b.Design(), fresh), ConduixCompleted);
    ASSERT_EQ(stat(fresh, &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    umask(oldMask);
}

TEST_F(ExportFileTest, CancelAfterARefusedOkTakesTheSettingsBack) {
    DesignBuilder b = SmallPcb();
    CDesign& d = b.Design();
    CBoard second;
    second.SetShape(Rectangle(CPoint(0, 0), CPoint(1000, 1000)));
    // SmallPcb already has a board. With a second one the dialog refuses OK with error 8015 and
    // stays open for the scripted Cancel.
    d.AddBoard(second);
    host::Script::AnswerDialog(
        8040, {host::DialogStep{{{host::ControlValue::Kind::Text, 1004, "77"}}, IDOK}, host::DialogStep{{}, IDCANCEL}});
    EXPECT_EQ(ExportTo(d, Path()), ConduixAborted);
    EXPECT_FALSE(std::filesystem::exists(Path().GetString()));
    long passes = -1;
    // GetValue returning false means that setting 4 is still unset: the 77 typed before the
    // refused OK did not stay in the design. The undo depth of 0 below shows that no undo step was
    // left either.
    EXPECT_FALSE(d.GetRoutingParameters()->GetValue(4, passes));
    const auto errors = host::Journal::OfKind(host::JournalKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].number, 8015);
    EXPECT_EQ(d.GetUndoDepth(), 0);
}

TEST_F(ExportFileTest, EntryPointWritesOnlyDesigns) {
    DesignBuilder b = SmallSchematic();
    // Also converts to CObject*, so the compiler accepts it and only a check at run time can turn
    // it away, before any file is made.
    CDocument notADesign;
    EXPECT_EQ(Export(Path(), &notADesign), ConduixNone);
    EXPECT_FALSE(std::filesystem::exists(Path().GetString()));
    EXPECT_EQ(Export(Path(), &b.Design()), ConduixCompleted);
    EXPECT_EQ(Lines(PlainText(Path()))[0], "sch");
}

}  // namespace
}  // namespace vlmport::testing
