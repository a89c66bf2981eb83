#pragma once
// The status file a router rewrites while it works: up to five lines, each
// "label: field". The drivers read it on every round of their poll and show
// what it says.
#include <array>
#include <string>

namespace routerrun {

struct StatusLines {
    std::array<std::string, 5> lines;
    // Lines read by the last read; 0 when the file did not open.
    int count = 0;
};

// Reads up to five lines (CR LF or LF). A file that does not open leaves the
// lines as they were with a count of 0; lines the file lacks read as empty.
void ReadStatusFile(const std::string& path, StatusLines& status);

// The text after the line's first ':' (the whole line without one).
std::string FieldOf(const std::string& line);

enum class Phase { Other, Route, Clean };
// The phase word of a field: "route" or "clean", blanks trimmed, any case.
Phase PhaseOf(const std::string& field);

// "a/b": the numbers before and after the first '/'; a field without '/'
// gives 0 and the whole field's number.
struct Fraction {
    int part = 0;
    int total = 0;
};
Fraction SplitFraction(const std::string& field);

// A length with its unit word ("12.5 mm", "3 mil", "0.1 inch") in design
// units; false for a unit word that is none of these.
bool LengthInDesignUnits(const std::string& field, long& designUnits);

// The leading number of a field (blanks before it skipped), 0 without one.
int LeadingInt(const std::string& field);

}  // namespace routerrun
