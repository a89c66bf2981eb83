/*
 * Runs the export of CMorvaleOut on small built boards and checks which simulation settings it
 * takes, saves and hands on as arguments, next to plain tests of the number conversions and the
 * control statement text. Settings come from a saved file or from defaults into the m_Values of
 * the dialog, and after OK they go to the ini file or, for version 1, to the .pcs file, where the
 * next Run on the same board picks them up. Registry values and dialog answers must be set before
 * Run. The outcome is read from the files, the arguments and the host's journal.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "board_test_support.h"
#include "board_writer.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "simulation_settings.h"
#include "testing/host_fixture.h"
#include "utility/ini_file.h"
#include "utility/registry.h"

namespace morvaleport {
namespace {

using host::testing::DesignBuilder;

// A missing file gives an empty string and no error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sees every error since the journal was last cleared, so a test that expects the same number
// twice has to clear it in between.
bool HasError(UINT message) {
    for (const auto& e : host::Journal::OfKind(host::JournalKind::Error))
        if (e.number == message) return true;
    return false;
}

void SetVersion(const char* version) {
    CRegistry("Software\\tamberlode\\Morvale", HKEY_LOCAL_MACHINE).SetValue("VERSION", version);
}

class SettingsTest : public host::testing::HostTest {
protected:
    std::string Path(const char* name) const { return (m_temp.Path() / name).string(); }
    // Two-layer board whose top and bottom are used.
    DesignBuilder Board() {
        DesignBuilder b = DesignBuilder::Pcb();
        testing::UseLayer(b.Design(), b.Layer("Top"));
        testing::UseLayer(b.Design(), b.Layer("Bottom"));
        return b;
    }
    // Each step sets its control values and then presses its button, in the given order; button 0
    // stands for no press. Call it before Run. Without answers Run completes as well, with the
    // values the dialog started with.
    void Answer(std::vector<host::DialogStep> steps) { host::Script::AnswerDialog(CMorvaleIntrfcDialog::kTemplate, steps); }
};

// Six decimals and an exponent of at least two digits: 5 ends in e+00, while 1e-120 needs three
// digits and keeps them.
TEST(SettingsNumbersTest, ExponentTextHasOneFormEverywhere) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{100000000, "1.000000e+08"}, {0, "0.000000e+00"}, {58000000, "5.800000e+07"},
                 {0.000035, "3.500000e-05"}, {1e-120, "1.000000e-120"}, {5, "5.000000e+00"}};
    for (const auto& c : cases) EXPECT_EQ(ExponentText(c.value), c.text);
}

TEST(SettingsNumbersTest, LengthsReadFromFilesRoundToSevenDecimals) {
    EXPECT_DOUBLE_EQ(LengthFromMetres(0.000035, true), 0.035);
    EXPECT_DOUBLE_EQ(LengthFromMetres(LengthToMetres(1.5, false), false), 1.5);
    EXPECT_DOUBLE_EQ(RoundSeven(0.12345678), 0.1234568);
    EXPECT_DOUBLE_EQ(RoundSeven(0.12345674), 0.1234567);
}

TEST(SettingsNumbersTest, FrequencyConversionsRoundAndDoNotOverflow) {
    EXPECT_EQ(FrequencyFromHertz(100.0 * HertzPerUnit(UnitMHz), UnitkHz), 100000);
    // 3000 MHz in hertz is above 2147483647, so a signed 32-bit number could not hold it.
    EXPECT_EQ(FrequencyFromHertz(3000.0 * HertzPerUnit(UnitMHz), UnitHz), 3000000000L);
    // 1500 Hz is 1.5 kHz, and the result is a whole number, rounded and not cut off.
    EXPECT_EQ(FrequencyFromHertz(1500, UnitkHz), 2);
    // Larger values stop at 2 to the power of 53, up to which a double holds every whole number
    // exactly.
    EXPECT_EQ(FrequencyFromHertz(1e30, UnitHz), 9007199254740992L);
}

// The text is in metres and hertz while the values are in millimetres and the chosen frequency
// unit: 100 MHz is written as 1.000000e+08 and the radius 5 as 5.000000e-03. The comparison is
// exact, down to the capital E in the EPSR line and the blanks after RAD and END.
TEST(SettingsNumbersTest, ControlStatementsOfTheDefaultsReadBackEqual) {
    SimulationStack stack{true, true, true};
    SimulationValues v = BuiltInDefaults(true, UnitMHz);
    v.topPlating = 1;
    v.topPlatingConductivity = 1000;
    v.topPlatingThickness = 0.002;
    const std::string text = ControlStatements(v, stack);
    EXPECT_EQ(text,
              "\n/* Geometric Processing Control Statements */\n\n"
              "MAXF,1.000000e+08,\nRAD ,5.000000e-03,\nEPSR,5.000000E+00,\nDCNT,5.000000e+00,\nLTAN,0.000000e+00,\n"
              "METL,17,1.000000e-05,5.800000e+07\n"
              "TRCK,1,3.500000e-05,2.000000e-06,5.800000e+07,1.000000e+03\n"
              "DIEL,8.000000e-04,\n"
              "TRCK,14,3.500000e-05,0.000000e+00,5.800000e+07,0.000000e+00\n"
              "AIRG,2.000000e-02,\nGRND,\nEND ,\n\n");
    SimulationValues back;
    ReadControlStatements(text, back, stack);
    EXPECT_EQ(back.frequency, 100);
    EXPECT_DOUBLE_EQ(back.couplingRadius, 5);
    EXPECT_DOUBLE_EQ(back.topPlatingThickness, 0.002);
    // The text has no field for the plating flags, so the reader must derive them: 1 from the
    // filled places of TRCK,1 and 0 from the zeros of TRCK,14. The ground plane follows from the
    // bare GRND line.
    EXPECT_EQ(back.topPlating, 1);
    EXPECT_EQ(back.bottomPlating, 0);
    EXPECT_EQ(back.groundPlane, 1);
    EXPECT_EQ(back.airGap, 1);
    EXPECT_DOUBLE_EQ(back.airGapThickness, 20);
    EXPECT_DOUBLE_EQ(back.viaThickness, 0.01);
}

// A statement with too few fields is dropped whole: the 2e-5 in the TRCK line is readable, yet the
// top thickness stays 0.035. The MAXF line behind the bad ones still counts and gives 200 MHz.
TEST(SettingsNumbersTest, ShortControlStatementsChangeNothing) {
    SimulationStack stack{true, true, true};
    SimulationValues v = BuiltInDefaults(true, UnitMHz);
    ReadControlStatements("TRCK,1,2e-5,0\nMETL,17\nDIEL,x,\nMAXF,2e8,\n", v, stack);
    EXPECT_DOUBLE_EQ(v.topThickness, 0.035);
    EXPECT_DOUBLE_EQ(v.viaThickness, 0.01);
    EXPECT_DOUBLE_EQ(v.dielectricThickness, 0.8);
    EXPECT_EQ(v.frequency, 200);
}

// Version 1 writes board.pcs and passes the file name and the folder as two arguments. Version 2
// and an empty version write board.ini and pass the full path as one.
TEST_F(SettingsTest, VersionSelectsTheFormAndTheArguments) {
    const struct {
        const char* version;
        const char* written;
        const char* absent;
        bool oneArgument;
    } cases[] = {{"1", "board.pcs", "board.ini", false}, {"2", "board.ini", "board.pcs", true}, {"", "board.ini", "board.pcs", true}};
    for (const auto& c : cases) {
        // Every case exports to the same name, so a settings file left by the case before would
        // fail the check for the absent one.
        std::filesystem::remove(Path("board.ini"));
        std::filesystem::remove(Path("board.pcs"));
        SetVersion(c.version);
        DesignBuilder b = Board();
        CMorvaleOut writer;
        CString args;
        EXPECT_EQ(writer.Run(Path("board.brd").c_str(), &b.Design(), args), ConduixCompleted) << c.version;
        EXPECT_TRUE(std::filesystem::exists(Path(c.written))) << c.version;
        EXPECT_FALSE(std::filesystem::exists(Path(c.absent))) << c.version;
        EXPECT_TRUE(std::filesystem::exists(Path("board.lli"))) << c.version;
        const std::string expected = c.oneArgument ? " " + Path("board.brd") : " board.brd " + m_temp.Path().string() + "/";
        EXPECT_EQ(std::string(args), expected) << c.version;
    }
}

// A bare file name has no folder, so "./" takes its place and the second argument is still there.
TEST_F(SettingsTest, ControlStatementArgumentsNeverHoldAnEmptyOne) {
    const struct {
        const char* shortPath;
        const char* args;
    } cases[] = {{"board.brd", " board.brd ./"}, {"sub/board.brd", " board.brd sub/"}, {"/a/board.brd", " board.brd /a/"}};
    for (const auto& c : cases) {
        CMorvaleIntrfcDialog dialog;
        // Set by hand, since no Run reads the version here.
        dialog.m_bControlStatements = true;
        CString args;
        dialog.AppendArguments(args, c.shortPath);
        EXPECT_EQ(std::string(args), c.args) << c.shortPath;
    }
}

TEST_F(SettingsTest, NegativeFrequenciesAndLengthsAreRefusedAndTheDialogStaysOpen) {
    const struct {
        int control;
        const char* value;
    } cases[] = {{1000, "-100"}, {1001, "-5"}, {1006, "-0.8"}, {1013, "-0.035"}, {1018, "-0.01"}, {1021, "-20"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        // The journal and the ini file outlast a pass of the loop: old message boxes would spoil
        // the count of one, and an old board.ini would bring its values into this case.
        host::Journal::Clear();
        std::filesystem::remove(Path("board.ini"));
        DesignBuilder b = Board();
        // OK with the bad value must not close; the second OK, with a good value, does.
        Answer({{{{host::ControlValue::Kind::Text, c.control, c.value}}, IDOK},
                {{{host::ControlValue::Kind::Text, c.control, "1"}}, IDOK}});
        CMorvaleOut writer;
        CString args;
        ASSERT_EQ(writer.Run(Path("board.brd").c_str(), &b.Design(), args), ConduixCompleted);
        const std::vector<host::JournalEntry> boxes = host::Journal::OfKind(host::JournalKind::MessageBox);
        // One box together with a completed Run means that the first OK was refused and the second
        // accepted.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find("between 0 and"), std::string::npos) << boxes[0].text;
        EXPECT_EQ(ReadAll(Path("board.ini")).find("=-"), std::string::npos) << ReadAll(Path("board.ini"));
    }
}

// With only the top in use, the stack is written from the top down as track, dielectric, air gap
// and ground plane. The sections are numbered from 1.
TEST_F(SettingsTest, TopMetalOnlyWritesFourPhysicalLayersAndNoViaMetal) {
    DesignBuilder b = DesignBuilder::Pcb();
    testing::UseLayer(b.Design(), b.Layer("Top"));
    CMorvaleOut writer;
    CString args;
    ASSERT_EQ(writer.Run(Path("board.brd").c_str(), &b.Design(), args), ConduixCompleted);
    CIniFile ini;
    bool existed = false;
    ASSERT_TRUE(ini.Open(Path("board.ini").c_str(), existed, true));
    EXPECT_EQ(ini.GetInteger("MorvaleSimulation", "PhysicalLayerCount"), 4);
    EXPECT_EQ(ini.GetInteger("MorvaleSimulation", "ViaMetalCount"), 0);
    EXPECT_FALSE(ini.HasKey("MorvaleSimulation", "ViaMetal1"));
    const char* types[] = {"Track", "Dielectric", "AirGap", "GroundPlane"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::string(ini.GetString(("MorvalePhysicalLayer" + std::to_string(i + 1)).c_str(), "LayerType")), types[i]);
    EXPECT_EQ(ini.GetInteger("MorvalePhysicalLayer1", "TrackMetal1"), 1);
    // The file holds hertz, so the default of 100 MHz appears as 1e8.
    EXPECT_DOUBLE_EQ(ini.GetDouble("MorvaleSimulation", "PrincipalFrequency"), 1e8);
    // The design counts in thou: 1.5 thou.
    EXPECT_DOUBLE_EQ(ini.GetDouble("MorvaleTrackMetal1", "ConductorThickness"), 1.5 / 39370.07874015748);
    // Number 14 belongs to the bottom metal, which this board does not use, so its section must
    // not be filled.
    EXPECT_FALSE(ini.HasKey("MorvaleTrackMetal14", "ConductorThickness"));
    EXPECT_TRUE(ini.GetBool("MorvaleSettings", "StartImmediate"));
}

TEST_F(SettingsTest, DialogChangesReachTheIniFileAndAreReadBack) {
    // kHz turns 100 MHz into 100000; two unit toggles give the lengths back;
    // the air gap off writes the via metal with only a top metal.
    Answer({{{{host::ControlValue::Kind::Select, 1005, "1"}}, 0},
            {{}, 8},
            {{}, 8},
            {{{host::ControlValue::Kind::Check, 1020, "0"}, {host::ControlValue::Kind::Text, 1006, "1.6"}}, IDOK}});
    DesignBuilder b = DesignBuilder::Pcb();
    // With units 0 the lengths are in millimetres, so the top thickness starts as 0.035, not as
    // the 1.5 thou of the test above.
    b.Design().SetUnits(0);
    testing::UseLayer(b.Design(), b.Layer("Top"));
    CMorvaleOut writer;
    CString args;
    ASSERT_EQ(writer.Run(Path("board.brd").c_str(), &b.Design(), args), ConduixCompleted);
    EXPECT_EQ(writer.m_Dialog.m_Values.frequency, 100000);
    // The text in the control has to follow the unit change as well as the stored value.
    EXPECT_EQ(std::string(writer.m_Dialog.GetDlgItem(1000)->State().text), "100000");
    EXPECT_DOUBLE_EQ(writer.m_Dialog.m_Values.topThickness, 0.035);
    CIniFile ini;
    bool existed = false;
    ASSERT_TRUE(ini.Open(Path("board.ini").c_str(), existed, true));
    // Without the air gap there are three layers, and the ground plane moves up from fourth to
    // third place.
    EXPECT_EQ(ini.GetInteger("MorvaleSimulation", "PhysicalLayerCount"), 3);
    EXPECT_EQ(std::string(ini.GetString("MorvalePhysicalLayer3", "LayerType")), "GroundPlane");
    EXPECT_EQ(ini.GetInteger("MorvaleSimulation", "ViaMetal1"), 17);
    // The 1.6 typed into control 1006 is in millimetres and is saved in metres.
    EXPECT_DOUBLE_EQ(ini.GetDouble("MorvalePhysicalLayer2", "Thickness"), 0.0016);

    // The next export starts from the ini file as saved.
    CMorvaleOut again;
    // A new exporter without answers can know 1.6 and the missing air gap only from the file.
    ASSERT_EQ(again.Run(Path("board.brd").c_str(), &b.Design(), args), ConduixCompleted);
    EXPECT_DOUBLE_EQ(again.m_Dialog.m_Values.dielectricThickness, 1.6);
    EXPECT_EQ(again.m_Dialog.m_Values.groundPlane, 1);
    EXPECT_EQ(again.m_Dialog.m_Values.airGap, 0);
}

// A broken ini file does not stop the export: error 20010 is reported with an inner number in its
// text, and the settings come from board.pcs instead. The inner number is 1 for a layer count of 1
// or none at all, 2 for the unknown type Glass, and 3 for a pair of known types that still cannot
// be used.
TEST_F(SettingsTest, BrokenIniFilesFallBackWithTheirErrorNumber) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"[MorvaleSimulation]\nPhysicalLayerCount=1\n", "1"},
        {"[MorvaleSimulation]\nPrincipalFrequency=1e6\n", "1"},
        {"[MorvaleSimulation]\nPhysicalLayerCount=2\n[MorvalePhysicalLayer1]\nLayerType=Glass\n"
         "[MorvalePhysicalLayer2]\nLayerType=Dielectric\n", "2"},
        {"[MorvaleSimulation]\nPhysicalLayerCount=2\n[MorvalePhysicalLayer1]\nLayerType=Track\n"
         "[MorvalePhysicalLayer2]\nLayerType=Dielectric\n", "3"},
    };
    for (const auto& c : cases) {
        host::Journal::Clear();
        std::ofstream(Path("board.ini")) << c.text;
        // The built-in dielectric constant is 5, so 4.4 can only come from this file.
        std::ofstream(Path("board.pcs")) << "DCNT,4.4,\n";
        DesignBuilder b = Board();
        CMorvaleOut writer;
        CString args;
        ASSERT_EQ(writer.Run(Path("board.brd").c_str(), &b.Design(), args), ConduixCompleted) << c.text;
        bool found = false;
        for (const auto& e : host::Journal::OfKind(host::JournalKind::Error))
            found = found || (e.number == 20010 && e.text.find(c.error) != std::string::npos);
        EXPECT_TRUE(found) << c.text;
        EXPECT_DOUBLE_EQ(writer.m_Dialog.m_Values.dielectricConstant, 4.4) << c.text;
    }
}

// A cancelled export must leave the earlier files in place, with the board text unchanged, and
// must not leave an ini file or a board where there was none before.
TEST_F(SettingsTest, CancelKeepsThePreviousExportAndRemovesAFreshIniFile) {
    DesignBuilder b = Board();
    {
        CMorvaleOut first;
        CString args;
        ASSERT_EQ(first.Run(Path("board.brd").c_str(), &b.Design(), args), ConduixCompleted);
    }
    // The export does not produce results, so the file is put here by hand to see that a cancelled
    // run leaves it alone.
    std::ofstream(Path("board.lel")) << "ELEMENTS\nEND\n";
    const std::string board = ReadAll(Path("board.brd"));
    Answer({{{}, IDCANCEL}});
    CMorvaleOut cancelled;
    CString args;
    EXPECT_EQ(cancelled.Run(Path("board.brd").c_str(), &b.Design(), args), ConduixAborted);
    EXPECT_TRUE(args.IsEmpty());
    EXPECT_EQ(ReadAll(Path("board.brd")), board);
    EXPECT_TRUE(std::filesystem::exists(Path("board.lli")));
    EXPECT_TRUE(std::filesystem::exists(Path("board.lel")));
    EXPECT_TRUE(std::filesystem::exists(Path("board.ini")));

    Answer({{{}, IDCANCEL}});
    CMorvaleOut fresh;
    EXPECT_EQ(fresh.Run(Path("other.brd").c_str(), &b.Design(), args), ConduixAborted);
    EXPECT_FALSE(std::filesystem::exists(Path("other.ini")));
    EXPECT_FALSE(std::filesystem::exists(Path("other.brd")));
}

TEST_F(SettingsTest, FailuresAbortTheExport) {
    // A third copper layer, an unwritable ini file and an unwritable marker each abort.
    DesignBuilder three = DesignBuilder::Pcb(1);
    for (const char* name : {"Top", "Inner1", "Bottom"}) testing::UseLayer(three.Design(), three.Layer(name));
    CString args;
    CMorvaleOut layers;
    EXPECT_EQ(layers.Run(Path("three.brd").c_str(), &three.Design(), args), ConduixAborted);
    EXPECT_TRUE(HasError(20004));
    // The layer count is refused before anything is written, so neither file may exist.
    EXPECT_FALSE(std::filesystem::exists(Path("three.ini")));
    EXPECT_FALSE(std::filesystem::exists(Path("three.brd")));

    DesignBuilder b = Board();
    // A directory under the name of the ini file keeps it from being opened for writing, whatever
    // rights the user has.
    std::filesystem::create_directory(Path("dir.ini"));
    CMorvaleOut ini;
    EXPECT_EQ(ini.Run(Path("dir.brd").c_str(), &b.Design(), args), ConduixAborted);
    EXPECT_TRUE(HasError(20011));

    // The ini case above has already reported 20011, and HasError would find that old entry.
    host::Journal::Clear();
    std::filesystem::create_directory(Path("mark.lli"));
    // An empty directory could be removed like a file, but one with a file in it cannot, so the
    // marker's name stays taken.
    std::ofstream(Path("mark.lli/keep")) << "x";
    CMorvaleOut marker;
    EXPECT_EQ(marker.Run(Path("mark.brd").c_str(), &b.Design(), args), ConduixAborted);
    EXPECT_TRUE(HasError(20011));
    // All three runs were given the same args, so none of them may have added anything.
    EXPECT_TRUE(args.IsEmpty());
}

// The defaults file takes its folder and name from EXEPATH, with .dlp in place of .exe. It is read
// when the board has no settings of its own.
TEST_F(SettingsTest, DefaultsFileBesideTheToolIsUsedAndWritten) {
    CRegistry("Software\\tamberlode\\Morvale", HKEY_LOCAL_MACHINE).SetValue("EXEPATH", Path("tool.exe").c_str());
    std::ofstream(Path("tool.dlp")) << "DCNT,3.3,\nAIRG,0,\nGRND,\n";
    DesignBuilder b = Board();
    // Button 3 saves the current values as defaults while the dialog stays open, and the second
    // step then closes it with OK.
    Answer({{{{host::ControlValue::Kind::Text, 1003, "4.1"}}, 3}, {{}, IDOK}});
    CMorvaleOut writer;
    CString args;
    ASSERT_EQ(writer.Run(Path("board.brd").c_str(), &b.Design(), args), ConduixCompleted);
    // The built-in defaults have the air gap on, so 0 shows that the AIRG,0 line was read.
    EXPECT_EQ(writer.m_Dialog.m_Values.airGap, 0);
    EXPECT_NE(ReadAll(Path("tool.dlp")).find("DCNT,4.100000e+00,"), std::string::npos);
}

}  // namespace
}  // namespace morvaleport
