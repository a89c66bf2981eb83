/*
 * Builds small board and schematic files as strings and runs the import over them. The text
 * builders only put strings together; the fixture writes such a string to its scratch folder and
 * hands the path to the import, whose result code goes back to the test. The board text starts
 * with the generated header, while the schematic is one fixed string.
 */
#include "ulti_support.h"

#include <fstream>

#include "import/entry_points.h"

namespace ultimate::testing {

std::string BoardHeader(int layers, const std::vector<int>& planeNets) {
    std::string text = "*P PCB\n5 0\n0 0 10000000 10000000 2540000 0 " + std::to_string(layers) + "\nORIGIN\n0 0 240\n";
    // The first layer gets 1, the second 2 and further ones 0, so four layers give "1 2 0 0".
    for (int i = 0; i < layers; ++i) text += i == 0 ? "1" : (i == 1 ? " 2" : " 0");
    text += "\n";
    // Layers beyond the end of planeNets get -1, so a shorter or empty list will do.
    for (int i = 0; i < layers; ++i)
        text += (i ? " " : "") + std::to_string(static_cast<std::size_t>(i) < planeNets.size() ? planeNets[i] : -1);
    return text + "\n";
}

// The first x of each figure is odd, which marks its start, and is made even on reading. So
// 4999999 becomes 5000000 and the second outline piece starts exactly where the first one ends.
std::string SmallBoard() {
    return BoardHeader(2) +
           "*N +GND SIGNAL\n"
           "*N +VCC SIGNAL\n"
           "*T1 1 914400 914400 1828800 914400 203200\n"
           "*TD 1 1066800\n"
           "*T1 240 609600 609600 1219200 609600 101600\n"
           "*TT 1,254000,203200\n"
           "*SRES\n"
           "0 -500000 635000 0\n"
           "-\n"
           "-\n"
           "-100001 -50000 100000 -50000 100000 50000 -100000 50000 -100000 -50000;\n"
           "1 0 0 -100000 0 0,\n"
           "1 0 0 100000 0 0;\n"
           ";\n"
           "*C R1 @RES RES\n"
           "1000000 2000000 0 0 -300000 0 635000\n"
           "-\n"
           "0 0\n"
           "1 0\n"
           "VALUE=10k;\n"
           "*LV 1 900000 2000000 900000 3000000 0 1 0\n"
           "*LV 1 900000 3000000 1500000 3000000 0 1 1\n"
           "*LT 2 2000000 1100000 2500000 1 1 0 1;\n"
           "*V 2500000 2000000 1 240 0 0 0 0 0;\n"
           "*X 500000 500000 635000 0 0 0 0 TOP TEXT;\n"
           "*TS\n"
           "\n"
           "-\n"
           "-\n"
           "-\n"
           "-1 0 5000000 0 5000000 4000000;\n"
           ";\n"
           ";\n"
           "*TS\n"
           "-\n"
           "-\n"
           "-\n"
           "4999999 4000000 0 4000000 0 0;\n"
           ";\n"
           ";\n";
}

CString UltiTest::WriteFile(const std::string& text, const char* name) {
    const CString path = m_temp.File(name);
    // Binary mode keeps the line ends as the test wrote them. The unnamed stream closes at the end
    // of this statement, so the file is complete before the import opens it.
    std::ofstream(path.GetString(), std::ios::binary) << text;
    return path;
}

int UltiTest::ImportText(CDesign& design, const std::string& text, const char* name) {
    // Tests that import in a loop reuse the default name, and each write replaces the file before.
    return Import(WriteFile(text, name), &design);
}

}  // namespace ultimate::testing

namespace ultimate::testing {

// Positions depend on each other: moving the gate means moving the wire that ends on its pin, and
// the label beside it.
std::string SmallSchematic() {
    return "*P CAP\n"
           "1 0\n"
           "0 0 5000 4000 50\n"
           "*SAND2\n"
           "100 100\n"
           "1 3 0 0 100 0 100 100 0 100 0 0;\n"
           "0 2 -20 50,\n"
           "1 0 140 50;\n"
           ";\n"
           "0 110 0 0 20 0 128 refdes=U?;\n"
           "0 -20 0 0 20 0 128 device=AND2;\n"
           "0 0 0 0 20 0 0 parts=1;\n"
           "0 0 0 0 20 0 0 pkg_type=DIP8;\n"
           "10 40 0 0 20 0 128 #=1;\n"
           "10 40 0 0 20 0 128 label=A;\n"
           "90 40 0 0 20 0 0 #=2;\n"
           "90 40 0 0 20 0 0 label=Y;\n"
           ";\n"
           "*C 1000 1000 0 AND2\n"
           "0 110 0 0 20 0 128 refdes=U1;\n"
           "0 -20 0 0 20 0 128 device=AND2;\n"
           "0 130 0 0 20 0 128 VALUE=fast;\n"
           ";\n"
           "*LV 0 900 1050 1000 1050 1 0 0\n"
           "*A 900 1060 0 0 20 0 0 label=IN;\n"
           "*LV 0 500 500 500 800 0 1 0\n"
           "*A 510 700 0 0 20 0 0 label=D[0..2];\n"
           "*X 100 100 20 0 0 0 Title^1;\n"
           "**\n";
}

}  // namespace ultimate::testing
