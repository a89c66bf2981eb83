// Files the session reader must refuse without touching the design: files
// of other kinds, sessions cut anywhere, broken structure, numbers out of
// range, and names the design does not have. The validity test and Import
// answer for other files without an exception reaching the host.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "afx/document.h"
#include "design/design.h"
#include "design/dump.h"
#include "dsnbridge/restore_specctra.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "session_fixture.h"
#include "testing/design_builder.h"
#include "testing/host_fixture.h"

// These entry points are declared by hand. C linkage carries no parameter types, so the linker
// would not notice a signature that differs from the definition.
extern "C" bool IsValidImportFile(const CString& path, CDocTemplate** docTemplate);
extern "C" int Import(const CString& path, CDesign* design);

using dsntest::SessionNet;
using dsntest::SessionSpec;
using dsntest::SessionVia;
using dsntest::SessionWire;
using host::testing::DesignBuilder;

namespace {

// 100 mil at 254 units each; it spaces both the pads of a part and the points of the routes.
constexpr long kPitch = 25400;

class RestoreHostileTest : public host::testing::HostTest {
protected:
    // Builds the board that each test starts from: two parts with two pads each, and two nets that
    // join equal pads. The design gets a path in the temporary folder.
    RestoreHostileTest() : m_board(DesignBuilder::Pcb()) {
        CDesign& d = m_board.Design();
        d.SetUnits(UnitsThou);
        d.SetPathName(m_temp.File("board.pcb").GetString());
        m_board.RowSymbol("RES", 2, kPitch);
        m_board.Part("R", "RES");
        m_board.Place("R1", "R", CPoint(0, 0));
        m_board.Place("R2", "R", CPoint(0, 2 * kPitch));
        CNet* n1 = m_board.Net("N1", {{"R1", 1}, {"R2", 1}});
        m_board.Net("N2", {{"R1", 2}, {"R2", 2}});
        // The session's via padstack is matched to a pad style by name, so without this style even
        // the good session would be refused. 6096 units are 24 mil.
        d.AddPadStyle("Via24", PadRound, 6096, 0, 0, 0, 3048, 0, true, 0, 0, 0, false);
        // A routed connection, so that an unrouting left behind would show in the dump.
        m_board.Route(n1, {"R1", 1}, {"R2", 1}, m_board.Layer("Bottom"));
    }

    // A session that routes both nets (N2 through a via) and reads completely.
    std::string GoodSession() {
        // The broken cases find their place in this text by searching for fragments such as "(type
        // protect)" or "(via Via24", so a change here can leave them without a match.
        SessionSpec spec;
        const CPoint r11 = Pin("R1", 1), r21 = Pin("R2", 1), r12 = Pin("R1", 2), r22 = Pin("R2", 2);
        const CPoint middle(r12.x + kPitch, r12.y + kPitch);
        spec.padstacks = {dsntest::ViaPadstack("Via24", {"Top", "Bottom"})};
        spec.nets = {SessionNet{"N1", {SessionWire{"Top", 2540, {r11, r21}, "(type protect)"}}, {}},
                     SessionNet{"N2",
                                {SessionWire{"Top", 2540, {r12, middle}, ""},
                                 SessionWire{"Bottom", 2540, {middle, r22}, ""}},
                                {SessionVia{"Via24", middle, ""}}}};
        return dsntest::WriteSession(spec);
    }
    // Read from the board itself, so that the session's wires end exactly on the pads.
    CPoint Pin(const char* instance, int terminal) { return m_board.NodeOf({instance, terminal})->GetPosition(); }

    // Binary mode keeps each byte as given, which the cut and binary files rely on. The stream is
    // a temporary, so the file is closed before the path is returned.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = m_temp.File(name.c_str()).str();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Takes a new reader for each call, so nothing from a failed read can carry over to the next
    // one.
    ConduixResult Restore(const std::string& text, const char* name = "cut.ses") {
        CRestoreSpecctra reader;
        reader.SetViewStatusFile(false);
        return reader.Restore(Write(name, text).c_str(), &m_board.Design());
    }
    std::string Dump() { return host::DumpDesign(m_board.Design()); }

    DesignBuilder m_board;
};

TEST_F(RestoreHostileTest, ASessionCutAnywhereLeavesTheDesignAsItWas) {
    const std::string good = GoodSession();
    const std::string before = Dump();
    // The last ')' closes the session: every shorter prefix is cut.
    const std::size_t last = good.rfind(')');
    int cuts = 0;
    for (std::size_t length = 0; length < last; ++length) {
        // This is the first byte left out. A parenthesis here means the cut falls just before a
        // form opens or closes.
        const char next = good[length];
        // Every form boundary, and a regular sample of the points between.
        if (next != '(' && next != ')' && length % 5 != 0) continue;
        ++cuts;
        const ConduixResult result = Restore(good.substr(0, length));
        ASSERT_NE(result, ConduixCompleted) << length;
        // Stops at the first difference: a design changed by one cut would make the comparison
        // fail for all later cuts too.
        ASSERT_EQ(Dump(), before) << "cut after " << length << " bytes:\n" << good.substr(0, length);
    }
    // Guards the sampling above: a loop that skipped nearly everything would otherwise pass.
    EXPECT_GT(cuts, 100);
    // The whole file reads, and does change the design.
    EXPECT_EQ(Restore(good), ConduixCompleted) << dsntest::ShownReports();
    EXPECT_NE(Dump(), before);
}

struct HostileCase {
    const char* name;
    std::string from;  // the text of the good session to replace...
    std::string to;    // ...by this
    // A part of the message the user must be shown. It proves that the read failed for the
    // intended reason and not for some other one.
    const char* reported;
};

TEST_F(RestoreHostileTest, BrokenSessionsAreReportedAndLeaveTheDesignAsItWas) {
    const std::string good = GoodSession();
    // 400 opening and 400 closing parentheses balance, so depth is the only thing wrong with the
    // text.
    const std::string deep = std::string(400, '(') + std::string(400, ')');
    // Only the first match in the session is replaced, so some fragments take in the following
    // line to single out one form. For the odd count, one more number among the coordinate pairs
    // leaves the last one without its partner.
    const std::vector<HostileCase> cases = {
        {"unknown unit", "(resolution mil 10000)\n    (parser", "(resolution furlong 10000)\n    (parser",
         "Unknown resolution unit furlong"},
        {"zero resolution", "(resolution mil 10000)\n    (parser", "(resolution mil 0)\n    (parser",
         "not a positive number"},
        {"negative resolution", "(resolution mil 10000)\n    (parser", "(resolution mil -10)\n    (parser",
         "not a positive number"},
        {"resolution not a number", "(resolution mil 10000)\n    (parser", "(resolution mil ten)\n    (parser",
         "is not a number"},
        {"huge coordinate", "(path Top 10", "(path Top 10 99999999999999", "out of range"},
        {"coordinate not a number", "(path Top 10", "(path Top 10 1x2", "is not a number"},
        {"odd coordinate count", "(path Top 10", "(path Top 10 5", "a number is missing"},
        {"unknown layer", "(path Top", "(path Nowhere", "Layer Nowhere not found"},
        {"unknown net", "(net N2", "(net NOSUCH", "Net NOSUCH not found"},
        {"unknown via padstack", "(via Via24", "(via Missing", "No pad style for via padstack Missing"},
        {"unknown padstack style", "(padstack Via24", "(padstack Gone", "No pad style for padstack Gone"},
        {"pin reference without pin", "(type protect)", "(type protect) (connect (terminal pin R1) (terminal pin R2-1))",
         "Pin reference R1 is not"},
        {"pin reference of no component", "(type protect)",
         "(type protect) (connect (terminal pin Q9-1) (terminal pin R2-1))", "No component or free pad named Q9"},
        {"pin number the part lacks", "(type protect)",
         "(type protect) (connect (terminal pin R1-7) (terminal pin R2-1))", "has no pad of that pin number"},
        {"stray close", "(was_is", ") (was_is", "outside every form"},
        {"unclosed quote", "(host_cad \"test\")", "(host_cad \"test)", "quoted token is not closed"},
        {"deep nesting", "(was_is", "(was_is " + deep, "nested too deeply"},
        {"wire without shape", "(wire\n          (path Top", "(wire)\n        (wire\n          (path Top",
         "lacks its nested form"},
    };
    const std::string before = Dump();
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = good;
        const std::size_t at = text.find(c.from);
        // A fragment that is not found would make the replace below throw, so a stale case stops
        // here.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        // Cleared so that a report from an earlier case can't satisfy this one.
        host::Journal::Clear();
        EXPECT_NE(Restore(text), ConduixCompleted);
        EXPECT_NE(dsntest::ShownReports().find(c.reported), std::string::npos) << dsntest::ShownReports();
        ASSERT_EQ(Dump(), before);
    }
}

TEST_F(RestoreHostileTest, TheUsersCancelLeavesTheDesignAsItWas) {
    const std::string before = Dump();
    // The session itself is good, so only the cancel can stop it. Each round cancels one check
    // later, which needs a read that makes at least six checks.
    for (int check = 1; check <= 6; ++check) {
        host::Script::CancelAtCheck(check);
        EXPECT_NE(Restore(GoodSession()), ConduixCompleted) << check;
        ASSERT_EQ(Dump(), before) << check;
        // Takes the scripted cancel back before the next round sets its own.
        host::Script::Reset();
    }
}

struct FileCase {
    const char* name;
    std::string content;
    bool valid;
};

TEST_F(RestoreHostileTest, OnlySessionAndRoutesFilesAreValidAndImportOthersAsNone) {
    const std::string before = Dump();
    std::string binary;
    // 37 is odd, so stepping by it modulo 256 reaches each byte value, zero included, and 512
    // steps reach each twice: 11, 48, 85 and so on.
    for (int i = 0; i < 512; ++i) binary += static_cast<char>((i * 37 + 11) % 256);
    // The top form has to agree with the extension: a routes form in a .ses file and a session
    // form in a .rte file are both refused. The extension may be in upper case. A session that
    // breaks off still counts as valid, since this test judges the kind of file and not whether it
    // is complete.
    const std::vector<FileCase> cases = {
        {"empty.ses", "", false},
        {"binary.ses", binary, false},
        {"other.ses", "G04 a Gerber file*\nX100Y100D02*\n", false},
        {"design.dsn", "(pcb board (parser) (structure (layer Top)))", false},
        {"routes.ses", "(routes (resolution mil 10))", false},
        {"session.rte", "(session s (routes))", false},
        {"unbalanced.ses", ")))(((", false},
        {"good.ses", GoodSession(), true},
        {"routes.rte", "(routes (resolution mil 10))", true},
        {"ROUTES.RTE", "(routes (resolution mil 10))", true},
        {"cut.ses", "(session s (routes (network_out", true},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.name, c.content);
        CDocTemplate* docTemplate = nullptr;
        EXPECT_EQ(IsValidImportFile(CString(path), &docTemplate), c.valid);
        // Starts as null for each file and must be set exactly when the file is accepted.
        EXPECT_EQ(docTemplate != nullptr, c.valid);
        if (!c.valid) {
            EXPECT_EQ(Import(CString(path), &m_board.Design()), ConduixNone);
            EXPECT_EQ(Dump(), before);
        }
    }
    // A file that doesn't exist is answered like a foreign one, here also with no place for the
    // template.
    EXPECT_FALSE(IsValidImportFile(CString(m_temp.File("missing.ses")), nullptr));
    EXPECT_EQ(Import(CString(m_temp.File("missing.ses")), &m_board.Design()), ConduixNone);
}

}  // namespace

namespace {

extern "C" void RestoreSpecctra(CDesign* design);

TEST_F(RestoreHostileTest, TheRestoreCommandTakesBackAFailedReadWhole) {
    const std::string before = Dump();
    std::string broken = GoodSession();
    // The 7 is the length of "(net N2", so just the net's name changes.
    broken.replace(broken.find("(net N2"), 7, "(net NOSUCH");
    const std::string path = Write("broken.ses", broken);
    // The command asks for its file in a dialog, so the answer, the path and then OK, has to be
    // scripted before the command runs.
    host::Script::AnswerDialog(1536, host::DialogAnswer{host::DialogStep{
                                         {host::ControlValue{host::ControlValue::Kind::Text, 1152, path}}, IDOK}});
    // The command returns nothing, so its outcome is judged by the dump and by the undo depth,
    // which must be zero after a failure as well as after a success.
    RestoreSpecctra(&m_board.Design());
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(m_board.Design().GetUndoDepth(), 0);

    // A good session is kept, and its undo level ends: nothing is left open.
    host::Script::AnswerDialog(1536, host::DialogAnswer{host::DialogStep{
                                         {host::ControlValue{host::ControlValue::Kind::Text, 1152,
                                                             Write("good.ses", GoodSession())}},
                                         IDOK}});
    RestoreSpecctra(&m_board.Design());
    EXPECT_NE(Dump(), before);
    EXPECT_EQ(m_board.Design().GetUndoDepth(), 0);
}

}  // namespace
